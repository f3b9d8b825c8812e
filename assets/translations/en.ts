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
</context>
</TS>
