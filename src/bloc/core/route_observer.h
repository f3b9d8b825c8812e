#pragma once
// Follows a navigator's route changes without depending on its type: any
// object with the "stackChanged()" signal.
#include <QObject>
#include <QPointer>

#include <functional>

class RouteObserver : public QObject {
  Q_OBJECT

 public:
  explicit RouteObserver(std::function<void()> changed) : _changed(std::move(changed)) {}
  // False when the object tells no route changes.
  bool observe(QObject* navigator) {
    if (!navigator || navigator->metaObject()->indexOfSignal("stackChanged()") < 0) return false;
    return bool(connect(navigator, SIGNAL(stackChanged()), this, SLOT(onChanged())));
  }

 private slots:
  void onChanged() {
    if (_changed) _changed();
  }

 private:
  std::function<void()> _changed;
};
