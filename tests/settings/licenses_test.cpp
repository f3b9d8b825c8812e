// The licences page lists what the client executable really links: every
// shared library it needs belongs to a package of the list, and every entry
// carries a licence text.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QHash>
#include <QSet>

#include "licenses.h"

namespace {

QString runCommand(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The Debian source package of each file's package, asked of dpkg once for all files.
QHash<QString, QString> sourcePackagesOf(const QStringList& files) {
  QStringList paths;
  for (const QString& f : files) {
    // Under the merged /usr a package may name either spelling of the path.
    paths << f;
    if (f.startsWith("/usr/lib/")) paths << QString(f).mid(4);
    else if (f.startsWith("/lib/")) paths << "/usr" + f;
  }
  QHash<QString, QString> ownerOf;  // path -> package
  for (const QString& line : runCommand("dpkg", QStringList{"-S"} + paths).split('\n', Qt::SkipEmptyParts)) {
    const int sep = line.lastIndexOf(": ");
    if (sep > 0) ownerOf.insert(line.mid(sep + 2).trimmed(), line.left(sep).section(':', 0, 0).trimmed());
  }
  QStringList packages = ownerOf.values();
  packages.removeDuplicates();
  QHash<QString, QString> sourceOf;  // package -> source
  for (const QString& line :
       runCommand("dpkg-query", QStringList{"-W", "-f=${Package} ${source:Package}\n"} + packages).split('\n', Qt::SkipEmptyParts))
    sourceOf.insert(line.section(' ', 0, 0), line.section(' ', 1, 1));
  QHash<QString, QString> out;
  for (const QString& f : files) {
    QString owner = ownerOf.value(f);
    if (owner.isEmpty()) owner = ownerOf.value(f.startsWith("/usr/lib/") ? f.mid(4) : "/usr" + f);
    const QString source = sourceOf.value(owner);
    out.insert(f, source.isEmpty() ? owner : source);
  }
  return out;
}

}  // namespace

TEST(Licenses, EveryLinkedLibraryIsListedWithItsLicenceText) {
  const auto entries = Licenses::entries();
  ASSERT_GE(entries.size(), 10);
  QSet<QString> listed;
  for (const auto& e : entries) {
    SCOPED_TRACE(e.name.toStdString());
    EXPECT_GT(e.text.size(), 200) << "a real licence text";
    EXPECT_FALSE(e.description.isEmpty());
    for (const QString& source : e.source.split(' ', Qt::SkipEmptyParts)) listed.insert(source);
  }
  for (const QString& name : {"Qt", "QCoro", "OpenSSL", "QtKeychain", "SQLite", "nlohmann/json", "WebRTC (tg_owt)"}) {
    bool found = false;
    for (const auto& e : entries) found |= e.name == name;
    EXPECT_TRUE(found) << name.toStdString();
  }

  const QString client = qEnvironmentVariable("VOXLINE_CLIENT");
  ASSERT_FALSE(client.isEmpty());
  const QString ldd = runCommand("ldd", {client});
  static const QRegularExpression line(R"(^\s*(\S+) => (/\S+))", QRegularExpression::MultilineOption);
  // Direct dependencies of the executable (readelf NEEDED), resolved through ldd.
  const QString dynamic = runCommand("readelf", {"-d", client});
  static const QRegularExpression needed(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
  QSet<QString> direct;
  for (auto it = needed.globalMatch(dynamic); it.hasNext();) direct.insert(it.next().captured(1));
  ASSERT_FALSE(direct.isEmpty()) << dynamic.toStdString();
  QHash<QString, QString> fileOf;  // soname -> resolved file
  for (auto it = line.globalMatch(ldd); it.hasNext();) {
    const auto m = it.next();
    // The sanitizers of the test build are not shipped.
    if (!direct.contains(m.captured(1)) || m.captured(1).startsWith("libasan") || m.captured(1).startsWith("libubsan"))
      continue;
    fileOf.insert(m.captured(1), m.captured(2));
  }
  const QHash<QString, QString> sources = sourcePackagesOf(fileOf.values());
  int checked = 0;
  for (auto it = fileOf.cbegin(); it != fileOf.cend(); ++it) {
    const QString source = sources.value(it.value());
    SCOPED_TRACE(it.key().toStdString() + " from " + source.toStdString());
    EXPECT_TRUE(listed.contains(source));
    ++checked;
  }
  EXPECT_GT(checked, 5);
}
