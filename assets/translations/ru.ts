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
        <source>Do not disturb</source>
        <translation>Не беспокоить</translation>
    </message>
    <message>
        <source>Do not disturb 1h</source>
        <translation>Не беспокоить 1 ч</translation>
    </message>
    <message>
        <source>Do not disturb all day</source>
        <translation>Не беспокоить весь день</translation>
    </message>
    <message>
        <source>Less than day ago</source>
        <translation>Меньше суток назад</translation>
    </message>
    <message>
        <source>Less than hour ago</source>
        <translation>Меньше часа назад</translation>
    </message>
    <message>
        <source>Less than minute ago</source>
        <translation>Меньше минуты назад</translation>
    </message>
    <message>
        <source>Less than week ago</source>
        <translation>Меньше недели назад</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>В сети</translation>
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
    <message>
        <source>Waiting</source>
        <translation>Ожидание</translation>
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
