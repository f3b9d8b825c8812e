<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg">
<context>
    <name>voxline</name>
    <message>
        <source>Dialer</source>
        <translation>Набиране</translation>
    </message>
    <message>
        <source>Do not disturb</source>
        <translation>Не безпокойте</translation>
    </message>
    <message>
        <source>Do not disturb 1h</source>
        <translation>Не безпокойте 1 ч</translation>
    </message>
    <message>
        <source>Do not disturb all day</source>
        <translation>Не безпокойте цял ден</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>На линия</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Вход</translation>
    </message>
</context>
</TS>
