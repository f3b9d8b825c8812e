/*
 * Creates or loads a P-256 certificate authority kept as PEM files in one folder, and issues
 * server certificates signed by it. The constructor takes the file lock, then either reads and
 * checks the stored pair or builds a self-signed one and saves it. Both paths leave the PEM text
 * in memory, and issue() parses that text again on each call, so it needs neither the files nor
 * the lock. The OpenSSL objects sit in unique_ptr wrappers, so an exception thrown by fail() frees
 * them.
 */
#include "local_ca.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSaveFile>

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace service {
namespace {

// One overload per OpenSSL type lets the same deleter serve all four aliases below.
struct Deleter {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
  void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter>;
using Cert = std::unique_ptr<X509, Deleter>;
using Bio = std::unique_ptr<BIO, Deleter>;
using Ext = std::unique_ptr<X509_EXTENSION, Deleter>;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("local CA: " + what); }

Key newKey() {
  Key key(EVP_EC_gen("P-256"));
  if (!key) fail("key generation failed");
  return key;
}

// With a null cipher the key is written as unencrypted PEM, so whoever stores the result has to
// restrict access to it. BIO_get_mem_data only lends a pointer into the BIO; QByteArray copies the
// bytes before the BIO is freed.
QByteArray toPem(EVP_PKEY* key) {
  Bio bio(BIO_new(BIO_s_mem()));
  if (!PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr)) fail("cannot write key");
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &data);
  return QByteArray(data, int(n));
}

QByteArray toPem(X509* cert) {
  Bio bio(BIO_new(BIO_s_mem()));
  if (!PEM_write_bio_X509(bio.get(), cert)) fail("cannot write certificate");
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &data);
  return QByteArray(data, int(n));
}

Key keyFromPem(const QByteArray& pem) {
  Bio bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
  Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
  if (!key) fail("unreadable ca.key");
  return key;
}

Cert certFromPem(const QByteArray& pem) {
  Bio bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
  Cert cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
  if (!cert) fail("unreadable ca.pem");
  return cert;
}

// The context tells OpenSSL where to take derived values from: "hash" is computed from the public
// key of cert, and "keyid" is copied from the subject key identifier of issuer. Both must
// therefore be in place before the call. X509_add_ext stores a copy, so ext is still freed here.
void addExt(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  Ext ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str()));
  if (!ext || !X509_add_ext(cert, ext.get(), -1)) fail("cannot add extension " + value);
}

// Fills in what the CA and the leaf have in common. The result has no issuer and no signature yet:
// the caller sets the issuer name, adds extensions and signs last, because the signature covers
// everything before it.
Cert newCert(EVP_PKEY* key, const std::string& commonName, long days) {
  Cert cert(X509_new());
  // The field counts from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  unsigned char serial[16];
  RAND_bytes(serial, sizeof serial);
  // Clearing the top bit keeps the serial positive and within 16 bytes when encoded: a first byte
  // of 0xff becomes 0x7f.
  serial[0] &= 0x7f;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
  BN_free(bn);
  // Starting an hour in the past lets a client whose clock runs slightly behind accept a new
  // certificate.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("Voxline local service"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  return cert;
}

void writeFile(const QString& path, const QByteArray& data, bool secret) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) fail("cannot write " + path.toStdString());
  // Permissions are narrowed before any data is written, so the key is never on disk under wider
  // ones. QSaveFile writes to a temporary file and renames it in commit(), which also fails if the
  // write did.
  if (secret) f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  f.write(data);
  if (!f.commit()) fail("cannot write " + path.toStdString());
}

// Holds an exclusive flock for the lifetime of the object. The constructor blocks until another
// holder lets go, and closing the descriptor releases the lock; the lock file itself stays.
class FileLock {
 public:
  explicit FileLock(const QString& path) {
    _fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (_fd < 0 || ::flock(_fd, LOCK_EX) != 0) fail("cannot lock " + path.toStdString());
  }
  ~FileLock() {
    if (_fd >= 0) ::close(_fd);
  }

 private:
  int _fd = -1;
};

}  // namespace

LocalCa::LocalCa(const QString& runtimeDir) : _dir(QDir(runtimeDir).absolutePath()) {
  if (!QDir().mkpath(_dir)) fail("cannot create " + _dir.toStdString());
  FileLock lock(_dir + QStringLiteral("/ca.lock"));
  QFile pem(caFile()), key(keyFile());
  // Checked only under the lock: a process that waited for another one's creation finds the
  // finished pair here and loads it.
  if (pem.exists() && key.exists()) {
    if (!pem.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) fail("cannot read the CA files");
    _caPem = pem.readAll();
    _caKeyPem = key.readAll();
    // The parsed objects are dropped; the calls only make a damaged file fail now and not at the
    // first issue().
    certFromPem(_caPem);
    keyFromPem(_caKeyPem);
    return;
  }
  // Creating a new pair here would overwrite the remaining half, so the choice is left to the
  // user.
  if (pem.exists() != key.exists()) fail("only one of ca.pem and ca.key exists in " + _dir.toStdString());

  Key caKey = newKey();
  Cert ca = newCert(caKey.get(), "Voxline local CA", 3650);
  // Issuer equal to subject makes the certificate self-signed, the root of the chain.
  X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
  addExt(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
  addExt(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  addExt(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
  if (!X509_sign(ca.get(), caKey.get(), EVP_sha256())) fail("cannot sign the CA");
  _caPem = toPem(ca.get());
  _caKeyPem = toPem(caKey.get());
  // The key first: a reader takes ca.pem as the sign that both are there.
  writeFile(keyFile(), _caKeyPem, true);
  writeFile(caFile(), _caPem, false);
  _created = true;
}

LeafCertificate LocalCa::issue(const QStringList& extraAddresses) const {
  Cert ca = certFromPem(_caPem);
  Key caKey = keyFromPem(_caKeyPem);
  Key key = newKey();
  Cert cert = newCert(key.get(), "localhost", 365);
  X509_set_issuer_name(cert.get(), X509_get_subject_name(ca.get()));

  QStringList names{QStringLiteral("DNS:localhost"), QStringLiteral("IP:127.0.0.1")};
  for (const QString& a : extraAddresses) {
    if (a.isEmpty()) continue;
    const QString entry = QHostAddress(a).isNull() ? QStringLiteral("DNS:") + a : QStringLiteral("IP:") + a;
    if (!names.contains(entry)) names << entry;
  }
  addExt(cert.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
  addExt(cert.get(), ca.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment");
  addExt(cert.get(), ca.get(), NID_ext_key_usage, "serverAuth");
  addExt(cert.get(), ca.get(), NID_subject_key_identifier, "hash");
  addExt(cert.get(), ca.get(), NID_authority_key_identifier, "keyid");
  addExt(cert.get(), ca.get(), NID_subject_alt_name, names.join(u',').toStdString());
  if (!X509_sign(cert.get(), caKey.get(), EVP_sha256())) fail("cannot sign the server certificate");
  return {toPem(cert.get()), toPem(key.get())};
}

}  // namespace service
