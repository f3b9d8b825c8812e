/*
 * Stands between the QML chat screen and the dialog's state machine. Setting the dialog builds a
 * machine, listens to it and starts it; from then on each state change hands the messages to the
 * list model and emits changed, and QML reads the getters again. The getters keep no copies: they
 * compute from the current loaded state, or give a neutral value when there is none. In the other
 * direction the invokable methods turn user actions into events for the machine, whose one-off
 * notices come back as signals. The header's menu and strip are decided by static functions on a
 * plain set of facts.
 */
#include "bloc/messenger_dialog_chat/messenger_dialog_chat_view_model.h"

#include <QDateTime>
#include <QFileInfo>
#include <QUrl>

#include "app/app_logs.h"
#include "base/async.h"
#include "extensions/platform_file_extension.h"
#include "i18n/i18n.h"
#include "repositories/repository_list.h"

namespace {
// A missing key gives an empty string, so a map without an id ends up with an empty id, for which
// setDialog builds no machine.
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

// The message model is made once and parented here. It stays the same object when the dialog
// changes, which the constant messages property relies on.
MessengerDialogChatViewModel::MessengerDialogChatViewModel(QObject* parent)
    : QObject(parent), _messages(new ChatMessageModel(this)) {}

// The QPointer does not own the machine, so it has to be disposed of by hand. The subscription
// ends first, so no notice arrives during the teardown.
MessengerDialogChatViewModel::~MessengerDialogChatViewModel() {
  _presentationSubscription.cancel();
  if (_bloc) _bloc->dispose();
}

void MessengerDialogChatViewModel::setDialog(const QVariantMap& dialog) {
  // Setting an equal map changes nothing, so a binding evaluated again does not throw away a
  // running machine and its loaded messages.
  if (_dialogMap == dialog) return;
  // The old dialog's notices are cut off before its machine goes, or a late snack bar of one chat
  // could show up in the next.
  _presentationSubscription.cancel();
  if (_bloc) _bloc->dispose();
  _dialogMap = dialog;
  _dialog = dialogFromMap(dialog);
  // Without repositories or an id no machine is built, but the dialog's own fields are still taken
  // over and announced below.
  if (RepositoryList::isBuilt() && !_dialog.id.isEmpty()) {
    auto& r = RepositoryList::instance();
    try {
      _bloc = new MessengerDialogChatBloc(_dialog.id, _dialog.phone, _dialog.integration(), r.userRepository(),
                                          r.messengerAPIRepository(), r.mediaRepository(), r.eventsRepository(),
                                          r.miniCrmRepository(), r.insideInfoRepository());
      connect(_bloc.data(), &bloc::BlocBase::stateChanged, this, &MessengerDialogChatViewModel::onState);
      // The callback holds a guarded pointer, so a notice that arrives after this object is
      // deleted does nothing.
      QPointer<MessengerDialogChatViewModel> self(this);
      _presentationSubscription = _bloc->presentationStream().listen([self](const auto& e) {
        if (self) self->onPresentation(e);
      });
      _messages->setCurrentUserId(_bloc->manager()->id);
      // The start goes last: by now the state and notice listeners are connected and the message
      // model knows the current user, so nothing the start brings about is missed.
      _bloc->add<MessengerDialogStartEvent>();
    } catch (...) {
      // A failed construction is only logged, and both signals below still go out, so QML sees the
      // new dialog's fields.
      AppLogs::e(QStringLiteral("MessengerDialogChatViewModel"), QStringLiteral("setDialog"), vx::currentExceptionText());
    }
  }
  // Two groups of properties need two signals: those taken from the route's dialog or the
  // machine's user follow dialogChanged, those taken from the state follow changed, which onState
  // emits.
  emit dialogChanged();
  onState();
}

// Null in every state but the loaded one, and without a machine. The shared pointer keeps the
// snapshot alive while a caller reads it, even if the machine moves on to another state. A
// non-null result also means that _bloc is set.
std::shared_ptr<const MessengerDialogChatLoadedState> MessengerDialogChatViewModel::loaded() const {
  return _bloc ? _bloc->stateAs<MessengerDialogChatLoadedState>() : nullptr;
}

void MessengerDialogChatViewModel::onState() {
  // The messages go in before changed is emitted, so a handler of that signal finds the list model
  // up to date. In a state other than loaded the model is not touched and keeps its rows.
  if (auto s = loaded()) _messages->setMessages(s->chatMessages);
  emit changed();
}

// Tells the notices apart by their dynamic type; a type not named here is ignored.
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
  // A state not named above counts as loading, so the screen has a page to show from the first
  // moment.
  return QStringLiteral("loading");
}
QString MessengerDialogChatViewModel::errorMessage() const {
  auto s = _bloc ? _bloc->stateAs<MessengerDialogChatErrorState>() : nullptr;
  return s ? s->message : QString();
}
// A mini-CRM name only where the mini-CRM is the project's CRM; then the page's fio; then the list's name.
QString MessengerDialogChatViewModel::clientName() const {
  if (auto s = loaded()) {
    // The loaded state came from _bloc, so the pointer needs no check here. With a project CRM, a
    // mini-CRM name "Anna" is passed over and a page fio "Anna K." is shown instead.
    const bool crm = _bloc->user().crmIntegrationExists;
    if (s->clientMiniCrm && !crm && !s->clientMiniCrm->fullName.isEmpty()) return s->clientMiniCrm->fullName;
    if (!s->dialog.fio.isEmpty()) return s->dialog.fio;
  }
  return _dialog.dialogName();
}
// Read from the loaded page and not from the route's dialog, so it stays empty until the load is
// done even if the list already had a phone.
QString MessengerDialogChatViewModel::phone() const {
  auto s = loaded();
  return s ? s->dialog.phone : QString();
}
bool MessengerDialogChatViewModel::isLastMessages() const {
  auto s = loaded();
  // True before the load as well: without messages there is nothing older to ask for.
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
QVariantList MessengerDialogChatViewModel::selectedFiles() const {
  QVariantList out;
  auto s = loaded();
  if (!s) return out;
  for (const PlatformFile& f : s->files) {
    QString source;
    // A path wins over bytes. A file held only in memory becomes a data address, where every 3
    // bytes take 4 characters, so a 3 MB picture gives about 4 MB of text, built anew at each read
    // of the property.
    if (f.path) source = QUrl::fromLocalFile(*f.path).toString();
    else if (f.bytes && !f.bytes->isEmpty())
      source = QStringLiteral("data:image/%1;base64,").arg(PlatformFileExtension::extension(f.name)) +
               QString::fromLatin1(f.bytes->toBase64());
    out << QVariantMap{{QStringLiteral("name"), f.name},
                       {QStringLiteral("size"), double(f.size)},
                       {QStringLiteral("source"), source},
                       {QStringLiteral("renderImage"), PlatformFileExtension::isRenderImage(f.name)},
                       {QStringLiteral("svg"), f.path && f.path->toLower().endsWith(QStringLiteral(".svg"))},
                       {QStringLiteral("iconCodePoint"), PlatformFileExtension::iconCodePoint(f.name)}};
  }
  return out;
}
bool MessengerDialogChatViewModel::isFileSizeExceeded() const {
  auto s = loaded();
  return s && s->isFileSizeExceeded;
}
QString MessengerDialogChatViewModel::channelTitle() const {
  switch (_dialog.integration()) {
    case MessengerIntegrations::telegram: return QStringLiteral("Telegram");
    case MessengerIntegrations::viber: return QStringLiteral("Viber");
    case MessengerIntegrations::messenger: return QStringLiteral("Messenger");
    case MessengerIntegrations::chat: return QStringLiteral("Chat");
    case MessengerIntegrations::sms: return QStringLiteral("SMS");
    default: return QStringLiteral("Unknown");
  }
}
QString MessengerDialogChatViewModel::imageSizeLimit() const {
  return MessengerIntegrationRules::getReadableSizeLimit(_dialog.integration(), MediaType::image);
}
QString MessengerDialogChatViewModel::videoSizeLimit() const {
  return MessengerIntegrationRules::getReadableSizeLimit(_dialog.integration(), MediaType::video);
}
QString MessengerDialogChatViewModel::fileSizeLimit() const {
  return MessengerIntegrationRules::getReadableSizeLimit(_dialog.integration(), MediaType::file);
}
// Decided by exclusion: an integration not named here, such as viber or sms, shows the video
// limit.
bool MessengerDialogChatViewModel::showsVideoLimit() const {
  const auto c = _dialog.integration();
  return c != MessengerIntegrations::telegram && c != MessengerIntegrations::chat && c != MessengerIntegrations::messenger;
}
QString MessengerDialogChatViewModel::pickerTitle() const { return MessengerIntegrationRules::pickerTitle(_dialog.integration()); }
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
      // A template without a name gets an invalid value, which QML sees as undefined, so it can be
      // told from one with an empty name.
      out << QVariantMap{{QStringLiteral("name"), t.name ? QVariant(*t.name) : QVariant()},
                         {QStringLiteral("texts"), texts}};
    }
  return out;
}
QStringList MessengerDialogChatViewModel::languagesList() const {
  auto s = loaded();
  return s ? s->templates.languagesList : QStringList();
}
QStringList MessengerDialogChatViewModel::languageNames() const {
  auto s = loaded();
  return s ? s->templates.languageNames : QStringList();
}

// Gathers from three places: the channel from the route's dialog, the CRM flags from the machine's
// user, the rest from the loaded page. Whatever source is absent leaves its facts at their
// defaults.
MessengerDialogChatViewModel::HeaderFacts MessengerDialogChatViewModel::headerFacts() const {
  HeaderFacts f;
  f.channelName = _dialog.integrationName;
  if (_bloc) {
    const User& u = _bloc->user();
    f.crmIntegrationExists = u.crmIntegrationExists;
    f.crmIntegrationEnabled = u.crmIntegrationEnabled;
    f.disableRequestContactsDataToCRM = u.disableRequestContactsDataToCRM;
  }
  if (auto s = loaded()) {
    f.hasPhone = !s->dialog.phone.isEmpty();
    f.fio = s->dialog.fio;
    f.needIntroduce = s->dialog.needIntroduce;
    f.contactRequestSent = s->isSuccessRequestContactDetails;
    f.miniCrmClient = s->clientMiniCrm.has_value();
    f.crmLinks = s->crmEntity.has_value();
  }
  return f;
}

// The order of the values is the order of the menu. With a phone, no CRM and no mini-CRM client it
// gives 4, 1, 2, 0, 6; with a mini-CRM client 4, 3, 0, 6; with both CRM flags on, sending allowed
// and a fio, 4, 0, 5, 6; without a phone just 0, 6.
QList<int> MessengerDialogChatViewModel::headerActions(const HeaderFacts& f) {
  // Either flag alone hides the mini-CRM entries, while sending to the CRM below needs both.
  const bool anyCrm = f.crmIntegrationEnabled || f.crmIntegrationExists;
  const bool namelessWebChat = f.channelName == u"chat" && f.fio.isEmpty();
  QList<int> out;
  if (f.hasPhone) out << 4;
  if (f.hasPhone && !anyCrm && f.miniCrmClient) out << 3;
  if (f.hasPhone && !anyCrm && !f.miniCrmClient) out << 1 << 2;
  out << 0;
  // The action sends the page's phone, so it is offered when there is one.
  if (f.hasPhone && f.crmIntegrationEnabled && f.crmIntegrationExists && !f.disableRequestContactsDataToCRM && !namelessWebChat)
    out << 5;
  out << 6;
  return out;
}

// The first rule that fits wins, so the order counts. A telegram dialog without phone and fio that
// needs an introduction gives "requestContacts"; once that request is sent it falls through to
// "requestPhone". A web chat in the same place ends with an empty strip, because the phone request
// leaves out that channel.
QString MessengerDialogChatViewModel::headerStrip(const HeaderFacts& f) {
  if (f.crmLinks) return QStringLiteral("crmLinks");
  if (!f.contactRequestSent && f.needIntroduce && f.fio.isEmpty() && !f.hasPhone) return QStringLiteral("requestContacts");
  if (f.channelName != u"chat" && !f.hasPhone) return QStringLiteral("requestPhone");
  if (f.disableRequestContactsDataToCRM || !f.crmIntegrationEnabled || !f.hasPhone) return QString();
  return QStringLiteral("sendToCrm");
}

QVariantList MessengerDialogChatViewModel::actions() const {
  QVariantList out;
  // Needed because the default facts would already give the entries 0 and 6 while the page is
  // still loading.
  if (!loaded()) return out;
  for (int v : headerActions(headerFacts())) out << v;
  return out;
}
// Default facts would give "requestPhone" for most channels, so an unloaded page is answered with
// an empty strip before the rules are asked.
QString MessengerDialogChatViewModel::strip() const { return loaded() ? headerStrip(headerFacts()) : QString(); }
QVariantList MessengerDialogChatViewModel::crmLinks() const {
  QVariantList out;
  auto s = loaded();
  if (!s || !s->crmEntity) return out;
  // Indexed by the numeric value of the entity's type: the order must match that enum, and a new
  // type needs an entry here, or the index runs past the end.
  static const char* kinds[] = {"lead", "deal", "contact", "vantix"};
  for (const auto& e : *s->crmEntity) {
    if (!e) continue;
    out << QVariantMap{{QStringLiteral("type"), QString::fromLatin1(kinds[int(e->type())])},
                       {QStringLiteral("name"), crmEntityTypeName(e->type())},
                       {QStringLiteral("link"), e->link()}};
  }
  return out;
}
double MessengerDialogChatViewModel::miniCrmClientId() const {
  auto s = loaded();
  return s && s->clientMiniCrm && s->clientMiniCrm->id ? double(*s->clientMiniCrm->id) : 0;
}
bool MessengerDialogChatViewModel::crmIntegrationExists() const { return _bloc && _bloc->user().crmIntegrationExists; }
double MessengerDialogChatViewModel::projectId() const { return _bloc ? double(_bloc->user().id) : 0; }
QString MessengerDialogChatViewModel::googleClientId() const { return _dialog.googleClientId; }

// Keeps the order of the template's texts. A language without a text, or a template without the
// texts key, gives an empty list.
QVariantList MessengerDialogChatViewModel::textsForLanguage(const QVariantMap& templ, const QString& language) {
  QVariantList out;
  for (const QVariant& v : templ.value(QStringLiteral("texts")).toList())
    if (language == u"all" || v.toMap().value(QStringLiteral("language")).toString() == language) out << v;
  return out;
}

// With the unsent text "Hi", an empty or blank draft becomes "Hi", and the draft "and you?"
// becomes "Hi", a line break, "and you?". A draft that already starts with "Hi" is returned as it
// is, so a second call with the same text does not double it.
QString MessengerDialogChatViewModel::withUnsentText(const QString& draft, const QString& unsent) {
  if (unsent.isEmpty() || draft.startsWith(unsent)) return draft;
  if (draft.trimmed().isEmpty()) return unsent;
  return unsent + u'\n' + draft;
}

void MessengerDialogChatViewModel::send(const QString& text) {
  // Two checks, here and in the methods below: the pointer may be null, and a machine that still
  // exists may already be closed to new events.
  if (_bloc && !_bloc->isClosed()) _bloc->add<MessengerDialogSendTextMessageEvent>(text);
}
void MessengerDialogChatViewModel::loadEarlier() {
  auto s = loaded();
  if (!s || s->chatMessages.isEmpty() || !_bloc || _bloc->isClosed()) {
    // The caller waits for earlierLoaded even when there is nothing to ask for. It is queued so
    // that it arrives after this call has returned, not in the middle of it.
    QMetaObject::invokeMethod(this, &MessengerDialogChatViewModel::earlierLoaded, Qt::QueuedConnection);
    return;
  }
  // The last message in the list marks where the older page begins. One without properties gives
  // an empty id, which is passed on as such.
  const auto& props = s->chatMessages.last().customProperties;
  const QString id = props ? props->value(QStringLiteral("id")).toString() : QString();
  vx::Promise<bool> done;
  _bloc->add<MessengerDialogLoadMoreEvent>(id, done);
  // The pointer and the promise are parameters and not captures: a coroutine copies its parameters
  // into its own frame, while captures would sit in a temporary lambda that is gone after the
  // first suspension. The view model may be deleted during the wait, hence the check before the
  // signal.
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
  // A failure to find the text for an option is logged here and no request goes out, so the
  // exception does not escape into the QML call.
  try {
    requestPhoneNumber(RequestPhoneNumberOptions::getMessage(option));
  } catch (...) {
    AppLogs::e(QStringLiteral("MessengerDialogChatViewModel"), QStringLiteral("requestPhoneNumberIn"), vx::currentExceptionText());
  }
}
void MessengerDialogChatViewModel::requestContactDetails() {
  if (_bloc && !_bloc->isClosed()) _bloc->add<MessengerDialogRequestContactDetailsEvent>();
}
void MessengerDialogChatViewModel::createEntityInCrm() {
  auto s = loaded();
  if (!s || s->dialog.phone.isEmpty() || _bloc->isClosed()) return;
  // The dialog is the one from the route, but the phone is the loaded page's, which the check
  // above made sure is not empty.
  _bloc->add<MessengerDialogCreateEntityInCRMEvent>(_dialog, s->dialog.phone);
}
void MessengerDialogChatViewModel::loadTemplates() {
  if (_bloc && !_bloc->isClosed()) _bloc->add<MessengerDialogLoadTemplatesEvent>();
}
void MessengerDialogChatViewModel::useTemplates() {
  if (_bloc && !_bloc->isClosed()) _bloc->add<MessengerDialogUseTemplatesEvent>(true);
}
namespace {
// A file address of this desktop, as the URL type converts it; anything else is no file.
std::optional<QString> localPathOf(const QVariant& v) {
  // QML may hand over a URL value or a string. A bare path such as "/tmp/a.png" has no file scheme
  // and so counts as no file, just like a web address.
  const QUrl url = v.metaType().id() == QMetaType::QUrl ? v.toUrl() : QUrl(v.toString());
  if (!url.isLocalFile()) return std::nullopt;
  const QString path = url.toLocalFile();
  if (path.isEmpty()) return std::nullopt;
  return path;
}
}  // namespace

// Keeps the order of the addresses and drops the ones that cannot be used, so the result may be
// shorter than the input or empty. The picture's bytes are a fallback and are never added next to
// a local file.
QList<PlatformFile> MessengerDialogChatViewModel::droppedFiles(const QVariantList& urls, const QByteArray& imageBytes,
                                                               const QString& imageFormat) {
  QList<PlatformFile> list;
  for (const QVariant& v : urls) {
    const auto path = localPathOf(v);
    if (!path) continue;
    const QFileInfo info(*path);
    // A file gone meanwhile is left out without a word; an unreadable one with a log line.
    if (!info.exists() || !info.isFile()) continue;
    if (!info.isReadable()) {
      AppLogs::e(QStringLiteral("ZVXDropRegion"), QStringLiteral("_convertUriToPlatformFile"), *path);
      continue;
    }
    // The bytes stay on disk: the copy into the cache reads them by path, and
    // a large video is not held in memory before its size is checked.
    list << PlatformFile{info.absoluteFilePath(), info.fileName(), info.size(), std::nullopt};
  }
  static const QStringList formats{QStringLiteral("png"), QStringLiteral("jpeg"), QStringLiteral("gif")};
  // A picture's bytes count when no address was a local file (a browser's drag carries the web address too).
  bool localAddress = false;
  // Asks about the addresses, not about the list: if a local file was dropped but is gone or
  // unreadable, the list is empty and the bytes are still not used in its place.
  for (const QVariant& v : urls) localAddress = localAddress || localPathOf(v).has_value();
  if (!localAddress && !imageBytes.isEmpty()) {
    if (!formats.contains(imageFormat)) {
      AppLogs::e(QStringLiteral("ZVXDropRegion"), QStringLiteral("_convertVirtualFileToPlatformFile"), imageFormat);
    } else {
      // The time in milliseconds keeps the names of separate drops apart, and the format becomes
      // the extension, from which selectedFiles later works out the image type and icon.
      const QString name = QStringLiteral("dropped_image_%1_0.%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(imageFormat);
      // No path, just bytes, with the size taken from them; selectedFiles turns such a record into
      // a data address.
      list << PlatformFile{std::nullopt, name, imageBytes.size(), imageBytes};
    }
  }
  return list;
}

void MessengerDialogChatViewModel::addFiles(const QVariantList& files, const QString& attachmentsType) {
  if (!_bloc || _bloc->isClosed()) return;
  QList<PlatformFile> list;
  for (const QVariant& v : files) {
    const auto path = localPathOf(v);
    if (!path) continue;
    const QFileInfo info(*path);
    // isFile is false for folders and for missing files, so both are left out silently.
    if (info.isFile()) list << PlatformFile{info.absoluteFilePath(), info.fileName(), info.size(), std::nullopt};
  }
  std::optional<AttachmentsType> type;
  // A name that is none of the three, such as the empty one of a drop, leaves the type unset.
  if (attachmentsType == u"files") type = AttachmentsType::files;
  else if (attachmentsType == u"gallery") type = AttachmentsType::gallery;
  else if (attachmentsType == u"templates") type = AttachmentsType::templates;
  // When no file remains, the machine gets no event and the current selection stays as it is.
  if (list.isEmpty()) return;
  _bloc->add<MessengerDialogFilesAddedEvent>(list, type);
}

void MessengerDialogChatViewModel::addDropped(const QVariantList& urls, const QByteArray& imageBytes, const QString& imageFormat) {
  // Files dropped before the page is loaded are ignored, unlike those given to addFiles, which
  // asks only for an open machine.
  if (!_bloc || _bloc->isClosed() || !loaded()) return;
  const QList<PlatformFile> list = droppedFiles(urls, imageBytes, imageFormat);
  // Every dropped file is checked by the machine against the channel's own set, as a picked one.
  if (!list.isEmpty()) _bloc->add<MessengerDialogFilesAddedEvent>(list, std::nullopt);
}

void MessengerDialogChatViewModel::openFailed(const QString& fileName) {
  emit snackBar(i18n::tr(QStringLiteral("Failed to open file"), {{QStringLiteral("name"), fileName}}), true);
  reload();
}

void MessengerDialogChatViewModel::removeFile(int index) {
  if (_bloc && !_bloc->isClosed()) _bloc->add<MessengerDialogFileRemovedEvent>(index);
}
void MessengerDialogChatViewModel::sendFiles() {
  auto s = loaded();
  // The files are taken from the current state and not from QML, and an empty selection sends
  // nothing.
  if (s && !s->files.isEmpty()) _bloc->add<MessengerDialogSendMediaMessageEvent>(s->files);
}
void MessengerDialogChatViewModel::clearFiles() {
  if (_bloc && !_bloc->isClosed()) _bloc->add<MessengerDialogMediaPopupClosedEvent>();
}
// What a tap does depends on the order of the checks: cancel a running download, ignore a failed
// or processing item, start a download, and only then open the file.
void MessengerDialogChatViewModel::tapMedia(int row, int mediaIndex) {
  const ChatMessage* m = _messages->messageAt(row);
  // The list may have changed since the tile was drawn, so the row and the index are both checked
  // before use.
  if (!m || !m->medias || mediaIndex < 0 || mediaIndex >= m->medias->size() || !_bloc || _bloc->isClosed()) return;
  const ChatMedia& media = (*m->medias)[mediaIndex];
  // The download and cancel events need the original media record, so a tile that does not carry
  // it does not react.
  if (!media.customProperties || !media.customProperties->contains(QStringLiteral("media"))) return;
  const auto item = media.customProperties->value(QStringLiteral("media")).value<MessengerDialogMedia>();
  const bool needDownload = media.needDownload.value_or(false);
  // isUploading together with needDownload means a download in progress. This comes before the
  // error and processing check, so a running transfer can be cancelled whatever those two say.
  if (media.isUploading && needDownload) {
    _bloc->add<MessengerDialogCancelDownloadEvent>(item);
    return;
  }
  if (media.error || media.isProcessing.value_or(false)) return;
  if (needDownload) {
    _bloc->add<MessengerDialogDownloadFileEvent>(item);
    return;
  }
  // A Lottie animation is not opened, nor is an item without an address.
  if (!media.url || media.isLottie.value_or(false)) return;
  // A file address or a path of this desktop; a file gone from the cache is reported and reloaded.
  const QUrl url(*media.url);
  // A plain path is not a local file URL and is used as it stands. A web address takes the same
  // way, fails the file check below and ends in the alert.
  const QString path = url.isLocalFile() ? url.toLocalFile() : *media.url;
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    AppLogs::w(this, QStringLiteral("_onTapMedia: Could not launch ") + path);
    openFailed(media.fileName);
    return;
  }
  // Opening is left to the receiver of the signal, which can report back through openFailed.
  emit openFile(path, media.fileName);
}

#include "moc_messenger_dialog_chat_view_model.cpp"
