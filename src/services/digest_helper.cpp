/*
 * Derives password and media digests by hashing twice: the inner MD5 becomes hex text, which
 * SHA-256 then hashes, for passwords with the timestamp appended. The time and nonce helpers
 * supply the changing values.
 */
#include "services/digest_helper.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

QString md5Hex(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString sha256Hex(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString getSIPEncodedPassword(const QString& login, const QString& password, const QString& realm,
                              const QString& timestamp) {
  // The timestamp follows the 32 hex characters of the MD5, not its 16 raw bytes; swapping these
  // changes the digest.
  return sha256Hex(md5Hex(login + u':' + realm + u':' + password) + timestamp);
}

QString getPAEncodedPassword(const QString& password, const QString& timestamp) {
  return sha256Hex(md5Hex(password) + timestamp);
}

QString getTimestamp() {
  const qint64 ms = QDateTime::currentMSecsSinceEpoch();
  // Adding half a second before the integer division rounds: 1499 ms gives 1, 1500 ms gives 2.
  return QString::number((ms + 500) / 1000);
}

const QString& nonceAlphabet() {
  static const QString alphabet =
      QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._");
  return alphabet;
}

QString getNonce() {
  const QString& alphabet = nonceAlphabet();
  QString out;
  out.reserve(32);
  auto* rng = QRandomGenerator::system();
  // The bound is exclusive, so the index stays within 0 to 63.
  for (int i = 0; i < 32; ++i) out.append(alphabet.at(int(rng->bounded(quint32(alphabet.size())))));
  return out;
}

qint64 getCurrentDayTimestamp() {
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  // Cuts off the seconds since midnight: 90000 - 3600 = 86400.
  return now - now % 86400;
}

// The same ids give the same hash until 00:00 UTC, when the day part changes.
QString getMediaFileHash(const QString& mediaId, const QString& messageId) {
  return sha256Hex(md5Hex(mediaId + u':' + QString::number(getCurrentDayTimestamp()) + u':' + messageId));
}
