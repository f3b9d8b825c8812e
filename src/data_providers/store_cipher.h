#pragma once
// AES-256 in counter mode over PKCS7-padded data: the local store's cipher.
#include <QByteArray>

#include <optional>

class StoreCipher {
 public:
  static constexpr int kKeySize = 32;
  static constexpr int kIvSize = 16;

  // The key must be 32 bytes (throws otherwise).
  explicit StoreCipher(QByteArray key);

  QByteArray encrypt(const QByteArray& plain, const QByteArray& iv) const;
  // Nothing when the padding does not check out (a wrong key or damaged data).
  std::optional<QByteArray> decrypt(const QByteArray& data, const QByteArray& iv) const;

  static QByteArray randomBytes(int count);

 private:
  QByteArray crypt(const QByteArray& in, const QByteArray& iv) const;
  QByteArray _key;
};
