#include "bloc/messenger_dialog_chat/messenger_dialog_chat_view_model.h"

#include <QFileInfo>
#include <QUrl>

#include "app/app_logs.h"
#include "base/async.h"
#include "extensions/platform_file_extension.h"
#include "repositories/repository_list.h"

namespace {
MessengerDialog dialogFromMap(const QVariantMap& m) {
  MessengerDialog d;
  d.id = m.value(QStringLiteral("id")).toString();
  d.externalChatId = m.value(QStringLiteral("externalChatId")).toString();
  d.userName = m.value(QStringLiteral("userName")).toString();
  d.integrationName = m.value(QStringLiteral("integrationName")).toString();
  d.googleClientId = m.value(QStringLiteral("googleClientId")).toString();
  d.fio = m.value(QStringLiteral("fio")).toString();
  d.phone = m.value(QStringLiteral("phone")).toString();
  d.lastMessage = m.value(QStringLiteral("lastMessage")).toString();
  return d;
}
bool takesFiles(MessengerIntegrations c) {
  return c == MessengerIntegrations::telegram || c == MessengerIntegrations::viber ||
         c == MessengerIntegrations::messenger || c == MessengerIntegrations::chat;
}
}  // namespace

MessengerDialogChatViewModel::MessengerDialogChatViewModel(QObject* parent)
    : QObject(parent), _messages(new ChatMessageModel(this)) {}

MessengerDialogChatViewModel::~MessengerDialogChatViewModel() {
  _presentationSubscription.cancel();
  if (_bloc) _bloc->dispose();
}

void MessengerDialogChatViewModel::setDialog(const QVariantMap& dialog) {
  if (_dialogMap == dialog) return;
  _presentationSubscription.cancel();
  if (_bloc) _bloc->dispose();
  _dialogMap = dialog;
  _dialog = dialogFromMap(dialog);
  if (RepositoryList::isBuilt() && !_dialog.id.isEmpty()) {
    auto& r = RepositoryList::instance();
    try {
      _bloc = new MessengerDialogChatBloc(_dialog.id, _dialog.phone, _dialog.integration(), r.userRepository(),
                                          r.messengerAPIRepository(), r.mediaRepository(), r.eventsRepository(),
                                          r.miniCrmRepository(), r.insideInfoRepository());
      connect(_bloc.data(), &bloc::BlocBase::stateChanged, this, &MessengerDialogChatViewModel::onState);
      QPointer<MessengerDialogChatViewModel> self(this);
      _presentationSubscription = _bloc->presentationStream().listen([self](const auto& e) {
        if (self) self->onPresentation(e);
      });
      _messages->setCurrentUserId(_bloc->manager()->id);
      _bloc->add<MessengerDialogStartEvent>();
    } catch (...) {
      AppLogs::e(QStringLiteral("MessengerDialogChatViewModel"), QStringLiteral("setDialog"), vx::currentExceptionText());
    }
  }
  emit dialogChanged();
  onState();
}

std::shared_ptr<const MessengerDialogChatLoadedState> MessengerDialogChatViewModel::loaded() const {
  return _bloc ? _bloc->stateAs<MessengerDialogChatLoadedState>() : nullptr;
}

void MessengerDialogChatViewModel::onState() {
  if (auto s = loaded()) _messages->setMessages(s->chatMessages);
  emit changed();
}

void MessengerDialogChatViewModel::onPresentation(const MessengerDialogChatBloc::PresentationPtr& e) {
  if (auto s = std::dynamic_pointer_cast<const MessengerDialogSnackBarEvent>(e))
    emit snackBar(s->message, s->type == SnackBarType::alert);
  else if (std::dynamic_pointer_cast<const MessengerDialogShowMediaPopupEvent>(e))
    emit showMediaPopup();
  else if (auto u = std::dynamic_pointer_cast<const MessengerDialogUnsentTextEvent>(e))
    emit unsentText(u->text);
}

QString MessengerDialogChatViewModel::page() const {
  if (!_bloc) return QStringLiteral("loading");
  if (_bloc->stateIs<MessengerDialogChatLoadedState>()) return QStringLiteral("loaded");
  if (_bloc->stateIs<MessengerDialogChatUpdateState>()) return QStringLiteral("update");
  if (_bloc->stateIs<MessengerDialogChatErrorState>()) return QStringLiteral("error");
  return QStringLiteral("loading");
}
QString MessengerDialogChatViewModel::errorMessage() const {
  auto s = _bloc ? _bloc->stateAs<MessengerDialogChatErrorState>() : nullptr;
  return s ? s->message : QString();
}
QString MessengerDialogChatViewModel::clientName() const {
  if (auto s = loaded()) return s->dialog.clientName();
  return _dialog.dialogName();
}
QString MessengerDialogChatViewModel::phone() const {
  auto s = loaded();
  return s ? s->dialog.phone : QString();
}
bool MessengerDialogChatViewModel::isLastMessages() const {
  auto s = loaded();
  return !s || s->dialog.isLastMessages;
}
bool MessengerDialogChatViewModel::isTransferred() const {
  auto s = _bloc ? _bloc->stateAs<MessengerDialogChatUpdateState>() : nullptr;
  return s && s->isTransferred;
}
QVariantMap MessengerDialogChatViewModel::currentUser() const {
  return {{QStringLiteral("id"), _bloc ? _bloc->manager()->id : QString()}};
}
bool MessengerDialogChatViewModel::canAttach() const { return takesFiles(_dialog.integration()); }
QStringList MessengerDialogChatViewModel::allowedExtensions() const {
  return MessengerIntegrationRules::allAllowedExtensions(_dialog.integration());
}
int MessengerDialogChatViewModel::selectedFilesCount() const {
  auto s = loaded();
  return s ? int(s->files.size()) : 0;
}
QStringList MessengerDialogChatViewModel::selectedFileNames() const {
  QStringList out;
  if (auto s = loaded())
    for (const auto& f : s->files) out << f.name;
  return out;
}
bool MessengerDialogChatViewModel::isLoadingTemplates() const {
  auto s = loaded();
  return s && s->isLoadingTemplates;
}
bool MessengerDialogChatViewModel::isUsingTemplates() const {
  auto s = loaded();
  return s && s->isUsingTemplates;
}
QVariantList MessengerDialogChatViewModel::templates() const {
  QVariantList out;
  if (auto s = loaded())
    for (const DialogTemplate& t : s->templates.templates) {
      QVariantList texts;
      for (const DialogTemplateText& x : t.texts)
        texts << QVariantMap{{QStringLiteral("language"), x.language}, {QStringLiteral("text"), x.text}};
      out << QVariantMap{{QStringLiteral("name"), t.name ? QVariant(*t.name) : QVariant()},
                         {QStringLiteral("texts"), texts}};
    }
  return out;
}
QStringList MessengerDialogChatViewModel::languagesList() const {
  auto s = loaded();
  return s ? s->templates.languagesList : QStringList();
}

QVariantList MessengerDialogChatViewModel::textsForLanguage(const QVariantMap& templ, const QString& language) {
  QVariantList out;
  for (const QVariant& v : templ.value(QStringLiteral("texts")).toList())
    if (language == u"all" || v.toMap().value(QStringLiteral("language")).toString() == language) out << v;
  return out;
}

void MessengerDialogChatViewModel::send(const QString& text) {
  if (_bloc && !_bloc->isClosed()) _bloc->add<MessengerDialogSendTextMessageEvent>(text);
}
void MessengerDialogChatViewModel::loadEarlier() {
  auto s = loaded();
  if (!s || s->chatMessages.isEmpty() || !_bloc || _bloc->isClosed()) {
    QMetaObject::invokeMethod(this, &MessengerDialogChatViewModel::earlierLoaded, Qt::QueuedConnection);
    return;
  }
  const auto& props = s->chatMessages.last().customProperties;
  const QString id = props ? props->value(QStringLiteral("id")).toString() : QString();
  vx::Promise<bool> done;
  _bloc->add<MessengerDialogLoadMoreEvent>(id, done);
  vx::detach([](QPointer<MessengerDialogChatViewModel> self, vx::Promise<bool> p) -> QCoro::Task<> {
    co_await p;
    if (self) emit self->earlierLoaded();
  }(this, done), QStringLiteral("loadEarlier"));
}
void MessengerDialogChatViewModel::reload() {
  if (_bloc && !_bloc->isClosed()) _bloc->add<MessengerDialogLoadEvent>();
}
void MessengerDialogChatViewModel::closeDialog() {
  if (_bloc && !_bloc->isClosed()) _bloc->add<MessengerDialogCloseDialogEvent>();
}
void MessengerDialogChatViewModel::transfer(const QString& toManagerId, const QString& message) {
  if (_bloc && !_bloc->isClosed()) _bloc->add<MessengerDialogTransferDialogEvent>(_dialog.id, toManagerId, message);
}
void MessengerDialogChatViewModel::requestPhoneNumber(const QString& text) {
  if (_bloc && !_bloc->isClosed()) _bloc->add<MessengerDialogRequestPhoneNumberEvent>(text);
}
void MessengerDialogChatViewModel::requestPhoneNumberIn(const QString& option) {
  try {
    requestPhoneNumber(RequestPhoneNumberOptions::getMessage(option));
  } catch (...) {
    AppLogs::e(QStringLiteral("MessengerDialogChatViewModel"), QStringLiteral("requestPhoneNumberIn"), vx::currentExceptionText());
  }
}
void MessengerDialogChatViewModel::requestContactDetails() {
  if (_bloc && !_bloc->isClosed()) _bloc->add<MessengerDialogRequestContactDetailsEvent>();
}
void MessengerDialogChatViewModel::loadTemplates() {
  if (_bloc && !_bloc->isClosed()) _bloc->add<MessengerDialogLoadTemplatesEvent>();
}
void MessengerDialogChatViewModel::useTemplates() {
  if (_bloc && !_bloc->isClosed()) _bloc->add<MessengerDialogUseTemplatesEvent>(true);
}
void MessengerDialogChatViewModel::addFiles(const QVariantList& files, const QString& attachmentsType) {
  if (!_bloc || _bloc->isClosed()) return;
  QList<PlatformFile> list;
  for (const QVariant& v : files) {
    const QUrl url = v.toUrl();
    const QString path = url.isLocalFile() ? url.toLocalFile() : v.toString();
    if (!path.isEmpty()) {
      QFileInfo info(path);
      if (info.isFile()) list << PlatformFile{info.absoluteFilePath(), info.fileName(), info.size(), std::nullopt};
    }
  }
  std::optional<AttachmentsType> type;
  if (attachmentsType == u"files") type = AttachmentsType::files;
  else if (attachmentsType == u"gallery") type = AttachmentsType::gallery;
  else if (attachmentsType == u"templates") type = AttachmentsType::templates;
  _bloc->add<MessengerDialogFilesAddedEvent>(list, type);
}
void MessengerDialogChatViewModel::removeFile(int index) {
  if (_bloc && !_bloc->isClosed()) _bloc->add<MessengerDialogFileRemovedEvent>(index);
}
void MessengerDialogChatViewModel::sendFiles() {
  auto s = loaded();
  if (s && !s->files.isEmpty()) _bloc->add<MessengerDialogSendMediaMessageEvent>(s->files);
}
void MessengerDialogChatViewModel::clearFiles() {
  if (_bloc && !_bloc->isClosed()) _bloc->add<MessengerDialogMediaPopupClosedEvent>();
}
void MessengerDialogChatViewModel::tapMedia(int row, int mediaIndex) {
  const ChatMessage* m = _messages->messageAt(row);
  if (!m || !m->medias || mediaIndex < 0 || mediaIndex >= m->medias->size() || !_bloc || _bloc->isClosed()) return;
  const ChatMedia& media = (*m->medias)[mediaIndex];
  if (!media.customProperties || !media.customProperties->contains(QStringLiteral("media"))) return;
  const auto item = media.customProperties->value(QStringLiteral("media")).value<MessengerDialogMedia>();
  if (media.error) return;
  if (media.isUploading)
    _bloc->add<MessengerDialogCancelDownloadEvent>(item);
  else if (media.needDownload.value_or(false))
    _bloc->add<MessengerDialogDownloadFileEvent>(item);
  else if (media.url && QFileInfo::exists(*media.url))
    emit openFile(*media.url);
}
