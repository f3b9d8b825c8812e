#pragma once
// What the "/core" route creates and owns: the dial-pad, power-dialer,
// telephony, application-settings and main-window state machines, in that order, closed in the reverse order
// when the route goes away (sign-out). It is also the view context the main
// window hands to the pages pushed over it:
//   CoreScope { id: scope; navigator: <the navigator whose routes the main window follows> }
//   scope.coreBloc.state.pageTitle, scope.coreBloc.add("NavigatePageCoreEvent", {index: 0})
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include "bloc/bloc.h"

class CoreScope : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(bloc::BlocBase* coreBloc READ coreBloc NOTIFY blocsChanged)
  Q_PROPERTY(bloc::BlocBase* voipBloc READ voipBloc NOTIFY blocsChanged)
  Q_PROPERTY(bloc::BlocBase* applicationSettingsBloc READ applicationSettingsBloc NOTIFY blocsChanged)
  Q_PROPERTY(bloc::BlocBase* powerDialerBloc READ powerDialerBloc NOTIFY blocsChanged)
  Q_PROPERTY(bloc::BlocBase* dialerBloc READ dialerBloc NOTIFY blocsChanged)
  // Set before the scope is complete; the main window follows its routes.
  Q_PROPERTY(QObject* navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)

 public:
  explicit CoreScope(QObject* parent = nullptr);
  ~CoreScope() override;

  bloc::BlocBase* coreBloc() const { return _core; }
  bloc::BlocBase* voipBloc() const { return _voip; }
  bloc::BlocBase* applicationSettingsBloc() const { return _applicationSettings; }
  bloc::BlocBase* powerDialerBloc() const { return _powerDialer; }
  bloc::BlocBase* dialerBloc() const { return _dialer; }
  QObject* navigator() const { return _navigator; }
  void setNavigator(QObject* navigator);

  void classBegin() override {}
  void componentComplete() override;

 signals:
  void blocsChanged();
  void navigatorChanged();

 private:
  QPointer<QObject> _navigator;
  QPointer<bloc::BlocBase> _voip;
  QPointer<bloc::BlocBase> _applicationSettings;
  QPointer<bloc::BlocBase> _core;
  QPointer<bloc::BlocBase> _powerDialer;
  QPointer<bloc::BlocBase> _dialer;
};
