#include "chat_format.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include "data_providers/media/media_data_provider.h"
#include "i18n/i18n.h"
#include "services/safe_link.h"

namespace zori {

bool shouldShowDateSeparator(const QDateTime* older, const QDateTime& newer, SeparatorFrequency frequency) {
  // A neighbour without a readable time does not count: the first dated message gets the separator.
  if (!older || !older->isValid()) return newer.isValid();
  if (!newer.isValid()) return false;
  const QDateTime a = older->toLocalTime();
  const QDateTime b = newer.toLocalTime();
  if (frequency == SeparatorFrequency::hours) {
    if (a.date() != b.date() || a.time().hour() != b.time().hour()) return true;
    return std::abs(a.secsTo(b)) >= 3600;  // the hour a clock change repeats
  }
  return a.date() != b.date();
}

static int weekOfYear(const QDate& d) { return (d.dayOfYear() - d.dayOfWeek() + 10) / 7; }

QString dateSeparatorText(const QDateTime& time, const QDateTime& now) {
  if (!time.isValid()) return {};
  const QDateTime t = time.toLocalTime();
  const QDateTime n = now.toLocalTime();
  const QLocale locale = i18n::locale();
  QString pattern;
  if (t.date().year() != n.date().year())
    pattern = QStringLiteral("dd MMM yyyy, HH:mm");
  else if (t.date().month() != n.date().month() || weekOfYear(t.date()) != weekOfYear(n.date()))
    pattern = QStringLiteral("dd MMM HH:mm");
  else if (t.date().day() == n.date().day())
    pattern = QStringLiteral("HH:mm");
  else
    pattern = QStringLiteral("ddd HH:mm");
  return locale.toString(t, pattern);
}

namespace {

const char* const kTopLevel =
    "com|net|org|edu|gov|mil|aero|asia|biz|cat|coop|info|int|jobs|xyz|online|site|tech|store|mobi|museum|name|post|"
    "pro|tel|travel|dev|app|blog|design|digital|cloud|media|chat|finance|world|group|today|news|team|center|zone|"
    "company|xxx|ac|ad|ae|af|ag|ai|al|am|an|ao|aq|ar|as|at|au|aw|ax|az|ba|bb|bd|be|bf|bg|bh|bi|bj|bm|bn|bo|br|bs|bt|"
    "bv|bw|by|bz|ca|cc|cd|cf|cg|ch|ci|ck|cl|cm|cn|co|cr|cs|cu|cv|cx|cy|cz|dd|de|dj|dk|dm|do|dz|ec|ee|eg|eh|er|es|et|"
    "eu|fi|fj|fk|fm|fo|fr|ga|gb|gd|ge|gf|gg|gh|gi|gl|gm|gn|gp|gq|gr|gs|gt|gu|gw|gy|hk|hm|hn|hr|ht|hu|id|ie|il|im|in|"
    "io|iq|ir|is|it|je|jm|jo|jp|ke|kg|kh|ki|km|kn|kp|kr|kw|ky|kz|la|lb|lc|li|lk|lr|ls|lt|lu|lv|ly|ma|mc|md|me|mg|mh|"
    "mk|ml|mm|mn|mo|mp|mq|mr|ms|mt|mu|mv|mw|mx|my|mz|na|nc|ne|nf|ng|ni|nl|no|np|nr|nu|nz|om|pa|pe|pf|pg|ph|pk|pl|pm|"
    "pn|pr|ps|pt|pw|py|qa|re|ro|rs|ru|rw|sa|sb|sc|sd|se|sg|sh|si|sj|ja|sk|sl|sm|sn|so|sr|ss|st|su|sv|sx|sy|sz|tc|td|"
    "tf|tg|th|tj|tk|tl|tm|tn|to|tp|tr|tt|tv|tw|tz|ua|ug|uk|us|uy|uz|va|vc|ve|vg|vi|vn|vu|wf|ws|ye|yt|yu|za|zm|zw";

struct Patterns {
  QString email = QStringLiteral(R"(\b[\w\.-]+@[\w\.-]+\.\w{2,4}\b)");
  QString phone = QStringLiteral(R"((\+?( |-|\.)?\d{1,2}( |-|\.)?)?(\(?\d{3}\)?|\d{3})( |-|\.)?(\d{3}( |-|\.)?\d{4}))");
  // An address written with its scheme is taken whole (user, port and any
  // host); one without needs a listed top-level name, and may have a port.
  // Either ends before trailing punctuation (",", ")", "!", ";" belong to the
  // sentence); brackets that pair up inside the address stay in it.
  QString tail = QStringLiteral(R"((?:[^\s<>"'()]|\([^\s<>"'()]*\))*(?:[^\s<>"'().,;:!?]|\([^\s<>"'()]*\)))");
  QString url = QStringLiteral(R"((?:\bhttps?://%2)|(?:\b(?:www\.)?(?:[\w-]+\.)+(?:%1)\b(?::\d{1,5}\b)?(?:[/?](?:%2)?)?))")
                    .arg(QString::fromLatin1(kTopLevel), tail);
  QRegularExpression::PatternOptions opts =
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;
  QRegularExpression emailRe{email, opts}, urlRe{url, opts}, phoneRe{phone, opts};
  QRegularExpression combined{QStringLiteral("(") + email + u'|' + url + u'|' + phone + u')', opts};
  QRegularExpression scheme{QStringLiteral("^https?://"), QRegularExpression::CaseInsensitiveOption};
};
const Patterns& patterns() {
  static const Patterns p;
  return p;
}

}  // namespace

QString linkAddress(ParsedType type, const QString& match) {
  // Only the matched piece goes into the address, percent-encoded, so a
  // message cannot add a scheme, a quote or markup of its own.
  static const QByteArray keep = QByteArrayLiteral(":/?#[]@!$&'()*+,;=%-._~");
  switch (type) {
    case ParsedType::EMAIL: {
      // A host of any script opens in its ASCII form; an address the mail
      // opener cannot take (a local part outside ASCII) is no link.
      const qsizetype at = match.lastIndexOf(u'@');
      const QByteArray host = QUrl::toAce(match.mid(at + 1));
      const QString address = match.left(at) + u'@' + QString::fromLatin1(host);
      if (at <= 0 || host.isEmpty() || !safe_link::isMailAddress(address)) return {};
      return QStringLiteral("mailto:") + address;
    }
    case ParsedType::PHONE:
      return QStringLiteral("tel:") + QString::fromLatin1(QUrl::toPercentEncoding(match, keep));
    case ParsedType::URL: {
      const bool hasScheme = patterns().scheme.match(match).hasMatch();
      // The whole address as written: its host in ASCII form (IDN), the rest
      // percent-encoded where it must be, "&" and "=" of a query kept.
      const QUrl url(hasScheme ? match : QStringLiteral("http://") + match, QUrl::TolerantMode);
      if (!url.isValid() || url.host().isEmpty()) return {};
      return QString::fromLatin1(url.toEncoded());
    }
  }
  return {};
}

QList<int> textPieceEnds(const QString& text, int pieceLength) {
  QList<int> ends;
  const int size = int(text.size());
  const int slack = pieceLength / 5;  // how far back a blank is looked for
  int at = 0;
  while (size - at > pieceLength) {
    int end = at + pieceLength;
    int blank = end;
    while (blank > end - slack && !text[blank - 1].isSpace()) --blank;
    if (blank > end - slack) end = blank;
    else if (text[end - 1].isHighSurrogate()) --end;
    ends.append(end);
    at = end;
  }
  ends.append(size);
  return ends;
}

QString withoutBidiControls(const QString& name) {
  QString out;
  out.reserve(name.size());
  for (const QChar c : name)
    if (!media_paths::isBidiControl(c)) out += c;
  return out;
}

QList<LinkPiece> parseLinks(const QString& text) {
  const Patterns& p = patterns();
  QList<LinkPiece> out;
  qsizetype at = 0;
  auto it = p.combined.globalMatch(text);
  while (it.hasNext()) {
    const auto m = it.next();
    if (m.capturedLength() == 0) continue;
    if (m.capturedStart() > at) out.append({text.mid(at, m.capturedStart() - at), std::nullopt, {}});
    const QString piece = m.captured();
    LinkPiece lp{piece, std::nullopt, {}};
    const std::pair<const QRegularExpression*, ParsedType> order[] = {
        {&p.emailRe, ParsedType::EMAIL}, {&p.urlRe, ParsedType::URL}, {&p.phoneRe, ParsedType::PHONE}};
    // An address written with its scheme is a web address, whatever it holds ("http://user@host").
    std::optional<ParsedType> decided;
    if (p.scheme.match(piece).hasMatch()) decided = ParsedType::URL;
    for (const auto& [re, type] : order)
      if (!decided && re->match(piece).hasMatch()) decided = type;
    if (decided) {
      lp.address = linkAddress(*decided, piece);
      if (!lp.address.isEmpty()) lp.type = decided;
    }
    out.append(lp);
    at = m.capturedEnd();
  }
  if (at < text.size()) out.append({text.mid(at), std::nullopt, {}});
  return out;
}

static QString escapeText(const QString& s) {
  QString e = s.toHtmlEscaped();
  e.replace(u'\n', QStringLiteral("<br>"));
  return e;
}

QString linkedRichText(const QString& text, const QColor& linkColor) {
  QString out;
  for (const LinkPiece& p : parseLinks(text)) {
    if (!p.type) {
      out += escapeText(p.text);
      continue;
    }
    out += QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
               .arg(p.address.toHtmlEscaped(), linkColor.name(QColor::HexRgb), escapeText(p.text));
  }
  return out;
}

static int fileIcon(const ChatMedia& m) {
  switch (m.type) {
    case MediaType::image:
      return 59397;
    case MediaType::audio:
      return 59393;
    case MediaType::video:
      return 59399;
    default:
      break;
  }
  const MimeRecord mime = m.mimeType.value_or(MimeRecord{MediaType::file, QStringLiteral("jpg")});
  switch (mime.kind) {
    case MediaType::audio:
      return 59393;
    case MediaType::image:
      return 59397;
    case MediaType::video:
      return 59399;
    default:
      return 59409;
  }
}

QVariantMap mediaTile(const ChatMedia& m) {
  QVariantMap t;
  t[QStringLiteral("fileName")] = withoutBidiControls(m.fileName);
  t[QStringLiteral("sizeText")] = m.sizeText ? QVariant(*m.sizeText) : QVariant();
  t[QStringLiteral("statusText")] = m.statusText ? QVariant(*m.statusText) : QVariant();
  t[QStringLiteral("dimmed")] = m.isUploading;  // sent or downloaded just now
  t[QStringLiteral("uploading")] = m.isUploading;
  t[QStringLiteral("progress")] = m.progress ? *m.progress : -1.0;
  t[QStringLiteral("ring")] = false;
  auto fileLook = [&] {
    t[QStringLiteral("kind")] = QStringLiteral("file");
    if (m.isUploading) {
      t[QStringLiteral("icon")] = 59402;
      t[QStringLiteral("iconColor")] = QColor(0xFF8CDE90);
      t[QStringLiteral("iconBackground")] = QColor(0, 0, 0, 128);
      t[QStringLiteral("ring")] = true;
    } else if (m.needDownload.value_or(false)) {
      t[QStringLiteral("icon")] = 59394;
      t[QStringLiteral("iconColor")] = QColor(Qt::white);
      t[QStringLiteral("iconBackground")] = QColor(0, 0, 0, 128);
    } else {
      t[QStringLiteral("icon")] = fileIcon(m);
      t[QStringLiteral("iconColor")] = QColor(Qt::black);
      t[QStringLiteral("iconBackground")] = QColor(Qt::white);
    }
    // The status line shows only with both texts.
    if (!m.sizeText || !m.statusText) {
      t[QStringLiteral("sizeText")] = QVariant();
      t[QStringLiteral("statusText")] = QVariant();
    }
  };
  if (m.error) {
    t[QStringLiteral("kind")] = QStringLiteral("error");
    t[QStringLiteral("icon")] = 59404;
    t[QStringLiteral("iconColor")] = QColor(Qt::red);
    t[QStringLiteral("iconBackground")] = QColor(0, 0, 0, 128);
    t[QStringLiteral("sizeText")] = QStringLiteral("...");
    t[QStringLiteral("statusText")] = m.statusText.value_or(VX_TR("Error"));
    return t;
  }
  if (m.isProcessing.value_or(false)) {
    t[QStringLiteral("kind")] = QStringLiteral("processing");
    t[QStringLiteral("icon")] = 59403;
    t[QStringLiteral("iconColor")] = QColor(Qt::white);
    t[QStringLiteral("iconBackground")] = QColor(0, 0, 0, 128);
    t[QStringLiteral("ring")] = true;
    t[QStringLiteral("progress")] = -1.0;
    t[QStringLiteral("sizeText")] = m.sizeText.value_or(QStringLiteral("..."));
    t[QStringLiteral("statusText")] = m.statusText.value_or(VX_TR("Processing") + QStringLiteral("..."));
    return t;
  }
  if (m.type != MediaType::image) {
    fileLook();
    return t;
  }
  if (!m.url) {
    t[QStringLiteral("kind")] = QStringLiteral("placeholder");
    return t;
  }
  const QString url = *m.url;
  const bool web = url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                   url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
  // What the message wrote, for a GIF address shown as its link.
  const QString written = m.customProperties ? m.customProperties->value(QStringLiteral("text")).toString() : QString();
  QString source;
  if (web) {
    source = url;
  } else if (url.startsWith(QLatin1String("assets/"))) {
    source = QStringLiteral("qrc:/") + url;
  } else if (QDir::isAbsolutePath(url) && !url.startsWith(QLatin1String("//"))) {
    source = QUrl::fromLocalFile(url).toString();
  } else {
    // Never a local path named by a message: an address without a scheme shows as what it is.
    t[QStringLiteral("kind")] = QStringLiteral("link");
    t[QStringLiteral("fetchLink")] = written.isEmpty() ? url : written;
    return t;
  }
  t[QStringLiteral("source")] = source;
  if (m.isLottie.value_or(false)) {
    t[QStringLiteral("kind")] = QStringLiteral("lottie");
    return t;
  }
  if (m.mimeType && m.mimeType->kind == MediaType::video && m.mimeType->subtype == QLatin1String("webm")) {
    fileLook();
    return t;
  }
  if (!m.isRenderImage()) {
    fileLook();
    return t;
  }
  if (web) {
    // Shown as a link when the picture cannot be fetched.
    t[QStringLiteral("fetchLink")] = written.isEmpty() ? url : written;
    if (!isFetchableGifAddress(url)) {
      t[QStringLiteral("kind")] = QStringLiteral("link");
      return t;
    }
  }
  t[QStringLiteral("kind")] = QStringLiteral("image");
  return t;
}

bool isFetchableGifAddress(const QString& address) {
  const QUrl u(address, QUrl::StrictMode);
  if (!u.isValid()) return false;
  const QString scheme = u.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
  QString host = u.host().toLower();
  while (host.endsWith(u'.')) host.chop(1);
  if (host.isEmpty() || host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")) ||
      host == QLatin1String("localhost.localdomain") || host == QLatin1String("ip6-localhost") ||
      host == QLatin1String("ip6-loopback"))
    return false;
  if (!u.userInfo().isEmpty()) return false;  // "http://trusted@evil" tricks
  return true;
}

bool isPublicAddress(const QHostAddress& given) {
  if (given.isNull()) return false;
  QHostAddress a = given;
  bool v4 = false;
  const quint32 mapped = a.toIPv4Address(&v4);  // also ::ffff:a.b.c.d
  if (v4) a = QHostAddress(mapped);
  if (a.protocol() == QAbstractSocket::IPv4Protocol) {
    const quint32 ip = a.toIPv4Address();
    auto in = [ip](quint32 net, int bits) { return (ip >> (32 - bits)) == (net >> (32 - bits)); };
    return !(in(0x7F000000, 8) || in(0x00000000, 8) || in(0x0A000000, 8) || in(0xAC100000, 12) ||
             in(0xC0A80000, 16) || in(0xA9FE0000, 16) || in(0x64400000, 10));
  }
  if (a.protocol() != QAbstractSocket::IPv6Protocol) return false;
  const Q_IPV6ADDR b = a.toIPv6Address();
  bool zero = true;
  for (int i = 0; i < 15; ++i) zero = zero && b[i] == 0;
  if (zero && (b[15] == 0 || b[15] == 1)) return false;  // :: and ::1
  if ((b[0] & 0xFE) == 0xFC) return false;                // fc00::/7
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) return false;  // fe80::/10
  return true;
}

namespace {
// The link patterns are compiled (and JIT-compiled at their first match) on a
// worker as the application starts: done where the first message was shown,
// it held the UI thread for about ten milliseconds.
void compilePatternsEarly() {
  (void)QtConcurrent::run([] { (void)parseLinks(QStringLiteral("a@mail.com https://shop.com/a?b=1 www.shop.com 050 123 4567")); });
}
Q_COREAPP_STARTUP_FUNCTION(compilePatternsEarly)
}  // namespace

}  // namespace zori
