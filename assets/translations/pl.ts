<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>voxline</name>
    <message>
        <source> (It's you)</source>
        <translation> (To ty)</translation>
    </message>
    <message>
        <source> and </source>
        <translation> i </translation>
    </message>
    <message numerus="yes">
        <source>%n calls</source>
        <translation><numerusform>%n połączenie</numerusform><numerusform>%n połączenia</numerusform><numerusform>%n połączeń</numerusform></translation>
    </message>
    <message>
        <source>. To use your custom STUN-server with max priority, enter its address in the field.</source>
        <translation>. Aby używać własnego serwera STUN z najwyższym priorytetem, wpisz jego adres w polu.</translation>
    </message>
    <message>
        <source>1d</source>
        <translation>1d</translation>
    </message>
    <message>
        <source>1h</source>
        <translation>1h</translation>
    </message>
    <message>
        <source>A message of blanks only is not sent</source>
        <translation>Wiadomość składająca się tylko ze spacji nie zostanie wysłana</translation>
    </message>
    <message>
        <source>A replacement registration server is in use</source>
        <translation>Używany jest zastępczy serwer rejestracji</translation>
    </message>
    <message>
        <source>ANSWERED</source>
        <translation>Odebrane</translation>
    </message>
    <message>
        <source>About</source>
        <translation>O aplikacji</translation>
    </message>
    <message>
        <source>Accompanying message</source>
        <translation>Wiadomość towarzysząca</translation>
    </message>
    <message>
        <source>Accompanying_message_text</source>
        <translation>Napisz, co {toManagerFio} powinien wiedzieć o tym dialogu.</translation>
    </message>
    <message>
        <source>Add new email</source>
        <translation>Dodaj nowy e-mail</translation>
    </message>
    <message>
        <source>Add new messenger</source>
        <translation>Dodaj nowy komunikator</translation>
    </message>
    <message>
        <source>Add new number</source>
        <translation>Dodaj nowy numer</translation>
    </message>
    <message>
        <source>Add to
existing</source>
        <translation>Dodaj do
istniejącego</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Dodaj do istniejącego</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Wszystkie</translation>
    </message>
    <message>
        <source>All sessions</source>
        <translation>Wszystkie sesje</translation>
    </message>
    <message>
        <source>All sessions for period</source>
        <translation>Wszystkie sesje z okresu</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>Zawsze na wierzchu</translation>
    </message>
    <message>
        <source>An error has occurred, please try again or contact </source>
        <translation>Wystąpił błąd, spróbuj ponownie lub skontaktuj się z </translation>
    </message>
    <message>
        <source>An error occurred while changing one of the audio devices</source>
        <translation>Wystąpił błąd podczas zmiany jednego z urządzeń audio</translation>
    </message>
    <message>
        <source>An error occurred while retrieving data. Please reload your data using the button below.</source>
        <translation>Podczas pobierania danych wystąpił błąd. Załaduj dane ponownie przyciskiem poniżej.</translation>
    </message>
    <message>
        <source>Application settings</source>
        <translation>Ustawienia aplikacji</translation>
    </message>
    <message>
        <source>Application window settings</source>
        <translation>Ustawienia okna aplikacji</translation>
    </message>
    <message>
        <source>Apply changes now</source>
        <translation>Zastosuj zmiany teraz</translation>
    </message>
    <message>
        <source>Are you sure you want to end the conversation?</source>
        <translation>Czy na pewno chcesz zakończyć rozmowę?</translation>
    </message>
    <message>
        <source>Audio and video codecs (libavcodec, libavformat, libavutil, libswresample, libswscale)</source>
        <translation>Kodeki audio i wideo (libavcodec, libavformat, libavutil, libswresample, libswscale)</translation>
    </message>
    <message>
        <source>Audio devices are available again</source>
        <translation>Urządzenia audio są znowu dostępne</translation>
    </message>
    <message>
        <source>Audio files</source>
        <translation>Pliki audio</translation>
    </message>
    <message>
        <source>Audio input device</source>
        <translation>Urządzenie wejścia audio</translation>
    </message>
    <message>
        <source>Audio output device</source>
        <translation>Urządzenie wyjścia audio</translation>
    </message>
    <message>
        <source>Authentication failure</source>
        <translation>Błąd uwierzytelniania</translation>
    </message>
    <message>
        <source>Authentication in progress</source>
        <translation>Trwa uwierzytelnianie</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>BUSY</source>
        <translation>Zajęte</translation>
    </message>
    <message>
        <source>Bulgarian</source>
        <translation>Bułgarski</translation>
    </message>
    <message>
        <source>By continuing, you accept the</source>
        <translation>Kontynuując, akceptujesz</translation>
    </message>
    <message>
        <source>C++ common libraries used by the WebRTC library</source>
        <translation>Wspólne biblioteki C++ używane przez bibliotekę WebRTC</translation>
    </message>
    <message>
        <source>C++ wrapper of SQLite</source>
        <translation>Nakładka C++ na SQLite</translation>
    </message>
    <message>
        <source>C++20 coroutines for Qt</source>
        <translation>Korutyny C++20 dla Qt</translation>
    </message>
    <message>
        <source>Cache size</source>
        <translation>Rozmiar pamięci podręcznej</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Zadzwoń</translation>
    </message>
    <message>
        <source>Call History</source>
        <translation>Historia połączeń</translation>
    </message>
    <message>
        <source>Call control</source>
        <translation>Zarządzanie połączeniami</translation>
    </message>
    <message>
        <source>Call history settings</source>
        <translation>Ustawienia historii połączeń</translation>
    </message>
    <message>
        <source>Calling</source>
        <translation>Łączenie</translation>
    </message>
    <message>
        <source>Campaign</source>
        <translation>Kampania</translation>
    </message>
    <message>
        <source>Can't be blank</source>
        <translation>Nie może być puste</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Choose file</source>
        <translation>Wybierz plik</translation>
    </message>
    <message>
        <source>Clear cache</source>
        <translation>Wyczyść pamięć podręczną</translation>
    </message>
    <message>
        <source>Clients</source>
        <translation>Klienci</translation>
    </message>
    <message>
        <source>Clients on site</source>
        <translation>Klienci na stronie</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
    <message>
        <source>Close dialog</source>
        <translation>Zamknij okno</translation>
    </message>
    <message>
        <source>Closing the application will finish all ongoing calls, and you will stop receiving new calls. Are you sure?</source>
        <translation>Zamknięcie aplikacji zakończy wszystkie trwające połączenia i przestaniesz odbierać nowe. Czy na pewno?</translation>
    </message>
    <message>
        <source>Communicate with users through the channel that suits them best: by phone or in messengers. All calls and messages are routed to a single interface. Get valuable customer insights. Save about 5 hours of working time per month per manager.</source>
        <translation>Komunikuj się z użytkownikami kanałem, który najbardziej im odpowiada: telefonicznie lub w komunikatorach. Wszystkie połączenia i wiadomości trafiają do jednego interfejsu. Zdobywaj cenne informacje o klientach. Oszczędzaj około 5 godzin pracy miesięcznie na każdego menedżera.</translation>
    </message>
    <message>
        <source>Compression library (animated stickers)</source>
        <translation>Biblioteka kompresji (animowane naklejki)</translation>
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
        <source>Connection settings</source>
        <translation>Ustawienia połączenia</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Kontakt</translation>
    </message>
    <message>
        <source>Contact Info</source>
        <translation>Informacje o kontakcie</translation>
    </message>
    <message>
        <source>Contact book</source>
        <translation>Książka kontaktów</translation>
    </message>
    <message>
        <source>Contact copied to clipboard</source>
        <translation>Kontakt skopiowany do schowka</translation>
    </message>
    <message>
        <source>Contact has no number</source>
        <translation>Kontakt nie ma numeru</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopiuj</translation>
    </message>
    <message>
        <source>Could not load vantix info</source>
        <translation>Nie udało się wczytać danych Vantix</translation>
    </message>
    <message>
        <source>Create 
contact</source>
        <translation>Utwórz 
kontakt</translation>
    </message>
    <message>
        <source>Create contact</source>
        <translation>Utwórz kontakt</translation>
    </message>
    <message>
        <source>Create new
contact</source>
        <translation>Nowy
kontakt</translation>
    </message>
    <message>
        <source>Create new contact</source>
        <translation>Utwórz nowy kontakt</translation>
    </message>
    <message>
        <source>Cryptography and TLS</source>
        <translation>Kryptografia i TLS</translation>
    </message>
    <message>
        <source>Data successfully sent</source>
        <translation>Dane zostały wysłane</translation>
    </message>
    <message>
        <source>Days period</source>
        <translation>Okres w dniach</translation>
    </message>
    <message>
        <source>Deal</source>
        <translation>Transakcja</translation>
    </message>
    <message>
        <source>Dear Manager</source>
        <translation>Szanowny menedżerze</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Debugowanie</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Usuń</translation>
    </message>
    <message>
        <source>Delete contact?</source>
        <translation>Usunąć kontakt?</translation>
    </message>
    <message>
        <source>Delete symbol</source>
        <translation>Usuń znak</translation>
    </message>
    <message>
        <source>Departments</source>
        <translation>Działy</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Urządzenia</translation>
    </message>
    <message>
        <source>Dialer</source>
        <translation>Wybieranie</translation>
    </message>
    <message>
        <source>Dialer call</source>
        <translation>Klawiatura</translation>
    </message>
    <message>
        <source>Dialing duration in seconds</source>
        <translation>Czas wybierania w sekundach</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Wyłącz</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Zamknij</translation>
    </message>
    <message>
        <source>DnD</source>
        <translation>NP</translation>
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
        <source>Download</source>
        <translation>Pobierz</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>Pobieranie</translation>
    </message>
    <message>
        <source>Drop files here</source>
        <translation>Upuść pliki tutaj</translation>
    </message>
    <message>
        <source>EXTERNAL SIP</source>
        <translation>ZEWNĘTRZNY SIP</translation>
    </message>
    <message>
        <source>Edit 
contact</source>
        <translation>Edytuj 
kontakt</translation>
    </message>
    <message>
        <source>Edit contact</source>
        <translation>Edytuj kontakt</translation>
    </message>
    <message>
        <source>Email copied to clipboard</source>
        <translation>E-mail skopiowany do schowka</translation>
    </message>
    <message>
        <source>Embedded SQL database engine</source>
        <translation>Wbudowany silnik bazy danych SQL</translation>
    </message>
    <message>
        <source>Employees</source>
        <translation>Pracownicy</translation>
    </message>
    <message>
        <source>Enable push notification</source>
        <translation>Włącz powiadomienia push</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Angielski</translation>
    </message>
    <message>
        <source>Enter email address</source>
        <translation>Wpisz adres e-mail</translation>
    </message>
    <message>
        <source>Enter full recipient's number</source>
        <translation>Wpisz pełny numer odbiorcy</translation>
    </message>
    <message>
        <source>Enter messenger data</source>
        <translation>Wpisz dane komunikatora</translation>
    </message>
    <message>
        <source>Enter name</source>
        <translation>Wpisz imię</translation>
    </message>
    <message>
        <source>Enter phone number</source>
        <translation>Wpisz numer telefonu</translation>
    </message>
    <message>
        <source>Enter recipient's number</source>
        <translation>Wpisz numer odbiorcy</translation>
    </message>
    <message>
        <source>Enter the text</source>
        <translation>Wpisz tekst</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Błąd</translation>
    </message>
    <message>
        <source>Error due to a conflict</source>
        <translation>Błąd spowodowany konfliktem</translation>
    </message>
    <message>
        <source>Error opening file</source>
        <translation>Błąd otwierania pliku</translation>
    </message>
    <message>
        <source>Everyone is resting.</source>
        <translation>Wszyscy odpoczywają.</translation>
    </message>
    <message>
        <source>Ext. number</source>
        <translation>Nr wewn.</translation>
    </message>
    <message>
        <source>FAILED</source>
        <translation>Nieudane</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Niepowodzenie</translation>
    </message>
    <message>
        <source>Failed to connect to the dialog, please try again</source>
        <translation>Nie udało się połączyć z rozmową, spróbuj ponownie</translation>
    </message>
    <message>
        <source>Failed to load CRM data</source>
        <translation>Nie udało się wczytać danych CRM</translation>
    </message>
    <message>
        <source>Failed to load templates</source>
        <translation>Nie udało się wczytać szablonów</translation>
    </message>
    <message>
        <source>Failed to open file</source>
        <translation>Nie udało się otworzyć pliku {name}</translation>
    </message>
    <message>
        <source>Failed to send message</source>
        <translation>Nie udało się wysłać wiadomości</translation>
    </message>
    <message>
        <source>File already loaded or timed out</source>
        <translation>Plik został już pobrany lub upłynął limit czasu</translation>
    </message>
    <message>
        <source>File is no longer available</source>
        <translation>Plik nie jest już dostępny</translation>
    </message>
    <message>
        <source>File is too big</source>
        <translation>Plik jest za duży</translation>
    </message>
    <message>
        <source>File is too large</source>
        <translation>Plik {name} jest za duży (do {size})</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nazwa pliku</translation>
    </message>
    <message>
        <source>File size limits apply</source>
        <translation>Obowiązują limity rozmiaru plików</translation>
    </message>
    <message>
        <source>Files count limit exceeded</source>
        <translation>Można wybrać najwyżej {limit} plików</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtr</translation>
    </message>
    <message>
        <source>Finish the call before starting to listen to a new one</source>
        <translation>Zakończ połączenie, zanim zaczniesz słuchać nowego</translation>
    </message>
    <message>
        <source>Forgot your password?</source>
        <translation>Nie pamiętasz hasła?</translation>
    </message>
    <message>
        <source>Format error occurred</source>
        <translation>Wystąpił błąd formatu</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Od</translation>
    </message>
    <message>
        <source>Full name</source>
        <translation>Imię i nazwisko</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>GB</translation>
    </message>
    <message>
        <source>GLib, GObject and GIO</source>
        <translation>GLib, GObject i GIO</translation>
    </message>
    <message>
        <source>Gallery</source>
        <translation>Galeria</translation>
    </message>
    <message>
        <source>Google sign-in is not set up in this installation</source>
        <translation>Logowanie przez Google nie jest skonfigurowane w tej instalacji</translation>
    </message>
    <message>
        <source>Hangup call</source>
        <translation>Rozłącz</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Obrazy</translation>
    </message>
    <message>
        <source>Incoming call</source>
        <translation>Połączenie przychodzące</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Information to be displayed in Zavotel Vantix</source>
        <translation>Informacje wyświetlane w Zavotel Vantix</translation>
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
        <source>Invalid format</source>
        <translation>Nieprawidłowy format</translation>
    </message>
    <message>
        <source>Invalid sender or recipient number. Please try again or contact </source>
        <translation>Nieprawidłowy numer nadawcy lub odbiorcy. Spróbuj ponownie lub skontaktuj się z </translation>
    </message>
    <message>
        <source>JPEG image codec</source>
        <translation>Kodek obrazów JPEG</translation>
    </message>
    <message>
        <source>JSON for modern C++</source>
        <translation>JSON dla nowoczesnego C++</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Język</translation>
    </message>
    <message>
        <source>Last page not available</source>
        <translation>Ostatnia strona niedostępna</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Później</translation>
    </message>
    <message>
        <source>Lead</source>
        <translation>Lead</translation>
    </message>
    <message>
        <source>Learn more</source>
        <translation>Dowiedz się więcej</translation>
    </message>
    <message>
        <source>Leave feedback</source>
        <translation>Zostaw opinię</translation>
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
        <source>Licenses</source>
        <translation>Licencje</translation>
    </message>
    <message>
        <source>Link copied to clipboard</source>
        <translation>Link skopiowany do schowka</translation>
    </message>
    <message>
        <source>Log file: </source>
        <translation>Plik dziennika: </translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Zaloguj</translation>
    </message>
    <message>
        <source>Login and password are required</source>
        <translation>Wymagane są login i hasło</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Wyloguj</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>Maximum SMS message length reached.</source>
        <translation>Osiągnięto maksymalną długość wiadomości SMS.</translation>
    </message>
    <message>
        <source>Maximum number of calls per period</source>
        <translation>Maksymalna liczba połączeń w okresie</translation>
    </message>
    <message>
        <source>Media settings</source>
        <translation>Ustawienia multimediów</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Kanał</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Wiadomość</translation>
    </message>
    <message>
        <source>Messenger File limits</source>
        <translation>Limity plików {title}</translation>
    </message>
    <message>
        <source>Messengers</source>
        <translation>Komunikatory</translation>
    </message>
    <message>
        <source>Missed calls</source>
        <translation>Nieodebrane</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Wycisz</translation>
    </message>
    <message>
        <source>My calls</source>
        <translation>Moje połączenia</translation>
    </message>
    <message>
        <source>NO ANSWER</source>
        <translation>Bez odpowiedzi</translation>
    </message>
    <message>
        <source>New 
call</source>
        <translation>Nowe 
połączenie</translation>
    </message>
    <message>
        <source>New call</source>
        <translation>Nowe połączenie</translation>
    </message>
    <message>
        <source>New requests</source>
        <translation>Nowe zapytania</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Dostępna nowa wersja</translation>
    </message>
    <message>
        <source>Newer version is available</source>
        <translation>Dostępna jest nowsza wersja</translation>
    </message>
    <message>
        <source>Next call</source>
        <translation>Następne połączenie</translation>
    </message>
    <message>
        <source>Next call in: </source>
        <translation>Następne połączenie za: </translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>No Recents</source>
        <translation>Brak ostatnich</translation>
    </message>
    <message>
        <source>No SIP login to authorise</source>
        <translation>Brak loginu SIP do autoryzacji</translation>
    </message>
    <message>
        <source>No cached files</source>
        <translation>Brak plików w pamięci podręcznej</translation>
    </message>
    <message>
        <source>No data found for selected period</source>
        <translation>Brak danych za wybrany okres</translation>
    </message>
    <message>
        <source>No department</source>
        <translation>Bez działu</translation>
    </message>
    <message>
        <source>No internet connection</source>
        <translation>Brak połączenia z internetem</translation>
    </message>
    <message>
        <source>No sip accounts</source>
        <translation>Brak kont SIP</translation>
    </message>
    <message>
        <source>No vantix info</source>
        <translation>Brak danych Vantix</translation>
    </message>
    <message>
        <source>Not found request error occurred</source>
        <translation>Wystąpił błąd żądania: nie znaleziono</translation>
    </message>
    <message>
        <source>Not implement</source>
        <translation>Nie zaimplementowano</translation>
    </message>
    <message>
        <source>Nothing found</source>
        <translation>Nic nie znaleziono</translation>
    </message>
    <message>
        <source>Notifications and sounds</source>
        <translation>Powiadomienia i dźwięki</translation>
    </message>
    <message>
        <source>Notifications settings</source>
        <translation>Ustawienia powiadomień</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Teraz</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Numer skopiowany do schowka</translation>
    </message>
    <message>
        <source>On hold</source>
        <translation>Wstrzymane</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Dostępny</translation>
    </message>
    <message>
        <source>Oops! Something went wrong while saving the settings</source>
        <translation>Ups! Podczas zapisywania ustawień coś poszło nie tak</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Otwórz</translation>
    </message>
    <message>
        <source>Other files</source>
        <translation>Inne pliki</translation>
    </message>
    <message>
        <source>PHONE</source>
        <translation>TELEFON</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Hasło</translation>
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
        <source>Pause</source>
        <translation>Wstrzymaj</translation>
    </message>
    <message>
        <source>Pause power dialer</source>
        <translation>Wstrzymaj autodialer</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>Zdjęcie</translation>
    </message>
    <message>
        <source>Pick up call</source>
        <translation>Odbierz</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wznów</translation>
    </message>
    <message>
        <source>Please fill phone number</source>
        <translation>Wpisz numer telefonu</translation>
    </message>
    <message>
        <source>Please provide correct account</source>
        <translation>Podaj prawidłowe konto</translation>
    </message>
    <message>
        <source>Please select an output file:</source>
        <translation>Wybierz plik wyjściowy:</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>Polski</translation>
    </message>
    <message>
        <source>Power Dialer - paused</source>
        <translation>Power Dialer - wstrzymany</translation>
    </message>
    <message>
        <source>Power Dialer - waiting...</source>
        <translation>Power Dialer - oczekiwanie...</translation>
    </message>
    <message>
        <source>Power Dialer settings</source>
        <translation>Ustawienia Power Dialer</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Politykę prywatności</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Przetwarzanie</translation>
    </message>
    <message>
        <source>Provide custom STUN server like </source>
        <translation>Podaj własny serwer STUN, np. </translation>
    </message>
    <message>
        <source>Provide custom registration server</source>
        <translation>Podaj własny serwer rejestracji</translation>
    </message>
    <message>
        <source>Qt 6 SVG rendering</source>
        <translation>Renderowanie SVG w Qt 6</translation>
    </message>
    <message>
        <source>Qt 6 WebSocket client</source>
        <translation>Klient WebSocket Qt 6</translation>
    </message>
    <message>
        <source>Qt 6 audio playback</source>
        <translation>Odtwarzanie dźwięku Qt 6</translation>
    </message>
    <message>
        <source>Qt 6 base: core, GUI, network, D-Bus</source>
        <translation>Podstawa Qt 6: rdzeń, interfejs graficzny, sieć, D-Bus</translation>
    </message>
    <message>
        <source>Qt 6 declarative: QML, Quick, Quick Controls</source>
        <translation>Część deklaratywna Qt 6: QML, Quick, Quick Controls</translation>
    </message>
    <message>
        <source>Referrer</source>
        <translation>Strona odsyłająca</translation>
    </message>
    <message>
        <source>Registration server is too long</source>
        <translation>Adres serwera rejestracji jest za długi</translation>
    </message>
    <message>
        <source>Registration server is too short</source>
        <translation>Adres serwera rejestracji jest za krótki</translation>
    </message>
    <message>
        <source>Registration server is wrong format</source>
        <translation>Nieprawidłowy format serwera rejestracji</translation>
    </message>
    <message>
        <source>Reject incoming calls while active Power Dialer</source>
        <translation>Odrzucaj połączenia przychodzące, gdy działa Power Dialer</translation>
    </message>
    <message>
        <source>Reject incoming calls while active conversation</source>
        <translation>Odrzucaj połączenia przychodzące podczas rozmowy</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Załaduj ponownie</translation>
    </message>
    <message>
        <source>Remove contact</source>
        <translation>Usuń kontakt</translation>
    </message>
    <message>
        <source>Request Cancelled</source>
        <translation>Żądanie anulowane</translation>
    </message>
    <message>
        <source>Request contact details</source>
        <translation>Poproś o dane kontaktowe</translation>
    </message>
    <message>
        <source>Request phone number</source>
        <translation>Poproś o numer telefonu</translation>
    </message>
    <message>
        <source>Response templates</source>
        <translation>Szablony odpowiedzi</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Ponów</translation>
    </message>
    <message>
        <source>Ringtone file</source>
        <translation>Plik dzwonka</translation>
    </message>
    <message>
        <source>Ringtone volume</source>
        <translation>Głośność dzwonka</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Rosyjski</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>SIP account name / Email</source>
        <translation>Nazwa konta SIP / E-mail</translation>
    </message>
    <message>
        <source>STUN server</source>
        <translation>Serwer STUN</translation>
    </message>
    <message>
        <source>STUN server is too long</source>
        <translation>Adres serwera STUN jest za długi</translation>
    </message>
    <message>
        <source>STUN server is too short</source>
        <translation>Adres serwera STUN jest za krótki</translation>
    </message>
    <message>
        <source>STUN server is wrong format</source>
        <translation>Nieprawidłowy format serwera STUN</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Zapisz</translation>
    </message>
    <message>
        <source>Save contact</source>
        <translation>Zapisz kontakt</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Szukaj</translation>
    </message>
    <message>
        <source>Secret storage through the Secret Service</source>
        <translation>Przechowywanie sekretów przez Secret Service</translation>
    </message>
    <message>
        <source>Section "Summary"</source>
        <translation>Sekcja „Podsumowanie”</translation>
    </message>
    <message>
        <source>Secure RTP for call media</source>
        <translation>Bezpieczny RTP dla multimediów połączeń</translation>
    </message>
    <message>
        <source>Select SIP account:</source>
        <translation>Wybierz konto SIP:</translation>
    </message>
    <message>
        <source>Select action</source>
        <translation>Wybierz działanie</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Zaznacz wszystko</translation>
    </message>
    <message>
        <source>Select contact</source>
        <translation>Wybierz kontakt</translation>
    </message>
    <message>
        <source>Select files</source>
        <translation>Wybierz do {limit} plików (obrazy do {imageSize}, inne pliki do {fileSize})</translation>
    </message>
    <message>
        <source>Select files viber</source>
        <translation>Wybierz do {limit} plików (obrazy do {imageSize}, wideo do {videoSize}, inne pliki do {fileSize})</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Wybrano</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Wyślij</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>Wyślij SMS</translation>
    </message>
    <message>
        <source>Send SMS from number:</source>
        <translation>Wyślij SMS z numeru:</translation>
    </message>
    <message>
        <source>Send client data to CRM</source>
        <translation>Wyślij dane klienta do CRM</translation>
    </message>
    <message>
        <source>Send timeout in connection with API server</source>
        <translation>Przekroczono limit czasu wysyłania do serwera API</translation>
    </message>
    <message>
        <source>Serialization library used by the WebRTC library</source>
        <translation>Biblioteka serializacji używana przez bibliotekę WebRTC</translation>
    </message>
    <message>
        <source>Service unavailable</source>
        <translation>Usługa niedostępna</translation>
    </message>
    <message>
        <source>Sessions per period</source>
        <translation>Sesje w okresie</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>Settings saved successfully</source>
        <translation>Ustawienia zostały zapisane</translation>
    </message>
    <message>
        <source>Show more</source>
        <translation>Pokaż więcej</translation>
    </message>
    <message>
        <source>Sign in with</source>
        <translation>Zaloguj przez</translation>
    </message>
    <message>
        <source>Some files are too large and will not be sent</source>
        <translation>Niektóre pliki są za duże i nie zostaną wysłane</translation>
    </message>
    <message>
        <source>Sound-server devices and streams</source>
        <translation>Urządzenia i strumienie serwera dźwięku</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Źródło</translation>
    </message>
    <message>
        <source>Start power dialer</source>
        <translation>Uruchom autodialer</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Pomoc techniczna</translation>
    </message>
    <message>
        <source>Take a dialog</source>
        <translation>Weź dialog</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Szablony</translation>
    </message>
    <message>
        <source>Templates are quick replies for communicating with clients. They are currently not added. To activate, create them in your personal account in the Zavotel Voxline section</source>
        <translation>Szablony to szybkie odpowiedzi do rozmów z klientami. Obecnie nie ma żadnych. Aby je włączyć, utwórz je na swoim koncie w sekcji Zavotel Voxline</translation>
    </message>
    <message>
        <source>Temporary data will be deleted. This will not affect your personal files or settings</source>
        <translation>Dane tymczasowe zostaną usunięte. Nie wpłynie to na Twoje osobiste pliki ani ustawienia</translation>
    </message>
    <message>
        <source>Term</source>
        <translation>Słowo kluczowe</translation>
    </message>
    <message>
        <source>Term in days</source>
        <translation>Okres w dniach</translation>
    </message>
    <message>
        <source>Terms of Offer</source>
        <translation>Warunki oferty</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>Warunki korzystania</translation>
    </message>
    <message>
        <source>The C library</source>
        <translation>Biblioteka C</translation>
    </message>
    <message>
        <source>The C++ standard library and GCC support library</source>
        <translation>Biblioteka standardowa C++ i biblioteka pomocnicza GCC</translation>
    </message>
    <message>
        <source>The GL vendor-neutral dispatch library (OpenGL, GLX)</source>
        <translation>Niezależna od producenta biblioteka wywołań GL (OpenGL, GLX)</translation>
    </message>
    <message>
        <source>The Opus audio codec</source>
        <translation>Kodek audio Opus</translation>
    </message>
    <message>
        <source>The SIP login does not belong to the user</source>
        <translation>Ten login SIP nie należy do użytkownika</translation>
    </message>
    <message>
        <source>The answer holds more entries than the application can show</source>
        <translation>Odpowiedź zawiera więcej wpisów, niż aplikacja może pokazać</translation>
    </message>
    <message>
        <source>The application is outdated. Update it to the latest version to continue using it</source>
        <translation>Aplikacja jest nieaktualna. Zaktualizuj ją do najnowszej wersji, aby dalej z niej korzystać</translation>
    </message>
    <message>
        <source>The call could not be placed: no connection to the telephony server</source>
        <translation>Nie można nawiązać połączenia: brak połączenia z serwerem telefonii</translation>
    </message>
    <message>
        <source>The chat is already closed</source>
        <translation>Czat jest już zamknięty</translation>
    </message>
    <message>
        <source>The chosen file cannot be read</source>
        <translation>Nie można odczytać wybranego pliku</translation>
    </message>
    <message>
        <source>The chosen file could not be copied</source>
        <translation>Nie udało się skopiować wybranego pliku</translation>
    </message>
    <message>
        <source>The chosen file does not exist</source>
        <translation>Wybrany plik nie istnieje</translation>
    </message>
    <message>
        <source>The contact could not be saved: %1</source>
        <translation>Nie udało się zapisać kontaktu: %1</translation>
    </message>
    <message>
        <source>The contact request has been successfully sent</source>
        <translation>Prośba o dane kontaktowe została wysłana</translation>
    </message>
    <message>
        <source>The default STUN-server addresses are </source>
        <translation>Domyślne adresy serwerów STUN to </translation>
    </message>
    <message>
        <source>The dialog could not be closed</source>
        <translation>Nie udało się zakończyć dialogu</translation>
    </message>
    <message>
        <source>The dialog could not be transferred</source>
        <translation>Nie udało się przekazać dialogu</translation>
    </message>
    <message>
        <source>The dialog could not be transferred: the employee or the dialog was not found. Please contact </source>
        <translation>Nie udało się przekazać dialogu: nie znaleziono pracownika lub dialogu. Skontaktuj się z </translation>
    </message>
    <message>
        <source>The dialog was not closed. Please try again.</source>
        <translation>Dialog nie został zamknięty. Spróbuj ponownie.</translation>
    </message>
    <message>
        <source>The dialog was not transferred. Please try again.</source>
        <translation>Dialog nie został przekazany. Spróbuj ponownie.</translation>
    </message>
    <message>
        <source>The files were not sent. Please attach them again.</source>
        <translation>Pliki nie zostały wysłane. Załącz je ponownie.</translation>
    </message>
    <message>
        <source>The limit for sending SMS messages from this number has been reached. Please contact </source>
        <translation>Osiągnięto limit wysyłania SMS z tego numeru. Skontaktuj się z </translation>
    </message>
    <message>
        <source>The list of clients is empty. Add the client to your Zavotel project or contact the administrator.</source>
        <translation>Lista klientów jest pusta. Dodaj klienta do swojego projektu Zavotel lub skontaktuj się z administratorem.</translation>
    </message>
    <message>
        <source>The number from which an attempt was made to send SMS does not support sending SMS or has been deleted from the project. Please contact </source>
        <translation>Numer, z którego próbowano wysłać SMS, nie obsługuje wysyłania SMS lub został usunięty z projektu. Skontaktuj się z </translation>
    </message>
    <message>
        <source>The ringtone folder cannot be created</source>
        <translation>Nie można utworzyć folderu dzwonków</translation>
    </message>
    <message>
        <source>The speakers or microphone are not detected or are not working</source>
        <translation>Nie wykryto głośników lub mikrofonu albo nie działają</translation>
    </message>
    <message>
        <source>The system keyring did not answer: what you change in this run is not kept after the application closes.</source>
        <translation>Systemowy magazyn kluczy nie odpowiedział: zmiany wprowadzone podczas tego uruchomienia nie zostaną zachowane po zamknięciu aplikacji.</translation>
    </message>
    <message>
        <source>The transfer did not go through; the calls stay as they were</source>
        <translation>Przekazanie nie powiodło się; połączenia pozostają bez zmian</translation>
    </message>
    <message>
        <source>The number does not exist</source>
        <translation>Taki numer nie istnieje</translation>
    </message>
    <message>
        <source>There are no numbers in the project that support sending SMS. Please activate at least 1 number in your Zavotel account or contact the project administrator.</source>
        <translation>W projekcie nie ma numerów obsługujących wysyłanie SMS. Aktywuj co najmniej 1 numer na koncie Zavotel lub skontaktuj się z administratorem projektu.</translation>
    </message>
    <message>
        <source>There are not enough funds on the project balance to send SMS messages. Please contact the project administrator.</source>
        <translation>Na saldzie projektu brakuje środków na wysyłanie SMS. Skontaktuj się z administratorem projektu.</translation>
    </message>
    <message>
        <source>There is a newer version available for downloading</source>
        <translation>Nowsza wersja jest dostępna do pobrania</translation>
    </message>
    <message>
        <source>There is no dialog to transfer</source>
        <translation>Brak dialogu do przekazania</translation>
    </message>
    <message>
        <source>There is no missed calls that require your attention. You’re working great.</source>
        <translation>Nie ma nieodebranych połączeń wymagających Twojej uwagi. Świetnie Ci idzie.</translation>
    </message>
    <message>
        <source>This call list is empty. Make or receive first call.</source>
        <translation>Ta lista połączeń jest pusta. Wykonaj lub odbierz pierwsze połączenie.</translation>
    </message>
    <message>
        <source>This chat cannot transfer dialogs</source>
        <translation>Ten czat nie może przekazywać dialogów</translation>
    </message>
    <message>
        <source>This is not text message</source>
        <translation>To nie jest wiadomość tekstowa</translation>
    </message>
    <message>
        <source>This list of departments is empty. Add the department to your Zavotel project or contact the administrator.</source>
        <translation>Lista działów jest pusta. Dodaj dział do swojego projektu Zavotel lub skontaktuj się z administratorem.</translation>
    </message>
    <message>
        <source>This list of employees is empty. Add the employee to your Zavotel project or contact the administrator.</source>
        <translation>Lista pracowników jest pusta. Dodaj pracownika do swojego projektu Zavotel lub skontaktuj się z administratorem.</translation>
    </message>
    <message>
        <source>Timeout between calls in seconds</source>
        <translation>Przerwa między połączeniami w sekundach</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Do</translation>
    </message>
    <message>
        <source>To get started with Zavotel Parlen — activate at least one integration with the messenger in the Integrations section of Zavotel: </source>
        <translation>Aby zacząć pracę z Zavotel Parlen — aktywuj co najmniej jedną integrację z komunikatorem w sekcji Integracje w Zavotel: </translation>
    </message>
    <message>
        <source>Too many requests</source>
        <translation>Zbyt wiele żądań</translation>
    </message>
    <message>
        <source>Top 5 pages for period</source>
        <translation>5 najczęstszych stron z okresu</translation>
    </message>
    <message>
        <source>Top 5 visited pages</source>
        <translation>5 najczęściej odwiedzanych stron</translation>
    </message>
    <message>
        <source>Transfer</source>
        <translation>Przekaż</translation>
    </message>
    <message>
        <source>Transfer call</source>
        <translation>Przekaż połączenie</translation>
    </message>
    <message>
        <source>Transfer dialog</source>
        <translation>Przekaż dialog</translation>
    </message>
    <message>
        <source>Transfer to</source>
        <translation>Przekaż do</translation>
    </message>
    <message>
        <source>Type phone number</source>
        <translation>Wpisz numer</translation>
    </message>
    <message>
        <source>UNKNOWN</source>
        <translation>NIEZNANY</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>Ukraiński</translation>
    </message>
    <message>
        <source>Unable to establish connection with PBX servers</source>
        <translation>Nie można nawiązać połączenia z serwerami centrali</translation>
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
        <source>Unknown</source>
        <translation>Nieznane</translation>
    </message>
    <message>
        <source>Unknown SIP login</source>
        <translation>Nieznany login SIP</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Nieznany błąd</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Wyłącz wyciszenie</translation>
    </message>
    <message>
        <source>Unsupported file format</source>
        <translation>Nieobsługiwany format pliku</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualizuj</translation>
    </message>
    <message>
        <source>Update required!</source>
        <translation>Wymagana aktualizacja!</translation>
    </message>
    <message>
        <source>Update your application</source>
        <translation>Zaktualizuj aplikację</translation>
    </message>
    <message>
        <source>User registration server</source>
        <translation>Serwer rejestracji użytkownika</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Nazwa użytkownika</translation>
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
        <source>VP8 and VP9 codecs of the WebRTC library</source>
        <translation>Kodeki VP8 i VP9 biblioteki WebRTC</translation>
    </message>
    <message>
        <source>Value is too short</source>
        <translation>Wartość jest za krótka</translation>
    </message>
    <message>
        <source>Vantix</source>
        <translation>Vantix</translation>
    </message>
    <message>
        <source>Vantix
info</source>
        <translation>Vantix
info</translation>
    </message>
    <message>
        <source>Vantix info</source>
        <translation>Vantix info</translation>
    </message>
    <message>
        <source>Vantix is
empty</source>
        <translation>Vantix
jest pusty</translation>
    </message>
    <message>
        <source>Vantix is empty</source>
        <translation>Vantix jest pusty</translation>
    </message>
    <message>
        <source>Vantix settings</source>
        <translation>Ustawienia Vantix</translation>
    </message>
    <message>
        <source>Version copied to clipboard</source>
        <translation>Wersja skopiowana do schowka</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Wideo</translation>
    </message>
    <message>
        <source>Visits</source>
        <translation>Wizyty</translation>
    </message>
    <message>
        <source>VoIP settings</source>
        <translation>Ustawienia VoIP</translation>
    </message>
    <message>
        <source>Volume settings</source>
        <translation>Ustawienia głośności</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Oczekiwanie</translation>
    </message>
    <message>
        <source>We are trying to connect, please check your connection</source>
        <translation>Próbujemy się połączyć, sprawdź połączenie</translation>
    </message>
    <message>
        <source>WebRTC media engine: peer connections, echo cancellation, Opus</source>
        <translation>Silnik multimediów WebRTC: połączenia między uczestnikami, tłumienie echa, Opus</translation>
    </message>
    <message>
        <source>Write a message...</source>
        <translation>Napisz wiadomość...</translation>
    </message>
    <message>
        <source>Write message</source>
        <translation>Napisz wiadomość</translation>
    </message>
    <message>
        <source>Wrong login or password</source>
        <translation>Nieprawidłowy login lub hasło</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Tak</translation>
    </message>
    <message>
        <source>You are back to online status now</source>
        <translation>Znów masz status „Online”</translation>
    </message>
    <message>
        <source>You are in Do Not Disturb mode</source>
        <translation>Masz włączony tryb „Nie przeszkadzać”</translation>
    </message>
    <message>
        <source>You can add up to %1 emails to the contact</source>
        <translation>Do kontaktu możesz dodać do %1 adresów e-mail</translation>
    </message>
    <message>
        <source>You can add up to %1 messenger links to the contact</source>
        <translation>Do kontaktu możesz dodać do %1 linków do komunikatorów</translation>
    </message>
    <message>
        <source>You can add up to %1 numbers to the contact</source>
        <translation>Do kontaktu możesz dodać do %1 numerów</translation>
    </message>
    <message>
        <source>You can request data deletion via email at</source>
        <translation>O usunięcie danych możesz poprosić pod adresem</translation>
    </message>
    <message>
        <source>You have a message from </source>
        <translation>Masz wiadomość od </translation>
    </message>
    <message>
        <source>You have a new dialog in queue</source>
        <translation>W kolejce czeka nowy dialog</translation>
    </message>
    <message>
        <source>You have an incoming call</source>
        <translation>Masz połączenie przychodzące</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Osiągnięto maksymalną liczbę aktywnych połączeń</translation>
    </message>
    <message>
        <source>You: </source>
        <translation>Ty: </translation>
    </message>
    <message>
        <source>Your SIP account is logged in from another device. If it wasn’t you, contact </source>
        <translation>Na Twoje konto SIP zalogowano się z innego urządzenia. Jeśli to nie Ty, skontaktuj się z </translation>
    </message>
    <message>
        <source>Your audio output device changed to</source>
        <translation>Twoje urządzenie wyjścia audio zmieniono na</translation>
    </message>
    <message>
        <source>Your microphone changed to</source>
        <translation>Twój mikrofon zmieniono na</translation>
    </message>
    <message>
        <source>Your previous status is restored</source>
        <translation>Przywrócono Twój poprzedni status</translation>
    </message>
    <message>
        <source>Your user has been removed from the current project. Please contact </source>
        <translation>Twój użytkownik został usunięty z bieżącego projektu. Skontaktuj się z </translation>
    </message>
    <message>
        <source>and</source>
        <translation>i</translation>
    </message>
    <message>
        <source>by link</source>
        <translation>pod linkiem</translation>
    </message>
    <message>
        <source>calls waiting</source>
        <translation>połączeń oczekuje</translation>
    </message>
    <message>
        <source>coming_soon</source>
        <translation>Wkrótce</translation>
    </message>
    <message>
        <source>desktop</source>
        <translation>komputer</translation>
    </message>
    <message>
        <source>empty_messengers</source>
        <translation>Nie masz otwartych dialogów</translation>
    </message>
    <message>
        <source>file</source>
        <translation>Plik</translation>
    </message>
    <message numerus="yes">
        <source>for %n days</source>
        <translation><numerusform>w ciągu %n dnia</numerusform><numerusform>w ciągu %n dni</numerusform><numerusform>w ciągu %n dni</numerusform></translation>
    </message>
    <message>
        <source>from</source>
        <translation>od</translation>
    </message>
    <message>
        <source>home</source>
        <translation>domowy</translation>
    </message>
    <message>
        <source>libX11 and the X extension libraries (Xcomposite, Xdamage, Xext, Xfixes, Xrandr, Xrender, Xtst)</source>
        <translation>libX11 i biblioteki rozszerzeń X (Xcomposite, Xdamage, Xext, Xfixes, Xrandr, Xrender, Xtst)</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>mobile</source>
        <translation>telefon</translation>
    </message>
    <message>
        <source>personal</source>
        <translation>prywatny</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>sek</translation>
    </message>
    <message>
        <source>support</source>
        <translation>wsparciem</translation>
    </message>
    <message>
        <source>support.</source>
        <translation>pomocą techniczną.</translation>
    </message>
    <message>
        <source>tablet</source>
        <translation>tablet</translation>
    </message>
    <message>
        <source>the default ringtone will be used</source>
        <translation>zostanie użyty domyślny dzwonek</translation>
    </message>
    <message>
        <source>to:</source>
        <translation>do:</translation>
    </message>
    <message>
        <source>up to</source>
        <translation>do</translation>
    </message>
    <message>
        <source>work</source>
        <translation>służbowy</translation>
    </message>
</context>
</TS>
