// voxline-service: the local stand-in of the cloud service.
//   voxline-service [--runtime-dir DIR] [--address A] [--port P] [--fixtures DIR]
// Prints one line "voxline-service ready <json>" when it listens and writes
// the same description to <runtime-dir>/service-<address>-<port>.json and,
// with --ready-file, to that file.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <cstdio>

#include "server.h"
#include "stop_signals.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("voxline-service"));

  QCommandLineParser args;
  args.addHelpOption();
  args.addOption({QStringLiteral("runtime-dir"), QStringLiteral("Folder of the CA and run-time files."), QStringLiteral("dir"),
                  QDir::homePath() + QStringLiteral("/.local/share/voxline-service")});
  args.addOption({QStringLiteral("address"), QStringLiteral("Loopback address to serve."), QStringLiteral("address"),
                  QStringLiteral("127.0.0.1")});
  args.addOption({QStringLiteral("port"), QStringLiteral("HTTPS port (0: any free port)."), QStringLiteral("port"),
                  QStringLiteral("18443")});
  args.addOption({QStringLiteral("fixtures"), QStringLiteral("Fixture folder of the demo project."), QStringLiteral("dir"),
                  QStringLiteral(VOXLINE_SERVICE_FIXTURES)});
  args.addOption({QStringLiteral("ready-file"), QStringLiteral("Where to write the description once listening."),
                  QStringLiteral("file")});
  args.process(app);

  service::Server::Options options;
  options.runtimeDir = args.value(QStringLiteral("runtime-dir"));
  options.address = args.value(QStringLiteral("address"));
  options.port = quint16(args.value(QStringLiteral("port")).toUInt());
  options.fixturesDir = args.value(QStringLiteral("fixtures"));

  service::Server server(options);
  try {
    server.start();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "voxline-service: %s\n", e.what());
    return 1;
  }

  const QByteArray description = QByteArray::fromStdString(server.description().dump());
  auto writeDescription = [&](const QString& path) {
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
      f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);  // it holds the control token
      f.write(description);
      f.commit();
    }
  };
  writeDescription(QStringLiteral("%1/service-%2-%3.json").arg(options.runtimeDir, options.address).arg(server.port()));
  if (args.isSet(QStringLiteral("ready-file"))) writeDescription(args.value(QStringLiteral("ready-file")));

  // The console often goes to a log file; the token stays in the user-only description files.
  auto shown = server.description();
  shown.erase("controlToken");
  std::printf("voxline-service ready %s\n", shown.dump().c_str());
  std::printf("  HTTPS   %s\n  WSS     wss://%s:%u/ws/notify, /ws/chat\n  CA file %s\n", qPrintable(server.baseUrl()),
              qPrintable(options.address), unsigned(server.port()), qPrintable(server.caFile()));
  std::fflush(stdout);

  service::onStopSignal(app, [] { QCoreApplication::quit(); });
  return app.exec();
}
