<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>voxline</name>
    <message>
        <source>An error has occurred, please try again or contact </source>
        <translation>Wystąpił błąd, spróbuj ponownie lub skontaktuj się z </translation>
    </message>
    <message>
        <source>Connection receive timeout</source>
        <translation>Przekroczono limit czasu odbioru danych</translation>
    </message>
    <message>
        <source>Connection request timeout</source>
        <translation>Przekroczono limit czasu połączenia</translation>
    </message>
    <message>
        <source>Dialer</source>
        <translation>Wybieranie</translation>
    </message>
    <message>
        <source>Error due to a conflict</source>
        <translation>Błąd spowodowany konfliktem</translation>
    </message>
    <message>
        <source>Format error occurred</source>
        <translation>Wystąpił błąd formatu</translation>
    </message>
    <message>
        <source>Internal Server Error</source>
        <translation>Wewnętrzny błąd serwera</translation>
    </message>
    <message>
        <source>Invalid SSL certificate</source>
        <translation>Nieprawidłowy certyfikat SSL</translation>
    </message>
    <message>
        <source>Invalid sender or recipient number. Please try again or contact </source>
        <translation>Nieprawidłowy numer nadawcy lub odbiorcy. Spróbuj ponownie lub skontaktuj się z </translation>
    </message>
    <message>
        <source>Maximum SMS message length reached.</source>
        <translation>Osiągnięto maksymalną długość wiadomości SMS.</translation>
    </message>
    <message>
        <source>No internet connection</source>
        <translation>Brak połączenia z internetem</translation>
    </message>
    <message>
        <source>Not found request error occurred</source>
        <translation>Wystąpił błąd żądania: nie znaleziono</translation>
    </message>
    <message>
        <source>Request Cancelled</source>
        <translation>Żądanie anulowane</translation>
    </message>
    <message>
        <source>Send timeout in connection with API server</source>
        <translation>Przekroczono limit czasu wysyłania do serwera API</translation>
    </message>
    <message>
        <source>Service unavailable</source>
        <translation>Usługa niedostępna</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Zaloguj się</translation>
    </message>
    <message>
        <source>The limit for sending SMS messages from this number has been reached. Please contact </source>
        <translation>Osiągnięto limit wysyłania SMS z tego numeru. Skontaktuj się z </translation>
    </message>
    <message>
        <source>The number from which an attempt was made to send SMS does not support sending SMS or has been deleted from the project. Please contact </source>
        <translation>Numer, z którego próbowano wysłać SMS, nie obsługuje wysyłania SMS lub został usunięty z projektu. Skontaktuj się z </translation>
    </message>
    <message>
        <source>There are not enough funds on the project balance to send SMS messages. Please contact the project administrator.</source>
        <translation>Na saldzie projektu brakuje środków na wysyłanie SMS. Skontaktuj się z administratorem projektu.</translation>
    </message>
    <message>
        <source>Too many requests</source>
        <translation>Zbyt wiele żądań</translation>
    </message>
    <message>
        <source>Unable to process the data</source>
        <translation>Nie można przetworzyć danych</translation>
    </message>
    <message>
        <source>Unauthorized request error occurred</source>
        <translation>Wystąpił błąd nieautoryzowanego żądania</translation>
    </message>
    <message>
        <source>Unexpected error occurred</source>
        <translation>Wystąpił nieoczekiwany błąd</translation>
    </message>
    <message>
        <source>Your user has been removed from the current project. Please contact </source>
        <translation>Twój użytkownik został usunięty z bieżącego projektu. Skontaktuj się z </translation>
    </message>
</context>
</TS>
