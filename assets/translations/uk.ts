<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk">
<context>
    <name>voxline</name>
    <message>
        <source>Dialer</source>
        <translation>Набір номера</translation>
    </message>
    <message>
        <source>Less than day ago</source>
        <translation>Менше доби тому</translation>
    </message>
    <message>
        <source>Less than hour ago</source>
        <translation>Менше години тому</translation>
    </message>
    <message>
        <source>Less than minute ago</source>
        <translation>Менше хвилини тому</translation>
    </message>
    <message>
        <source>Less than week ago</source>
        <translation>Менше тижня тому</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Увійти</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Очікування</translation>
    </message>
    <message>
        <source>min</source>
        <translation>хв</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>сек</translation>
    </message>
</context>
</TS>
