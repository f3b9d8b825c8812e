#pragma once
// What the dialog chat screen reads of its state machine, and the events it
// sends. The model makes the machine when the route's dialog is set (the
// start goes at once) and disposes of it with the screen.
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "bloc/messenger_dialog_chat/messenger_dialog_chat_bloc.h"
#include "zori_chat/qml/chat_message_model.h"

class MessengerDialogChatViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The dialog as the list gave it (its QML value form).
  Q_PROPERTY(QVariantMap dialog READ dialog WRITE setDialog NOTIFY dialogChanged)
  Q_PROPERTY(QObject* bloc READ bloc NOTIFY dialogChanged)
  // "loading", "loaded", "update" (the dialog left this manager) or "error".
  Q_PROPERTY(QString page READ page NOTIFY changed)
  Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
  Q_PROPERTY(QString clientName READ clientName NOTIFY changed)
  Q_PROPERTY(QString phone READ phone NOTIFY changed)
  Q_PROPERTY(bool isLastMessages READ isLastMessages NOTIFY changed)
  Q_PROPERTY(bool isTransferred READ isTransferred NOTIFY changed)
  Q_PROPERTY(QVariantMap currentUser READ currentUser NOTIFY dialogChanged)
  Q_PROPERTY(ChatMessageModel* messages READ messages CONSTANT)
  // The channel takes files (telegram, viber, messenger, chat).
  Q_PROPERTY(bool canAttach READ canAttach NOTIFY dialogChanged)
  Q_PROPERTY(QStringList allowedExtensions READ allowedExtensions NOTIFY dialogChanged)
  Q_PROPERTY(int selectedFilesCount READ selectedFilesCount NOTIFY changed)
  Q_PROPERTY(QStringList selectedFileNames READ selectedFileNames NOTIFY changed)
  // The selection as the media popup shows it: [{name, size, source
  // (an image source: the file's address, or the bytes of a dropped picture),
  // renderImage, svg, iconCodePoint}], and whether a file was refused as too large.
  Q_PROPERTY(QVariantList selectedFiles READ selectedFiles NOTIFY changed)
  Q_PROPERTY(bool isFileSizeExceeded READ isFileSizeExceeded NOTIFY changed)
  // The channel's name and size limits, for the popup's limits note.
  Q_PROPERTY(QString channelTitle READ channelTitle NOTIFY dialogChanged)
  Q_PROPERTY(QString imageSizeLimit READ imageSizeLimit NOTIFY dialogChanged)
  Q_PROPERTY(QString videoSizeLimit READ videoSizeLimit NOTIFY dialogChanged)
  Q_PROPERTY(QString fileSizeLimit READ fileSizeLimit NOTIFY dialogChanged)
  Q_PROPERTY(bool showsVideoLimit READ showsVideoLimit NOTIFY dialogChanged)
  Q_PROPERTY(QString pickerTitle READ pickerTitle NOTIFY dialogChanged)
  Q_PROPERTY(bool isLoadingTemplates READ isLoadingTemplates NOTIFY changed)
  Q_PROPERTY(bool isUsingTemplates READ isUsingTemplates NOTIFY changed)
  // [{name, texts: [{language, text}]}] and the language codes.
  Q_PROPERTY(QVariantList templates READ templates NOTIFY changed)
  Q_PROPERTY(QStringList languagesList READ languagesList NOTIFY changed)
  Q_PROPERTY(QStringList languageNames READ languageNames NOTIFY changed)
  // The header: the actions menu's values in menu order (4 call, 3 edit
  // contact, 1 create contact, 2 add to existing, 0 visitor insight, 5 send
  // the client's data to the CRM, 6 transfer), what the strip under it shows
  // ("crmLinks", "requestContacts", "requestPhone", "sendToCrm" or ""), and
  // the CRM links there ([{type, name, link}]).
  Q_PROPERTY(QVariantList actions READ actions NOTIFY changed)
  Q_PROPERTY(QString strip READ strip NOTIFY changed)
  Q_PROPERTY(QVariantList crmLinks READ crmLinks NOTIFY changed)
  // The mini-CRM client found by the page's phone: its id (0 for none).
  Q_PROPERTY(double miniCrmClientId READ miniCrmClientId NOTIFY changed)
  Q_PROPERTY(bool crmIntegrationExists READ crmIntegrationExists NOTIFY dialogChanged)
  Q_PROPERTY(double projectId READ projectId NOTIFY dialogChanged)
  Q_PROPERTY(QString googleClientId READ googleClientId NOTIFY dialogChanged)

 public:
  explicit MessengerDialogChatViewModel(QObject* parent = nullptr);
  ~MessengerDialogChatViewModel() override;

  QVariantMap dialog() const { return _dialogMap; }
  void setDialog(const QVariantMap& dialog);
  QObject* bloc() const { return _bloc.data(); }
  MessengerDialogChatBloc* dialogBloc() const { return _bloc.data(); }

  QString page() const;
  QString errorMessage() const;
  QString clientName() const;
  QString phone() const;
  bool isLastMessages() const;
  bool isTransferred() const;
  QVariantMap currentUser() const;
  ChatMessageModel* messages() const { return _messages; }
  bool canAttach() const;
  QStringList allowedExtensions() const;
  int selectedFilesCount() const;
  QStringList selectedFileNames() const;
  QVariantList selectedFiles() const;
  bool isFileSizeExceeded() const;
  QString channelTitle() const;
  QString imageSizeLimit() const;
  QString videoSizeLimit() const;
  QString fileSizeLimit() const;
  bool showsVideoLimit() const;
  QString pickerTitle() const;
  // The records of a drop: every local file address that names an existing
  // file, in order; when no address is a local file, the dropped picture's bytes (format
  // "png", "jpeg" or "gif") as one in-memory file.
  static QList<PlatformFile> droppedFiles(const QVariantList& urls, const QByteArray& imageBytes, const QString& imageFormat);
  bool isLoadingTemplates() const;
  bool isUsingTemplates() const;
  QVariantList templates() const;
  QStringList languagesList() const;
  QStringList languageNames() const;
  QVariantList actions() const;
  QString strip() const;
  QVariantList crmLinks() const;
  double miniCrmClientId() const;
  bool crmIntegrationExists() const;
  double projectId() const;
  QString googleClientId() const;

  // What the header's menu and strip are decided on.
  struct HeaderFacts {
    bool hasPhone = false;
    bool crmIntegrationExists = false;
    bool crmIntegrationEnabled = false;
    bool disableRequestContactsDataToCRM = false;
    bool miniCrmClient = false;
    QString channelName;  // the route dialog's integrationName
    QString fio;          // the page's
    bool needIntroduce = false;
    bool contactRequestSent = false;
    bool crmLinks = false;
  };
  static QList<int> headerActions(const HeaderFacts& f);
  static QString headerStrip(const HeaderFacts& f);

  Q_INVOKABLE void send(const QString& text);
  // earlierLoaded follows when the older page is in (or could not be had).
  Q_INVOKABLE void loadEarlier();
  Q_INVOKABLE void reload();
  Q_INVOKABLE void closeDialog();
  Q_INVOKABLE void transfer(const QString& toManagerId, const QString& message);
  Q_INVOKABLE void requestPhoneNumber(const QString& text);
  // The phone request in one of the four languages ("English", "Ukrainian", "Bulgarian", "Russian").
  Q_INVOKABLE void requestPhoneNumberIn(const QString& option);
  Q_INVOKABLE void requestContactDetails();
  // The client's data (the page's phone) to the project's CRM.
  Q_INVOKABLE void createEntityInCrm();
  Q_INVOKABLE void loadTemplates();
  // A template's text went into the input.
  Q_INVOKABLE void useTemplates();
  // Local files (file: addresses) picked ("files") or dropped ("").
  Q_INVOKABLE void addFiles(const QVariantList& files, const QString& attachmentsType = {});
  // What was dropped onto the chat or the popup (see droppedFiles); nothing when no record came of it.
  Q_INVOKABLE void addDropped(const QVariantList& urls, const QByteArray& imageBytes = {}, const QString& imageFormat = {});
  // A media file that could not be opened: the alert, and a reload that brings its download back.
  Q_INVOKABLE void openFailed(const QString& fileName);
  Q_INVOKABLE void removeFile(int index);
  Q_INVOKABLE void sendFiles();
  Q_INVOKABLE void clearFiles();
  // A media tile tapped: download, cancel a running transfer, or open.
  Q_INVOKABLE void tapMedia(int row, int mediaIndex);
  // The texts of one template for a language ("all": every text).
  Q_INVOKABLE static QVariantList textsForLanguage(const QVariantMap& templ, const QString& language);
  // The input after a failed send: the unsent text, with what was typed since below it.
  Q_INVOKABLE static QString withUnsentText(const QString& draft, const QString& unsent);

 signals:
  void dialogChanged();
  void changed();
  void snackBar(const QString& message, bool alert);
  void showMediaPopup();
  // A text that could not be sent, for an empty input.
  void unsentText(const QString& text);
  void openFile(const QString& path, const QString& fileName);
  void earlierLoaded();

 private:
  void onState();
  void onPresentation(const MessengerDialogChatBloc::PresentationPtr& e);
  std::shared_ptr<const MessengerDialogChatLoadedState> loaded() const;
  HeaderFacts headerFacts() const;

  QVariantMap _dialogMap;
  MessengerDialog _dialog;
  QPointer<MessengerDialogChatBloc> _bloc;
  vx::Subscription _presentationSubscription;
  ChatMessageModel* _messages;
};
