<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>voxline</name>
    <message>
        <source>Add to
existing</source>
        <translation>Добавить к
существующему</translation>
    </message>
    <message>
        <source>An error has occurred, please try again or contact </source>
        <translation>Произошла ошибка, попробуйте ещё раз или обратитесь в </translation>
    </message>
    <message>
        <source>An error occurred while retrieving data. Please reload your data using the button below.</source>
        <translation>При получении данных произошла ошибка. Перезагрузите данные кнопкой ниже.</translation>
    </message>
    <message>
        <source>Audio devices are available again</source>
        <translation>Аудиоустройства снова доступны</translation>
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
        <source>By continuing, you accept the</source>
        <translation>Продолжая, вы принимаете</translation>
    </message>
    <message>
        <source>Close dialog</source>
        <translation>Закрыть диалог</translation>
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
        <source>Contact</source>
        <translation>Контакт</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Create new
contact</source>
        <translation>Создать
контакт</translation>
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
        <source>Dialer</source>
        <translation>Набор номера</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Закрыть</translation>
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
        <source>Edit 
contact</source>
        <translation>Изменить 
контакт</translation>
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
        <source>Failed</source>
        <translation>Не удалось</translation>
    </message>
    <message>
        <source>Failed to connect to the dialog, please try again</source>
        <translation>Не удалось подключиться к разговору, попробуйте ещё раз</translation>
    </message>
    <message>
        <source>File already loaded or timed out</source>
        <translation>Файл уже загружен или время ожидания истекло</translation>
    </message>
    <message>
        <source>File is too big</source>
        <translation>Файл слишком большой</translation>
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
        <source>Internal Server Error</source>
        <translation>Внутренняя ошибка сервера</translation>
    </message>
    <message>
        <source>Invalid SSL certificate</source>
        <translation>Недействительный SSL-сертификат</translation>
    </message>
    <message>
        <source>Invalid sender or recipient number. Please try again or contact </source>
        <translation>Неверный номер отправителя или получателя. Попробуйте ещё раз или обратитесь в </translation>
    </message>
    <message>
        <source>Lead</source>
        <translation>Лид</translation>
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
        <source>Login</source>
        <translation>Войти</translation>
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
        <source>Message</source>
        <translation>Сообщение</translation>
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
        <source>Not found request error occurred</source>
        <translation>Ошибка запроса: не найдено</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Номер скопирован в буфер обмена</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>В сети</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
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
        <source>Please provide correct account</source>
        <translation>Укажите правильный аккаунт</translation>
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
        <source>Reload</source>
        <translation>Перезагрузить</translation>
    </message>
    <message>
        <source>Request Cancelled</source>
        <translation>Запрос отменён</translation>
    </message>
    <message>
        <source>SIP account name / Email</source>
        <translation>Имя SIP-аккаунта / Email</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Поиск</translation>
    </message>
    <message>
        <source>Select SIP account:</source>
        <translation>Выберите SIP-аккаунт:</translation>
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
        <source>Send timeout in connection with API server</source>
        <translation>Истекло время отправки на сервер API</translation>
    </message>
    <message>
        <source>Service unavailable</source>
        <translation>Сервис недоступен</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Войти</translation>
    </message>
    <message>
        <source>Sign in with</source>
        <translation>Войти через</translation>
    </message>
    <message>
        <source>Terms of Offer</source>
        <translation>Условия оферты</translation>
    </message>
    <message>
        <source>The call could not be placed: no connection to the telephony server</source>
        <translation>Не удалось совершить звонок: нет соединения с сервером телефонии</translation>
    </message>
    <message>
        <source>The limit for sending SMS messages from this number has been reached. Please contact </source>
        <translation>Достигнут лимит отправки SMS с этого номера. Обратитесь в </translation>
    </message>
    <message>
        <source>The number from which an attempt was made to send SMS does not support sending SMS or has been deleted from the project. Please contact </source>
        <translation>Номер, с которого пытались отправить SMS, не поддерживает отправку SMS или был удалён из проекта. Обратитесь в </translation>
    </message>
    <message>
        <source>The transfer did not go through; the calls stay as they were</source>
        <translation>Перевод не удался; звонки остаются как были</translation>
    </message>
    <message>
        <source>There are not enough funds on the project balance to send SMS messages. Please contact the project administrator.</source>
        <translation>На балансе проекта недостаточно средств для отправки SMS. Обратитесь к администратору проекта.</translation>
    </message>
    <message>
        <source>This is not text message</source>
        <translation>Это не текстовое сообщение</translation>
    </message>
    <message>
        <source>Too many requests</source>
        <translation>Слишком много запросов</translation>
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
        <translation>Неизвестный</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
    <message>
        <source>Unsupported file format</source>
        <translation>Неподдерживаемый формат файла</translation>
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
        <source>Waiting</source>
        <translation>Ожидание</translation>
    </message>
    <message>
        <source>You can request data deletion via email at</source>
        <translation>Запрос на удаление данных можно отправить на адрес</translation>
    </message>
    <message>
        <source>You have an incoming call</source>
        <translation>У вас входящий звонок</translation>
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
        <source>coming_soon</source>
        <translation>Скоро</translation>
    </message>
    <message>
        <source>from</source>
        <translation>от</translation>
    </message>
    <message>
        <source>min</source>
        <translation>мин</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>сек</translation>
    </message>
    <message>
        <source>support.</source>
        <translation>поддержку.</translation>
    </message>
</context>
</TS>
