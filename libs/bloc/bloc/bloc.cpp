/*
 * Keeps the untyped side of a machine: makers of events by name, the closed state, and the count
 * of running handlers that decides when a disposed object is deleted.
 */
#include "bloc/bloc.h"

#include <QTimer>

namespace bloc {

namespace {
UnheardEventHandler& unheardHandler() {
  static UnheardEventHandler h;
  return h;
}
}  // namespace

void setUnheardEventHandler(UnheardEventHandler handler) { unheardHandler() = std::move(handler); }

BlocBase::BlocBase(QObject* parent) : QObject(parent) {}

BlocBase::~BlocBase() {
  if (_active > 0) {
    // A handler is suspended inside this object: it must be dropped through dispose().
    vx::log(vx::LogLevel::Error, logTag(),
            QStringLiteral("destroyed with %1 handler(s) still running; use dispose()").arg(_active));
  }
}

QString BlocBase::logTag() const {
  return vx::readableTypeName(typeid(*this)) + u'@' + QString::number(vx::identityNumber(this));
}

bool BlocBase::add(const QString& eventName, const QVariantMap& fields) {
  auto it = _namedEvents.constFind(eventName);
  if (it == _namedEvents.constEnd()) {
    vx::log(vx::LogLevel::Warning, logTag(), QStringLiteral("add: unknown event ") + eventName);
    reportUnheard(eventName);
    return false;
  }
  try {
    // The maker builds the event and adds it; whatever it throws is logged and becomes false, so
    // nothing reaches a QML caller.
    it.value()(fields);
  } catch (...) {
    vx::log(vx::LogLevel::Error, logTag(), QStringLiteral("add: bad fields for ") + eventName,
            vx::currentExceptionText());
    return false;
  }
  return true;
}

void BlocBase::close() {
  if (_closed) return;
  // Set before the token is cancelled, so a handler woken by it already finds the machine closed
  // and its emits ignored.
  _closed = true;
  _closeToken.cancel();
  emit closedChanged();
}

void BlocBase::dispose() {
  close();
  _disposeRequested = true;
  // With handlers still running, the last handlerFinished() schedules the deletion instead.
  if (_active == 0) deleteLater();
}

void BlocBase::registerNamedEvent(const QString& name, std::function<void(const QVariantMap&)> make) {
  _namedEvents.insert(name, std::move(make));
}

QStringList BlocBase::namedEvents() const {
  QStringList names = _namedEvents.keys();
  names.sort();
  return names;
}

void BlocBase::reportUnheard(const QString& eventName) const {
  if (unheardHandler()) unheardHandler()(vx::readableTypeName(typeid(*this)), eventName);
}

void BlocBase::handlerFinished() {
  --_active;
  // Deferred because run() is still executing on this object. It starts a queued event before
  // calling here, so the count stays above zero between the two.
  if (_active == 0 && _disposeRequested) deleteLater();
}

}  // namespace bloc

#include "moc_bloc.cpp"
