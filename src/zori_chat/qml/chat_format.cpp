#include "chat_format.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

#include "i18n/i18n.h"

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
  QString url = QStringLiteral(R"(\b(?:https?://)?(?:www\.)?(?:[\w-]+\.)+(?:%1)\b(?:[/?][^\s<>"']*)?)")
                    .arg(QString::fromLatin1(kTopLevel));
  QRegularExpression::PatternOptions opts =
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;
  QRegularExpression emailRe{email, opts}, urlRe{url, opts}, phoneRe{phone, opts};
  QRegularExpression combined{QStringLiteral("(") + email + u'|' + url + u'|' + phone + u')', opts};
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
  const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(match, keep));
  switch (type) {
    case ParsedType::EMAIL:
      return QStringLiteral("mailto:") + encoded;
    case ParsedType::PHONE:
      return QStringLiteral("tel:") + encoded;
    case ParsedType::URL:
      if (match.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
          match.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return encoded;
      return QStringLiteral("http://") + encoded;
  }
  return {};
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
    for (const auto& [re, type] : order)
      if (re->match(piece).hasMatch()) {
        lp.type = type;
        lp.address = linkAddress(type, piece);
        break;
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
  t[QStringLiteral("fileName")] = m.fileName;
  t[QStringLiteral("sizeText")] = m.sizeText ? QVariant(*m.sizeText) : QVariant();
  t[QStringLiteral("statusText")] = m.statusText ? QVariant(*m.statusText) : QVariant();
  t[QStringLiteral("dimmed")] = m.isUploading;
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
    t[QStringLiteral("statusText")] = m.statusText.value_or(QStringLiteral("Error"));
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
    t[QStringLiteral("statusText")] = m.statusText.value_or(QStringLiteral("Processing..."));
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
  QString source;
  if (url.startsWith(QLatin1String("http")))
    source = url;
  else if (url.startsWith(QLatin1String("assets")))
    source = QStringLiteral("qrc:/") + url;
  else
    source = QUrl::fromLocalFile(url).toString();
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
  if (url.startsWith(QLatin1String("http"))) {
    t[QStringLiteral("fetchLink")] = url;  // shown as a link when the picture cannot be fetched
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

}  // namespace zori
