/*
 * Keeps one process-wide table of factories by type name and lets a QML element build its machine
 * from it. QML sets type and context first; componentComplete() then looks the type up, calls the
 * factory with the provider itself, and announces the result through blocChanged. Factories
 * therefore have to be registered before the element completes.
 */
#include "bloc/provider.h"

#include <QHash>
#include <QQmlEngine>

namespace bloc {

namespace {
QHash<QString, BlocFactory>& factories() {
  // Created on first call, so a registration made during static initialisation still finds a
  // constructed table.
  static QHash<QString, BlocFactory> f;
  return f;
}
}  // namespace

void registerFactory(const QString& type, BlocFactory factory) { factories().insert(type, std::move(factory)); }
bool hasFactory(const QString& type) { return factories().contains(type); }

BlocProvider::BlocProvider(QObject* parent) : QObject(parent) {}

BlocProvider::~BlocProvider() {
  if (_bloc) _bloc->dispose();
}

void BlocProvider::setType(const QString& type) {
  if (_type == type) return;
  if (_bloc) {
    vx::log(vx::LogLevel::Warning, QStringLiteral("BlocProvider"), QStringLiteral("type cannot change once created"));
    return;
  }
  _type = type;
  emit typeChanged();
}

void BlocProvider::setContext(const QVariant& context) {
  _context = context;
  emit contextChanged();
}

void BlocProvider::componentComplete() {
  _complete = true;
  auto it = factories().constFind(_type);
  if (it == factories().constEnd()) {
    vx::log(vx::LogLevel::Error, QStringLiteral("BlocProvider"), QStringLiteral("no factory for ") + _type);
    return;
  }
  try {
    _bloc = it.value()(*this);
  } catch (...) {
    vx::log(vx::LogLevel::Error, QStringLiteral("BlocProvider"), QStringLiteral("cannot create ") + _type,
            vx::currentExceptionText());
    return;
  }
  if (_bloc) {
    // Keeps the QML engine's garbage collector from deleting the machine, which the destructor
    // still has to dispose.
    QQmlEngine::setObjectOwnership(_bloc, QQmlEngine::CppOwnership);
    emit blocChanged();
  }
}

void registerQmlTypes() {
  qmlRegisterType<BlocProvider>("Voxline.Bloc", 1, 0, "BlocProvider");
  qmlRegisterUncreatableType<BlocBase>("Voxline.Bloc", 1, 0, "Bloc", QStringLiteral("created by BlocProvider"));
}

}  // namespace bloc

#include "moc_provider.cpp"
