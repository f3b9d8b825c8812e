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
        <source>Online</source>
        <translation>Dostępny</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Zaloguj się</translation>
    </message>
</context>
</TS>
