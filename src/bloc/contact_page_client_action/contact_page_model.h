#pragma once
// The contact action page's side in C++: it reads the route's arguments,
// owns the page's state machine and its editor, keeps the three direction
// lists as keyed models (a field keeps its delegate, its text and its focus
// across states), runs the field checks and the Save check, and does what a
// save tells the rest of the client.
//   ContactPageModel { arguments: { kind, contactId, contact, client, number, ... }; voipBloc: ... }
// The texts it answers (titles, field errors) are translation keys.
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "bloc/contact_page_client_action/contact_page_client_action_args.h"
#include "bloc/contact_page_client_action/contact_page_editor.h"
#include "ui/keyed_list_model.h"

class ContactPageClientActionBloc;

class ContactPageModel : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  // The route's fields (kind "add", "edit" or "create" and the record's fields); set once, before completion.
  Q_PROPERTY(QVariantMap arguments READ arguments WRITE setArguments NOTIFY changed)
  Q_PROPERTY(QObject* voipBloc READ voipBloc WRITE setVoipBloc NOTIFY changed)
  Q_PROPERTY(QString stateName READ stateName NOTIFY changed)
  Q_PROPERTY(bool isCreate READ isCreate NOTIFY changed)
  Q_PROPERTY(bool crmIntegrationExists READ crmIntegrationExists NOTIFY changed)
  Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
  Q_PROPERTY(bool saveEnabled READ saveEnabled NOTIFY changed)
  Q_PROPERTY(QString fullName READ fullName NOTIFY fullNameChanged)
  Q_PROPERTY(QString fullNameError READ fullNameError NOTIFY changed)
  Q_PROPERTY(int limit READ limit CONSTANT)
  // The three lists (KeyedListModel: rows keyed by the direction's id).
  Q_PROPERTY(QObject* phones READ phonesObject CONSTANT)
  Q_PROPERTY(QObject* emails READ emailsObject CONSTANT)
  Q_PROPERTY(QObject* messengers READ messengersObject CONSTANT)

 public:
  explicit ContactPageModel(QObject* parent = nullptr);
  ~ContactPageModel() override;

  QVariantMap arguments() const { return _arguments; }
  void setArguments(const QVariantMap& arguments);
  QObject* voipBloc() const { return _voip; }
  void setVoipBloc(QObject* b) {
    if (_voip == b) return;
    _voip = b;
    emit changed();
  }
  QString stateName() const;
  bool isCreate() const { return _args && contactPageIsCreate(*_args); }
  bool crmIntegrationExists() const { return _args && contactPageBaseArgs(*_args).crmIntegrationExists; }
  QString errorMessage() const;
  bool saveEnabled() const;
  QString fullName() const { return _editor.fullName; }
  QString fullNameError() const { return _fullNameError; }
  int limit() const { return contact_page::kDirectionsLimit; }
  KeyedListModel* phones() const { return _phones; }
  KeyedListModel* emails() const { return _emails; }
  KeyedListModel* messengers() const { return _messengers; }
  QObject* phonesObject() const { return _phones; }
  QObject* emailsObject() const { return _emails; }
  QObject* messengersObject() const { return _messengers; }

  // The full-name field's check; answers the error key ("" when none).
  Q_INVOKABLE QString setFullName(const QString& text);
  // A direction field's check on its new text; answers the error key ("" when none).
  Q_INVOKABLE QString validate(qint64 id, const QString& text);
  // The text the field of that direction holds (it survives rebuilds and reloads).
  Q_INVOKABLE QString fieldText(qint64 id) const;
  Q_INVOKABLE QString fieldError(qint64 id) const;
  // The add row: a new empty "work" direction of that type; answers its id (0 at the limit).
  Q_INVOKABLE qint64 addDirection(const QString& type);
  // The field's Delete item.
  Q_INVOKABLE void removeDirection(qint64 id, const QString& type);
  Q_INVOKABLE void save();
  // The error page's reload.
  Q_INVOKABLE void reload();

  ContactPageClientActionBloc* machine() const { return _bloc; }
  const contact_page::Editor& editor() const { return _editor; }

  void classBegin() override {}
  void componentComplete() override;

 signals:
  void changed();
  void fullNameChanged();
  // One-shot notices: the phones limit of an add page, a failure's text, a save
  // (closeOpener: the sheet or modal the page was opened over closes too).
  void phonesLimitReached();
  void failed(const QString& message);
  // A save the mini-CRM refused: the form stays as it was, with the failure's text.
  void saveFailed(const QString& message);
  void saved(bool closeOpener);

 private:
  void start();
  void onState();
  void showDirections();
  void saveCheck(bool forced = false);
  const Client* shown() const;

  QVariantMap _arguments;
  std::optional<ContactPageClientActionArgs> _args;
  QPointer<QObject> _voip;
  ContactPageClientActionBloc* _bloc = nullptr;
  contact_page::Editor _editor;
  QString _fullNameError;
  QHash<qint64, QString> _fieldErrors;
  KeyedListModel* _phones;
  KeyedListModel* _emails;
  KeyedListModel* _messengers;
  bool _complete = false;
  bool _afterLoading = false;  // the next loaded state is a fresh load
  bool _savedHandled = false;
  bool _saving = false;  // a save was asked for and has not been answered yet
};
