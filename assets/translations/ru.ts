<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>voxline</name>
    <message>
        <source>Dialer</source>
        <translation>Набор номера</translation>
    </message>
    <message>
        <source>Password is empty</source>
        <translation>Пароль пустой</translation>
    </message>
    <message>
        <source>Password too long</source>
        <translation>Пароль слишком длинный</translation>
    </message>
    <message>
        <source>Password too short</source>
        <translation>Пароль слишком короткий</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Войти</translation>
    </message>
    <message>
        <source>Username contains invalid characters</source>
        <translation>Имя пользователя содержит недопустимые символы</translation>
    </message>
    <message>
        <source>Username is empty</source>
        <translation>Имя пользователя пустое</translation>
    </message>
    <message>
        <source>Username too long</source>
        <translation>Имя пользователя слишком длинное</translation>
    </message>
    <message>
        <source>Username too short</source>
        <translation>Имя пользователя слишком короткое</translation>
    </message>
</context>
</TS>
