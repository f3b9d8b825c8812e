#pragma once
// Digests the sign-in and the media downloads send. Texts are hashed as
// UTF-8; every digest is lower-case hexadecimal.
#include <QString>

QString md5Hex(const QString& text);
QString sha256Hex(const QString& text);

// SHA-256 of (MD5 of login:realm:password) + timestamp.
QString getSIPEncodedPassword(const QString& login, const QString& password, const QString& realm,
                              const QString& timestamp);
// SHA-256 of (MD5 of password) + timestamp.
QString getPAEncodedPassword(const QString& password, const QString& timestamp);
// Now in Unix seconds, rounded to the nearest second.
QString getTimestamp();
// 32 characters from a 64-character alphabet, drawn from the system's secure source.
QString getNonce();
// The 64 characters a nonce is drawn from (there is no "W").
const QString& nonceAlphabet();
// SHA-256 of (MD5 of mediaId:dayTimestamp:messageId).
QString getMediaFileHash(const QString& mediaId, const QString& messageId);
// Unix seconds of 00:00 UTC of the current UTC day.
qint64 getCurrentDayTimestamp();
