#pragma once
// The route side of a navigator as the main window follows it: the top
// route's name and the signal of every change.
#include <QObject>
#include <QString>

class FakeNavigator : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY stackChanged)

 public:
  QString currentRoute() const { return _route; }
  void go(const QString& route) {
    _route = route;
    emit stackChanged();
  }

 signals:
  void stackChanged();

 private:
  QString _route;
};
