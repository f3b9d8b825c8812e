/*
 * Does the chat panel's work that QML cannot do itself: marks up text, picks fonts, opens links
 * and files, and turns picture and sticker addresses into sources a view can load. Links and files
 * take the same path: the input is checked, then handed on, and the outcome goes out both as the
 * return value and through the opened signal, refusals included. Network pictures are only renamed
 * here, so that the engine asks the image provider for them. Stickers are unpacked to a file
 * beside the original, which later calls reuse. The dry-run flag is the one state that calls
 * share.
 */
#include "chat_tools.h"

#include <QColor>
#include <QDesktopServices>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSet>
#include <QSaveFile>

#include <algorithm>

#include <zlib.h>

#include "app/app_deep_linking.h"
#include "chat_format.h"
#include "chat_image_cache.h"
#include "services/dial_number.h"
#include "services/safe_link.h"

namespace {
// One flag for the whole process, not per instance. While set, web and mail links and files count
// as opened without reaching the desktop; a "tel:" link does not consult it.
bool g_dryRun = false;
}

ChatTools* ChatTools::create(QQmlEngine* qml, QJSEngine*) {
  // The engine owns the provider once it is added. The check keeps a second call on the same
  // engine from replacing one already in use.
  if (qml && !qml->imageProvider(ChatImageCache::kProviderId))
    qml->addImageProvider(ChatImageCache::kProviderId, new ChatImageProvider());
  return new ChatTools();
}

void ChatTools::setDryRun(bool dryRun) { g_dryRun = dryRun; }

// Without pre-wrap, rich text would fold runs of blanks and line breaks into one space.
QString ChatTools::linkedText(const QString& text, const QColor& linkColor) const {
  return QStringLiteral("<span style=\"white-space:pre-wrap\">") + zori::linkedRichText(text, linkColor) +
         QStringLiteral("</span>");
}

bool ChatTools::hasLinks(const QString& text) const {
  const QList<zori::LinkPiece> pieces = zori::parseLinks(text);
  return std::any_of(pieces.cbegin(), pieces.cend(), [](const zori::LinkPiece& p) { return p.type.has_value(); });
}

QString ChatTools::drawnText(const QString& text) const {
  QString out = text;
  // The directional embedding and override characters could show text in another order than it is
  // stored. Each is swapped for one zero-width space, so the length and every position in the text
  // stay the same.
  for (QChar& c : out)
    if (c.unicode() >= 0x202A && c.unicode() <= 0x202E) c = QChar(0x200B);
  return out;
}

void ChatTools::copyText(const QString& text) const {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

QFont ChatTools::textFont(int pixelSize) const {
  // The interface's text family first, so letters, digits and blanks keep it;
  // the colour emoji font only for what that family lacks. The default
  // "Sans Serif" cannot stand first: it is no family of its own, and the
  // font behind it draws many emoji in black and white.
  QFont font;
  font.setFamilies({QStringLiteral("Roboto"), QStringLiteral("Noto Color Emoji")});
  font.setPixelSize(pixelSize);
  return font;
}

QList<int> ChatTools::pieceEnds(const QString& text) const { return zori::textPieceEnds(text); }

bool ChatTools::openLink(const QString& address) {
  // A phone number is dialled by this client, in the one form every screen
  // dials: handed to the telephony as a "tel:" link of its own.
  if (address.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) {
    const QString number = dialNumber(QUrl::fromPercentEncoding(address.mid(4).toUtf8()));
    const QUrl url(QStringLiteral("tel:") + number);
    static const QRegularExpression digits(QStringLiteral("^[0-9]{2,}$"));
    // Only two or more plain digits are dialled. Anything else left in the number is refused, yet
    // still reported through the signal.
    const bool ok = digits.match(number).hasMatch();
    if (ok) appDeepLinking().receiveLink(url.toString());
    emit opened(url, ok);
    return ok;
  }
  // Everything else goes through the one opener of links from data: web and mail addresses only.
  const safe_link::Link link = safe_link::classify(address);
  // The order matters: an address classified as plain text stops here, before the dry-run flag or
  // the desktop is asked.
  const bool ok = link.kind != safe_link::Kind::text && (g_dryRun || QDesktopServices::openUrl(link.url));
  emit opened(link.kind == safe_link::Kind::text ? QUrl(address) : link.url, ok);
  return ok;
}

bool ChatTools::isAllowedFileExtension(const QString& fileName) {
  static const QSet<QString> allowed = {
      "jpg", "jpeg", "png", "gif", "ico", "svg", "psd", "tiff", "webp", "heic",                           // image
      "aac", "ac3", "mp3", "oga", "ogg", "wav", "flac", "wma", "m4a", "aiff",                             // audio
      "avi", "mpg", "mpeg", "mp4", "3gp", "mov", "mkv", "m4v",                                            // video
      "pdf", "xls", "xlsx", "doc", "docx", "dot", "dotx", "ppt", "pptx", "rtf", "txt", "log", "csv", "odt",  // file
      "ods", "odp", "zip", "rar", "tar", "gz", "7z"};
  const QString name = QFileInfo(fileName).fileName().toLower();
  // Only the last extension counts: "a.tar.gz" is looked up as "gz". A name without a dot is
  // looked up whole.
  const qsizetype dot = name.lastIndexOf(u'.');
  return allowed.contains(dot < 0 ? name : name.mid(dot + 1));
}

bool ChatTools::openFile(const QString& pathOrUrl) {
  const QUrl given(pathOrUrl);
  const QString path = given.isLocalFile() ? given.toLocalFile() : pathOrUrl;
  const QFileInfo info(path);
  // A relative path would depend on the working directory, so it is refused, as are folders and
  // missing files.
  if (path.isEmpty() || !info.isAbsolute() || !info.exists() || !info.isFile()) {
    emit opened(QUrl::fromLocalFile(path), false);
    return false;
  }
  // Any other kind of file is not run: its folder is shown instead.
  const QUrl url = QUrl::fromLocalFile(isAllowedFileExtension(info.fileName()) ? info.absoluteFilePath()
                                                                                : info.absolutePath());
  const bool ok = g_dryRun || QDesktopServices::openUrl(url);
  emit opened(url, ok);
  return ok;
}

QString ChatTools::imageSource(const QString& source) const {
  if (QQmlEngine* qml = qmlEngine(this); qml && !qml->imageProvider(ChatImageCache::kProviderId))
    qml->addImageProvider(ChatImageCache::kProviderId, new ChatImageProvider());
  if (source.startsWith(QLatin1String("http://")) || source.startsWith(QLatin1String("https://")))
    return QStringLiteral("image://") + ChatImageCache::kProviderId + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(source));
  return source;
}

QByteArray ChatTools::gunzip(const QByteArray& data, qsizetype maxSize) {
  // A gzip file has at least a 10-byte header and an 8-byte trailer, and starts with these two
  // bytes.
  if (data.size() < 18 || uchar(data[0]) != 0x1f || uchar(data[1]) != 0x8b) return {};
  z_stream z{};
  // Adding 16 to the window bits makes zlib accept the gzip wrapper only.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return {};
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  z.avail_in = uInt(data.size());
  QByteArray out;
  char chunk[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    // Input that ends too early leaves inflate with no progress to make; it then returns an error,
    // which ends the loop and gives an empty result.
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.append(chunk, qsizetype(sizeof chunk - z.avail_out));
    if (out.size() > maxSize) {  // a small file that unpacks to a huge one is refused
      rc = Z_MEM_ERROR;
      break;
    }
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END ? out : QByteArray();
}

QString ChatTools::stickerSource(const QString& source) const {
  const QUrl u(source);
  const QString path = u.isLocalFile() ? u.toLocalFile() : source;
  if (path.isEmpty() || !QFileInfo(path).isAbsolute()) return {};
  const QString unpacked = path + QStringLiteral(".json");
  // The unpacked copy is reused while it is at least as new as the sticker; a sticker changed
  // later is unpacked again.
  if (QFileInfo(unpacked).exists() && QFileInfo(unpacked).lastModified() >= QFileInfo(path).lastModified())
    return QUrl::fromLocalFile(unpacked).toString();
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly) || in.size() > 2 * 1024 * 1024) return {};
  const QByteArray json = gunzip(in.readAll(), 8 * 1024 * 1024);
  if (json.isEmpty()) return {};
  // The new content replaces the old file only at commit, so a failed write leaves no half-written
  // copy for the check above to accept.
  QSaveFile out(unpacked);
  if (!out.open(QIODevice::WriteOnly) || out.write(json) != json.size() || !out.commit()) return {};
  return QUrl::fromLocalFile(unpacked).toString();
}

#include "moc_chat_tools.cpp"
