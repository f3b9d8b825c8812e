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
        <source>Less than day ago</source>
        <translation>Преди по-малко от ден</translation>
    </message>
    <message>
        <source>Less than hour ago</source>
        <translation>Преди по-малко от час</translation>
    </message>
    <message>
        <source>Less than minute ago</source>
        <translation>Преди по-малко от минута</translation>
    </message>
    <message>
        <source>Less than week ago</source>
        <translation>Преди по-малко от седмица</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>На линия</translation>
    </message>
    <message>
        <source>Password is empty</source>
        <translation>Паролата е празна</translation>
    </message>
    <message>
        <source>Password too long</source>
        <translation>Паролата е твърде дълга</translation>
    </message>
    <message>
        <source>Password too short</source>
        <translation>Паролата е твърде кратка</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Вход</translation>
    </message>
    <message>
        <source>Username contains invalid characters</source>
        <translation>Потребителското име съдържа недопустими знаци</translation>
    </message>
    <message>
        <source>Username is empty</source>
        <translation>Потребителското име е празно</translation>
    </message>
    <message>
        <source>Username too long</source>
        <translation>Потребителското име е твърде дълго</translation>
    </message>
    <message>
        <source>Username too short</source>
        <translation>Потребителското име е твърде кратко</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Изчакване</translation>
    </message>
    <message>
        <source>min</source>
        <translation>мин</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>сек</translation>
    </message>
</context>
</TS>
