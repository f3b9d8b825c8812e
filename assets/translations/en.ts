<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>voxline</name>
    <message>
        <source>Dialer</source>
        <translation>Dialer</translation>
    </message>
    <message>
        <source>Do not disturb</source>
        <translation>Do not disturb</translation>
    </message>
    <message>
        <source>Do not disturb 1h</source>
        <translation>Do not disturb 1h</translation>
    </message>
    <message>
        <source>Do not disturb all day</source>
        <translation>Do not disturb all day</translation>
    </message>
    <message>
        <source>Less than day ago</source>
        <translation>Less than day ago</translation>
    </message>
    <message>
        <source>Less than hour ago</source>
        <translation>Less than hour ago</translation>
    </message>
    <message>
        <source>Less than minute ago</source>
        <translation>Less than minute ago</translation>
    </message>
    <message>
        <source>Less than week ago</source>
        <translation>Less than week ago</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Password is empty</source>
        <translation>Password is empty</translation>
    </message>
    <message>
        <source>Password too long</source>
        <translation>Password too long</translation>
    </message>
    <message>
        <source>Password too short</source>
        <translation>Password too short</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>Username contains invalid characters</source>
        <translation>Username contains invalid characters</translation>
    </message>
    <message>
        <source>Username is empty</source>
        <translation>Username is empty</translation>
    </message>
    <message>
        <source>Username too long</source>
        <translation>Username too long</translation>
    </message>
    <message>
        <source>Username too short</source>
        <translation>Username too short</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>sec</translation>
    </message>
</context>
</TS>
