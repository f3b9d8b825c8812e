#pragma once
// A QML element that creates the state machine a view owns and disposes of it
// when the view goes away:  BlocProvider { id: login; type: "LoginBloc" }
#include <QObject>
#include <QQmlParserStatus>
#include <QVariant>

#include <functional>

#include "bloc/bloc.h"

namespace bloc {

class BlocProvider;
using BlocFactory = std::function<BlocBase*(BlocProvider& provider)>;

// Factories by machine name; features register theirs at start-up.
void registerFactory(const QString& type, BlocFactory factory);
bool hasFactory(const QString& type);

class BlocProvider : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(QString type READ type WRITE setType NOTIFY typeChanged)
  Q_PROPERTY(QVariant context READ context WRITE setContext NOTIFY contextChanged)
  Q_PROPERTY(bloc::BlocBase* bloc READ blocObject NOTIFY blocChanged)

 public:
  explicit BlocProvider(QObject* parent = nullptr);
  ~BlocProvider() override;

  QString type() const { return _type; }
  void setType(const QString& type);
  // What the view hands its machine (for example the main window's view context).
  QVariant context() const { return _context; }
  void setContext(const QVariant& context);
  BlocBase* blocObject() const { return _bloc; }

  void classBegin() override {}
  void componentComplete() override;

 signals:
  void typeChanged();
  void contextChanged();
  void blocChanged();

 private:
  QString _type;
  QVariant _context;
  BlocBase* _bloc = nullptr;
  bool _complete = false;
};

// Registers the runtime's QML types under "Voxline.Bloc".
void registerQmlTypes();

}  // namespace bloc
