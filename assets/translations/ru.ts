<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>voxline</name>
    <message>
        <source>An error has occurred, please try again or contact </source>
        <translation>Произошла ошибка, попробуйте ещё раз или обратитесь в </translation>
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
        <source>Dialer</source>
        <translation>Набор номера</translation>
    </message>
    <message>
        <source>Error due to a conflict</source>
        <translation>Ошибка из-за конфликта</translation>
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
        <source>Maximum SMS message length reached.</source>
        <translation>Достигнута максимальная длина SMS.</translation>
    </message>
    <message>
        <source>No internet connection</source>
        <translation>Нет подключения к интернету</translation>
    </message>
    <message>
        <source>Not found request error occurred</source>
        <translation>Ошибка запроса: не найдено</translation>
    </message>
    <message>
        <source>Request Cancelled</source>
        <translation>Запрос отменён</translation>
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
        <source>The limit for sending SMS messages from this number has been reached. Please contact </source>
        <translation>Достигнут лимит отправки SMS с этого номера. Обратитесь в </translation>
    </message>
    <message>
        <source>The number from which an attempt was made to send SMS does not support sending SMS or has been deleted from the project. Please contact </source>
        <translation>Номер, с которого пытались отправить SMS, не поддерживает отправку SMS или был удалён из проекта. Обратитесь в </translation>
    </message>
    <message>
        <source>There are not enough funds on the project balance to send SMS messages. Please contact the project administrator.</source>
        <translation>На балансе проекта недостаточно средств для отправки SMS. Обратитесь к администратору проекта.</translation>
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
        <source>Your user has been removed from the current project. Please contact </source>
        <translation>Ваш пользователь удалён из текущего проекта. Обратитесь в </translation>
    </message>
</context>
</TS>
