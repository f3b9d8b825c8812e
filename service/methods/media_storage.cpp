// Media storage of the messenger: downloads at /storage/file/<media id>
// (checked by the "zv-media-hash" header of the day, byte ranges for
// resumes), uploads as multipart forms at the addresses getMediaUploadUrl
// issues (/storage/upload/<id>) and at the re-send address
// (/media/upload/upload/<id>), kept in the service's data folder.
//
// Control: POST /_control/media/cut {"mediaId", "afterBytes", "times"} cuts
// the next downloads of an item after that many bytes; POST
// /_control/media/throttle {"bytesPerTick"} slows downloads (0: full speed);
// GET /_control/media/log lists what was served and received.
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QTimeZone>

#include <optional>
#include <QRegularExpression>
#include <QUrl>

#include "messenger_inbox.h"
#include "registry.h"
#include "state.h"

namespace {

using service::json;

// Serves media by id and takes it in from two sides: multipart uploads and base64 files handed to
// storeFiles. Both write through writeStored to a file named after a hash of the id, and download
// reads that same file, falling back to generated bytes for an item that has nothing stored. The
// handlers share s.data: the control methods leave cuts, a throttle and an upload error there, and
// the next requests pick them up. Transfers are recorded in one log in the same place. An upload
// whose id is registered in the inbox also produces a chat message, once.
QString hex(QCryptographicHash::Algorithm a, const QByteArray& b) { return QString::fromLatin1(QCryptographicHash::hash(b, a).toHex()); }

// Seconds since the epoch at the last UTC midnight: at 15:00 UTC on 2 January 1970 it gives 86400.
// Both sides of the hash must use UTC, or they would disagree for part of the day.
qint64 dayStart() {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  return QDateTime(now.date(), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
}

// The SHA-256 is taken over the lowercase hex text of the MD5, not over its 16 raw bytes. Because
// the day start is part of the input, a hash stops matching when the UTC date changes.
QString expectedHash(const QString& mediaId, const QString& messageId) {
  const QString inner = hex(QCryptographicHash::Md5, (mediaId + u':' + QString::number(dayStart()) + u':' + messageId).toUtf8());
  return hex(QCryptographicHash::Sha256, inner.toUtf8());
}

// Hashing gives a flat name of 32 hex digits whatever characters the id has, so a slash in it
// cannot lead to another folder. Changing this rule would orphan the files already stored.
QString storedPath(service::State& s, const QString& mediaId) {
  return s.runtimeDir + QStringLiteral("/storage/") + hex(QCryptographicHash::Sha256, mediaId.toUtf8()).left(32);
}

// The stand-in content of a fixture item: `size` bytes that depend on the id.
QByteArray generated(const QString& mediaId, qint64 size) {
  // Keyed by id and reused only while the size agrees; a changed size rebuilds the bytes and
  // replaces the entry.
  static QHash<QString, QByteArray> cache;
  auto it = cache.find(mediaId);
  if (it != cache.end() && it->size() == size) return *it;
  QByteArray b(size, Qt::Uninitialized);
  const uint seed = qHash(mediaId);
  // The i >> 12 term shifts the pattern by one every 4096 bytes. Without it the content would
  // repeat every 256 bytes, and a resume joined at a wrong multiple of 256 would go unnoticed.
  for (qint64 i = 0; i < size; ++i) b[i] = char((i * 131 + seed + (i >> 12)) & 0xff);
  cache.insert(mediaId, b);
  return b;
}

// Declared ahead because upload calls it before its definition.
bool writeStored(service::State& s, const QString& mediaId, const QByteArray& content);

// Returns a reference into s.data, so push_back on the result changes the state itself. A missing
// or non-array value is first replaced by an empty list.
json& log(service::State& s) {
  json& l = s.data["storageLog"];
  if (!l.is_array()) l = json::array();
  return l;
}

service::HttpAnswer error(int status, const char* description) {
  return service::HttpAnswer::ofJson({{"error", {{"description", description}}}}, status);
}

service::HttpAnswer download(const service::Request& req, service::State& s, const QString& rest) {
  const QString mediaId = QUrl::fromPercentEncoding(rest.toUtf8());
  QString messageId;
  json* item = service::messenger::mediaById(s, mediaId, &messageId);
  // A missing file and an empty one look the same from here on: both give an empty array.
  const QByteArray stored = [&] {
    QFile f(storedPath(s, mediaId));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  // The log receives a copy of this entry, so the status and other fields have to be set before
  // push_back.
  json entry = {{"kind", "download"}, {"id", mediaId.toStdString()}, {"range", req.header("range").toStdString()}};
  if (!item && stored.isEmpty()) {
    entry["status"] = 404;
    log(s).push_back(entry);
    return error(404, "Media not found");
  }
  // The check needs the message id that mediaById fills in, so it applies when an item was found.
  // It covers resumed requests too, as it runs before the range is read.
  if (item && (req.header("zv-timestamp").isEmpty() ||
               QString::fromUtf8(req.header("zv-media-hash")) != expectedHash(mediaId, messageId))) {
    entry["status"] = 403;
    log(s).push_back(entry);
    return error(403, "Media already loaded or timed out");
  }
  // Stored bytes win over generated ones. The item pointer can be used here because the 404 exit
  // above has taken the case where both are missing.
  const QByteArray body = !stored.isEmpty() ? stored : generated(mediaId, item->value("size", qint64(0)));
  qint64 from = 0;
  // Only the open-ended form is recognised; with any other range the whole body goes out with
  // status 200. For a body of 1000 bytes, "bytes=400-" gives 600 bytes and "bytes 400-999/1000".
  static const QRegularExpression range(QStringLiteral("^bytes=(\\d+)-$"));
  const auto m = range.match(QString::fromLatin1(req.header("range")));
  if (m.hasMatch()) from = m.captured(1).toLongLong();
  if (from > body.size()) return error(416, "Range not satisfiable");
  service::HttpAnswer a;
  a.contentType = "application/octet-stream";
  a.body = body.mid(from);
  if (m.hasMatch()) {
    a.status = 206;
    a.headers.append({"Content-Range", "bytes " + QByteArray::number(from) + '-' + QByteArray::number(body.size() - 1) + '/' +
                                           QByteArray::number(body.size())});
  }
  a.bytesPerTick = s.data.value("storageThrottle", qint64(0));
  json& cuts = s.data["storageCuts"];
  const std::string key = mediaId.toStdString();
  // Each download that gets this far uses up one of the item's cuts, resumes included: with times
  // 2, two answers are cut and the third is whole.
  if (cuts.is_object() && cuts.contains(key) && cuts[key]["times"].get<int>() > 0) {
    a.cutAfter = cuts[key]["afterBytes"].get<qint64>();
    cuts[key]["times"] = cuts[key]["times"].get<int>() - 1;
    entry["cutAfter"] = a.cutAfter;
  }
  entry["status"] = a.status;
  entry["from"] = from;
  log(s).push_back(entry);
  return a;
}

struct FilePart {
  QString fileName;
  QByteArray contentType;
  QByteArray content;
};

// Finds the form field named "file" by walking from delimiter to delimiter. Gives nullopt when the
// type is not multipart, the boundary is missing, or the body ends before the part is closed.
std::optional<FilePart> filePart(const service::Request& req) {
  const QByteArray type = req.header("content-type");
  const qsizetype b = type.indexOf("boundary=");
  if (!type.startsWith("multipart/form-data") || b < 0) return std::nullopt;
  QByteArray boundary = type.mid(b + 9);
  if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
  const QByteArray delimiter = "--" + boundary;
  qsizetype at = req.body.indexOf(delimiter);
  while (at >= 0) {
    // The 2 skips the line break after the delimiter. After the closing delimiter it skips the two
    // dashes instead, and the search for a header end then normally fails and ends the loop.
    const qsizetype headStart = at + delimiter.size() + 2;
    const qsizetype headEnd = req.body.indexOf("\r\n\r\n", headStart);
    if (headEnd < 0) break;
    // The line break before a delimiter belongs to the delimiter, so searching for both together
    // keeps it out of the content.
    const qsizetype next = req.body.indexOf("\r\n" + delimiter, headEnd + 4);
    if (next < 0) break;
    const QByteArray head = req.body.mid(headStart, headEnd - headStart);
    if (head.contains("name=\"file\"")) {
      FilePart p;
      static const QRegularExpression fn(QStringLiteral("filename=\"([^\"]*)\""));
      p.fileName = fn.match(QString::fromUtf8(head)).captured(1);
      // Splitting at the line feed leaves a carriage return at the end, which trimmed() removes.
      // Lower case serves only the comparison; the value keeps its case. 13 is the length of
      // "content-type:".
      for (const QByteArray& line : head.split('\n'))
        if (line.toLower().startsWith("content-type:")) p.contentType = line.mid(13).trimmed();
      // With headEnd at 100 and next at 150, the content starts at 104 and is 46 bytes long.
      p.content = req.body.mid(headEnd + 4, next - headEnd - 4);
      return p;
    }
    // Steps over the line break so that at points to the delimiter itself, as it did after the
    // first search.
    at = next + 2;
  }
  return std::nullopt;
}

service::HttpAnswer upload(const service::Request& req, service::State& s, const QString& rest) {
  const QString mediaId = QUrl::fromPercentEncoding(rest.toUtf8());
  const std::optional<FilePart> part = filePart(req);
  if (mediaId.isEmpty() || mediaId.contains(u'/') || !part) return error(400, "Error opening file");
  json& rules = s.data["uploadRules"];
  // A description set through media/upload-error refuses uploads before anything is stored or
  // logged, and keeps doing so until the rule is replaced. The temporary string lives until the
  // return expression ends, by which time error has copied its text into the JSON.
  if (rules.is_object() && rules.contains("description")) return error(rules.value("status", 400), rules["description"].get<std::string>().c_str());
  if (!writeStored(s, mediaId, part->content)) return error(500, "Error opening file");
  log(s).push_back({{"kind", "upload"}, {"id", mediaId.toStdString()}, {"fileName", part->fileName.toStdString()},
                    {"size", part->content.size()}, {"contentType", part->contentType.toStdString()},
                    {"sha256", hex(QCryptographicHash::Sha256, part->content).toStdString()}, {"path", req.path.toStdString()}});
  // A registered upload becomes a manager's message with the item, and the processing notice follows.
  json& uploads = service::messenger::inbox(s)["uploads"];
  const std::string key = mediaId.toStdString();
  // The done mark makes the message a one-time event: sending the same id again replaces the bytes
  // and adds a log entry, but posts nothing to the dialog.
  if (uploads.is_object() && uploads.contains(key) && !uploads[key].value("done", false)) {
    uploads[key]["done"] = true;
    if (json* d = service::messenger::dialogById(s, QString::fromStdString(uploads[key]["dialogId"].get<std::string>()))) {
      const QString mime = QString::fromLatin1(part->contentType.isEmpty() ? QByteArray("application/octet-stream") : part->contentType);
      const QString kind = mime.section(u'/', 0, 0);
      // The part before the slash decides: image/png becomes "image", while application/pdf and an
      // upload without a content type become "file".
      const std::string fileType = kind == u"image" || kind == u"video" || kind == u"audio" ? kind.toStdString() : "file";
      const json item = {{"id", key}, {"file_name", QString::fromLatin1(QUrl::toPercentEncoding(part->fileName)).toStdString()},
                         {"file_type", fileType}, {"mime_type", mime.toStdString()}, {"size", part->content.size()}, {"status", 1}};
      service::messenger::pushNewMessage(s, *d, service::messenger::newMessage(s, QString(), "0", {}, json::array({item})));
      service::messenger::pushChatEvent(
          s, {{"eventid", "message_media_uploaded"}, {"id", key}, {"dialog_id", (*d)["id"]}, {"type", fileType},
              {"meta", {{"file_name", item["file_name"]}, {"size", part->content.size()}, {"mime_type", mime.toStdString()}, {"thumbnail", false}}}});
    }
  }
  return service::HttpAnswer::ofJson({{"ok", true}, {"id", key}});
}

bool writeStored(service::State& s, const QString& mediaId, const QByteArray& content) {
  // mkpath also succeeds when the folder is already there, so it can run before every write.
  QDir().mkpath(s.runtimeDir + QStringLiteral("/storage"));
  QFile f(storedPath(s, mediaId));
  // WriteOnly truncates, so a second write under the same id replaces the content. A short write
  // counts as failure.
  return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

}  // namespace

namespace service::messenger {
// Turns the given files into message items with the same fields that upload builds. Null stays
// null and an empty list stays empty. Files are handled one by one, so when a later one throws,
// the earlier ones are already stored and logged.
json storeFiles(State& s, const json& files) {
  if (files.is_null()) return nullptr;
  if (!files.is_array()) throw std::runtime_error("files must be a list");
  json items = json::array();
  for (const json& f : files) {
    if (!f.is_object() || !f.value("fileName", json()).is_string() || !f.value("base64", json()).is_string())
      throw std::runtime_error("a file is {\"fileName\", \"mimeType\", \"base64\"}");
    const QByteArray content = QByteArray::fromBase64(QByteArray::fromStdString(f["base64"].get<std::string>()));
    json& m = inbox(s);
    const int n = m["nextUpload"].get<int>();
    // The counter moves on before the write, so a number is not used again even if storing fails:
    // with nextUpload at 7 the file becomes cm-7 and the counter 8.
    m["nextUpload"] = n + 1;
    const QString mediaId = QStringLiteral("cm-%1").arg(n);
    if (!writeStored(s, mediaId, content)) throw std::runtime_error("cannot store the file");
    const QString mime = QString::fromStdString(f.value("mimeType", std::string("application/octet-stream")));
    const QString kind = mime.section(u'/', 0, 0);
    const QString name = QString::fromStdString(f["fileName"].get<std::string>());
    items.push_back({{"id", mediaId.toStdString()}, {"file_name", QString::fromLatin1(QUrl::toPercentEncoding(name)).toStdString()},
                     {"file_type", kind == u"image" || kind == u"video" || kind == u"audio" ? kind.toStdString() : "file"},
                     {"mime_type", mime.toStdString()}, {"size", content.size()}, {"status", 1}});
    log(s).push_back({{"kind", "customer"}, {"id", mediaId.toStdString()}, {"fileName", name.toStdString()}, {"size", content.size()},
                      {"sha256", hex(QCryptographicHash::Sha256, content).toStdString()}});
  }
  return items;
}
}  // namespace service::messenger

// Both upload addresses share one handler, so a re-sent file follows the same rules as a first
// upload.
VOXLINE_SERVICE_METHODS(media_storage) {
  using namespace service;
  r.rest("GET", QStringLiteral("/storage/file/"), download);
  r.rest("POST", QStringLiteral("/storage/upload/"), upload);
  r.rest("POST", QStringLiteral("/media/upload/upload/"), upload);

  r.control("POST", QStringLiteral("media/cut"), [](const Request& req, State& s) {
    const json b = req.bodyJson;
    if (!b.is_object() || !b.value("mediaId", json()).is_string() || !b.value("afterBytes", json()).is_number_integer())
      throw std::runtime_error("mediaId (text) and afterBytes (integer) are required");
    // Replaces an earlier cut of the same item, including what was left of its times; without
    // "times" one download is cut.
    s.data["storageCuts"][b["mediaId"].get<std::string>()] = {{"afterBytes", b["afterBytes"]}, {"times", b.value("times", 1)}};
    return HttpAnswer::ofJson({{"ok", true}});
  });
  r.control("POST", QStringLiteral("media/throttle"), [](const Request& req, State& s) {
    // A body that is not an object, or lacks bytesPerTick, sets 0 and so ends the throttling.
    s.data["storageThrottle"] = req.bodyJson.is_object() ? req.bodyJson.value("bytesPerTick", qint64(0)) : qint64(0);
    return HttpAnswer::ofJson({{"ok", true}});
  });
  r.control("POST", QStringLiteral("media/upload-error"), [](const Request& req, State& s) {
    // The whole object is kept, but upload acts on it only if it has a description; an empty
    // object or any non-object body therefore lifts the error.
    s.data["uploadRules"] = req.bodyJson.is_object() ? req.bodyJson : json();
    return HttpAnswer::ofJson({{"ok", true}});
  });
  r.control("GET", QStringLiteral("media/log"), [](const Request&, State& s) { return HttpAnswer::ofJson(log(s)); });
  // The bytes the storage holds for ?id= (an upload or a customer's file), as they were received.
  r.control("GET", QStringLiteral("media/stored"), [](const Request& req, State& s) {
    const QString id = req.query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
    QFile f(storedPath(s, id));
    // An empty id is tested separately because it too would hash to a valid file name.
    if (id.isEmpty() || !f.open(QIODevice::ReadOnly)) return HttpAnswer::ofJson({{"message", "nothing stored under that id"}}, 404);
    const QByteArray bytes = f.readAll();
    return HttpAnswer::ofJson({{"id", id.toStdString()}, {"size", bytes.size()},
                               {"sha256", hex(QCryptographicHash::Sha256, bytes).toStdString()}, {"base64", bytes.toBase64().toStdString()}});
  });
}
