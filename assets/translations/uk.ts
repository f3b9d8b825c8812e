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
        <source>Do not disturb</source>
        <translation>Не турбувати</translation>
    </message>
    <message>
        <source>Do not disturb 1h</source>
        <translation>Не турбувати 1 год</translation>
    </message>
    <message>
        <source>Do not disturb all day</source>
        <translation>Не турбувати весь день</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>В мережі</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Увійти</translation>
    </message>
</context>
</TS>
