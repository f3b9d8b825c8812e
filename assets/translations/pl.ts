<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>voxline</name>
    <message>
        <source>Dialer</source>
        <translation>Wybieranie</translation>
    </message>
    <message>
        <source>Do not disturb</source>
        <translation>Nie przeszkadzać</translation>
    </message>
    <message>
        <source>Do not disturb 1h</source>
        <translation>Nie przeszkadzać 1 godz.</translation>
    </message>
    <message>
        <source>Do not disturb all day</source>
        <translation>Nie przeszkadzać cały dzień</translation>
    </message>
    <message>
        <source>Less than day ago</source>
        <translation>Mniej niż dzień temu</translation>
    </message>
    <message>
        <source>Less than hour ago</source>
        <translation>Mniej niż godzinę temu</translation>
    </message>
    <message>
        <source>Less than minute ago</source>
        <translation>Mniej niż minutę temu</translation>
    </message>
    <message>
        <source>Less than week ago</source>
        <translation>Mniej niż tydzień temu</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Dostępny</translation>
    </message>
    <message>
        <source>Password is empty</source>
        <translation>Hasło jest puste</translation>
    </message>
    <message>
        <source>Password too long</source>
        <translation>Hasło jest za długie</translation>
    </message>
    <message>
        <source>Password too short</source>
        <translation>Hasło jest za krótkie</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Zaloguj się</translation>
    </message>
    <message>
        <source>Username contains invalid characters</source>
        <translation>Nazwa użytkownika zawiera niedozwolone znaki</translation>
    </message>
    <message>
        <source>Username is empty</source>
        <translation>Nazwa użytkownika jest pusta</translation>
    </message>
    <message>
        <source>Username too long</source>
        <translation>Nazwa użytkownika jest za długa</translation>
    </message>
    <message>
        <source>Username too short</source>
        <translation>Nazwa użytkownika jest za krótka</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Oczekiwanie</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>sek</translation>
    </message>
</context>
</TS>
