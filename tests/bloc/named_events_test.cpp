// Every event the client's QML and C++ code adds to a state machine by name
// is one that machine registers by name: read from the sources, each call's
// receiver told by the name it goes through (a view context's "voipBloc", a
// view's own BlocProvider, ...). A name no machine registers was only a line
// in the log at run time, and the button that sent it did nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include "test_support.h"

namespace {

using testing_support::sourceDir;

QString read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList files(const QStringList& patterns) {
  QStringList out;
  QDirIterator it(sourceDir() + QStringLiteral("/src"), patterns, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) out << it.next();
  out.sort();
  return out;
}

int lineOf(const QString& text, qsizetype at) { return int(text.left(at).count(u'\n')) + 1; }

// Machine -> the names it registers, each taken from the machine's constructor.
QHash<QString, QSet<QString>> registrations(QStringList& problems) {
  QHash<QString, QSet<QString>> out;
  static const QRegularExpression ctor(QStringLiteral(R"re(\b(\w+)::\1\s*\()re"));
  static const QRegularExpression named(QStringLiteral(R"re(namedEvent<(\w+)>\(\s*QStringLiteral\("(\w+)"\)\s*\))re"));
  for (const QString& path : files({QStringLiteral("*.cpp")})) {
    const QString text = read(path);
    for (auto m = named.globalMatch(text); m.hasNext();) {
      const auto hit = m.next();
      QString machine;
      for (auto c = ctor.globalMatch(text.left(hit.capturedStart())); c.hasNext();) machine = c.next().captured(1);
      const QString where = QDir(sourceDir()).relativeFilePath(path) + u':' + QString::number(lineOf(text, hit.capturedStart()));
      if (machine.isEmpty()) problems << where + QStringLiteral(": a named event outside a constructor");
      // One rule for every machine: the name is the event's type name.
      if (hit.captured(1) != hit.captured(2))
        problems << where + QStringLiteral(": ") + hit.captured(1) + QStringLiteral(" registered as ") + hit.captured(2);
      out[machine].insert(hit.captured(2));
    }
  }
  return out;
}

struct Added {
  QString machine;  // empty: not told
  QString name;
  QString where;
  QString receiver;
};

// The machine behind the name a call goes through.
QString machineOfReceiver(const QString& receiver) {
  static const QHash<QString, QString> known{
      {QStringLiteral("voipBloc"), QStringLiteral("VoIPBloc")},
      {QStringLiteral("coreBloc"), QStringLiteral("CoreBloc")},
      {QStringLiteral("core"), QStringLiteral("CoreBloc")},
      {QStringLiteral("addCore"), QStringLiteral("CoreBloc")},
      {QStringLiteral("powerDialerBloc"), QStringLiteral("PowerDialerBloc")},
      {QStringLiteral("powerDialer"), QStringLiteral("PowerDialerBloc")},
      {QStringLiteral("dialer"), QStringLiteral("PowerDialerBloc")},  // the power-dialer bar's own
      {QStringLiteral("dialerBloc"), QStringLiteral("DialerBloc")},
      {QStringLiteral("loginBloc"), QStringLiteral("LoginBloc")},
      {QStringLiteral("authenticationBloc"), QStringLiteral("AuthenticationBloc")},
      {QStringLiteral("_book"), QStringLiteral("ContactBookBloc")},
  };
  return known.value(receiver);
}

std::vector<Added> namedAdds(QStringList& problems) {
  std::vector<Added> out;
  // QML: `x.y.add("Name"`, `addCore("Name"`; a call whose name is not written there is a forwarding helper.
  static const QRegularExpression qmlAdd(QStringLiteral(R"re(([A-Za-z_][\w.]*)\.add\(\s*("(\w+)"|[^)\s]))re"));
  static const QRegularExpression qmlCore(QStringLiteral(R"re(\baddCore\(\s*"(\w+)")re"));
  static const QRegularExpression provider(QStringLiteral(R"re(BlocProvider\s*\{[^}]*?\btype:\s*"(\w+)")re"),
                                           QRegularExpression::DotMatchesEverythingOption);
  static const QSet<QString> forwarding{QStringLiteral("src/bloc/core/CorePage.qml")};  // addCore(name, fields)
  for (const QString& path : files({QStringLiteral("*.qml"), QStringLiteral("*.js")})) {
    const QString text = read(path);
    const QString rel = QDir(sourceDir()).relativeFilePath(path);
    QStringList providers;
    for (auto p = provider.globalMatch(text); p.hasNext();) providers << p.next().captured(1);
    for (auto m = qmlAdd.globalMatch(text); m.hasNext();) {
      const auto hit = m.next();
      const QString where = rel + u':' + QString::number(lineOf(text, hit.capturedStart()));
      if (hit.captured(3).isEmpty()) {
        if (!forwarding.contains(rel)) problems << where + QStringLiteral(": an event added by a name not written at the call");
        continue;
      }
      const QString receiver = hit.captured(1).section(u'.', -1);
      QString machine = machineOfReceiver(receiver);
      // A view's own machine: `provider.bloc`, or the view's `bloc` alias of it.
      if (machine.isEmpty() && (receiver == QLatin1String("bloc") || receiver == QLatin1String("b")) && providers.size() == 1)
        machine = providers.first();
      out.push_back({machine, hit.captured(3), where, hit.captured(1)});
    }
    for (auto m = qmlCore.globalMatch(text); m.hasNext();) {
      const auto hit = m.next();
      out.push_back({QStringLiteral("CoreBloc"), hit.captured(1), rel + u':' + QString::number(lineOf(text, hit.capturedStart())),
                     QStringLiteral("addCore")});
    }
  }
  // C++: `x->add(QStringLiteral("Name")` and `x.add(u"Name"`; a machine of a type told at run time names it beside the call.
  static const QRegularExpression cppAdd(QStringLiteral(R"re((\w+)\s*(?:->|\.)\s*add\(\s*(?:QStringLiteral\(\s*|u)"(\w+)")re"));
  static const QRegularExpression typeTest(QStringLiteral(R"re(type\s*==\s*QLatin1String\("(\w+)"\))re"));
  for (const QString& path : files({QStringLiteral("*.cpp"), QStringLiteral("*.h")})) {
    const QString text = read(path);
    const QString rel = QDir(sourceDir()).relativeFilePath(path);
    for (auto m = cppAdd.globalMatch(text); m.hasNext();) {
      const auto hit = m.next();
      const QString where = rel + u':' + QString::number(lineOf(text, hit.capturedStart()));
      QString machine = machineOfReceiver(hit.captured(1));
      if (machine.isEmpty()) {
        // The type test on this line or the one before.
        const qsizetype lineStart = text.lastIndexOf(u'\n', hit.capturedStart());
        const qsizetype before = lineStart > 0 ? text.lastIndexOf(u'\n', lineStart - 1) : 0;
        for (auto t = typeTest.globalMatch(text.mid(before, hit.capturedStart() - before)); t.hasNext();)
          machine = t.next().captured(1);  // the nearest
      }
      out.push_back({machine, hit.captured(2), where, hit.captured(1)});
    }
  }
  return out;
}

}  // namespace

TEST(NamedEvents, EveryNameTheCodeAddsIsOneItsMachineRegisters) {
  ASSERT_TRUE(QFileInfo::exists(sourceDir() + QStringLiteral("/src/bloc"))) << sourceDir().toStdString();
  QStringList problems;
  const auto registered = registrations(problems);
  const auto adds = namedAdds(problems);
  // The scan reads what it should: dozens of machines' names and calls.
  int names = 0;
  for (const auto& set : registered) names += int(set.size());
  EXPECT_GE(registered.size(), 20);
  EXPECT_GE(names, 80);
  EXPECT_GE(adds.size(), 60u);
  for (const QString& machine : {QStringLiteral("VoIPBloc"), QStringLiteral("PowerDialerBloc"), QStringLiteral("CoreBloc")})
    EXPECT_TRUE(registered.contains(machine)) << machine.toStdString();

  for (const Added& a : adds) {
    if (a.machine.isEmpty()) {
      problems << a.where + QStringLiteral(": cannot tell which machine hears ") + a.name + QStringLiteral(" (through \"") +
                      a.receiver + QStringLiteral("\"); name its receiver in this test");
    } else if (!registered.contains(a.machine)) {
      problems << a.where + QStringLiteral(": ") + a.machine + QStringLiteral(" registers no named events, but is sent ") + a.name;
    } else if (!registered[a.machine].contains(a.name)) {
      problems << a.where + QStringLiteral(": ") + a.machine + QStringLiteral(" does not register ") + a.name;
    }
  }
  EXPECT_EQ(problems.join(u'\n').toStdString(), "");
}
