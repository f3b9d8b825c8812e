/*
 * Keeps copies of picked sound files in one folder of the application data and finds or deletes
 * them later by bare name. copyIn builds the name from a random id, and pathOf and removeOwnCopy
 * act only on names that isOwnCopy accepts, so the generator and that pattern must change
 * together. No state is held: the folder is worked out on every call.
 */
#include "services/ringtone_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>

#include <stdexcept>

#include "i18n/i18n.h"

QString RingtoneFiles::folder() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (data.isEmpty()) return {};
  return data + QStringLiteral("/ringtones");
}

bool RingtoneFiles::isOwnCopy(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^ringtone-[0-9a-f]{32}(\\.[a-z0-9]{1,5})?$"));
  return pattern.match(name).hasMatch();
}

QString RingtoneFiles::pathOf(const QString& name) {
  if (!isOwnCopy(name) || folder().isEmpty()) return {};
  const QString path = folder() + u'/' + name;
  return QFileInfo(path).isFile() ? path : QString();
}

QString RingtoneFiles::copyIn(const QString& sourcePath) {
  const QFileInfo source(sourcePath);
  if (sourcePath.isEmpty() || !source.exists()) throw std::runtime_error(VX_KEY("The chosen file does not exist").toStdString());
  if (!source.isFile() || !source.isReadable()) throw std::runtime_error(VX_KEY("The chosen file cannot be read").toStdString());
  const QString dir = folder();
  // mkpath also succeeds when the folder is already there, so only a real failure throws.
  if (dir.isEmpty() || !QDir().mkpath(dir)) throw std::runtime_error(VX_KEY("The ringtone folder cannot be created").toStdString());
  static const QRegularExpression suffixPattern(QStringLiteral("^[a-z0-9]{1,5}$"));
  const QString suffix = source.suffix().toLower();
  QString name = QStringLiteral("ringtone-") + QUuid::createUuid().toString(QUuid::Id128);
  // A suffix that the pattern in isOwnCopy would refuse is left off, else the copy could not be
  // found again: "Song.MP3" ends in ".mp3", "tune.backup" gets no suffix.
  if (suffixPattern.match(suffix).hasMatch()) name += u'.' + suffix;
  const QString target = dir + u'/' + name;
  // QFile::copy writes a temporary file and renames it, so a failed copy leaves nothing half-written.
  if (!QFile::copy(source.absoluteFilePath(), target)) {
    QFile::remove(target);
    throw std::runtime_error(VX_KEY("The chosen file could not be copied").toStdString());
  }
  return name;
}

void RingtoneFiles::removeOwnCopy(const QString& name) {
  if (!isOwnCopy(name) || folder().isEmpty()) return;
  QFile::remove(folder() + u'/' + name);
}

QString RingtoneFiles::displayName(const QString& sourcePath) {
  QString name = QFileInfo(sourcePath).fileName();
  QString out;
  out.reserve(name.size());
  // Format characters go too, since one such as a right-to-left override changes how the rest of
  // the name is displayed.
  for (const QChar c : name)
    if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format) out += c;
  return out.left(255);
}
