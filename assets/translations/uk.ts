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
        <source>Online</source>
        <translation>В мережі</translation>
    </message>
    <message>
        <source>Password is empty</source>
        <translation>Пароль порожній</translation>
    </message>
    <message>
        <source>Password too long</source>
        <translation>Пароль задовгий</translation>
    </message>
    <message>
        <source>Password too short</source>
        <translation>Пароль закороткий</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Увійти</translation>
    </message>
    <message>
        <source>Username contains invalid characters</source>
        <translation>Ім'я користувача містить неприпустимі символи</translation>
    </message>
    <message>
        <source>Username is empty</source>
        <translation>Ім'я користувача порожнє</translation>
    </message>
    <message>
        <source>Username too long</source>
        <translation>Ім'я користувача задовге</translation>
    </message>
    <message>
        <source>Username too short</source>
        <translation>Ім'я користувача закоротке</translation>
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
