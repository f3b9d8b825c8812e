#pragma once
// The main window's view context as the call screen, the dial pad and the
// power-dialer bar receive it, for tests and benchmarks that show them alone.
#include <QObject>

class CallTestContext : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* voipBloc MEMBER voipBloc NOTIFY changed)
  Q_PROPERTY(QObject* dialerBloc MEMBER dialerBloc NOTIFY changed)
  Q_PROPERTY(QObject* powerDialerBloc MEMBER powerDialerBloc NOTIFY changed)
  Q_PROPERTY(QObject* coreBloc MEMBER coreBloc NOTIFY changed)
  Q_PROPERTY(QObject* navigator MEMBER navigator NOTIFY changed)
 public:
  QObject* voipBloc = nullptr;
  QObject* dialerBloc = nullptr;
  QObject* powerDialerBloc = nullptr;
  QObject* coreBloc = nullptr;
  QObject* navigator = nullptr;
 signals:
  void changed();
};
