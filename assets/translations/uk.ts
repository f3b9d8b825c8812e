<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk">
<context>
    <name>voxline</name>
    <message>
        <source> (It's you)</source>
        <translation> (Це ви)</translation>
    </message>
    <message>
        <source> and </source>
        <translation> і </translation>
    </message>
    <message numerus="yes">
        <source>%n calls</source>
        <translation><numerusform>%n дзвінок</numerusform><numerusform>%n дзвінки</numerusform><numerusform>%n дзвінків</numerusform></translation>
    </message>
    <message>
        <source>. To use your custom STUN-server with max priority, enter its address in the field.</source>
        <translation>. Щоб використовувати власний STUN-сервер з найвищим пріоритетом, введіть його адресу в поле.</translation>
    </message>
    <message>
        <source>1d</source>
        <translation>1д</translation>
    </message>
    <message>
        <source>1h</source>
        <translation>1г</translation>
    </message>
    <message>
        <source>A message of blanks only is not sent</source>
        <translation>Повідомлення лише з пробілів не надсилається</translation>
    </message>
    <message>
        <source>A replacement registration server is in use</source>
        <translation>Використовується інший сервер реєстрації</translation>
    </message>
    <message>
        <source>ANSWERED</source>
        <translation>Відповіли</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Про застосунок</translation>
    </message>
    <message>
        <source>Accompanying message</source>
        <translation>Супровідне повідомлення</translation>
    </message>
    <message>
        <source>Accompanying_message_text</source>
        <translation>Напишіть, що {toManagerFio} має знати про цей діалог.</translation>
    </message>
    <message>
        <source>Add new email</source>
        <translation>Додати нову ел. пошту</translation>
    </message>
    <message>
        <source>Add new messenger</source>
        <translation>Додати новий месенджер</translation>
    </message>
    <message>
        <source>Add new number</source>
        <translation>Додати новий номер</translation>
    </message>
    <message>
        <source>Add to
existing</source>
        <translation>Додати до
наявного</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Додати до наявного</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Усі</translation>
    </message>
    <message>
        <source>All sessions</source>
        <translation>Усі сесії</translation>
    </message>
    <message>
        <source>All sessions for period</source>
        <translation>Усі сесії за період</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>Завжди поверх інших вікон</translation>
    </message>
    <message>
        <source>An error has occurred, please try again or contact </source>
        <translation>Сталася помилка, спробуйте ще раз або зверніться до </translation>
    </message>
    <message>
        <source>An error occurred while changing one of the audio devices</source>
        <translation>Під час зміни одного з аудіопристроїв сталася помилка</translation>
    </message>
    <message>
        <source>An error occurred while retrieving data. Please reload your data using the button below.</source>
        <translation>Під час отримання даних сталася помилка. Перезавантажте дані кнопкою нижче.</translation>
    </message>
    <message>
        <source>Application settings</source>
        <translation>Налаштування застосунку</translation>
    </message>
    <message>
        <source>Application window settings</source>
        <translation>Налаштування вікна застосунку</translation>
    </message>
    <message>
        <source>Apply changes now</source>
        <translation>Застосувати зміни зараз</translation>
    </message>
    <message>
        <source>Are you sure you want to end the conversation?</source>
        <translation>Ви впевнені, що хочете завершити розмову?</translation>
    </message>
    <message>
        <source>Audio and video codecs (libavcodec, libavformat, libavutil, libswresample, libswscale)</source>
        <translation>Аудіо- та відеокодеки (libavcodec, libavformat, libavutil, libswresample, libswscale)</translation>
    </message>
    <message>
        <source>Audio devices are available again</source>
        <translation>Аудіопристрої знову доступні</translation>
    </message>
    <message>
        <source>Audio files</source>
        <translation>Аудіофайли</translation>
    </message>
    <message>
        <source>Audio input device</source>
        <translation>Пристрій введення звуку</translation>
    </message>
    <message>
        <source>Audio output device</source>
        <translation>Пристрій виведення звуку</translation>
    </message>
    <message>
        <source>Authentication failure</source>
        <translation>Помилка автентифікації</translation>
    </message>
    <message>
        <source>Authentication in progress</source>
        <translation>Триває автентифікація</translation>
    </message>
    <message>
        <source>B</source>
        <translation>Б</translation>
    </message>
    <message>
        <source>BUSY</source>
        <translation>Зайнято</translation>
    </message>
    <message>
        <source>Bulgarian</source>
        <translation>Болгарська</translation>
    </message>
    <message>
        <source>By continuing, you accept the</source>
        <translation>Продовжуючи, ви приймаєте</translation>
    </message>
    <message>
        <source>C++ common libraries used by the WebRTC library</source>
        <translation>Загальні бібліотеки C++, які використовує бібліотека WebRTC</translation>
    </message>
    <message>
        <source>C++ wrapper of SQLite</source>
        <translation>Обгортка SQLite для C++</translation>
    </message>
    <message>
        <source>C++20 coroutines for Qt</source>
        <translation>Співпрограми C++20 для Qt</translation>
    </message>
    <message>
        <source>Cache size</source>
        <translation>Розмір кешу</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Зателефонувати</translation>
    </message>
    <message>
        <source>Call History</source>
        <translation>Історія дзвінків</translation>
    </message>
    <message>
        <source>Call control</source>
        <translation>Керування дзвінками</translation>
    </message>
    <message>
        <source>Call history settings</source>
        <translation>Налаштування історії дзвінків</translation>
    </message>
    <message>
        <source>Calling</source>
        <translation>Виклик</translation>
    </message>
    <message>
        <source>Campaign</source>
        <translation>Кампанія</translation>
    </message>
    <message>
        <source>Can't be blank</source>
        <translation>Не може бути порожнім</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Choose file</source>
        <translation>Вибрати файл</translation>
    </message>
    <message>
        <source>Clear cache</source>
        <translation>Очистити кеш</translation>
    </message>
    <message>
        <source>Clients</source>
        <translation>Клієнти</translation>
    </message>
    <message>
        <source>Clients on site</source>
        <translation>Клієнти на сайті</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>Close dialog</source>
        <translation>Закрити діалог</translation>
    </message>
    <message>
        <source>Closing the application will finish all ongoing calls, and you will stop receiving new calls. Are you sure?</source>
        <translation>Закриття застосунку завершить усі поточні дзвінки, і ви перестанете отримувати нові. Ви впевнені?</translation>
    </message>
    <message>
        <source>Communicate with users through the channel that suits them best: by phone or in messengers. All calls and messages are routed to a single interface. Get valuable customer insights. Save about 5 hours of working time per month per manager.</source>
        <translation>Спілкуйтеся з користувачами тим каналом, який їм найзручніший: телефоном або в месенджерах. Усі дзвінки та повідомлення надходять в один інтерфейс. Отримуйте цінні відомості про клієнтів. Заощаджуйте близько 5 годин робочого часу на місяць на кожного менеджера.</translation>
    </message>
    <message>
        <source>Compression library (animated stickers)</source>
        <translation>Бібліотека стиснення (анімовані стікери)</translation>
    </message>
    <message>
        <source>Connection receive timeout</source>
        <translation>Час отримання даних вичерпано</translation>
    </message>
    <message>
        <source>Connection request timeout</source>
        <translation>Час очікування з'єднання вичерпано</translation>
    </message>
    <message>
        <source>Connection settings</source>
        <translation>Налаштування з'єднання</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Контакт</translation>
    </message>
    <message>
        <source>Contact Info</source>
        <translation>Інформація про контакт</translation>
    </message>
    <message>
        <source>Contact book</source>
        <translation>Книга контактів</translation>
    </message>
    <message>
        <source>Contact copied to clipboard</source>
        <translation>Контакт скопійовано в буфер обміну</translation>
    </message>
    <message>
        <source>Contact has no number</source>
        <translation>У контакту немає номера</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копіювати</translation>
    </message>
    <message>
        <source>Could not load vantix info</source>
        <translation>Не вдалося завантажити дані Vantix</translation>
    </message>
    <message>
        <source>Create 
contact</source>
        <translation>Створити 
контакт</translation>
    </message>
    <message>
        <source>Create contact</source>
        <translation>Створити контакт</translation>
    </message>
    <message>
        <source>Create new
contact</source>
        <translation>Створити
контакт</translation>
    </message>
    <message>
        <source>Create new contact</source>
        <translation>Створити новий контакт</translation>
    </message>
    <message>
        <source>Cryptography and TLS</source>
        <translation>Криптографія і TLS</translation>
    </message>
    <message>
        <source>Data successfully sent</source>
        <translation>Дані успішно надіслано</translation>
    </message>
    <message>
        <source>Days period</source>
        <translation>Період у днях</translation>
    </message>
    <message>
        <source>Deal</source>
        <translation>Угода</translation>
    </message>
    <message>
        <source>Dear Manager</source>
        <translation>Шановний менеджере</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Налагодження</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Видалити</translation>
    </message>
    <message>
        <source>Delete contact?</source>
        <translation>Видалити контакт?</translation>
    </message>
    <message>
        <source>Delete symbol</source>
        <translation>Видалити символ</translation>
    </message>
    <message>
        <source>Departments</source>
        <translation>Відділи</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Пристрої</translation>
    </message>
    <message>
        <source>Dialer</source>
        <translation>Набір номера</translation>
    </message>
    <message>
        <source>Dialer call</source>
        <translation>Набір номера</translation>
    </message>
    <message>
        <source>Dialing duration in seconds</source>
        <translation>Тривалість набору, секунд</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Вимкнути</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>DnD</source>
        <translation>НТ</translation>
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
        <source>Download</source>
        <translation>Завантажити</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>Завантаження</translation>
    </message>
    <message>
        <source>Drop files here</source>
        <translation>Перетягніть файли сюди</translation>
    </message>
    <message>
        <source>EXTERNAL SIP</source>
        <translation>ЗОВНІШНІЙ SIP</translation>
    </message>
    <message>
        <source>Edit 
contact</source>
        <translation>Змінити 
контакт</translation>
    </message>
    <message>
        <source>Edit contact</source>
        <translation>Редагувати контакт</translation>
    </message>
    <message>
        <source>Email copied to clipboard</source>
        <translation>Email скопійовано в буфер обміну</translation>
    </message>
    <message>
        <source>Embedded SQL database engine</source>
        <translation>Вбудований рушій бази даних SQL</translation>
    </message>
    <message>
        <source>Employees</source>
        <translation>Співробітники</translation>
    </message>
    <message>
        <source>Enable push notification</source>
        <translation>Увімкнути push-сповіщення</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Англійська</translation>
    </message>
    <message>
        <source>Enter email address</source>
        <translation>Введіть адресу ел. пошти</translation>
    </message>
    <message>
        <source>Enter full recipient's number</source>
        <translation>Введіть повний номер одержувача</translation>
    </message>
    <message>
        <source>Enter messenger data</source>
        <translation>Введіть дані месенджера</translation>
    </message>
    <message>
        <source>Enter name</source>
        <translation>Введіть ім'я</translation>
    </message>
    <message>
        <source>Enter phone number</source>
        <translation>Введіть номер телефону</translation>
    </message>
    <message>
        <source>Enter recipient's number</source>
        <translation>Введіть номер одержувача</translation>
    </message>
    <message>
        <source>Enter the text</source>
        <translation>Введіть текст</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Помилка</translation>
    </message>
    <message>
        <source>Error due to a conflict</source>
        <translation>Помилка через конфлікт</translation>
    </message>
    <message>
        <source>Error opening file</source>
        <translation>Помилка відкриття файлу</translation>
    </message>
    <message>
        <source>Everyone is resting.</source>
        <translation>Усі відпочивають.</translation>
    </message>
    <message>
        <source>Ext. number</source>
        <translation>Внутр. номер</translation>
    </message>
    <message>
        <source>FAILED</source>
        <translation>Не вдалося</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Не вдалося</translation>
    </message>
    <message>
        <source>Failed to connect to the dialog, please try again</source>
        <translation>Не вдалося підключитися до розмови, спробуйте ще раз</translation>
    </message>
    <message>
        <source>Failed to load CRM data</source>
        <translation>Не вдалося завантажити дані CRM</translation>
    </message>
    <message>
        <source>Failed to load templates</source>
        <translation>Не вдалося завантажити шаблони</translation>
    </message>
    <message>
        <source>Failed to open file</source>
        <translation>Не вдалося відкрити файл {name}</translation>
    </message>
    <message>
        <source>Failed to send message</source>
        <translation>Не вдалося надіслати повідомлення</translation>
    </message>
    <message>
        <source>File already loaded or timed out</source>
        <translation>Файл уже завантажено або час очікування минув</translation>
    </message>
    <message>
        <source>File is no longer available</source>
        <translation>Файл більше не доступний</translation>
    </message>
    <message>
        <source>File is too big</source>
        <translation>Файл завеликий</translation>
    </message>
    <message>
        <source>File is too large</source>
        <translation>Файл {name} завеликий (до {size})</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Ім'я файлу</translation>
    </message>
    <message>
        <source>File size limits apply</source>
        <translation>Діють обмеження розміру файлів</translation>
    </message>
    <message>
        <source>Files count limit exceeded</source>
        <translation>Можна вибрати не більше {limit} файлів</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Фільтр</translation>
    </message>
    <message>
        <source>Finish the call before starting to listen to a new one</source>
        <translation>Завершіть дзвінок, перш ніж почати прослуховувати новий</translation>
    </message>
    <message>
        <source>Forgot your password?</source>
        <translation>Забули пароль?</translation>
    </message>
    <message>
        <source>Format error occurred</source>
        <translation>Помилка формату</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Від</translation>
    </message>
    <message>
        <source>Full name</source>
        <translation>Повне ім'я</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>ГБ</translation>
    </message>
    <message>
        <source>GLib, GObject and GIO</source>
        <translation>GLib, GObject і GIO</translation>
    </message>
    <message>
        <source>Gallery</source>
        <translation>Галерея</translation>
    </message>
    <message>
        <source>Google sign-in is not set up in this installation</source>
        <translation>Вхід через Google не налаштовано в цій інсталяції</translation>
    </message>
    <message>
        <source>Hangup call</source>
        <translation>Завершити дзвінок</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Зображення</translation>
    </message>
    <message>
        <source>Incoming call</source>
        <translation>Вхідний дзвінок</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Інфо</translation>
    </message>
    <message>
        <source>Information to be displayed in Zavotel Vantix</source>
        <translation>Інформація, що показується в Zavotel Vantix</translation>
    </message>
    <message>
        <source>Internal Server Error</source>
        <translation>Внутрішня помилка сервера</translation>
    </message>
    <message>
        <source>Invalid SSL certificate</source>
        <translation>Недійсний SSL-сертифікат</translation>
    </message>
    <message>
        <source>Invalid format</source>
        <translation>Неправильний формат</translation>
    </message>
    <message>
        <source>Invalid sender or recipient number. Please try again or contact </source>
        <translation>Недійсний номер відправника або одержувача. Спробуйте ще раз або зверніться до </translation>
    </message>
    <message>
        <source>JPEG image codec</source>
        <translation>Кодек зображень JPEG</translation>
    </message>
    <message>
        <source>JSON for modern C++</source>
        <translation>JSON для сучасного C++</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>КБ</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Мова</translation>
    </message>
    <message>
        <source>Last page not available</source>
        <translation>Остання сторінка недоступна</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Пізніше</translation>
    </message>
    <message>
        <source>Lead</source>
        <translation>Лід</translation>
    </message>
    <message>
        <source>Learn more</source>
        <translation>Докладніше</translation>
    </message>
    <message>
        <source>Leave feedback</source>
        <translation>Залишити відгук</translation>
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
        <source>Licenses</source>
        <translation>Ліцензії</translation>
    </message>
    <message>
        <source>Link copied to clipboard</source>
        <translation>Посилання скопійовано в буфер обміну</translation>
    </message>
    <message>
        <source>Log file: </source>
        <translation>Файл журналу: </translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Увійти</translation>
    </message>
    <message>
        <source>Login and password are required</source>
        <translation>Потрібно вказати логін і пароль</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Вийти</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>МБ</translation>
    </message>
    <message>
        <source>Maximum SMS message length reached.</source>
        <translation>Досягнуто максимальної довжини SMS.</translation>
    </message>
    <message>
        <source>Maximum number of calls per period</source>
        <translation>Найбільша кількість дзвінків за період</translation>
    </message>
    <message>
        <source>Media settings</source>
        <translation>Налаштування медіа</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Канал</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Повідомлення</translation>
    </message>
    <message>
        <source>Messenger File limits</source>
        <translation>Обмеження файлів {title}</translation>
    </message>
    <message>
        <source>Messengers</source>
        <translation>Месенджери</translation>
    </message>
    <message>
        <source>Missed calls</source>
        <translation>Пропущені</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Вимкнути мікрофон</translation>
    </message>
    <message>
        <source>My calls</source>
        <translation>Мої дзвінки</translation>
    </message>
    <message>
        <source>NO ANSWER</source>
        <translation>Без відповіді</translation>
    </message>
    <message>
        <source>New 
call</source>
        <translation>Новий 
дзвінок</translation>
    </message>
    <message>
        <source>New call</source>
        <translation>Новий дзвінок</translation>
    </message>
    <message>
        <source>New requests</source>
        <translation>Нові запити</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Доступна нова версія</translation>
    </message>
    <message>
        <source>Newer version is available</source>
        <translation>Доступна новіша версія</translation>
    </message>
    <message>
        <source>Next call</source>
        <translation>Наступний дзвінок</translation>
    </message>
    <message>
        <source>Next call in: </source>
        <translation>Наступний дзвінок через: </translation>
    </message>
    <message>
        <source>No</source>
        <translation>Ні</translation>
    </message>
    <message>
        <source>No Recents</source>
        <translation>Немає нещодавніх</translation>
    </message>
    <message>
        <source>No SIP login to authorise</source>
        <translation>Немає SIP-логіна для авторизації</translation>
    </message>
    <message>
        <source>No cached files</source>
        <translation>Немає кешованих файлів</translation>
    </message>
    <message>
        <source>No data found for selected period</source>
        <translation>За обраний період даних не знайдено</translation>
    </message>
    <message>
        <source>No department</source>
        <translation>Без відділу</translation>
    </message>
    <message>
        <source>No internet connection</source>
        <translation>Немає з'єднання з інтернетом</translation>
    </message>
    <message>
        <source>No sip accounts</source>
        <translation>Немає SIP-акаунтів</translation>
    </message>
    <message>
        <source>No vantix info</source>
        <translation>Немає даних Vantix</translation>
    </message>
    <message>
        <source>Not found request error occurred</source>
        <translation>Помилка запиту: не знайдено</translation>
    </message>
    <message>
        <source>Not implement</source>
        <translation>Не реалізовано</translation>
    </message>
    <message>
        <source>Nothing found</source>
        <translation>Нічого не знайдено</translation>
    </message>
    <message>
        <source>Notifications and sounds</source>
        <translation>Сповіщення та звуки</translation>
    </message>
    <message>
        <source>Notifications settings</source>
        <translation>Налаштування сповіщень</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Зараз</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Номер скопійовано в буфер обміну</translation>
    </message>
    <message>
        <source>On hold</source>
        <translation>На утриманні</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>В мережі</translation>
    </message>
    <message>
        <source>Oops! Something went wrong while saving the settings</source>
        <translation>Ой! Під час збереження налаштувань сталася помилка</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Відкрити</translation>
    </message>
    <message>
        <source>Other files</source>
        <translation>Інші файли</translation>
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
        <source>Pause</source>
        <translation>Утримати</translation>
    </message>
    <message>
        <source>Pause power dialer</source>
        <translation>Призупинити автообдзвін</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>Фото</translation>
    </message>
    <message>
        <source>Pick up call</source>
        <translation>Прийняти дзвінок</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Продовжити</translation>
    </message>
    <message>
        <source>Please fill phone number</source>
        <translation>Введіть номер телефону</translation>
    </message>
    <message>
        <source>Please provide correct account</source>
        <translation>Вкажіть правильний акаунт</translation>
    </message>
    <message>
        <source>Please select an output file:</source>
        <translation>Виберіть файл для збереження:</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>Польська</translation>
    </message>
    <message>
        <source>Power Dialer - paused</source>
        <translation>Power Dialer - призупинено</translation>
    </message>
    <message>
        <source>Power Dialer - waiting...</source>
        <translation>Power Dialer - очікування...</translation>
    </message>
    <message>
        <source>Power Dialer settings</source>
        <translation>Налаштування Power Dialer</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Політику конфіденційності</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Обробка</translation>
    </message>
    <message>
        <source>Provide custom STUN server like </source>
        <translation>Вкажіть власний STUN-сервер, наприклад </translation>
    </message>
    <message>
        <source>Provide custom registration server</source>
        <translation>Вкажіть власний сервер реєстрації</translation>
    </message>
    <message>
        <source>Qt 6 SVG rendering</source>
        <translation>Відображення SVG у Qt 6</translation>
    </message>
    <message>
        <source>Qt 6 WebSocket client</source>
        <translation>Клієнт WebSocket Qt 6</translation>
    </message>
    <message>
        <source>Qt 6 audio playback</source>
        <translation>Відтворення звуку Qt 6</translation>
    </message>
    <message>
        <source>Qt 6 base: core, GUI, network, D-Bus</source>
        <translation>Основа Qt 6: ядро, графічний інтерфейс, мережа, D-Bus</translation>
    </message>
    <message>
        <source>Qt 6 declarative: QML, Quick, Quick Controls</source>
        <translation>Декларативна частина Qt 6: QML, Quick, Quick Controls</translation>
    </message>
    <message>
        <source>Referrer</source>
        <translation>Звідки перехід</translation>
    </message>
    <message>
        <source>Registration server is too long</source>
        <translation>Адреса сервера реєстрації задовга</translation>
    </message>
    <message>
        <source>Registration server is too short</source>
        <translation>Адреса сервера реєстрації закоротка</translation>
    </message>
    <message>
        <source>Registration server is wrong format</source>
        <translation>Неправильний формат сервера реєстрації</translation>
    </message>
    <message>
        <source>Reject incoming calls while active Power Dialer</source>
        <translation>Відхиляти вхідні дзвінки, поки працює Power Dialer</translation>
    </message>
    <message>
        <source>Reject incoming calls while active conversation</source>
        <translation>Відхиляти вхідні дзвінки під час розмови</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Перезавантажити</translation>
    </message>
    <message>
        <source>Remove contact</source>
        <translation>Видалити контакт</translation>
    </message>
    <message>
        <source>Request Cancelled</source>
        <translation>Запит скасовано</translation>
    </message>
    <message>
        <source>Request contact details</source>
        <translation>Запитати контактні дані</translation>
    </message>
    <message>
        <source>Request phone number</source>
        <translation>Запросити номер телефону</translation>
    </message>
    <message>
        <source>Response templates</source>
        <translation>Шаблони відповідей</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Повторити</translation>
    </message>
    <message>
        <source>Ringtone file</source>
        <translation>Файл мелодії дзвінка</translation>
    </message>
    <message>
        <source>Ringtone volume</source>
        <translation>Гучність мелодії дзвінка</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Російська</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>SIP account name / Email</source>
        <translation>Ім'я SIP-акаунта / Email</translation>
    </message>
    <message>
        <source>STUN server</source>
        <translation>STUN-сервер</translation>
    </message>
    <message>
        <source>STUN server is too long</source>
        <translation>Адреса STUN-сервера задовга</translation>
    </message>
    <message>
        <source>STUN server is too short</source>
        <translation>Адреса STUN-сервера закоротка</translation>
    </message>
    <message>
        <source>STUN server is wrong format</source>
        <translation>Неправильний формат STUN-сервера</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Зберегти</translation>
    </message>
    <message>
        <source>Save contact</source>
        <translation>Зберегти контакт</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Пошук</translation>
    </message>
    <message>
        <source>Secret storage through the Secret Service</source>
        <translation>Зберігання секретів через Secret Service</translation>
    </message>
    <message>
        <source>Section "Summary"</source>
        <translation>Розділ «Підсумок»</translation>
    </message>
    <message>
        <source>Secure RTP for call media</source>
        <translation>Захищений RTP для медіа дзвінків</translation>
    </message>
    <message>
        <source>Select SIP account:</source>
        <translation>Оберіть SIP-акаунт:</translation>
    </message>
    <message>
        <source>Select action</source>
        <translation>Виберіть дію</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Виділити все</translation>
    </message>
    <message>
        <source>Select contact</source>
        <translation>Виберіть контакт</translation>
    </message>
    <message>
        <source>Select files</source>
        <translation>Виберіть до {limit} файлів (зображення до {imageSize}, інші файли до {fileSize})</translation>
    </message>
    <message>
        <source>Select files viber</source>
        <translation>Виберіть до {limit} файлів (зображення до {imageSize}, відео до {videoSize}, інші файли до {fileSize})</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Вибрано</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Надіслати</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>Надіслати SMS</translation>
    </message>
    <message>
        <source>Send SMS from number:</source>
        <translation>Надіслати SMS з номера:</translation>
    </message>
    <message>
        <source>Send client data to CRM</source>
        <translation>Надіслати дані клієнта в CRM</translation>
    </message>
    <message>
        <source>Send timeout in connection with API server</source>
        <translation>Час надсилання до сервера API вичерпано</translation>
    </message>
    <message>
        <source>Serialization library used by the WebRTC library</source>
        <translation>Бібліотека серіалізації, яку використовує бібліотека WebRTC</translation>
    </message>
    <message>
        <source>Service unavailable</source>
        <translation>Сервіс недоступний</translation>
    </message>
    <message>
        <source>Sessions per period</source>
        <translation>Сеансів за період</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>Settings saved successfully</source>
        <translation>Налаштування збережено</translation>
    </message>
    <message>
        <source>Show more</source>
        <translation>Показати більше</translation>
    </message>
    <message>
        <source>Sign in with</source>
        <translation>Увійти через</translation>
    </message>
    <message>
        <source>Some files are too large and will not be sent</source>
        <translation>Деякі файли завеликі й не будуть надіслані</translation>
    </message>
    <message>
        <source>Sound-server devices and streams</source>
        <translation>Пристрої та потоки звукового сервера</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Джерело</translation>
    </message>
    <message>
        <source>Start power dialer</source>
        <translation>Запустити автообдзвін</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Підтримка</translation>
    </message>
    <message>
        <source>Take a dialog</source>
        <translation>Взяти діалог</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Шаблони</translation>
    </message>
    <message>
        <source>Templates are quick replies for communicating with clients. They are currently not added. To activate, create them in your personal account in the Zavotel Voxline section</source>
        <translation>Шаблони — це швидкі відповіді для спілкування з клієнтами. Зараз їх не додано. Щоб увімкнути, створіть їх в особистому кабінеті в розділі Zavotel Voxline</translation>
    </message>
    <message>
        <source>Temporary data will be deleted. This will not affect your personal files or settings</source>
        <translation>Тимчасові дані буде видалено. Це не вплине на ваші особисті файли чи налаштування</translation>
    </message>
    <message>
        <source>Term</source>
        <translation>Ключове слово</translation>
    </message>
    <message>
        <source>Term in days</source>
        <translation>Термін у днях</translation>
    </message>
    <message>
        <source>Terms of Offer</source>
        <translation>Умови оферти</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>Умови використання</translation>
    </message>
    <message>
        <source>The C library</source>
        <translation>Бібліотека C</translation>
    </message>
    <message>
        <source>The C++ standard library and GCC support library</source>
        <translation>Стандартна бібліотека C++ і допоміжна бібліотека GCC</translation>
    </message>
    <message>
        <source>The GL vendor-neutral dispatch library (OpenGL, GLX)</source>
        <translation>Бібліотека диспетчеризації GL, незалежна від постачальника (OpenGL, GLX)</translation>
    </message>
    <message>
        <source>The Opus audio codec</source>
        <translation>Аудіокодек Opus</translation>
    </message>
    <message>
        <source>The SIP login does not belong to the user</source>
        <translation>Цей SIP-логін не належить користувачеві</translation>
    </message>
    <message>
        <source>The answer holds more entries than the application can show</source>
        <translation>Відповідь містить більше записів, ніж може показати застосунок</translation>
    </message>
    <message>
        <source>The application is outdated. Update it to the latest version to continue using it</source>
        <translation>Застосунок застарів. Оновіть його до останньої версії, щоб і далі ним користуватися</translation>
    </message>
    <message>
        <source>The call could not be placed: no connection to the telephony server</source>
        <translation>Не вдалося здійснити дзвінок: немає з'єднання з сервером телефонії</translation>
    </message>
    <message>
        <source>The chat is already closed</source>
        <translation>Чат уже закрито</translation>
    </message>
    <message>
        <source>The chosen file cannot be read</source>
        <translation>Вибраний файл не вдається прочитати</translation>
    </message>
    <message>
        <source>The chosen file could not be copied</source>
        <translation>Не вдалося скопіювати вибраний файл</translation>
    </message>
    <message>
        <source>The chosen file does not exist</source>
        <translation>Вибраний файл не існує</translation>
    </message>
    <message>
        <source>The contact could not be saved: %1</source>
        <translation>Не вдалося зберегти контакт: %1</translation>
    </message>
    <message>
        <source>The contact request has been successfully sent</source>
        <translation>Запит контактних даних успішно надіслано</translation>
    </message>
    <message>
        <source>The default STUN-server addresses are </source>
        <translation>Стандартні адреси STUN-серверів: </translation>
    </message>
    <message>
        <source>The dialog could not be closed</source>
        <translation>Не вдалося завершити діалог</translation>
    </message>
    <message>
        <source>The dialog could not be transferred</source>
        <translation>Не вдалося передати діалог</translation>
    </message>
    <message>
        <source>The dialog could not be transferred: the employee or the dialog was not found. Please contact </source>
        <translation>Не вдалося передати діалог: співробітника або діалог не знайдено. Зверніться до </translation>
    </message>
    <message>
        <source>The dialog was not closed. Please try again.</source>
        <translation>Діалог не закрито. Спробуйте ще раз.</translation>
    </message>
    <message>
        <source>The dialog was not transferred. Please try again.</source>
        <translation>Діалог не передано. Спробуйте ще раз.</translation>
    </message>
    <message>
        <source>The files were not sent. Please attach them again.</source>
        <translation>Файли не надіслано. Будь ласка, прикріпіть їх ще раз.</translation>
    </message>
    <message>
        <source>The limit for sending SMS messages from this number has been reached. Please contact </source>
        <translation>Досягнуто ліміту надсилання SMS з цього номера. Зверніться до </translation>
    </message>
    <message>
        <source>The list of clients is empty. Add the client to your Zavotel project or contact the administrator.</source>
        <translation>Список клієнтів порожній. Додайте клієнта до свого проєкту Zavotel або зверніться до адміністратора.</translation>
    </message>
    <message>
        <source>The number from which an attempt was made to send SMS does not support sending SMS or has been deleted from the project. Please contact </source>
        <translation>Номер, з якого намагалися надіслати SMS, не підтримує надсилання SMS або був видалений з проєкту. Зверніться до </translation>
    </message>
    <message>
        <source>The ringtone folder cannot be created</source>
        <translation>Не вдається створити теку мелодій</translation>
    </message>
    <message>
        <source>The speakers or microphone are not detected or are not working</source>
        <translation>Динаміки або мікрофон не виявлено чи вони не працюють</translation>
    </message>
    <message>
        <source>The system keyring did not answer: what you change in this run is not kept after the application closes.</source>
        <translation>Системне сховище ключів не відповіло: зміни, зроблені під час цього запуску, не збережуться після закриття застосунку.</translation>
    </message>
    <message>
        <source>The transfer did not go through; the calls stay as they were</source>
        <translation>Переведення не вдалося; дзвінки залишаються як були</translation>
    </message>
    <message>
        <source>The number does not exist</source>
        <translation>Такого номера не існує</translation>
    </message>
    <message>
        <source>There are no numbers in the project that support sending SMS. Please activate at least 1 number in your Zavotel account or contact the project administrator.</source>
        <translation>У проєкті немає номерів, що підтримують надсилання SMS. Активуйте щонайменше 1 номер в акаунті Zavotel або зверніться до адміністратора проєкту.</translation>
    </message>
    <message>
        <source>There are not enough funds on the project balance to send SMS messages. Please contact the project administrator.</source>
        <translation>На балансі проєкту недостатньо коштів для надсилання SMS. Зверніться до адміністратора проєкту.</translation>
    </message>
    <message>
        <source>There is a newer version available for downloading</source>
        <translation>Новіша версія доступна для завантаження</translation>
    </message>
    <message>
        <source>There is no dialog to transfer</source>
        <translation>Немає діалогу для передачі</translation>
    </message>
    <message>
        <source>There is no missed calls that require your attention. You’re working great.</source>
        <translation>Немає пропущених дзвінків, що потребують вашої уваги. Ви чудово працюєте.</translation>
    </message>
    <message>
        <source>This call list is empty. Make or receive first call.</source>
        <translation>Цей список дзвінків порожній. Здійсніть або прийміть перший дзвінок.</translation>
    </message>
    <message>
        <source>This chat cannot transfer dialogs</source>
        <translation>Цей чат не може передавати діалоги</translation>
    </message>
    <message>
        <source>This is not text message</source>
        <translation>Це не текстове повідомлення</translation>
    </message>
    <message>
        <source>This list of departments is empty. Add the department to your Zavotel project or contact the administrator.</source>
        <translation>Список відділів порожній. Додайте відділ до свого проєкту Zavotel або зверніться до адміністратора.</translation>
    </message>
    <message>
        <source>This list of employees is empty. Add the employee to your Zavotel project or contact the administrator.</source>
        <translation>Список співробітників порожній. Додайте співробітника до свого проєкту Zavotel або зверніться до адміністратора.</translation>
    </message>
    <message>
        <source>Timeout between calls in seconds</source>
        <translation>Пауза між дзвінками, секунд</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Кому</translation>
    </message>
    <message>
        <source>To get started with Zavotel Parlen — activate at least one integration with the messenger in the Integrations section of Zavotel: </source>
        <translation>Щоб почати роботу із Zavotel Parlen — активуйте хоча б одну інтеграцію з месенджером у розділі «Інтеграції» Zavotel: </translation>
    </message>
    <message>
        <source>Too many requests</source>
        <translation>Забагато запитів</translation>
    </message>
    <message>
        <source>Top 5 pages for period</source>
        <translation>Топ-5 сторінок за період</translation>
    </message>
    <message>
        <source>Top 5 visited pages</source>
        <translation>Топ-5 відвіданих сторінок</translation>
    </message>
    <message>
        <source>Transfer</source>
        <translation>Переведення</translation>
    </message>
    <message>
        <source>Transfer call</source>
        <translation>Переадресувати дзвінок</translation>
    </message>
    <message>
        <source>Transfer dialog</source>
        <translation>Передати діалог</translation>
    </message>
    <message>
        <source>Transfer to</source>
        <translation>Переадресувати на</translation>
    </message>
    <message>
        <source>Type phone number</source>
        <translation>Введіть номер телефону</translation>
    </message>
    <message>
        <source>UNKNOWN</source>
        <translation>НЕВІДОМО</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>Українська</translation>
    </message>
    <message>
        <source>Unable to establish connection with PBX servers</source>
        <translation>Не вдається встановити з'єднання з серверами АТС</translation>
    </message>
    <message>
        <source>Unable to process the data</source>
        <translation>Не вдалося обробити дані</translation>
    </message>
    <message>
        <source>Unauthorized request error occurred</source>
        <translation>Помилка неавторизованого запиту</translation>
    </message>
    <message>
        <source>Unexpected error occurred</source>
        <translation>Сталася неочікувана помилка</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Невідомо</translation>
    </message>
    <message>
        <source>Unknown SIP login</source>
        <translation>Невідомий SIP-логін</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Невідома помилка</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Увімкнути мікрофон</translation>
    </message>
    <message>
        <source>Unsupported file format</source>
        <translation>Непідтримуваний формат файлу</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Оновити</translation>
    </message>
    <message>
        <source>Update required!</source>
        <translation>Потрібне оновлення!</translation>
    </message>
    <message>
        <source>Update your application</source>
        <translation>Оновіть застосунок</translation>
    </message>
    <message>
        <source>User registration server</source>
        <translation>Сервер реєстрації користувача</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Ім'я користувача</translation>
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
        <source>VP8 and VP9 codecs of the WebRTC library</source>
        <translation>Кодеки VP8 і VP9 бібліотеки WebRTC</translation>
    </message>
    <message>
        <source>Value is too short</source>
        <translation>Значення надто коротке</translation>
    </message>
    <message>
        <source>Vantix</source>
        <translation>Vantix</translation>
    </message>
    <message>
        <source>Vantix
info</source>
        <translation>Vantix
інфо</translation>
    </message>
    <message>
        <source>Vantix info</source>
        <translation>Vantix інфо</translation>
    </message>
    <message>
        <source>Vantix is
empty</source>
        <translation>Vantix
порожній</translation>
    </message>
    <message>
        <source>Vantix is empty</source>
        <translation>Vantix порожній</translation>
    </message>
    <message>
        <source>Vantix settings</source>
        <translation>Налаштування Vantix</translation>
    </message>
    <message>
        <source>Version copied to clipboard</source>
        <translation>Версію скопійовано в буфер обміну</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Відео</translation>
    </message>
    <message>
        <source>Visits</source>
        <translation>Відвідування</translation>
    </message>
    <message>
        <source>VoIP settings</source>
        <translation>Налаштування VoIP</translation>
    </message>
    <message>
        <source>Volume settings</source>
        <translation>Налаштування гучності</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Очікування</translation>
    </message>
    <message>
        <source>We are trying to connect, please check your connection</source>
        <translation>Намагаємося під'єднатися, перевірте з'єднання</translation>
    </message>
    <message>
        <source>WebRTC media engine: peer connections, echo cancellation, Opus</source>
        <translation>Медіарушій WebRTC: з'єднання між учасниками, придушення відлуння, Opus</translation>
    </message>
    <message>
        <source>Write a message...</source>
        <translation>Напишіть повідомлення...</translation>
    </message>
    <message>
        <source>Write message</source>
        <translation>Повідомлення</translation>
    </message>
    <message>
        <source>Wrong login or password</source>
        <translation>Неправильний логін або пароль</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Так</translation>
    </message>
    <message>
        <source>You are back to online status now</source>
        <translation>Ви знову в статусі «Онлайн»</translation>
    </message>
    <message>
        <source>You are in Do Not Disturb mode</source>
        <translation>Увімкнено режим «Не турбувати»</translation>
    </message>
    <message>
        <source>You can add up to %1 emails to the contact</source>
        <translation>До контакту можна додати до %1 адрес ел. пошти</translation>
    </message>
    <message>
        <source>You can add up to %1 messenger links to the contact</source>
        <translation>До контакту можна додати до %1 посилань на месенджери</translation>
    </message>
    <message>
        <source>You can add up to %1 numbers to the contact</source>
        <translation>До контакту можна додати до %1 номерів</translation>
    </message>
    <message>
        <source>You can request data deletion via email at</source>
        <translation>Запит на видалення даних можна надіслати на адресу</translation>
    </message>
    <message>
        <source>You have a message from </source>
        <translation>Вам надійшло повідомлення від </translation>
    </message>
    <message>
        <source>You have a new dialog in queue</source>
        <translation>У черзі новий діалог</translation>
    </message>
    <message>
        <source>You have an incoming call</source>
        <translation>У вас вхідний дзвінок</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Досягнуто максимуму активних дзвінків</translation>
    </message>
    <message>
        <source>You: </source>
        <translation>Ви: </translation>
    </message>
    <message>
        <source>Your SIP account is logged in from another device. If it wasn’t you, contact </source>
        <translation>Ваш SIP-акаунт увійшов з іншого пристрою. Якщо це були не ви, зверніться до </translation>
    </message>
    <message>
        <source>Your audio output device changed to</source>
        <translation>Ваш пристрій виведення звуку змінено на</translation>
    </message>
    <message>
        <source>Your microphone changed to</source>
        <translation>Ваш мікрофон змінено на</translation>
    </message>
    <message>
        <source>Your previous status is restored</source>
        <translation>Ваш попередній статус відновлено</translation>
    </message>
    <message>
        <source>Your user has been removed from the current project. Please contact </source>
        <translation>Вашого користувача видалено з поточного проєкту. Зверніться до </translation>
    </message>
    <message>
        <source>and</source>
        <translation>та</translation>
    </message>
    <message>
        <source>by link</source>
        <translation>за посиланням</translation>
    </message>
    <message>
        <source>calls waiting</source>
        <translation>дзвінків очікують</translation>
    </message>
    <message>
        <source>coming_soon</source>
        <translation>Незабаром</translation>
    </message>
    <message>
        <source>desktop</source>
        <translation>комп’ютер</translation>
    </message>
    <message>
        <source>empty_messengers</source>
        <translation>У вас немає відкритих діалогів</translation>
    </message>
    <message>
        <source>file</source>
        <translation>Файл</translation>
    </message>
    <message numerus="yes">
        <source>for %n days</source>
        <translation><numerusform>за %n день</numerusform><numerusform>за %n дні</numerusform><numerusform>за %n днів</numerusform></translation>
    </message>
    <message>
        <source>from</source>
        <translation>від</translation>
    </message>
    <message>
        <source>home</source>
        <translation>домашній</translation>
    </message>
    <message>
        <source>libX11 and the X extension libraries (Xcomposite, Xdamage, Xext, Xfixes, Xrandr, Xrender, Xtst)</source>
        <translation>libX11 і бібліотеки розширень X (Xcomposite, Xdamage, Xext, Xfixes, Xrandr, Xrender, Xtst)</translation>
    </message>
    <message>
        <source>min</source>
        <translation>хв</translation>
    </message>
    <message>
        <source>mobile</source>
        <translation>мобільний</translation>
    </message>
    <message>
        <source>personal</source>
        <translation>особистий</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>сек</translation>
    </message>
    <message>
        <source>support</source>
        <translation>підтримки</translation>
    </message>
    <message>
        <source>support.</source>
        <translation>підтримкою.</translation>
    </message>
    <message>
        <source>tablet</source>
        <translation>планшет</translation>
    </message>
    <message>
        <source>the default ringtone will be used</source>
        <translation>буде використано стандартну мелодію</translation>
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
        <translation>робочий</translation>
    </message>
</context>
</TS>
