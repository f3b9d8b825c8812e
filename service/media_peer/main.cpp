// voxline-media-peer: the echo test and demo caller of the local service.
//   voxline-media-peer --runtime-dir DIR [--service-file FILE] [--sip-address A]
//                      [--sip-domain D] [--users FILE] [--echo-user 900] [--caller-user 800]
// SIGTERM or SIGINT unregisters both users and exits.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

#include "base/log.h"
#include "media_peer.h"
#include "stop_signals.h"

// Parses the options, starts the peer and runs the event loop until a stop signal has been
// handled. The peer lives on this stack frame, so it outlasts app.exec() and the callbacks that
// refer to it.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("voxline-media-peer"));

  QCommandLineParser args;
  args.addHelpOption();
  // The same default folder as in voxline-service, so both programs meet there when neither gets
  // the option.
  const QString defaultRuntime = QDir::homePath() + QStringLiteral("/.local/share/voxline-service");
  args.addOption({QStringLiteral("runtime-dir"), QStringLiteral("The service's runtime folder (ca.pem)."), QStringLiteral("dir"), defaultRuntime});
  args.addOption({QStringLiteral("service-file"), QStringLiteral("The HTTP service's description (default <runtime-dir>/http.ready)."),
                  QStringLiteral("file")});
  args.addOption({QStringLiteral("sip-address"), QStringLiteral("The registrar's loopback address."), QStringLiteral("address"),
                  QStringLiteral("127.0.0.1")});
  args.addOption({QStringLiteral("sip-domain"), QStringLiteral("The SIP domain."), QStringLiteral("domain"), QStringLiteral("voxline.local")});
  args.addOption({QStringLiteral("users"), QStringLiteral("The demo SIP users file."), QStringLiteral("file"),
                  QStringLiteral(VOXLINE_SERVICE_FIXTURES "/sip_users.json")});
  args.addOption({QStringLiteral("echo-user"), QStringLiteral("The user that answers with an echo."), QStringLiteral("login"), QStringLiteral("900")});
  args.addOption({QStringLiteral("caller-user"), QStringLiteral("The user that calls out on orders."), QStringLiteral("login"), QStringLiteral("800")});
  args.process(app);

  // Installed before the peer exists, so messages logged during its start are caught too. They go
  // to stderr, while the peer's own event lines go to stdout.
  vx::setLogSink([](vx::LogLevel, const QString& tag, const QString& m, const QString& e) {
    std::fprintf(stderr, "%s: %s %s\n", qPrintable(tag), qPrintable(m), qPrintable(e));
  });

  media_peer::Options o;
  o.runtimeDir = args.value(QStringLiteral("runtime-dir"));
  // The default depends on another option's value, so it is worked out here and not given to the
  // parser.
  o.serviceFile = args.isSet(QStringLiteral("service-file")) ? args.value(QStringLiteral("service-file"))
                                                             : o.runtimeDir + QStringLiteral("/http.ready");
  o.sipAddress = args.value(QStringLiteral("sip-address"));
  o.sipDomain = args.value(QStringLiteral("sip-domain"));
  o.usersFile = args.value(QStringLiteral("users"));
  o.echoUser = args.value(QStringLiteral("echo-user"));
  o.callerUser = args.value(QStringLiteral("caller-user"));

  media_peer::MediaPeer peer(o);
  try {
    // Throws when a required login has no password in the users file. Registration and the control
    // channel carry on in the event loop, so returning from here does not mean that the users are
    // registered.
    peer.start();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "voxline-media-peer: %s\n", e.what());
    return 1;
  }
  std::printf("voxline-media-peer: echo test at %s, demo caller %s, registrar wss://%s:5071\n", qPrintable(o.echoUser),
              qPrintable(o.callerUser), qPrintable(o.sipAddress));
  // Stdout is block-buffered when it is a pipe or a file; without the flush a waiting script would
  // not see the line.
  std::fflush(stdout);

  // stop() is asynchronous: quitting from its callback keeps the event loop running while the
  // agents unregister.
  service::onStopSignal(app, [&peer] { peer.stop([] { QCoreApplication::quit(); }); });
  return app.exec();
}
