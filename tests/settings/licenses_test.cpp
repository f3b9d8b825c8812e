// The licences page lists what the client executable really links: every
// shared library it needs belongs to a package of the list, and every entry
// carries a licence text.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include "licenses.h"

namespace {

QString runCommand(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The Debian source package of the package that holds a file.
QString sourcePackageOf(const QString& file) {
  // Under the merged /usr the package may name either spelling of the path.
  QString owner;
  for (const QString& path : {file, QString(file).replace("/usr/lib/", "/lib/"), QString(file).replace(QRegularExpression("^/lib/"), "/usr/lib/")}) {
    owner = runCommand("dpkg", {"-S", path}).section(':', 0, 0).trimmed();
    if (!owner.isEmpty()) break;
  }
  if (owner.isEmpty()) return {};
  const QString source = runCommand("dpkg-query", {"-W", "-f=${source:Package}", owner}).trimmed();
  return source.isEmpty() ? owner : source;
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
    listed.insert(e.source);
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
  int checked = 0;
  for (auto it = line.globalMatch(ldd); it.hasNext();) {
    const auto m = it.next();
    const QString soname = m.captured(1);
    if (!direct.contains(soname)) continue;
    // The sanitizers of the test build are not shipped.
    if (soname.startsWith("libasan") || soname.startsWith("libubsan")) continue;
    const QString source = sourcePackageOf(m.captured(2));
    SCOPED_TRACE(soname.toStdString() + " from " + source.toStdString());
    EXPECT_TRUE(listed.contains(source));
    ++checked;
  }
  EXPECT_GT(checked, 5);
}
