/*
 * Encrypts and decrypts byte arrays with OpenSSL: encrypt() pads and then calls crypt(), decrypt()
 * calls the same crypt() and then checks and strips the padding. The caller supplies the IV and
 * must keep it with the data, since it is not part of the output.
 */
#include "data_providers/store_cipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

StoreCipher::StoreCipher(QByteArray key) : _key(std::move(key)) {
  if (_key.size() != kKeySize) throw std::invalid_argument("the store key must be 32 bytes");
}

QByteArray StoreCipher::crypt(const QByteArray& in, const QByteArray& iv) const {
  // OpenSSL takes bare pointers without lengths and reads a full 16 bytes here, so a shorter IV
  // would be read past its end.
  if (iv.size() != kIvSize) throw std::invalid_argument("the IV must be 16 bytes");
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!ctx) throw std::runtime_error("no cipher context");
  // Counter mode runs the same way in both directions; the whole 16-byte IV is the first counter block.
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ctr(), nullptr, reinterpret_cast<const unsigned char*>(_key.constData()),
                         reinterpret_cast<const unsigned char*>(iv.constData())) != 1)
    throw std::runtime_error("cipher set-up failed");
  QByteArray out(in.size(), Qt::Uninitialized);
  int len = 0;
  if (EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len,
                        reinterpret_cast<const unsigned char*>(in.constData()), int(in.size())) != 1)
    throw std::runtime_error("cipher failed");
  int tail = 0;
  if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + len, &tail) != 1)
    throw std::runtime_error("cipher failed");
  // Counter mode yields as many bytes as it is given, so the size stays in.size().
  out.resize(len + tail);
  return out;
}

QByteArray StoreCipher::encrypt(const QByteArray& plain, const QByteArray& iv) const {
  // The pad is 1 to 16 bytes: 20 bytes get 12 more, while 16 bytes get a whole block of 16, so
  // there is always a last byte that tells the length.
  const int pad = kIvSize - int(plain.size() % kIvSize);
  QByteArray padded = plain;
  padded.append(pad, char(pad));
  return crypt(padded, iv);
}

std::optional<QByteArray> StoreCipher::decrypt(const QByteArray& data, const QByteArray& iv) const {
  // encrypt() never yields an empty or uneven length. Rejecting the empty case also keeps back()
  // below valid.
  if (data.isEmpty() || data.size() % kIvSize != 0) return std::nullopt;
  QByteArray plain = crypt(data, iv);
  const int pad = static_cast<unsigned char>(plain.back());
  if (pad < 1 || pad > kIvSize) return std::nullopt;
  for (int i = plain.size() - pad; i < plain.size(); ++i)
    if (static_cast<unsigned char>(plain[i]) != pad) return std::nullopt;
  plain.chop(pad);
  return plain;
}

QByteArray StoreCipher::randomBytes(int count) {
  QByteArray out(count, Qt::Uninitialized);
  // Throwing here keeps the uninitialised buffer from being handed out as random bytes.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), count) != 1) throw std::runtime_error("no secure random bytes");
  return out;
}
