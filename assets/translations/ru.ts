<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>voxline</name>
    <message>
        <source> (It's you)</source>
        <translation> (Это вы)</translation>
    </message>
    <message>
        <source> and </source>
        <translation> и </translation>
    </message>
    <message numerus="yes">
        <source>%n calls</source>
        <translation><numerusform>%n звонок</numerusform><numerusform>%n звонка</numerusform><numerusform>%n звонков</numerusform></translation>
    </message>
    <message>
        <source>. To use your custom STUN-server with max priority, enter its address in the field.</source>
        <translation>. Чтобы использовать свой STUN-сервер с наивысшим приоритетом, введите его адрес в поле.</translation>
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
        <translation>Сообщение только из пробелов не отправляется</translation>
    </message>
    <message>
        <source>A replacement registration server is in use</source>
        <translation>Используется другой сервер регистрации</translation>
    </message>
    <message>
        <source>ANSWERED</source>
        <translation>Отвечен</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О приложении</translation>
    </message>
    <message>
        <source>Accompanying message</source>
        <translation>Сопроводительное сообщение</translation>
    </message>
    <message>
        <source>Accompanying_message_text</source>
        <translation>Напишите, что {toManagerFio} следует знать об этом диалоге.</translation>
    </message>
    <message>
        <source>Add new email</source>
        <translation>Добавить новую эл. почту</translation>
    </message>
    <message>
        <source>Add new messenger</source>
        <translation>Добавить новый мессенджер</translation>
    </message>
    <message>
        <source>Add new number</source>
        <translation>Добавить новый номер</translation>
    </message>
    <message>
        <source>Add to
existing</source>
        <translation>Добавить к
существующему</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Добавить к существующему</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>All sessions</source>
        <translation>Все сессии</translation>
    </message>
    <message>
        <source>All sessions for period</source>
        <translation>Все сессии за период</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>Поверх всех окон</translation>
    </message>
    <message>
        <source>An error has occurred, please try again or contact </source>
        <translation>Произошла ошибка, попробуйте ещё раз или обратитесь в </translation>
    </message>
    <message>
        <source>An error occurred while changing one of the audio devices</source>
        <translation>При смене одного из аудиоустройств произошла ошибка</translation>
    </message>
    <message>
        <source>An error occurred while retrieving data. Please reload your data using the button below.</source>
        <translation>При получении данных произошла ошибка. Перезагрузите данные кнопкой ниже.</translation>
    </message>
    <message>
        <source>Application settings</source>
        <translation>Настройки приложения</translation>
    </message>
    <message>
        <source>Application window settings</source>
        <translation>Настройки окна приложения</translation>
    </message>
    <message>
        <source>Apply changes now</source>
        <translation>Применить изменения сейчас</translation>
    </message>
    <message>
        <source>Are you sure you want to end the conversation?</source>
        <translation>Вы уверены, что хотите завершить разговор?</translation>
    </message>
    <message>
        <source>Audio and video codecs (libavcodec, libavformat, libavutil, libswresample, libswscale)</source>
        <translation>Аудио- и видеокодеки (libavcodec, libavformat, libavutil, libswresample, libswscale)</translation>
    </message>
    <message>
        <source>Audio devices are available again</source>
        <translation>Аудиоустройства снова доступны</translation>
    </message>
    <message>
        <source>Audio files</source>
        <translation>Аудиофайлы</translation>
    </message>
    <message>
        <source>Audio input device</source>
        <translation>Устройство ввода звука</translation>
    </message>
    <message>
        <source>Audio output device</source>
        <translation>Устройство вывода звука</translation>
    </message>
    <message>
        <source>Authentication failure</source>
        <translation>Ошибка аутентификации</translation>
    </message>
    <message>
        <source>Authentication in progress</source>
        <translation>Идёт аутентификация</translation>
    </message>
    <message>
        <source>B</source>
        <translation>Б</translation>
    </message>
    <message>
        <source>BUSY</source>
        <translation>Занято</translation>
    </message>
    <message>
        <source>Bulgarian</source>
        <translation>Болгарский</translation>
    </message>
    <message>
        <source>By continuing, you accept the</source>
        <translation>Продолжая, вы принимаете</translation>
    </message>
    <message>
        <source>C++ common libraries used by the WebRTC library</source>
        <translation>Общие библиотеки C++, которые использует библиотека WebRTC</translation>
    </message>
    <message>
        <source>C++ wrapper of SQLite</source>
        <translation>Обёртка SQLite для C++</translation>
    </message>
    <message>
        <source>C++20 coroutines for Qt</source>
        <translation>Сопрограммы C++20 для Qt</translation>
    </message>
    <message>
        <source>Cache size</source>
        <translation>Размер кэша</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Позвонить</translation>
    </message>
    <message>
        <source>Call History</source>
        <translation>История звонков</translation>
    </message>
    <message>
        <source>Call control</source>
        <translation>Управление звонками</translation>
    </message>
    <message>
        <source>Call history settings</source>
        <translation>Настройки истории звонков</translation>
    </message>
    <message>
        <source>Calling</source>
        <translation>Вызов</translation>
    </message>
    <message>
        <source>Campaign</source>
        <translation>Кампания</translation>
    </message>
    <message>
        <source>Can't be blank</source>
        <translation>Не может быть пустым</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Choose file</source>
        <translation>Выбрать файл</translation>
    </message>
    <message>
        <source>Clear cache</source>
        <translation>Очистить кэш</translation>
    </message>
    <message>
        <source>Clients</source>
        <translation>Клиенты</translation>
    </message>
    <message>
        <source>Clients on site</source>
        <translation>Клиенты на сайте</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Close dialog</source>
        <translation>Закрыть диалог</translation>
    </message>
    <message>
        <source>Closing the application will finish all ongoing calls, and you will stop receiving new calls. Are you sure?</source>
        <translation>Закрытие приложения завершит все текущие звонки, и вы перестанете получать новые. Вы уверены?</translation>
    </message>
    <message>
        <source>Communicate with users through the channel that suits them best: by phone or in messengers. All calls and messages are routed to a single interface. Get valuable customer insights. Save about 5 hours of working time per month per manager.</source>
        <translation>Общайтесь с пользователями по тому каналу, который им удобнее всего: по телефону или в мессенджерах. Все звонки и сообщения поступают в единый интерфейс. Получайте ценные сведения о клиентах. Экономьте около 5 часов рабочего времени в месяц на каждого менеджера.</translation>
    </message>
    <message>
        <source>Compression library (animated stickers)</source>
        <translation>Библиотека сжатия (анимированные стикеры)</translation>
    </message>
    <message>
        <source>Connection receive timeout</source>
        <translation>Истекло время получения данных</translation>
    </message>
    <message>
        <source>Connection request timeout</source>
        <translation>Истекло время ожидания соединения</translation>
    </message>
    <message>
        <source>Connection settings</source>
        <translation>Настройки соединения</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Контакт</translation>
    </message>
    <message>
        <source>Contact Info</source>
        <translation>Информация о контакте</translation>
    </message>
    <message>
        <source>Contact book</source>
        <translation>Книга контактов</translation>
    </message>
    <message>
        <source>Contact copied to clipboard</source>
        <translation>Контакт скопирован в буфер обмена</translation>
    </message>
    <message>
        <source>Contact has no number</source>
        <translation>У контакта нет номера</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Could not load vantix info</source>
        <translation>Не удалось загрузить данные Vantix</translation>
    </message>
    <message>
        <source>Create 
contact</source>
        <translation>Создать 
контакт</translation>
    </message>
    <message>
        <source>Create contact</source>
        <translation>Создать контакт</translation>
    </message>
    <message>
        <source>Create new
contact</source>
        <translation>Создать
контакт</translation>
    </message>
    <message>
        <source>Create new contact</source>
        <translation>Создать новый контакт</translation>
    </message>
    <message>
        <source>Cryptography and TLS</source>
        <translation>Криптография и TLS</translation>
    </message>
    <message>
        <source>Data successfully sent</source>
        <translation>Данные успешно отправлены</translation>
    </message>
    <message>
        <source>Days period</source>
        <translation>Период в днях</translation>
    </message>
    <message>
        <source>Deal</source>
        <translation>Сделка</translation>
    </message>
    <message>
        <source>Dear Manager</source>
        <translation>Уважаемый менеджер</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Отладка</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Delete contact?</source>
        <translation>Удалить контакт?</translation>
    </message>
    <message>
        <source>Delete symbol</source>
        <translation>Удалить символ</translation>
    </message>
    <message>
        <source>Departments</source>
        <translation>Отделы</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Устройства</translation>
    </message>
    <message>
        <source>Dialer</source>
        <translation>Набор номера</translation>
    </message>
    <message>
        <source>Dialer call</source>
        <translation>Набор номера</translation>
    </message>
    <message>
        <source>Dialing duration in seconds</source>
        <translation>Длительность набора, секунд</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Отключить</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>DnD</source>
        <translation>НБ</translation>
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
        <source>Download</source>
        <translation>Скачать</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>Загрузка</translation>
    </message>
    <message>
        <source>Drop files here</source>
        <translation>Перетащите файлы сюда</translation>
    </message>
    <message>
        <source>EXTERNAL SIP</source>
        <translation>ВНЕШНИЙ SIP</translation>
    </message>
    <message>
        <source>Edit 
contact</source>
        <translation>Изменить 
контакт</translation>
    </message>
    <message>
        <source>Edit contact</source>
        <translation>Редактировать контакт</translation>
    </message>
    <message>
        <source>Email copied to clipboard</source>
        <translation>Email скопирован в буфер обмена</translation>
    </message>
    <message>
        <source>Embedded SQL database engine</source>
        <translation>Встроенный движок базы данных SQL</translation>
    </message>
    <message>
        <source>Employees</source>
        <translation>Сотрудники</translation>
    </message>
    <message>
        <source>Enable push notification</source>
        <translation>Включить push-уведомления</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Английский</translation>
    </message>
    <message>
        <source>Enter email address</source>
        <translation>Введите адрес эл. почты</translation>
    </message>
    <message>
        <source>Enter full recipient's number</source>
        <translation>Введите полный номер получателя</translation>
    </message>
    <message>
        <source>Enter messenger data</source>
        <translation>Введите данные мессенджера</translation>
    </message>
    <message>
        <source>Enter name</source>
        <translation>Введите имя</translation>
    </message>
    <message>
        <source>Enter phone number</source>
        <translation>Введите номер телефона</translation>
    </message>
    <message>
        <source>Enter recipient's number</source>
        <translation>Введите номер получателя</translation>
    </message>
    <message>
        <source>Enter the text</source>
        <translation>Введите текст</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Error due to a conflict</source>
        <translation>Ошибка из-за конфликта</translation>
    </message>
    <message>
        <source>Error opening file</source>
        <translation>Ошибка открытия файла</translation>
    </message>
    <message>
        <source>Everyone is resting.</source>
        <translation>Все отдыхают.</translation>
    </message>
    <message>
        <source>Ext. number</source>
        <translation>Внутр. номер</translation>
    </message>
    <message>
        <source>FAILED</source>
        <translation>Не удалось</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не удалось</translation>
    </message>
    <message>
        <source>Failed to connect to the dialog, please try again</source>
        <translation>Не удалось подключиться к разговору, попробуйте ещё раз</translation>
    </message>
    <message>
        <source>Failed to load CRM data</source>
        <translation>Не удалось загрузить данные CRM</translation>
    </message>
    <message>
        <source>Failed to load templates</source>
        <translation>Не удалось загрузить шаблоны</translation>
    </message>
    <message>
        <source>Failed to open file</source>
        <translation>Не удалось открыть файл {name}</translation>
    </message>
    <message>
        <source>Failed to send message</source>
        <translation>Не удалось отправить сообщение</translation>
    </message>
    <message>
        <source>File already loaded or timed out</source>
        <translation>Файл уже загружен или время ожидания истекло</translation>
    </message>
    <message>
        <source>File is no longer available</source>
        <translation>Файл больше не доступен</translation>
    </message>
    <message>
        <source>File is too big</source>
        <translation>Файл слишком большой</translation>
    </message>
    <message>
        <source>File is too large</source>
        <translation>Файл {name} слишком большой (до {size})</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Имя файла</translation>
    </message>
    <message>
        <source>File size limits apply</source>
        <translation>Действуют ограничения размера файлов</translation>
    </message>
    <message>
        <source>Files count limit exceeded</source>
        <translation>Можно выбрать не более {limit} файлов</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Фильтр</translation>
    </message>
    <message>
        <source>Finish the call before starting to listen to a new one</source>
        <translation>Завершите звонок, прежде чем начать прослушивать новый</translation>
    </message>
    <message>
        <source>Forgot your password?</source>
        <translation>Забыли пароль?</translation>
    </message>
    <message>
        <source>Format error occurred</source>
        <translation>Ошибка формата</translation>
    </message>
    <message>
        <source>From</source>
        <translation>От</translation>
    </message>
    <message>
        <source>Full name</source>
        <translation>Полное имя</translation>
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
        <translation>Галерея</translation>
    </message>
    <message>
        <source>Google sign-in is not set up in this installation</source>
        <translation>Вход через Google не настроен в этой установке</translation>
    </message>
    <message>
        <source>Hangup call</source>
        <translation>Завершить звонок</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Изображения</translation>
    </message>
    <message>
        <source>Incoming call</source>
        <translation>Входящий звонок</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Инфо</translation>
    </message>
    <message>
        <source>Information to be displayed in Zavotel Vantix</source>
        <translation>Информация, отображаемая в Zavotel Vantix</translation>
    </message>
    <message>
        <source>Internal Server Error</source>
        <translation>Внутренняя ошибка сервера</translation>
    </message>
    <message>
        <source>Invalid SSL certificate</source>
        <translation>Недействительный SSL-сертификат</translation>
    </message>
    <message>
        <source>Invalid format</source>
        <translation>Неверный формат</translation>
    </message>
    <message>
        <source>Invalid sender or recipient number. Please try again or contact </source>
        <translation>Неверный номер отправителя или получателя. Попробуйте ещё раз или обратитесь в </translation>
    </message>
    <message>
        <source>JPEG image codec</source>
        <translation>Кодек изображений JPEG</translation>
    </message>
    <message>
        <source>JSON for modern C++</source>
        <translation>JSON для современного C++</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>КБ</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Last page not available</source>
        <translation>Последняя страница недоступна</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Позже</translation>
    </message>
    <message>
        <source>Lead</source>
        <translation>Лид</translation>
    </message>
    <message>
        <source>Learn more</source>
        <translation>Подробнее</translation>
    </message>
    <message>
        <source>Leave feedback</source>
        <translation>Оставить отзыв</translation>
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
        <source>Licenses</source>
        <translation>Лицензии</translation>
    </message>
    <message>
        <source>Link copied to clipboard</source>
        <translation>Ссылка скопирована в буфер обмена</translation>
    </message>
    <message>
        <source>Log file: </source>
        <translation>Файл журнала: </translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Войти</translation>
    </message>
    <message>
        <source>Login and password are required</source>
        <translation>Необходимо указать логин и пароль</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>МБ</translation>
    </message>
    <message>
        <source>Maximum SMS message length reached.</source>
        <translation>Достигнута максимальная длина SMS.</translation>
    </message>
    <message>
        <source>Maximum number of calls per period</source>
        <translation>Максимальное количество звонков за период</translation>
    </message>
    <message>
        <source>Media settings</source>
        <translation>Настройки медиа</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Канал</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Сообщение</translation>
    </message>
    <message>
        <source>Messenger File limits</source>
        <translation>Ограничения файлов {title}</translation>
    </message>
    <message>
        <source>Messengers</source>
        <translation>Мессенджеры</translation>
    </message>
    <message>
        <source>Missed calls</source>
        <translation>Пропущенные</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Выключить микрофон</translation>
    </message>
    <message>
        <source>My calls</source>
        <translation>Мои звонки</translation>
    </message>
    <message>
        <source>NO ANSWER</source>
        <translation>Без ответа</translation>
    </message>
    <message>
        <source>New 
call</source>
        <translation>Новый 
звонок</translation>
    </message>
    <message>
        <source>New call</source>
        <translation>Новый звонок</translation>
    </message>
    <message>
        <source>New requests</source>
        <translation>Новые запросы</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Доступна новая версия</translation>
    </message>
    <message>
        <source>Newer version is available</source>
        <translation>Доступна более новая версия</translation>
    </message>
    <message>
        <source>Next call</source>
        <translation>Следующий звонок</translation>
    </message>
    <message>
        <source>Next call in: </source>
        <translation>Следующий звонок через: </translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>No Recents</source>
        <translation>Нет недавних</translation>
    </message>
    <message>
        <source>No SIP login to authorise</source>
        <translation>Нет SIP-логина для авторизации</translation>
    </message>
    <message>
        <source>No cached files</source>
        <translation>Нет кэшированных файлов</translation>
    </message>
    <message>
        <source>No data found for selected period</source>
        <translation>За выбранный период данных не найдено</translation>
    </message>
    <message>
        <source>No department</source>
        <translation>Без отдела</translation>
    </message>
    <message>
        <source>No internet connection</source>
        <translation>Нет подключения к интернету</translation>
    </message>
    <message>
        <source>No sip accounts</source>
        <translation>Нет SIP-аккаунтов</translation>
    </message>
    <message>
        <source>No vantix info</source>
        <translation>Нет данных Vantix</translation>
    </message>
    <message>
        <source>Not found request error occurred</source>
        <translation>Ошибка запроса: не найдено</translation>
    </message>
    <message>
        <source>Not implement</source>
        <translation>Не реализовано</translation>
    </message>
    <message>
        <source>Nothing found</source>
        <translation>Ничего не найдено</translation>
    </message>
    <message>
        <source>Notifications and sounds</source>
        <translation>Уведомления и звуки</translation>
    </message>
    <message>
        <source>Notifications settings</source>
        <translation>Настройки уведомлений</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Сейчас</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Номер скопирован в буфер обмена</translation>
    </message>
    <message>
        <source>On hold</source>
        <translation>На удержании</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>В сети</translation>
    </message>
    <message>
        <source>Oops! Something went wrong while saving the settings</source>
        <translation>Ой! При сохранении настроек произошла ошибка</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Other files</source>
        <translation>Другие файлы</translation>
    </message>
    <message>
        <source>PHONE</source>
        <translation>ТЕЛЕФОН</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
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
        <source>Pause</source>
        <translation>Удержать</translation>
    </message>
    <message>
        <source>Pause power dialer</source>
        <translation>Приостановить автообзвон</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>Фото</translation>
    </message>
    <message>
        <source>Pick up call</source>
        <translation>Принять звонок</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <source>Please fill phone number</source>
        <translation>Введите номер телефона</translation>
    </message>
    <message>
        <source>Please provide correct account</source>
        <translation>Укажите правильный аккаунт</translation>
    </message>
    <message>
        <source>Please select an output file:</source>
        <translation>Выберите файл для сохранения:</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>Польский</translation>
    </message>
    <message>
        <source>Power Dialer - paused</source>
        <translation>Power Dialer - приостановлен</translation>
    </message>
    <message>
        <source>Power Dialer - waiting...</source>
        <translation>Power Dialer - ожидание...</translation>
    </message>
    <message>
        <source>Power Dialer settings</source>
        <translation>Настройки Power Dialer</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Политику конфиденциальности</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Обработка</translation>
    </message>
    <message>
        <source>Provide custom STUN server like </source>
        <translation>Укажите свой STUN-сервер, например </translation>
    </message>
    <message>
        <source>Provide custom registration server</source>
        <translation>Укажите свой сервер регистрации</translation>
    </message>
    <message>
        <source>Qt 6 SVG rendering</source>
        <translation>Отрисовка SVG в Qt 6</translation>
    </message>
    <message>
        <source>Qt 6 WebSocket client</source>
        <translation>Клиент WebSocket Qt 6</translation>
    </message>
    <message>
        <source>Qt 6 audio playback</source>
        <translation>Воспроизведение звука Qt 6</translation>
    </message>
    <message>
        <source>Qt 6 base: core, GUI, network, D-Bus</source>
        <translation>Основа Qt 6: ядро, графический интерфейс, сеть, D-Bus</translation>
    </message>
    <message>
        <source>Qt 6 declarative: QML, Quick, Quick Controls</source>
        <translation>Декларативная часть Qt 6: QML, Quick, Quick Controls</translation>
    </message>
    <message>
        <source>Referrer</source>
        <translation>Откуда переход</translation>
    </message>
    <message>
        <source>Registration server is too long</source>
        <translation>Адрес сервера регистрации слишком длинный</translation>
    </message>
    <message>
        <source>Registration server is too short</source>
        <translation>Адрес сервера регистрации слишком короткий</translation>
    </message>
    <message>
        <source>Registration server is wrong format</source>
        <translation>Неверный формат сервера регистрации</translation>
    </message>
    <message>
        <source>Reject incoming calls while active Power Dialer</source>
        <translation>Отклонять входящие звонки, пока работает Power Dialer</translation>
    </message>
    <message>
        <source>Reject incoming calls while active conversation</source>
        <translation>Отклонять входящие звонки во время разговора</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Перезагрузить</translation>
    </message>
    <message>
        <source>Remove contact</source>
        <translation>Удалить контакт</translation>
    </message>
    <message>
        <source>Request Cancelled</source>
        <translation>Запрос отменён</translation>
    </message>
    <message>
        <source>Request contact details</source>
        <translation>Запросить контактные данные</translation>
    </message>
    <message>
        <source>Request phone number</source>
        <translation>Запросить номер телефона</translation>
    </message>
    <message>
        <source>Response templates</source>
        <translation>Шаблоны ответов</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Ringtone file</source>
        <translation>Файл мелодии звонка</translation>
    </message>
    <message>
        <source>Ringtone volume</source>
        <translation>Громкость мелодии звонка</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Русский</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>SIP account name / Email</source>
        <translation>Имя SIP-аккаунта / Email</translation>
    </message>
    <message>
        <source>STUN server</source>
        <translation>STUN-сервер</translation>
    </message>
    <message>
        <source>STUN server is too long</source>
        <translation>Адрес STUN-сервера слишком длинный</translation>
    </message>
    <message>
        <source>STUN server is too short</source>
        <translation>Адрес STUN-сервера слишком короткий</translation>
    </message>
    <message>
        <source>STUN server is wrong format</source>
        <translation>Неверный формат STUN-сервера</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Save contact</source>
        <translation>Сохранить контакт</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Поиск</translation>
    </message>
    <message>
        <source>Secret storage through the Secret Service</source>
        <translation>Хранение секретов через Secret Service</translation>
    </message>
    <message>
        <source>Section "Summary"</source>
        <translation>Раздел «Сводка»</translation>
    </message>
    <message>
        <source>Secure RTP for call media</source>
        <translation>Защищённый RTP для медиа звонков</translation>
    </message>
    <message>
        <source>Select SIP account:</source>
        <translation>Выберите SIP-аккаунт:</translation>
    </message>
    <message>
        <source>Select action</source>
        <translation>Выберите действие</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Выделить всё</translation>
    </message>
    <message>
        <source>Select contact</source>
        <translation>Выберите контакт</translation>
    </message>
    <message>
        <source>Select files</source>
        <translation>Выберите до {limit} файлов (изображения до {imageSize}, другие файлы до {fileSize})</translation>
    </message>
    <message>
        <source>Select files viber</source>
        <translation>Выберите до {limit} файлов (изображения до {imageSize}, видео до {videoSize}, другие файлы до {fileSize})</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Выбрано</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Отправить</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>Отправить SMS</translation>
    </message>
    <message>
        <source>Send SMS from number:</source>
        <translation>Отправить SMS с номера:</translation>
    </message>
    <message>
        <source>Send client data to CRM</source>
        <translation>Отправить данные клиента в CRM</translation>
    </message>
    <message>
        <source>Send timeout in connection with API server</source>
        <translation>Истекло время отправки на сервер API</translation>
    </message>
    <message>
        <source>Serialization library used by the WebRTC library</source>
        <translation>Библиотека сериализации, которую использует библиотека WebRTC</translation>
    </message>
    <message>
        <source>Service unavailable</source>
        <translation>Сервис недоступен</translation>
    </message>
    <message>
        <source>Sessions per period</source>
        <translation>Сеансов за период</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Settings saved successfully</source>
        <translation>Настройки сохранены</translation>
    </message>
    <message>
        <source>Show more</source>
        <translation>Показать больше</translation>
    </message>
    <message>
        <source>Sign in with</source>
        <translation>Войти через</translation>
    </message>
    <message>
        <source>Some files are too large and will not be sent</source>
        <translation>Некоторые файлы слишком большие и не будут отправлены</translation>
    </message>
    <message>
        <source>Sound-server devices and streams</source>
        <translation>Устройства и потоки звукового сервера</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Источник</translation>
    </message>
    <message>
        <source>Start power dialer</source>
        <translation>Запустить автообзвон</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Поддержка</translation>
    </message>
    <message>
        <source>Take a dialog</source>
        <translation>Взять диалог</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Шаблоны</translation>
    </message>
    <message>
        <source>Templates are quick replies for communicating with clients. They are currently not added. To activate, create them in your personal account in the Zavotel Voxline section</source>
        <translation>Шаблоны — это быстрые ответы для общения с клиентами. Сейчас они не добавлены. Чтобы включить, создайте их в личном кабинете в разделе Zavotel Voxline</translation>
    </message>
    <message>
        <source>Temporary data will be deleted. This will not affect your personal files or settings</source>
        <translation>Временные данные будут удалены. Это не затронет ваши личные файлы и настройки</translation>
    </message>
    <message>
        <source>Term</source>
        <translation>Ключевое слово</translation>
    </message>
    <message>
        <source>Term in days</source>
        <translation>Срок в днях</translation>
    </message>
    <message>
        <source>Terms of Offer</source>
        <translation>Условия оферты</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>Условия использования</translation>
    </message>
    <message>
        <source>The C library</source>
        <translation>Библиотека C</translation>
    </message>
    <message>
        <source>The C++ standard library and GCC support library</source>
        <translation>Стандартная библиотека C++ и вспомогательная библиотека GCC</translation>
    </message>
    <message>
        <source>The GL vendor-neutral dispatch library (OpenGL, GLX)</source>
        <translation>Библиотека диспетчеризации GL, независимая от поставщика (OpenGL, GLX)</translation>
    </message>
    <message>
        <source>The Opus audio codec</source>
        <translation>Аудиокодек Opus</translation>
    </message>
    <message>
        <source>The SIP login does not belong to the user</source>
        <translation>Этот SIP-логин не принадлежит пользователю</translation>
    </message>
    <message>
        <source>The answer holds more entries than the application can show</source>
        <translation>Ответ содержит больше записей, чем может показать приложение</translation>
    </message>
    <message>
        <source>The application is outdated. Update it to the latest version to continue using it</source>
        <translation>Приложение устарело. Обновите его до последней версии, чтобы продолжить работу</translation>
    </message>
    <message>
        <source>The call could not be placed: no connection to the telephony server</source>
        <translation>Не удалось совершить звонок: нет соединения с сервером телефонии</translation>
    </message>
    <message>
        <source>The chat is already closed</source>
        <translation>Чат уже закрыт</translation>
    </message>
    <message>
        <source>The chosen file cannot be read</source>
        <translation>Выбранный файл не удаётся прочитать</translation>
    </message>
    <message>
        <source>The chosen file could not be copied</source>
        <translation>Не удалось скопировать выбранный файл</translation>
    </message>
    <message>
        <source>The chosen file does not exist</source>
        <translation>Выбранный файл не существует</translation>
    </message>
    <message>
        <source>The contact could not be saved: %1</source>
        <translation>Не удалось сохранить контакт: %1</translation>
    </message>
    <message>
        <source>The contact request has been successfully sent</source>
        <translation>Запрос контактных данных успешно отправлен</translation>
    </message>
    <message>
        <source>The default STUN-server addresses are </source>
        <translation>Стандартные адреса STUN-серверов: </translation>
    </message>
    <message>
        <source>The dialog could not be closed</source>
        <translation>Не удалось завершить диалог</translation>
    </message>
    <message>
        <source>The dialog could not be transferred</source>
        <translation>Не удалось передать диалог</translation>
    </message>
    <message>
        <source>The dialog could not be transferred: the employee or the dialog was not found. Please contact </source>
        <translation>Не удалось передать диалог: сотрудник или диалог не найден. Обратитесь в </translation>
    </message>
    <message>
        <source>The dialog was not closed. Please try again.</source>
        <translation>Диалог не закрыт. Попробуйте ещё раз.</translation>
    </message>
    <message>
        <source>The dialog was not transferred. Please try again.</source>
        <translation>Диалог не передан. Попробуйте ещё раз.</translation>
    </message>
    <message>
        <source>The files were not sent. Please attach them again.</source>
        <translation>Файлы не отправлены. Пожалуйста, прикрепите их ещё раз.</translation>
    </message>
    <message>
        <source>The limit for sending SMS messages from this number has been reached. Please contact </source>
        <translation>Достигнут лимит отправки SMS с этого номера. Обратитесь в </translation>
    </message>
    <message>
        <source>The list of clients is empty. Add the client to your Zavotel project or contact the administrator.</source>
        <translation>Список клиентов пуст. Добавьте клиента в свой проект Zavotel или обратитесь к администратору.</translation>
    </message>
    <message>
        <source>The number from which an attempt was made to send SMS does not support sending SMS or has been deleted from the project. Please contact </source>
        <translation>Номер, с которого пытались отправить SMS, не поддерживает отправку SMS или был удалён из проекта. Обратитесь в </translation>
    </message>
    <message>
        <source>The ringtone folder cannot be created</source>
        <translation>Не удаётся создать папку мелодий</translation>
    </message>
    <message>
        <source>The speakers or microphone are not detected or are not working</source>
        <translation>Динамики или микрофон не обнаружены или не работают</translation>
    </message>
    <message>
        <source>The system keyring did not answer: what you change in this run is not kept after the application closes.</source>
        <translation>Системное хранилище ключей не ответило: изменения, сделанные во время этого запуска, не сохранятся после закрытия приложения.</translation>
    </message>
    <message>
        <source>The transfer did not go through; the calls stay as they were</source>
        <translation>Перевод не удался; звонки остаются как были</translation>
    </message>
    <message>
        <source>The number does not exist</source>
        <translation>Такого номера не существует</translation>
    </message>
    <message>
        <source>There are no numbers in the project that support sending SMS. Please activate at least 1 number in your Zavotel account or contact the project administrator.</source>
        <translation>В проекте нет номеров, поддерживающих отправку SMS. Активируйте хотя бы 1 номер в аккаунте Zavotel или обратитесь к администратору проекта.</translation>
    </message>
    <message>
        <source>There are not enough funds on the project balance to send SMS messages. Please contact the project administrator.</source>
        <translation>На балансе проекта недостаточно средств для отправки SMS. Обратитесь к администратору проекта.</translation>
    </message>
    <message>
        <source>There is a newer version available for downloading</source>
        <translation>Более новая версия доступна для загрузки</translation>
    </message>
    <message>
        <source>There is no dialog to transfer</source>
        <translation>Нет диалога для передачи</translation>
    </message>
    <message>
        <source>There is no missed calls that require your attention. You’re working great.</source>
        <translation>Нет пропущенных звонков, требующих вашего внимания. Вы отлично работаете.</translation>
    </message>
    <message>
        <source>This call list is empty. Make or receive first call.</source>
        <translation>Этот список звонков пуст. Сделайте или примите первый звонок.</translation>
    </message>
    <message>
        <source>This chat cannot transfer dialogs</source>
        <translation>Этот чат не может передавать диалоги</translation>
    </message>
    <message>
        <source>This is not text message</source>
        <translation>Это не текстовое сообщение</translation>
    </message>
    <message>
        <source>This list of departments is empty. Add the department to your Zavotel project or contact the administrator.</source>
        <translation>Список отделов пуст. Добавьте отдел в свой проект Zavotel или обратитесь к администратору.</translation>
    </message>
    <message>
        <source>This list of employees is empty. Add the employee to your Zavotel project or contact the administrator.</source>
        <translation>Список сотрудников пуст. Добавьте сотрудника в свой проект Zavotel или обратитесь к администратору.</translation>
    </message>
    <message>
        <source>Timeout between calls in seconds</source>
        <translation>Пауза между звонками, секунд</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Кому</translation>
    </message>
    <message>
        <source>To get started with Zavotel Parlen — activate at least one integration with the messenger in the Integrations section of Zavotel: </source>
        <translation>Чтобы начать работу с Zavotel Parlen — активируйте хотя бы одну интеграцию с мессенджером в разделе «Интеграции» Zavotel: </translation>
    </message>
    <message>
        <source>Too many requests</source>
        <translation>Слишком много запросов</translation>
    </message>
    <message>
        <source>Top 5 pages for period</source>
        <translation>Топ-5 страниц за период</translation>
    </message>
    <message>
        <source>Top 5 visited pages</source>
        <translation>Топ-5 посещённых страниц</translation>
    </message>
    <message>
        <source>Transfer</source>
        <translation>Перевод</translation>
    </message>
    <message>
        <source>Transfer call</source>
        <translation>Перевести звонок</translation>
    </message>
    <message>
        <source>Transfer dialog</source>
        <translation>Передать диалог</translation>
    </message>
    <message>
        <source>Transfer to</source>
        <translation>Перевести на</translation>
    </message>
    <message>
        <source>Type phone number</source>
        <translation>Введите номер телефона</translation>
    </message>
    <message>
        <source>UNKNOWN</source>
        <translation>НЕИЗВЕСТНО</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>Украинский</translation>
    </message>
    <message>
        <source>Unable to establish connection with PBX servers</source>
        <translation>Не удаётся установить соединение с серверами АТС</translation>
    </message>
    <message>
        <source>Unable to process the data</source>
        <translation>Не удалось обработать данные</translation>
    </message>
    <message>
        <source>Unauthorized request error occurred</source>
        <translation>Ошибка неавторизованного запроса</translation>
    </message>
    <message>
        <source>Unexpected error occurred</source>
        <translation>Произошла непредвиденная ошибка</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
    <message>
        <source>Unknown SIP login</source>
        <translation>Неизвестный SIP-логин</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Включить микрофон</translation>
    </message>
    <message>
        <source>Unsupported file format</source>
        <translation>Неподдерживаемый формат файла</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Update required!</source>
        <translation>Требуется обновление!</translation>
    </message>
    <message>
        <source>Update your application</source>
        <translation>Обновите приложение</translation>
    </message>
    <message>
        <source>User registration server</source>
        <translation>Сервер регистрации пользователя</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Имя пользователя</translation>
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
        <source>VP8 and VP9 codecs of the WebRTC library</source>
        <translation>Кодеки VP8 и VP9 библиотеки WebRTC</translation>
    </message>
    <message>
        <source>Value is too short</source>
        <translation>Значение слишком короткое</translation>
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
пуст</translation>
    </message>
    <message>
        <source>Vantix is empty</source>
        <translation>Vantix пуст</translation>
    </message>
    <message>
        <source>Vantix settings</source>
        <translation>Настройки Vantix</translation>
    </message>
    <message>
        <source>Version copied to clipboard</source>
        <translation>Версия скопирована в буфер обмена</translation>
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
        <translation>Настройки VoIP</translation>
    </message>
    <message>
        <source>Volume settings</source>
        <translation>Настройки громкости</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Ожидание</translation>
    </message>
    <message>
        <source>We are trying to connect, please check your connection</source>
        <translation>Пытаемся подключиться, проверьте соединение</translation>
    </message>
    <message>
        <source>WebRTC media engine: peer connections, echo cancellation, Opus</source>
        <translation>Медиадвижок WebRTC: соединения между участниками, подавление эха, Opus</translation>
    </message>
    <message>
        <source>Write a message...</source>
        <translation>Напишите сообщение...</translation>
    </message>
    <message>
        <source>Write message</source>
        <translation>Напишите сообщение</translation>
    </message>
    <message>
        <source>Wrong login or password</source>
        <translation>Неверный логин или пароль</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>You are back to online status now</source>
        <translation>Вы снова в статусе «Онлайн»</translation>
    </message>
    <message>
        <source>You are in Do Not Disturb mode</source>
        <translation>Включён режим «Не беспокоить»</translation>
    </message>
    <message>
        <source>You can add up to %1 emails to the contact</source>
        <translation>К контакту можно добавить до %1 адресов эл. почты</translation>
    </message>
    <message>
        <source>You can add up to %1 messenger links to the contact</source>
        <translation>К контакту можно добавить до %1 ссылок на мессенджеры</translation>
    </message>
    <message>
        <source>You can add up to %1 numbers to the contact</source>
        <translation>К контакту можно добавить до %1 номеров</translation>
    </message>
    <message>
        <source>You can request data deletion via email at</source>
        <translation>Запрос на удаление данных можно отправить на адрес</translation>
    </message>
    <message>
        <source>You have a message from </source>
        <translation>Вам пришло сообщение от </translation>
    </message>
    <message>
        <source>You have a new dialog in queue</source>
        <translation>В очереди новый диалог</translation>
    </message>
    <message>
        <source>You have an incoming call</source>
        <translation>У вас входящий звонок</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Достигнут максимум активных звонков</translation>
    </message>
    <message>
        <source>You: </source>
        <translation>Вы: </translation>
    </message>
    <message>
        <source>Your SIP account is logged in from another device. If it wasn’t you, contact </source>
        <translation>В ваш SIP-аккаунт вошли с другого устройства. Если это были не вы, обратитесь в </translation>
    </message>
    <message>
        <source>Your audio output device changed to</source>
        <translation>Ваше устройство вывода звука изменено на</translation>
    </message>
    <message>
        <source>Your microphone changed to</source>
        <translation>Ваш микрофон изменён на</translation>
    </message>
    <message>
        <source>Your previous status is restored</source>
        <translation>Ваш предыдущий статус восстановлен</translation>
    </message>
    <message>
        <source>Your user has been removed from the current project. Please contact </source>
        <translation>Ваш пользователь удалён из текущего проекта. Обратитесь в </translation>
    </message>
    <message>
        <source>and</source>
        <translation>и</translation>
    </message>
    <message>
        <source>by link</source>
        <translation>по ссылке</translation>
    </message>
    <message>
        <source>calls waiting</source>
        <translation>звонков ожидают</translation>
    </message>
    <message>
        <source>coming_soon</source>
        <translation>Скоро</translation>
    </message>
    <message>
        <source>desktop</source>
        <translation>компьютер</translation>
    </message>
    <message>
        <source>empty_messengers</source>
        <translation>У вас нет открытых диалогов</translation>
    </message>
    <message>
        <source>file</source>
        <translation>Файл</translation>
    </message>
    <message numerus="yes">
        <source>for %n days</source>
        <translation><numerusform>за %n день</numerusform><numerusform>за %n дня</numerusform><numerusform>за %n дней</numerusform></translation>
    </message>
    <message>
        <source>from</source>
        <translation>от</translation>
    </message>
    <message>
        <source>home</source>
        <translation>домашний</translation>
    </message>
    <message>
        <source>libX11 and the X extension libraries (Xcomposite, Xdamage, Xext, Xfixes, Xrandr, Xrender, Xtst)</source>
        <translation>libX11 и библиотеки расширений X (Xcomposite, Xdamage, Xext, Xfixes, Xrandr, Xrender, Xtst)</translation>
    </message>
    <message>
        <source>min</source>
        <translation>мин</translation>
    </message>
    <message>
        <source>mobile</source>
        <translation>мобильный</translation>
    </message>
    <message>
        <source>personal</source>
        <translation>личный</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>сек</translation>
    </message>
    <message>
        <source>support</source>
        <translation>поддержку</translation>
    </message>
    <message>
        <source>support.</source>
        <translation>поддержку.</translation>
    </message>
    <message>
        <source>tablet</source>
        <translation>планшет</translation>
    </message>
    <message>
        <source>the default ringtone will be used</source>
        <translation>будет использована стандартная мелодия</translation>
    </message>
    <message>
        <source>to:</source>
        <translation>кому:</translation>
    </message>
    <message>
        <source>up to</source>
        <translation>до</translation>
    </message>
    <message>
        <source>work</source>
        <translation>рабочий</translation>
    </message>
</context>
</TS>
