/*
 * Reads a Digest challenge into its fields and computes the header value that answers it. The
 * parsed challenge goes to authorize(), which picks a qop, raises the use count kept for that
 * realm and nonce, hashes credentials, method and URI, and writes the result. The counts live in
 * the authenticator, so they rise only while the same instance answers the successive requests. An
 * unsupported algorithm or qop throws before a count is touched.
 */
#include "sip/digest.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <algorithm>

namespace sip {

namespace {
// The prefix test also takes in SHA-256-SESS. Other names fall to MD5, so authorize() has to
// refuse unknown algorithms before it hashes.
QString hashHex(const QString& algorithm, const QByteArray& data) {
  const auto algo = algorithm.startsWith(QLatin1String("SHA-256"), Qt::CaseInsensitive) ? QCryptographicHash::Sha256
                                                                                          : QCryptographicHash::Md5;
  return QString::fromLatin1(QCryptographicHash::hash(data, algo).toHex());
}
}  // namespace

DigestChallenge DigestChallenge::parse(QStringView header) {
  header = header.trimmed();
  // The size is tested before header[6], the character after the six letters of the scheme, so a
  // bare "Digest" throws instead of being read past its end.
  if (!header.startsWith(u"Digest", Qt::CaseInsensitive) || header.size() < 7 || !header[6].isSpace())
    throw ParseError("not a Digest challenge");
  DigestChallenge c;
  for (const QString& item : splitHeaderList(header.mid(7))) {
    const qsizetype eq = item.indexOf(u'=');
    // eq is -1 without an equals sign and 0 with an empty name; both are refused.
    if (eq <= 0) throw ParseError("bad challenge parameter");
    const QString name = item.left(eq).trimmed().toLower();
    QString value = item.mid(eq + 1).trimmed();
    if (value.startsWith(u'"')) value = unquoteString(value);
    if (name == QLatin1String("realm")) c.realm = value;
    else if (name == QLatin1String("nonce")) c.nonce = value;
    else if (name == QLatin1String("opaque")) {
      c.opaque = value;
      c.hasOpaque = true;
    }
    else if (name == QLatin1String("algorithm")) c.algorithm = value;
    else if (name == QLatin1String("stale")) c.stale = value.compare(u"true", Qt::CaseInsensitive) == 0;
    else if (name == QLatin1String("qop")) {
      for (const QString& q : value.split(u',', Qt::SkipEmptyParts)) c.qop.append(q.trimmed().toLower());
    }
  }
  if (c.nonce.isEmpty()) throw ParseError("challenge without a nonce");
  return c;
}

QString DigestAuthenticator::authorize(const DigestChallenge& ch, const DigestCredentials& cred, const QString& method,
                                       const QString& uri, const QByteArray& body) {
  // Upper case serves the comparisons only; the answer repeats ch.algorithm in the challenge's own
  // spelling.
  const QString algo = ch.algorithm.toUpper();
  const bool sess = algo.endsWith(QLatin1String("-SESS"));
  if (algo != QLatin1String("MD5") && algo != QLatin1String("MD5-SESS") && algo != QLatin1String("SHA-256") &&
      algo != QLatin1String("SHA-256-SESS"))
    throw ParseError("unsupported digest algorithm");
  QString qop;
  // With both offered, "auth" wins and the body stays out of the hash. An empty list leaves qop
  // empty, which selects the old form below.
  if (ch.qop.contains(QLatin1String("auth"))) qop = QStringLiteral("auth");
  else if (ch.qop.contains(QLatin1String("auth-int"))) qop = QStringLiteral("auth-int");
  else if (!ch.qop.isEmpty()) throw ParseError("unsupported qop");

  auto it = std::find_if(_counts.begin(), _counts.end(),
                         [&](const NonceCount& c) { return c.realm == ch.realm && c.nonce == ch.nonce; });
  if (it == _counts.end()) {
    constexpr std::size_t kKept = 8;  // registrar, proxy and a few stale ones
    if (_counts.size() >= kKept) _counts.erase(_counts.begin());
    _counts.push_back({ch.realm, ch.nonce, 0});
    // push_back may move the storage, so the iterator is taken afresh.
    it = _counts.end() - 1;
  }
  // Raised before use: a new nonce is first answered with 00000001, and its tenth answer carries
  // 0000000a.
  const quint32 count = ++it->nc;
  const QString nc = QStringLiteral("%1").arg(count, 8, 16, QLatin1Char('0'));
  const QString cnonce = !_fixedCnonce.isEmpty()
                             ? _fixedCnonce
                             : QString::number(QRandomGenerator::system()->generate64(), 16);

  QString ha1 = hashHex(algo, (cred.user + u':' + ch.realm + u':' + cred.password).toUtf8());
  if (sess) ha1 = hashHex(algo, (ha1 + u':' + ch.nonce + u':' + cnonce).toUtf8());
  QString a2 = method + u':' + uri;
  if (qop == QLatin1String("auth-int")) a2 += u':' + hashHex(algo, body);
  const QString ha2 = hashHex(algo, a2.toUtf8());
  // With a qop the hash also covers nc, cnonce and qop exactly as written to the header below,
  // because the server rebuilds this string to check it.
  const QString response =
      qop.isEmpty() ? hashHex(algo, (ha1 + u':' + ch.nonce + u':' + ha2).toUtf8())
                    : hashHex(algo, (ha1 + u':' + ch.nonce + u':' + nc + u':' + cnonce + u':' + qop + u':' + ha2).toUtf8());

  QString out = QStringLiteral("Digest username=") + quoteString(cred.user) + QStringLiteral(", realm=") +
                quoteString(ch.realm) + QStringLiteral(", nonce=") + quoteString(ch.nonce) +
                QStringLiteral(", uri=") + quoteString(uri) + QStringLiteral(", response=\"") + response + u'"' +
                QStringLiteral(", algorithm=") + ch.algorithm;
  if (ch.hasOpaque || !ch.opaque.isEmpty()) out += QStringLiteral(", opaque=") + quoteString(ch.opaque);
  if (!qop.isEmpty()) out += QStringLiteral(", qop=") + qop + QStringLiteral(", nc=") + nc + QStringLiteral(", cnonce=\"") + cnonce + u'"';
  checkHeaderValue(out);
  return out;
}

}  // namespace sip
