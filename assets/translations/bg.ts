<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg">
<context>
    <name>voxline</name>
    <message>
        <source> (It's you)</source>
        <translation> (Това сте вие)</translation>
    </message>
    <message>
        <source> and </source>
        <translation> и </translation>
    </message>
    <message numerus="yes">
        <source>%n calls</source>
        <translation><numerusform>%n обаждане</numerusform><numerusform>%n обаждания</numerusform></translation>
    </message>
    <message>
        <source>. To use your custom STUN-server with max priority, enter its address in the field.</source>
        <translation>. За да използвате собствен STUN сървър с най-висок приоритет, въведете адреса му в полето.</translation>
    </message>
    <message>
        <source>1d</source>
        <translation>1д</translation>
    </message>
    <message>
        <source>1h</source>
        <translation>1ч</translation>
    </message>
    <message>
        <source>A message of blanks only is not sent</source>
        <translation>Съобщение само от интервали не се изпраща</translation>
    </message>
    <message>
        <source>A replacement registration server is in use</source>
        <translation>Използва се заместващ сървър за регистрация</translation>
    </message>
    <message>
        <source>ANSWERED</source>
        <translation>Отговорено</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Относно</translation>
    </message>
    <message>
        <source>Accompanying message</source>
        <translation>Придружаващо съобщение</translation>
    </message>
    <message>
        <source>Accompanying_message_text</source>
        <translation>Напишете какво трябва да знае {toManagerFio} за този диалог.</translation>
    </message>
    <message>
        <source>Add new email</source>
        <translation>Добавяне на нов имейл</translation>
    </message>
    <message>
        <source>Add new messenger</source>
        <translation>Добавяне на нов месинджър</translation>
    </message>
    <message>
        <source>Add new number</source>
        <translation>Добавяне на нов номер</translation>
    </message>
    <message>
        <source>Add to
existing</source>
        <translation>Добави към
съществуващ</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Към съществуващ контакт</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Всички</translation>
    </message>
    <message>
        <source>All sessions</source>
        <translation>Всички сесии</translation>
    </message>
    <message>
        <source>All sessions for period</source>
        <translation>Всички сесии за периода</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>Винаги отгоре</translation>
    </message>
    <message>
        <source>An error has occurred, please try again or contact </source>
        <translation>Възникна грешка, опитайте отново или се свържете с </translation>
    </message>
    <message>
        <source>An error occurred while changing one of the audio devices</source>
        <translation>При смяната на едно от аудиоустройствата възникна грешка</translation>
    </message>
    <message>
        <source>An error occurred while retrieving data. Please reload your data using the button below.</source>
        <translation>Възникна грешка при получаването на данните. Презаредете данните с бутона по-долу.</translation>
    </message>
    <message>
        <source>Application settings</source>
        <translation>Настройки на приложението</translation>
    </message>
    <message>
        <source>Application window settings</source>
        <translation>Настройки на прозореца на приложението</translation>
    </message>
    <message>
        <source>Apply changes now</source>
        <translation>Приложи промените сега</translation>
    </message>
    <message>
        <source>Are you sure you want to end the conversation?</source>
        <translation>Сигурни ли сте, че искате да приключите разговора?</translation>
    </message>
    <message>
        <source>Audio and video codecs (libavcodec, libavformat, libavutil, libswresample, libswscale)</source>
        <translation>Аудио и видео кодеци (libavcodec, libavformat, libavutil, libswresample, libswscale)</translation>
    </message>
    <message>
        <source>Audio devices are available again</source>
        <translation>Аудиоустройствата отново са налични</translation>
    </message>
    <message>
        <source>Audio files</source>
        <translation>Аудиофайлове</translation>
    </message>
    <message>
        <source>Audio input device</source>
        <translation>Устройство за аудиовход</translation>
    </message>
    <message>
        <source>Audio output device</source>
        <translation>Устройство за аудиоизход</translation>
    </message>
    <message>
        <source>Authentication failure</source>
        <translation>Неуспешно удостоверяване</translation>
    </message>
    <message>
        <source>Authentication in progress</source>
        <translation>Удостоверяването е в ход</translation>
    </message>
    <message>
        <source>B</source>
        <translation>Б</translation>
    </message>
    <message>
        <source>BUSY</source>
        <translation>Заето</translation>
    </message>
    <message>
        <source>Bulgarian</source>
        <translation>Български</translation>
    </message>
    <message>
        <source>By continuing, you accept the</source>
        <translation>Продължавайки, приемате</translation>
    </message>
    <message>
        <source>C++ common libraries used by the WebRTC library</source>
        <translation>Общи библиотеки на C++, използвани от библиотеката WebRTC</translation>
    </message>
    <message>
        <source>C++ wrapper of SQLite</source>
        <translation>Обвивка на SQLite за C++</translation>
    </message>
    <message>
        <source>C++20 coroutines for Qt</source>
        <translation>Корутини на C++20 за Qt</translation>
    </message>
    <message>
        <source>Cache size</source>
        <translation>Размер на кеша</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Обаждане</translation>
    </message>
    <message>
        <source>Call History</source>
        <translation>История на обажданията</translation>
    </message>
    <message>
        <source>Call control</source>
        <translation>Управление на обажданията</translation>
    </message>
    <message>
        <source>Call history settings</source>
        <translation>Настройки на историята на обажданията</translation>
    </message>
    <message>
        <source>Calling</source>
        <translation>Обаждане</translation>
    </message>
    <message>
        <source>Campaign</source>
        <translation>Кампания</translation>
    </message>
    <message>
        <source>Can't be blank</source>
        <translation>Не може да е празно</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отказ</translation>
    </message>
    <message>
        <source>Choose file</source>
        <translation>Изберете файл</translation>
    </message>
    <message>
        <source>Clear cache</source>
        <translation>Изчисти кеша</translation>
    </message>
    <message>
        <source>Clients</source>
        <translation>Клиенти</translation>
    </message>
    <message>
        <source>Clients on site</source>
        <translation>Клиенти на сайта</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Затвори</translation>
    </message>
    <message>
        <source>Close dialog</source>
        <translation>Затвори диалога</translation>
    </message>
    <message>
        <source>Closing the application will finish all ongoing calls, and you will stop receiving new calls. Are you sure?</source>
        <translation>Затварянето на приложението ще прекрати всички текущи разговори и няма да получавате нови обаждания. Сигурни ли сте?</translation>
    </message>
    <message>
        <source>Communicate with users through the channel that suits them best: by phone or in messengers. All calls and messages are routed to a single interface. Get valuable customer insights. Save about 5 hours of working time per month per manager.</source>
        <translation>Общувайте с потребителите по канала, който им е най-удобен: по телефона или в месинджъри. Всички обаждания и съобщения постъпват в един интерфейс. Получавайте ценна информация за клиентите. Спестете около 5 часа работно време на месец за всеки мениджър.</translation>
    </message>
    <message>
        <source>Compression library (animated stickers)</source>
        <translation>Библиотека за компресия (анимирани стикери)</translation>
    </message>
    <message>
        <source>Connection receive timeout</source>
        <translation>Времето за получаване на данни изтече</translation>
    </message>
    <message>
        <source>Connection request timeout</source>
        <translation>Времето за изчакване на връзката изтече</translation>
    </message>
    <message>
        <source>Connection settings</source>
        <translation>Настройки на връзката</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Контакт</translation>
    </message>
    <message>
        <source>Contact Info</source>
        <translation>Информация за контакта</translation>
    </message>
    <message>
        <source>Contact book</source>
        <translation>Книга с контакти</translation>
    </message>
    <message>
        <source>Contact copied to clipboard</source>
        <translation>Контактът е копиран в клипборда</translation>
    </message>
    <message>
        <source>Contact has no number</source>
        <translation>Контактът няма номер</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копирай</translation>
    </message>
    <message>
        <source>Could not load vantix info</source>
        <translation>Данните от Vantix не можаха да се заредят</translation>
    </message>
    <message>
        <source>Create 
contact</source>
        <translation>Създай 
контакт</translation>
    </message>
    <message>
        <source>Create contact</source>
        <translation>Създай контакт</translation>
    </message>
    <message>
        <source>Create new
contact</source>
        <translation>Нов
контакт</translation>
    </message>
    <message>
        <source>Create new contact</source>
        <translation>Създаване на нов контакт</translation>
    </message>
    <message>
        <source>Cryptography and TLS</source>
        <translation>Криптография и TLS</translation>
    </message>
    <message>
        <source>Data successfully sent</source>
        <translation>Данните са изпратени успешно</translation>
    </message>
    <message>
        <source>Days period</source>
        <translation>Период в дни</translation>
    </message>
    <message>
        <source>Deal</source>
        <translation>Сделка</translation>
    </message>
    <message>
        <source>Dear Manager</source>
        <translation>Уважаеми мениджър</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Отстраняване на грешки</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Изтриване</translation>
    </message>
    <message>
        <source>Delete contact?</source>
        <translation>Да се изтрие ли контактът?</translation>
    </message>
    <message>
        <source>Delete symbol</source>
        <translation>Изтрий символ</translation>
    </message>
    <message>
        <source>Departments</source>
        <translation>Отдели</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Устройства</translation>
    </message>
    <message>
        <source>Dialer</source>
        <translation>Набиране</translation>
    </message>
    <message>
        <source>Dialer call</source>
        <translation>Набиране</translation>
    </message>
    <message>
        <source>Dialing duration in seconds</source>
        <translation>Продължителност на набирането в секунди</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Изключи</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Затвори</translation>
    </message>
    <message>
        <source>DnD</source>
        <translation>НБ</translation>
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
        <source>Download</source>
        <translation>Изтегли</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>Изтегляне</translation>
    </message>
    <message>
        <source>Drop files here</source>
        <translation>Пуснете файловете тук</translation>
    </message>
    <message>
        <source>EXTERNAL SIP</source>
        <translation>ВЪНШЕН SIP</translation>
    </message>
    <message>
        <source>Edit 
contact</source>
        <translation>Редактирай 
контакт</translation>
    </message>
    <message>
        <source>Edit contact</source>
        <translation>Редактиране на контакт</translation>
    </message>
    <message>
        <source>Email copied to clipboard</source>
        <translation>Имейлът е копиран в клипборда</translation>
    </message>
    <message>
        <source>Embedded SQL database engine</source>
        <translation>Вграден двигател за SQL бази данни</translation>
    </message>
    <message>
        <source>Employees</source>
        <translation>Служители</translation>
    </message>
    <message>
        <source>Enable push notification</source>
        <translation>Включване на push известия</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Английски</translation>
    </message>
    <message>
        <source>Enter email address</source>
        <translation>Въведете имейл адрес</translation>
    </message>
    <message>
        <source>Enter full recipient's number</source>
        <translation>Въведете пълния номер на получателя</translation>
    </message>
    <message>
        <source>Enter messenger data</source>
        <translation>Въведете данни за месинджъра</translation>
    </message>
    <message>
        <source>Enter name</source>
        <translation>Въведете име</translation>
    </message>
    <message>
        <source>Enter phone number</source>
        <translation>Въведете телефонен номер</translation>
    </message>
    <message>
        <source>Enter recipient's number</source>
        <translation>Въведете номера на получателя</translation>
    </message>
    <message>
        <source>Enter the text</source>
        <translation>Въведете текста</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Грешка</translation>
    </message>
    <message>
        <source>Error due to a conflict</source>
        <translation>Грешка поради конфликт</translation>
    </message>
    <message>
        <source>Error opening file</source>
        <translation>Грешка при отваряне на файла</translation>
    </message>
    <message>
        <source>Everyone is resting.</source>
        <translation>Всички почиват.</translation>
    </message>
    <message>
        <source>Ext. number</source>
        <translation>Вътр. номер</translation>
    </message>
    <message>
        <source>FAILED</source>
        <translation>Неуспешно</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Неуспешно</translation>
    </message>
    <message>
        <source>Failed to connect to the dialog, please try again</source>
        <translation>Неуспешно свързване с разговора, опитайте отново</translation>
    </message>
    <message>
        <source>Failed to load CRM data</source>
        <translation>Неуспешно зареждане на данните от CRM</translation>
    </message>
    <message>
        <source>Failed to load templates</source>
        <translation>Шаблоните не бяха заредени</translation>
    </message>
    <message>
        <source>Failed to open file</source>
        <translation>Файлът {name} не може да бъде отворен</translation>
    </message>
    <message>
        <source>Failed to send message</source>
        <translation>Съобщението не беше изпратено</translation>
    </message>
    <message>
        <source>File already loaded or timed out</source>
        <translation>Файлът вече е зареден или времето изтече</translation>
    </message>
    <message>
        <source>File is no longer available</source>
        <translation>Файлът вече не е наличен</translation>
    </message>
    <message>
        <source>File is too big</source>
        <translation>Файлът е твърде голям</translation>
    </message>
    <message>
        <source>File is too large</source>
        <translation>Файлът {name} е твърде голям (до {size})</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Име на файла</translation>
    </message>
    <message>
        <source>File size limits apply</source>
        <translation>Важат ограничения за размера на файловете</translation>
    </message>
    <message>
        <source>Files count limit exceeded</source>
        <translation>Може да изберете най-много {limit} файла</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Филтър</translation>
    </message>
    <message>
        <source>Finish the call before starting to listen to a new one</source>
        <translation>Приключете разговора, преди да започнете да слушате нов</translation>
    </message>
    <message>
        <source>Forgot your password?</source>
        <translation>Забравена парола?</translation>
    </message>
    <message>
        <source>Format error occurred</source>
        <translation>Грешка във формата</translation>
    </message>
    <message>
        <source>From</source>
        <translation>От</translation>
    </message>
    <message>
        <source>Full name</source>
        <translation>Пълно име</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>ГБ</translation>
    </message>
    <message>
        <source>GLib, GObject and GIO</source>
        <translation>GLib, GObject и GIO</translation>
    </message>
    <message>
        <source>Gallery</source>
        <translation>Галерия</translation>
    </message>
    <message>
        <source>Google sign-in is not set up in this installation</source>
        <translation>Входът с Google не е настроен в тази инсталация</translation>
    </message>
    <message>
        <source>Hangup call</source>
        <translation>Затвори</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Изображения</translation>
    </message>
    <message>
        <source>Incoming call</source>
        <translation>Входящо обаждане</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Инфо</translation>
    </message>
    <message>
        <source>Information to be displayed in Zavotel Vantix</source>
        <translation>Информация, показвана в Zavotel Vantix</translation>
    </message>
    <message>
        <source>Internal Server Error</source>
        <translation>Вътрешна грешка на сървъра</translation>
    </message>
    <message>
        <source>Invalid SSL certificate</source>
        <translation>Невалиден SSL сертификат</translation>
    </message>
    <message>
        <source>Invalid format</source>
        <translation>Невалиден формат</translation>
    </message>
    <message>
        <source>Invalid sender or recipient number. Please try again or contact </source>
        <translation>Невалиден номер на подателя или получателя. Опитайте отново или се свържете с </translation>
    </message>
    <message>
        <source>JPEG image codec</source>
        <translation>Кодек за изображения JPEG</translation>
    </message>
    <message>
        <source>JSON for modern C++</source>
        <translation>JSON за съвременния C++</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>КБ</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Език</translation>
    </message>
    <message>
        <source>Last page not available</source>
        <translation>Последната страница не е налична</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>По-късно</translation>
    </message>
    <message>
        <source>Lead</source>
        <translation>Лийд</translation>
    </message>
    <message>
        <source>Learn more</source>
        <translation>Научете повече</translation>
    </message>
    <message>
        <source>Leave feedback</source>
        <translation>Оставете отзив</translation>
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
        <source>Licenses</source>
        <translation>Лицензи</translation>
    </message>
    <message>
        <source>Link copied to clipboard</source>
        <translation>Връзката е копирана в клипборда</translation>
    </message>
    <message>
        <source>Log file: </source>
        <translation>Файл с дневника: </translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Вход</translation>
    </message>
    <message>
        <source>Login and password are required</source>
        <translation>Въведете потребителско име и парола</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Изход</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>МБ</translation>
    </message>
    <message>
        <source>Maximum SMS message length reached.</source>
        <translation>Достигната е максималната дължина на SMS.</translation>
    </message>
    <message>
        <source>Maximum number of calls per period</source>
        <translation>Максимален брой обаждания за периода</translation>
    </message>
    <message>
        <source>Media settings</source>
        <translation>Настройки на медията</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Канал</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Съобщение</translation>
    </message>
    <message>
        <source>Messenger File limits</source>
        <translation>Ограничения за файлове в {title}</translation>
    </message>
    <message>
        <source>Messengers</source>
        <translation>Месинджъри</translation>
    </message>
    <message>
        <source>Missed calls</source>
        <translation>Пропуснати</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Заглуши</translation>
    </message>
    <message>
        <source>My calls</source>
        <translation>Моите обаждания</translation>
    </message>
    <message>
        <source>NO ANSWER</source>
        <translation>Без отговор</translation>
    </message>
    <message>
        <source>New 
call</source>
        <translation>Ново 
обаждане</translation>
    </message>
    <message>
        <source>New call</source>
        <translation>Ново обаждане</translation>
    </message>
    <message>
        <source>New requests</source>
        <translation>Нови заявки</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Налична е нова версия</translation>
    </message>
    <message>
        <source>Newer version is available</source>
        <translation>Налична е по-нова версия</translation>
    </message>
    <message>
        <source>Next call</source>
        <translation>Следващо обаждане</translation>
    </message>
    <message>
        <source>Next call in: </source>
        <translation>Следващо обаждане след: </translation>
    </message>
    <message>
        <source>No</source>
        <translation>Не</translation>
    </message>
    <message>
        <source>No Recents</source>
        <translation>Няма скорошни</translation>
    </message>
    <message>
        <source>No SIP login to authorise</source>
        <translation>Няма SIP потребителско име за вход</translation>
    </message>
    <message>
        <source>No cached files</source>
        <translation>Няма кеширани файлове</translation>
    </message>
    <message>
        <source>No data found for selected period</source>
        <translation>Няма данни за избрания период</translation>
    </message>
    <message>
        <source>No department</source>
        <translation>Без отдел</translation>
    </message>
    <message>
        <source>No internet connection</source>
        <translation>Няма връзка с интернет</translation>
    </message>
    <message>
        <source>No sip accounts</source>
        <translation>Няма SIP акаунти</translation>
    </message>
    <message>
        <source>No vantix info</source>
        <translation>Няма данни от Vantix</translation>
    </message>
    <message>
        <source>Not found request error occurred</source>
        <translation>Грешка при заявката: не е намерено</translation>
    </message>
    <message>
        <source>Not implement</source>
        <translation>Не е реализирано</translation>
    </message>
    <message>
        <source>Nothing found</source>
        <translation>Няма намерени резултати</translation>
    </message>
    <message>
        <source>Notifications and sounds</source>
        <translation>Известия и звуци</translation>
    </message>
    <message>
        <source>Notifications settings</source>
        <translation>Настройки на известията</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Сега</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Номерът е копиран в клипборда</translation>
    </message>
    <message>
        <source>On hold</source>
        <translation>Задържано</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>На линия</translation>
    </message>
    <message>
        <source>Oops! Something went wrong while saving the settings</source>
        <translation>Опа! При запазването на настройките възникна грешка</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Отвори</translation>
    </message>
    <message>
        <source>Other files</source>
        <translation>Други файлове</translation>
    </message>
    <message>
        <source>PHONE</source>
        <translation>ТЕЛЕФОН</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Парола</translation>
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
        <source>Pause</source>
        <translation>Задръж</translation>
    </message>
    <message>
        <source>Pause power dialer</source>
        <translation>Пауза на автоматичното набиране</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>Снимка</translation>
    </message>
    <message>
        <source>Pick up call</source>
        <translation>Вдигни</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Продължи</translation>
    </message>
    <message>
        <source>Please fill phone number</source>
        <translation>Въведете телефонен номер</translation>
    </message>
    <message>
        <source>Please provide correct account</source>
        <translation>Посочете правилен акаунт</translation>
    </message>
    <message>
        <source>Please select an output file:</source>
        <translation>Изберете файл за запис:</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>Полски</translation>
    </message>
    <message>
        <source>Power Dialer - paused</source>
        <translation>Power Dialer - на пауза</translation>
    </message>
    <message>
        <source>Power Dialer - waiting...</source>
        <translation>Power Dialer - изчакване...</translation>
    </message>
    <message>
        <source>Power Dialer settings</source>
        <translation>Настройки на Power Dialer</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Политиката за поверителност</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Обработка</translation>
    </message>
    <message>
        <source>Provide custom STUN server like </source>
        <translation>Въведете собствен STUN сървър, например </translation>
    </message>
    <message>
        <source>Provide custom registration server</source>
        <translation>Въведете собствен сървър за регистрация</translation>
    </message>
    <message>
        <source>Qt 6 SVG rendering</source>
        <translation>Изобразяване на SVG в Qt 6</translation>
    </message>
    <message>
        <source>Qt 6 WebSocket client</source>
        <translation>Клиент за WebSocket в Qt 6</translation>
    </message>
    <message>
        <source>Qt 6 audio playback</source>
        <translation>Възпроизвеждане на звук в Qt 6</translation>
    </message>
    <message>
        <source>Qt 6 base: core, GUI, network, D-Bus</source>
        <translation>Основа на Qt 6: ядро, графичен интерфейс, мрежа, D-Bus</translation>
    </message>
    <message>
        <source>Qt 6 declarative: QML, Quick, Quick Controls</source>
        <translation>Декларативната част на Qt 6: QML, Quick, Quick Controls</translation>
    </message>
    <message>
        <source>Referrer</source>
        <translation>Откъде е преходът</translation>
    </message>
    <message>
        <source>Registration server is too long</source>
        <translation>Адресът на сървъра за регистрация е твърде дълъг</translation>
    </message>
    <message>
        <source>Registration server is too short</source>
        <translation>Адресът на сървъра за регистрация е твърде кратък</translation>
    </message>
    <message>
        <source>Registration server is wrong format</source>
        <translation>Грешен формат на сървъра за регистрация</translation>
    </message>
    <message>
        <source>Reject incoming calls while active Power Dialer</source>
        <translation>Отхвърляне на входящите обаждания, докато работи Power Dialer</translation>
    </message>
    <message>
        <source>Reject incoming calls while active conversation</source>
        <translation>Отхвърляне на входящите обаждания по време на разговор</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Презареди</translation>
    </message>
    <message>
        <source>Remove contact</source>
        <translation>Премахване на контакта</translation>
    </message>
    <message>
        <source>Request Cancelled</source>
        <translation>Заявката е отменена</translation>
    </message>
    <message>
        <source>Request contact details</source>
        <translation>Поискай данни за контакт</translation>
    </message>
    <message>
        <source>Request phone number</source>
        <translation>Поискай телефонен номер</translation>
    </message>
    <message>
        <source>Response templates</source>
        <translation>Шаблони за отговор</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Опитай отново</translation>
    </message>
    <message>
        <source>Ringtone file</source>
        <translation>Файл с мелодия за звънене</translation>
    </message>
    <message>
        <source>Ringtone volume</source>
        <translation>Сила на мелодията за звънене</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Руски</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>SIP account name / Email</source>
        <translation>Име на SIP акаунт / Имейл</translation>
    </message>
    <message>
        <source>STUN server</source>
        <translation>STUN сървър</translation>
    </message>
    <message>
        <source>STUN server is too long</source>
        <translation>Адресът на STUN сървъра е твърде дълъг</translation>
    </message>
    <message>
        <source>STUN server is too short</source>
        <translation>Адресът на STUN сървъра е твърде кратък</translation>
    </message>
    <message>
        <source>STUN server is wrong format</source>
        <translation>Грешен формат на STUN сървъра</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Запази</translation>
    </message>
    <message>
        <source>Save contact</source>
        <translation>Запазване на контакта</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Търсене</translation>
    </message>
    <message>
        <source>Secret storage through the Secret Service</source>
        <translation>Съхранение на тайни чрез Secret Service</translation>
    </message>
    <message>
        <source>Section "Summary"</source>
        <translation>Раздел „Обобщение“</translation>
    </message>
    <message>
        <source>Secure RTP for call media</source>
        <translation>Защитен RTP за медията на разговорите</translation>
    </message>
    <message>
        <source>Select SIP account:</source>
        <translation>Изберете SIP акаунт:</translation>
    </message>
    <message>
        <source>Select action</source>
        <translation>Изберете действие</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Избери всичко</translation>
    </message>
    <message>
        <source>Select contact</source>
        <translation>Изберете контакт</translation>
    </message>
    <message>
        <source>Select files</source>
        <translation>Изберете до {limit} файла (изображения до {imageSize}, други файлове до {fileSize})</translation>
    </message>
    <message>
        <source>Select files viber</source>
        <translation>Изберете до {limit} файла (изображения до {imageSize}, видео до {videoSize}, други файлове до {fileSize})</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Избрани</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Изпрати</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>Изпрати SMS</translation>
    </message>
    <message>
        <source>Send SMS from number:</source>
        <translation>Изпрати SMS от номер:</translation>
    </message>
    <message>
        <source>Send client data to CRM</source>
        <translation>Изпрати данните на клиента в CRM</translation>
    </message>
    <message>
        <source>Send timeout in connection with API server</source>
        <translation>Времето за изпращане към API сървъра изтече</translation>
    </message>
    <message>
        <source>Serialization library used by the WebRTC library</source>
        <translation>Библиотека за сериализация, използвана от библиотеката WebRTC</translation>
    </message>
    <message>
        <source>Service unavailable</source>
        <translation>Услугата не е достъпна</translation>
    </message>
    <message>
        <source>Sessions per period</source>
        <translation>Сесии за периода</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Settings saved successfully</source>
        <translation>Настройките са запазени</translation>
    </message>
    <message>
        <source>Show more</source>
        <translation>Покажи още</translation>
    </message>
    <message>
        <source>Sign in with</source>
        <translation>Вход с</translation>
    </message>
    <message>
        <source>Some files are too large and will not be sent</source>
        <translation>Някои файлове са твърде големи и няма да бъдат изпратени</translation>
    </message>
    <message>
        <source>Sound-server devices and streams</source>
        <translation>Устройства и потоци на звуковия сървър</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Източник</translation>
    </message>
    <message>
        <source>Start power dialer</source>
        <translation>Стартирай автоматичното набиране</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Поддръжка</translation>
    </message>
    <message>
        <source>Take a dialog</source>
        <translation>Поеми диалог</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Шаблони</translation>
    </message>
    <message>
        <source>Templates are quick replies for communicating with clients. They are currently not added. To activate, create them in your personal account in the Zavotel Voxline section</source>
        <translation>Шаблоните са бързи отговори за общуване с клиенти. В момента няма добавени. За да ги включите, създайте ги в личния си профил в раздела Zavotel Voxline</translation>
    </message>
    <message>
        <source>Temporary data will be deleted. This will not affect your personal files or settings</source>
        <translation>Временните данни ще бъдат изтрити. Това няма да засегне личните ви файлове или настройки</translation>
    </message>
    <message>
        <source>Term</source>
        <translation>Ключова дума</translation>
    </message>
    <message>
        <source>Term in days</source>
        <translation>Срок в дни</translation>
    </message>
    <message>
        <source>Terms of Offer</source>
        <translation>Условията на офертата</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>Условия за ползване</translation>
    </message>
    <message>
        <source>The C library</source>
        <translation>Библиотеката на C</translation>
    </message>
    <message>
        <source>The C++ standard library and GCC support library</source>
        <translation>Стандартната библиотека на C++ и помощната библиотека на GCC</translation>
    </message>
    <message>
        <source>The GL vendor-neutral dispatch library (OpenGL, GLX)</source>
        <translation>Библиотека за разпределяне на GL, независима от производителя (OpenGL, GLX)</translation>
    </message>
    <message>
        <source>The Opus audio codec</source>
        <translation>Аудио кодекът Opus</translation>
    </message>
    <message>
        <source>The SIP login does not belong to the user</source>
        <translation>Това SIP потребителско име не принадлежи на потребителя</translation>
    </message>
    <message>
        <source>The answer holds more entries than the application can show</source>
        <translation>Отговорът съдържа повече записи, отколкото приложението може да покаже</translation>
    </message>
    <message>
        <source>The application is outdated. Update it to the latest version to continue using it</source>
        <translation>Приложението е остаряло. Актуализирайте го до последната версия, за да продължите да го използвате</translation>
    </message>
    <message>
        <source>The call could not be placed: no connection to the telephony server</source>
        <translation>Обаждането не може да бъде осъществено: няма връзка със сървъра за телефония</translation>
    </message>
    <message>
        <source>The chat is already closed</source>
        <translation>Чатът вече е затворен</translation>
    </message>
    <message>
        <source>The chosen file cannot be read</source>
        <translation>Избраният файл не може да бъде прочетен</translation>
    </message>
    <message>
        <source>The chosen file could not be copied</source>
        <translation>Избраният файл не можа да бъде копиран</translation>
    </message>
    <message>
        <source>The chosen file does not exist</source>
        <translation>Избраният файл не съществува</translation>
    </message>
    <message>
        <source>The contact could not be saved: %1</source>
        <translation>Контактът не можа да бъде запазен: %1</translation>
    </message>
    <message>
        <source>The contact request has been successfully sent</source>
        <translation>Заявката за данни за контакт е изпратена успешно</translation>
    </message>
    <message>
        <source>The default STUN-server addresses are </source>
        <translation>Адресите на STUN сървърите по подразбиране са </translation>
    </message>
    <message>
        <source>The dialog could not be closed</source>
        <translation>Диалогът не беше приключен</translation>
    </message>
    <message>
        <source>The dialog could not be transferred</source>
        <translation>Диалогът не беше прехвърлен</translation>
    </message>
    <message>
        <source>The dialog could not be transferred: the employee or the dialog was not found. Please contact </source>
        <translation>Диалогът не можа да бъде прехвърлен: служителят или диалогът не е намерен. Свържете се с </translation>
    </message>
    <message>
        <source>The dialog was not closed. Please try again.</source>
        <translation>Диалогът не беше затворен. Опитайте отново.</translation>
    </message>
    <message>
        <source>The dialog was not transferred. Please try again.</source>
        <translation>Диалогът не беше прехвърлен. Опитайте отново.</translation>
    </message>
    <message>
        <source>The files were not sent. Please attach them again.</source>
        <translation>Файловете не са изпратени. Моля, прикачете ги отново.</translation>
    </message>
    <message>
        <source>The limit for sending SMS messages from this number has been reached. Please contact </source>
        <translation>Достигнат е лимитът за изпращане на SMS от този номер. Свържете се с </translation>
    </message>
    <message>
        <source>The list of clients is empty. Add the client to your Zavotel project or contact the administrator.</source>
        <translation>Списъкът с клиенти е празен. Добавете клиента към своя проект в Zavotel или се обърнете към администратора.</translation>
    </message>
    <message>
        <source>The number from which an attempt was made to send SMS does not support sending SMS or has been deleted from the project. Please contact </source>
        <translation>Номерът, от който е направен опит за изпращане на SMS, не поддържа изпращане на SMS или е изтрит от проекта. Свържете се с </translation>
    </message>
    <message>
        <source>The ringtone folder cannot be created</source>
        <translation>Папката за мелодии не може да бъде създадена</translation>
    </message>
    <message>
        <source>The speakers or microphone are not detected or are not working</source>
        <translation>Високоговорителите или микрофонът не са открити или не работят</translation>
    </message>
    <message>
        <source>The system keyring did not answer: what you change in this run is not kept after the application closes.</source>
        <translation>Системното хранилище за ключове не отговори: промените, направени при това стартиране, няма да се запазят след затваряне на приложението.</translation>
    </message>
    <message>
        <source>The transfer did not go through; the calls stay as they were</source>
        <translation>Прехвърлянето не бе успешно; обажданията остават както бяха</translation>
    </message>
    <message>
        <source>The number does not exist</source>
        <translation>Този номер не съществува</translation>
    </message>
    <message>
        <source>There are no numbers in the project that support sending SMS. Please activate at least 1 number in your Zavotel account or contact the project administrator.</source>
        <translation>В проекта няма номера, които поддържат изпращане на SMS. Активирайте поне 1 номер в акаунта си в Zavotel или се свържете с администратора на проекта.</translation>
    </message>
    <message>
        <source>There are not enough funds on the project balance to send SMS messages. Please contact the project administrator.</source>
        <translation>По баланса на проекта няма достатъчно средства за изпращане на SMS. Свържете се с администратора на проекта.</translation>
    </message>
    <message>
        <source>There is a newer version available for downloading</source>
        <translation>Налична е по-нова версия за изтегляне</translation>
    </message>
    <message>
        <source>There is no dialog to transfer</source>
        <translation>Няма диалог за прехвърляне</translation>
    </message>
    <message>
        <source>There is no missed calls that require your attention. You’re working great.</source>
        <translation>Няма пропуснати обаждания, които изискват вниманието ви. Работите чудесно.</translation>
    </message>
    <message>
        <source>This call list is empty. Make or receive first call.</source>
        <translation>Този списък с обаждания е празен. Направете или приемете първото обаждане.</translation>
    </message>
    <message>
        <source>This chat cannot transfer dialogs</source>
        <translation>Този чат не може да прехвърля диалози</translation>
    </message>
    <message>
        <source>This is not text message</source>
        <translation>Това не е текстово съобщение</translation>
    </message>
    <message>
        <source>This list of departments is empty. Add the department to your Zavotel project or contact the administrator.</source>
        <translation>Списъкът с отдели е празен. Добавете отдела към своя проект в Zavotel или се обърнете към администратора.</translation>
    </message>
    <message>
        <source>This list of employees is empty. Add the employee to your Zavotel project or contact the administrator.</source>
        <translation>Списъкът със служители е празен. Добавете служителя към своя проект в Zavotel или се обърнете към администратора.</translation>
    </message>
    <message>
        <source>Timeout between calls in seconds</source>
        <translation>Пауза между обажданията в секунди</translation>
    </message>
    <message>
        <source>To</source>
        <translation>До</translation>
    </message>
    <message>
        <source>To get started with Zavotel Parlen — activate at least one integration with the messenger in the Integrations section of Zavotel: </source>
        <translation>За да започнете работа със Zavotel Parlen — активирайте поне една интеграция с месинджър в раздела „Интеграции“ на Zavotel: </translation>
    </message>
    <message>
        <source>Too many requests</source>
        <translation>Твърде много заявки</translation>
    </message>
    <message>
        <source>Top 5 pages for period</source>
        <translation>Топ 5 страници за периода</translation>
    </message>
    <message>
        <source>Top 5 visited pages</source>
        <translation>Топ 5 посетени страници</translation>
    </message>
    <message>
        <source>Transfer</source>
        <translation>Прехвърляне</translation>
    </message>
    <message>
        <source>Transfer call</source>
        <translation>Прехвърли обаждането</translation>
    </message>
    <message>
        <source>Transfer dialog</source>
        <translation>Прехвърляне на диалога</translation>
    </message>
    <message>
        <source>Transfer to</source>
        <translation>Прехвърляне към</translation>
    </message>
    <message>
        <source>Type phone number</source>
        <translation>Въведете номер</translation>
    </message>
    <message>
        <source>UNKNOWN</source>
        <translation>НЕИЗВЕСТНО</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>Украински</translation>
    </message>
    <message>
        <source>Unable to establish connection with PBX servers</source>
        <translation>Не може да се установи връзка със сървърите на централата</translation>
    </message>
    <message>
        <source>Unable to process the data</source>
        <translation>Данните не могат да бъдат обработени</translation>
    </message>
    <message>
        <source>Unauthorized request error occurred</source>
        <translation>Грешка при неоторизирана заявка</translation>
    </message>
    <message>
        <source>Unexpected error occurred</source>
        <translation>Възникна неочаквана грешка</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
    <message>
        <source>Unknown SIP login</source>
        <translation>Непознато SIP потребителско име</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестна грешка</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Включи микрофона</translation>
    </message>
    <message>
        <source>Unsupported file format</source>
        <translation>Неподдържан файлов формат</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Актуализирай</translation>
    </message>
    <message>
        <source>Update required!</source>
        <translation>Необходима е актуализация!</translation>
    </message>
    <message>
        <source>Update your application</source>
        <translation>Актуализирайте приложението</translation>
    </message>
    <message>
        <source>User registration server</source>
        <translation>Сървър за регистрация на потребителя</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Потребителско име</translation>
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
        <source>VP8 and VP9 codecs of the WebRTC library</source>
        <translation>Кодеците VP8 и VP9 на библиотеката WebRTC</translation>
    </message>
    <message>
        <source>Value is too short</source>
        <translation>Стойността е твърде кратка</translation>
    </message>
    <message>
        <source>Vantix</source>
        <translation>Vantix</translation>
    </message>
    <message>
        <source>Vantix
info</source>
        <translation>Vantix
инфо</translation>
    </message>
    <message>
        <source>Vantix info</source>
        <translation>Vantix инфо</translation>
    </message>
    <message>
        <source>Vantix is
empty</source>
        <translation>Vantix
е празен</translation>
    </message>
    <message>
        <source>Vantix is empty</source>
        <translation>Vantix е празен</translation>
    </message>
    <message>
        <source>Vantix settings</source>
        <translation>Настройки на Vantix</translation>
    </message>
    <message>
        <source>Version copied to clipboard</source>
        <translation>Версията е копирана в клипборда</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>Visits</source>
        <translation>Посещения</translation>
    </message>
    <message>
        <source>VoIP settings</source>
        <translation>Настройки на VoIP</translation>
    </message>
    <message>
        <source>Volume settings</source>
        <translation>Настройки на силата на звука</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Изчакване</translation>
    </message>
    <message>
        <source>We are trying to connect, please check your connection</source>
        <translation>Опитваме се да се свържем, проверете връзката си</translation>
    </message>
    <message>
        <source>WebRTC media engine: peer connections, echo cancellation, Opus</source>
        <translation>Медиен двигател WebRTC: връзки между участниците, потискане на ехото, Opus</translation>
    </message>
    <message>
        <source>Write a message...</source>
        <translation>Напишете съобщение...</translation>
    </message>
    <message>
        <source>Write message</source>
        <translation>Напишете съобщение</translation>
    </message>
    <message>
        <source>Wrong login or password</source>
        <translation>Грешно потребителско име или парола</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>You are back to online status now</source>
        <translation>Отново сте в статус „Онлайн“</translation>
    </message>
    <message>
        <source>You are in Do Not Disturb mode</source>
        <translation>Включен е режимът „Не безпокойте“</translation>
    </message>
    <message>
        <source>You can add up to %1 emails to the contact</source>
        <translation>Към контакта може да добавите до %1 имейла</translation>
    </message>
    <message>
        <source>You can add up to %1 messenger links to the contact</source>
        <translation>Към контакта може да добавите до %1 връзки към месинджъри</translation>
    </message>
    <message>
        <source>You can add up to %1 numbers to the contact</source>
        <translation>Към контакта може да добавите до %1 номера</translation>
    </message>
    <message>
        <source>You can request data deletion via email at</source>
        <translation>Можете да поискате изтриване на данните на имейл</translation>
    </message>
    <message>
        <source>You have a message from </source>
        <translation>Имате съобщение от </translation>
    </message>
    <message>
        <source>You have a new dialog in queue</source>
        <translation>Имате нов диалог в опашката</translation>
    </message>
    <message>
        <source>You have an incoming call</source>
        <translation>Имате входящо обаждане</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Достигнахте максималния брой активни обаждания</translation>
    </message>
    <message>
        <source>You: </source>
        <translation>Вие: </translation>
    </message>
    <message>
        <source>Your SIP account is logged in from another device. If it wasn’t you, contact </source>
        <translation>Във вашия SIP акаунт е влязъл друго устройство. Ако не сте били вие, свържете се с </translation>
    </message>
    <message>
        <source>Your audio output device changed to</source>
        <translation>Устройството ви за извеждане на звук е сменено на</translation>
    </message>
    <message>
        <source>Your microphone changed to</source>
        <translation>Микрофонът ви е сменен на</translation>
    </message>
    <message>
        <source>Your previous status is restored</source>
        <translation>Предишният ви статус е възстановен</translation>
    </message>
    <message>
        <source>Your user has been removed from the current project. Please contact </source>
        <translation>Вашият потребител е премахнат от текущия проект. Свържете се с </translation>
    </message>
    <message>
        <source>and</source>
        <translation>и</translation>
    </message>
    <message>
        <source>by link</source>
        <translation>от връзката</translation>
    </message>
    <message>
        <source>calls waiting</source>
        <translation>обаждания чакат</translation>
    </message>
    <message>
        <source>coming_soon</source>
        <translation>Очаквайте скоро</translation>
    </message>
    <message>
        <source>desktop</source>
        <translation>компютър</translation>
    </message>
    <message>
        <source>empty_messengers</source>
        <translation>Нямате отворени диалози</translation>
    </message>
    <message>
        <source>file</source>
        <translation>Файл</translation>
    </message>
    <message numerus="yes">
        <source>for %n days</source>
        <translation><numerusform>за %n ден</numerusform><numerusform>за %n дни</numerusform></translation>
    </message>
    <message>
        <source>from</source>
        <translation>от</translation>
    </message>
    <message>
        <source>home</source>
        <translation>домашен</translation>
    </message>
    <message>
        <source>libX11 and the X extension libraries (Xcomposite, Xdamage, Xext, Xfixes, Xrandr, Xrender, Xtst)</source>
        <translation>libX11 и библиотеките с разширения на X (Xcomposite, Xdamage, Xext, Xfixes, Xrandr, Xrender, Xtst)</translation>
    </message>
    <message>
        <source>min</source>
        <translation>мин</translation>
    </message>
    <message>
        <source>mobile</source>
        <translation>мобилен</translation>
    </message>
    <message>
        <source>personal</source>
        <translation>личен</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>сек</translation>
    </message>
    <message>
        <source>support</source>
        <translation>поддръжката</translation>
    </message>
    <message>
        <source>support.</source>
        <translation>поддръжката.</translation>
    </message>
    <message>
        <source>tablet</source>
        <translation>таблет</translation>
    </message>
    <message>
        <source>the default ringtone will be used</source>
        <translation>ще се използва мелодията по подразбиране</translation>
    </message>
    <message>
        <source>to:</source>
        <translation>към:</translation>
    </message>
    <message>
        <source>up to</source>
        <translation>до</translation>
    </message>
    <message>
        <source>work</source>
        <translation>служебен</translation>
    </message>
</context>
</TS>
