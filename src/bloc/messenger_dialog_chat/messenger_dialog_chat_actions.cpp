// The user's actions on an open messenger dialog.
#include <QUrl>

#include "app/app_logs.h"
#include "bloc/messenger_dialog_chat/messenger_dialog_chat_bloc.h"
#include "extensions/platform_file_extension.h"
#include "i18n/i18n.h"
#include "repositories/media_repository.h"
#include "repositories/messenger_api_repository.h"

// Defined in messenger_dialog_chat_bloc.cpp and declared here by hand, so a change of its
// signature must be made in both places or the link fails. The handlers below call it only from a
// catch block, where std::current_exception() is not null.
QString dialogChatFailureText(std::exception_ptr error);

namespace {
// QUrl::path() leaves out the query and the fragment, so "/upload/42?sig=x" gives "42". A path
// without a slash comes back whole, and one that ends in a slash gives an empty string, which the
// media handler treats as a failure.
QString lastPathSegment(const QString& address) {
  const QString path = QUrl(address).path();
  const qsizetype slash = path.lastIndexOf(u'/');
  return slash < 0 ? path : path.mid(slash + 1);
}
// Takes what follows the last dot and keeps its case: "Photo.JPG" gives "JPG", "a.tar.gz" gives
// "gz". A name without a dot comes back whole, and "x." gives an empty string.
QString suffixAsTyped(const QString& name) {
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? name : name.mid(dot + 1);
}
}  // namespace

// Common end of a failed send: a snack, the typed text handed back to the screen, then a reload.
// Both arguments may be empty. A send with templates passes no echo id, a phone request passes no
// text, and a media send passes neither.
void MessengerDialogChatBloc::_handleMessageError(const QString& unsentText, const QString& echoId) {
  const QString text = VX_TR("Failed to send message");
  // The reload merges what it finds with what shows: the failed echo must not stay.
  if (!echoId.isEmpty()) {
    // The echo stops counting as a local message and is marked as failed instead. This has to be
    // done before the load event is added, because mergeNewest reads these sets to decide what
    // stays in the list.
    _localIds.remove(echoId);
    _phoneEchoes.remove(echoId);
    // mergeNewest skips the ids in this set both above the page and in the older tail below it, so
    // the failed echo goes away wherever it stands.
    _failedEchoes.insert(echoId);
  }
  AppLogs::w(this, QStringLiteral("_onMessengerDialogChatSendMessageEvent. ") + text);
  snack(text, SnackBarType::alert);
  // The text travels as a one-time presentation event and not in the state, so the reload that
  // follows cannot wipe it out.
  if (!unsentText.isEmpty() && !isClosed())
    _presentation.add(std::make_shared<MessengerDialogUnsentTextEvent>(unsentText));
  if (!isClosed()) add<MessengerDialogLoadEvent>();
}

// Sends a text while templates are in use. The handler detaches this coroutine and ends at once,
// so the bloc comes as a QPointer and both strings by value: nothing here may refer to the
// handler's frame or to the event.
QCoro::Task<> MessengerDialogChatBloc::_sendWithTemplates(QPointer<MessengerDialogChatBloc> self, QString text,
                                                          QString untrimmed) {
  // Not awaited by the handler; a false answer or a failure is still reported.
  bool ok = false;
  // No echo shows for it: its own push (this screen's session id) must bring it.
  self->_templateTexts << text;
  // A throw leaves ok false, so a refusal and an exception both reach the single block after the
  // try.
  try {
    ok = co_await self->_messenger.sendMessage(self->_dialogId, text, self->_dialogSessionId);
  } catch (...) {
    // The bloc may have been destroyed during the await, so self is tested again before use.
    if (self) AppLogs::e(self.data(), QStringLiteral("_onMessengerDialogChatSendMessageEvent"), vx::currentExceptionText());
  }
  if (self && !ok) {
    // The push will not come, so its entry is taken back. Left in place, it would let a later
    // message with the same text through the own-message filter of the new-message handler, and
    // that text would show twice. Only one entry goes, so a second send of the same text still
    // waits for its push.
    self->_templateTexts.removeOne(text);
    self->_handleMessageError(untrimmed);
  }
}

// Shows the text at once as a local echo, then sends it through the list service. The trimmed text
// is sent while the echo and the text given back on failure stay as typed, which is why the
// matching code compares an echo in both forms.
QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogSendTextMessageEvent(EventPtr<MessengerDialogSendTextMessageEvent> e,
                                                                             Emitter emitter) {
  const QString name = QStringLiteral("_onMessengerDialogChatSendMessageEvent");
  AppLogs::d(this, name);
  auto s = stateAs<Loaded>();
  if (!s) co_return;
  QPointer<MessengerDialogChatBloc> self(this);
  const QString text = e->text.trimmed();
  // Blanks alone are not sent and leave no echo: "   " trims to an empty string and the handler
  // ends without a message.
  if (text.isEmpty()) co_return;
  if (s->isUsingTemplates) {
    // No echo is made on this path. The text is noted in _templateTexts, and the push or the next
    // page brings the message into the list.
    vx::detach(_sendWithTemplates(self, text, e->text), name);
    co_return;
  }
  // Stays false on a throw too, so the test after the catch covers both kinds of failure.
  bool ok = false;
  MessengerDialogChatMessage echo = MessengerDialogChatMessage::template_();
  try {
    echo.text = e->text;
    // Registered before the list is emitted. mergeNewest tells an echo from a service message by
    // this set, so an unregistered one would be neither matched with its stored copy nor removed
    // when that arrives.
    _localIds.insert(echo.id);
    QList<MessengerDialogChatMessage> list = s->dialog.messages;
    // The list runs from newest to oldest, so a new message goes to the front.
    list.prepend(echo);
    emitCopy(emitter, {.dialog = s->dialog.copyWith(list, std::nullopt, std::nullopt, std::nullopt)});
    // From here on s and list may be out of date, because pushes and reloads run during the await.
    // They must not be emitted again afterwards.
    ok = co_await _chatListService->onSendTextMessage(list, _dialogSessionId, text);
    // Stored by the service now: a page that no longer reaches it answers for it.
    if (self && ok && _localIds.contains(echo.id)) _storedEchoes.insert(echo.id);
  } catch (...) {
    // The text is built from the exception alone, so it can be read before self is tested.
    // Everything after that test touches the bloc.
    const QString message = dialogChatFailureText(std::current_exception());
    if (!self) co_return;
    AppLogs::e(this, name, message);
    // The error state replaces the loaded one for a moment; _handleMessageError below then adds
    // the load event that brings the dialog back.
    emitter(MessengerDialogChatErrorState(message));
  }
  // The text goes back untrimmed, so the user finds in the input what was typed, spaces and line
  // breaks included.
  if (self && !ok) _handleMessageError(e->text, echo.id);
}

// Sends the attached files: copies each into the app's storage, asks for one upload address per
// file, shows an echo for each and gives the whole set to the list service. The echoes appear only
// when all copies and addresses are there, so a failure in one file sends none of them.
QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogSendMediaMessageEvent(
    EventPtr<MessengerDialogSendMediaMessageEvent> e, Emitter emitter) {
  const QString name = QStringLiteral("_onMessengerDialogSendMediaMessageEvent");
  AppLogs::d(this, name);
  // An empty file list ends here, so the code below can count on at least one file.
  if (!stateIs<Loaded>() || e->files.isEmpty()) co_return;
  QPointer<MessengerDialogChatBloc> self(this);
  try {
    // Every copy and every address is started before any is awaited.
    std::vector<QCoro::Task<QString>> copies;
    std::vector<QCoro::Task<QString>> addresses;
    for (const PlatformFile& f : e->files) {
      // A file with a path is copied from disk. One without a path is written from its bytes, and
      // missing bytes count as an empty array.
      if (f.path)
        copies.push_back(_media.copyFileToAppMemory(_dialogId, *f.path));
      else
        copies.push_back(_media.copyVirtualFileToAppMemory(f.bytes.value_or(QByteArray()), _dialogId, f.name));
      // One address per file, pushed in the same order as the copies: entry i of both vectors
      // belongs to e->files[i].
      addresses.push_back(_messenger.getMediaUploadUrl(_dialogId));
    }
    QStringList cachePaths, uploadUrls;
    std::exception_ptr failure;
    // Each task has its own try, so one failed copy does not stop the wait for the others. Only
    // the first failure is kept for the report.
    for (auto& t : copies) {
      try {
        QString p = co_await std::move(t);
        cachePaths << p;
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
    // These are awaited even when a copy has failed already, so no request is still running when
    // the handler reports the failure.
    for (auto& t : addresses) {
      try {
        QString u = co_await std::move(t);
        uploadUrls << u;
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
    // One test is enough for both loops, because between their awaits they touch only local
    // variables.
    if (!self) co_return;
    // Must come before any indexing. A failed task appends nothing, so with three files and one
    // failure cachePaths would hold two entries and the indexes would no longer match the files.
    if (failure) std::rethrow_exception(failure);
    // The state is read only now, after the last await, so the echoes are added to the list as it
    // currently stands, with the pushes that came during the copying.
    auto s = stateAs<Loaded>();
    if (!s || emitter.isDone()) {
      // The dialog left the loaded state while the files were copied (a reload, a close):
      // the popup is gone, so the manager is told the files did not go.
      AppLogs::w(this, name, QStringLiteral("the dialog changed while the files were copied; nothing sent"));
      snack(VX_TR("The files were not sent. Please attach them again."), SnackBarType::alert);
      co_return;
    }
    QList<MessengerDialogChatMessage> list = s->dialog.messages;
    for (qsizetype i = 0; i < e->files.size(); ++i) {
      const PlatformFile& f = e->files[i];
      // The echo takes the id that the upload address ends with. mergeNewest later finds the
      // stored message by comparing this id with the media ids in the page.
      const QString mediaId = lastPathSegment(uploadUrls[i]);
      // Thrown into the outer catch, before the service gets any file. An echo with an empty media
      // id could not be matched with its stored message.
      if (mediaId.isEmpty()) throw std::runtime_error("The upload address has no media id: " + uploadUrls[i].toStdString());
      const MediaType type = PlatformFileExtension::mediaType(f);
      MessengerDialogMedia media;
      media.id = mediaId;
      media.fileName = f.name;
      media.fileType = mediaTypeName(type);
      media.mimeType = MimeRecord{type, suffixAsTyped(f.name)};
      media.size = f.size;
      media.status = 1;
      media.thumbnail = false;
      MessengerDialogChatMessage echo = MessengerDialogChatMessage::template_();
      echo.media = QList<MessengerDialogMedia>{media};
      _localIds.insert(echo.id);
      // Each file goes to the front, so the last one ends on top: files A, B over a list X give B,
      // A, X.
      list.prepend(echo);
    }
    // No await lies between reading the state and the emit below, so list still builds on the
    // state that it replaces. Paths and addresses are passed in the order of the files.
    _chatListService->onSendMediaMessages(e->files, cachePaths, list, uploadUrls);
    emitCopy(emitter, {.dialog = s->dialog.copyWith(list, std::nullopt, std::nullopt, std::nullopt),
                       .files = QList<PlatformFile>{},
                       .attachmentsType = [] { return std::optional<AttachmentsType>(); }});
  } catch (...) {
    const QString message = dialogChatFailureText(std::current_exception());
    if (!self) co_return;
    AppLogs::e(this, name, message);
    emitter(MessengerDialogChatErrorState(message));
    // Called without a text or an echo id: it shows the snack and reloads the dialog after the
    // error state.
    _handleMessageError();
  }
}

// Shared by closing and transferring; the flag picks the snack text and goes into the final state.
// The request is already running when it arrives, since a QCoro task starts when it is called.
// name is a reference into the caller's frame, which holds because both callers await this
// coroutine; a detached call would leave it dangling.
QCoro::Task<> MessengerDialogChatBloc::_leaveDialog(QCoro::Task<bool> request, bool transfer, const QString& name,
                                                    Emitter emitter) {
  QPointer<MessengerDialogChatBloc> self(this);
  // Taken before Loading is emitted, as this is the only way back to the open dialog after a
  // refusal. It is null when the dialog was not loaded.
  const auto before = stateAs<Loaded>();
  emitter(MessengerDialogChatLoadingState());
  try {
    const bool ok = co_await std::move(request);
    if (!self || emitter.isDone()) co_return;
    if (ok) {
      // On success the dialog is not shown again and no reload is added; the flag tells a transfer
      // from a close.
      emitter(MessengerDialogChatUpdateState(transfer));
      co_return;
    }
    // Refused: back to the dialog as it was, with the reason, instead of an endless spinner.
    AppLogs::w(this, name + QStringLiteral(": refused"));
    // Restored only while Loading is still the current state. If another handler has emitted
    // something newer during the request, the older snapshot must not cover it.
    if (before && stateIs<MessengerDialogChatLoadingState>()) emitter(before);
    snack(transfer ? VX_TR("The dialog could not be transferred") : VX_TR("The dialog could not be closed"),
          SnackBarType::alert);
    // Pushes that came while the request ran were not taken: the reload brings them.
    add<MessengerDialogLoadEvent>();
  } catch (...) {
    const QString message = dialogChatFailureText(std::current_exception());
    if (!self) co_return;
    AppLogs::e(this, name, message);
    // Unlike a refusal, an exception does not bring the old state back. The dialog returns through
    // the load event added below.
    emitter(MessengerDialogChatErrorState(message));
    snack(message, SnackBarType::alert);
    add<MessengerDialogLoadEvent>();
  }
}

QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogCloseDialogEvent(EventPtr<MessengerDialogCloseDialogEvent>,
                                                                         Emitter emitter) {
  const QString name = QStringLiteral("_closeDialogMessengerDialogChatEvent");
  AppLogs::d(this, name);
  // The false marks a close; _leaveDialog handles all outcomes, so nothing is left to do after the
  // await.
  co_await _leaveDialog(_messenger.closeDialog(_dialogId), false, name, emitter);
}

QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogTransferDialogEvent(EventPtr<MessengerDialogTransferDialogEvent> e,
                                                                            Emitter emitter) {
  const QString name = QStringLiteral("_onMessengerDialogChatTransferDialogEvent");
  AppLogs::d(this, name);
  // The dialog and the receiving manager both come from the event, and the signed-in user's id is
  // passed as text. The true marks a transfer.
  co_await _leaveDialog(_messenger.transferDialog(e->dialogId, e->message, QString::number(_user.id), e->toManagerId),
                        true, name, emitter);
}

// Works like the text send, with a local echo first, but the echo is also noted in _phoneEchoes.
// The service's copy of such a request has no session id, so it can be recognised by its text
// alone.
QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogRequestPhoneNumberEvent(
    EventPtr<MessengerDialogRequestPhoneNumberEvent> e, Emitter emitter) {
  const QString name = QStringLiteral("_requestPhoneNumberMessengerDialogChatEvent");
  AppLogs::d(this, name);
  auto s = stateAs<Loaded>();
  // Trimmed for this test only: the echo and the request both carry the text exactly as it came in
  // the event.
  if (!s || e->text.trimmed().isEmpty()) co_return;
  QPointer<MessengerDialogChatBloc> self(this);
  bool ok = false;
  MessengerDialogChatMessage echo = MessengerDialogChatMessage::template_();
  try {
    echo.text = e->text;
    _localIds.insert(echo.id);
    // Maps the echo's id to its text. The new-message handler searches the values for the text of
    // an incoming message and then removes the echo by the key.
    _phoneEchoes.insert(echo.id, e->text);
    QList<MessengerDialogChatMessage> list = s->dialog.messages;
    list.prepend(echo);
    emitCopy(emitter, {.dialog = s->dialog.copyWith(list, std::nullopt, std::nullopt, std::nullopt)});
    ok = co_await _chatListService->onRequestPhoneNumber(list, e->text);
    if (self && ok && _localIds.contains(echo.id)) _storedEchoes.insert(echo.id);
  } catch (...) {
    const QString message = dialogChatFailureText(std::current_exception());
    if (!self) co_return;
    AppLogs::e(this, name, message);
    emitter(MessengerDialogChatErrorState(message));
  }
  // No text is given back to the input here; only the echo is withdrawn and the dialog reloaded.
  if (self && !ok) _handleMessageError({}, echo.id);
}

QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogCreateEntityInCRMEvent(
    EventPtr<MessengerDialogCreateEntityInCRMEvent> e, Emitter emitter) {
  const QString name = QStringLiteral("_onMessengerDialogChatCreateEntityInCRMEvent");
  AppLogs::d(this, name);
  auto s = stateAs<Loaded>();
  if (!s) co_return;
  QPointer<MessengerDialogChatBloc> self(this);
  try {
    // Reset before the request, so that a second successful run is again a change from false to
    // true and not a repeat of the same value.
    emitCopy(emitter, {.isSuccessCreateEntityInCrm = false});
    // The client's name is read from the snapshot taken before the await, so a name that arrives
    // during the request is not in the data sent.
    co_await _messenger.fillUpMessengerData(e->dialog, e->phone, s->dialog.clientName());
    if (!self || emitter.isDone()) co_return;
    emitCopy(emitter, {.isSuccessCreateEntityInCrm = true});
    snack(VX_TR("Data successfully sent"), SnackBarType::info);
  } catch (...) {
    const QString message = dialogChatFailureText(std::current_exception());
    if (!self) co_return;
    AppLogs::e(this, name, message);
    emitter(MessengerDialogChatErrorState(message));
    snack(message, SnackBarType::alert);
  }
}

QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogRequestContactDetailsEvent(
    EventPtr<MessengerDialogRequestContactDetailsEvent>, Emitter emitter) {
  const QString name = QStringLiteral("_onMessengerDialogChatRequestContactDetailsEvent");
  AppLogs::d(this, name);
  QPointer<MessengerDialogChatBloc> self(this);
  try {
    // Sent in any state; a Loaded state is needed only to show the result.
    const bool ok = co_await _messenger.requestContactDetails(_dialogId);
    if (!self || emitter.isDone()) co_return;
    auto s = stateAs<Loaded>();
    // Reads the state after the await. If a name or a phone is known by then, the confirmation is
    // left out, though the flag below is still set.
    if (ok && s && s->dialog.fio.isEmpty() && s->dialog.phone.isEmpty())
      snack(VX_TR("The contact request has been successfully sent"), SnackBarType::info);
    // A refusal is stored as false, so the screen learns of both answers.
    if (s) emitCopy(emitter, {.isSuccessRequestContactDetails = ok});
  } catch (...) {
    const QString message = dialogChatFailureText(std::current_exception());
    if (!self) co_return;
    AppLogs::e(this, name, message);
    emitter(MessengerDialogChatErrorState(message));
    snack(message, SnackBarType::alert);
  }
}

QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogDownloadFileEvent(EventPtr<MessengerDialogDownloadFileEvent> e,
                                                                          Emitter) {
  AppLogs::d(this, QStringLiteral("_onMessengerDialogChatOnTapMediaEvent. Download media ") + e->media.id);
  // A download is not started while a cancel of the same media is still running, since the two
  // would work on the same item at once. The start is not awaited and the state is not changed
  // here.
  if (!_cancellingMediaIds.contains(e->media.id)) _media.startManualDownload(_dialogId, e->media);
  co_return;
}

QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogCancelDownloadEvent(EventPtr<MessengerDialogCancelDownloadEvent> e,
                                                                            Emitter) {
  const QString name = QStringLiteral("_onMessengerDialogChatOnTapMediaEvent. Cancel download media ") + e->media.id;
  AppLogs::d(this, name);
  // A second tap while the first cancel runs is ignored, so the list holds an id at most once.
  if (_cancellingMediaIds.contains(e->media.id)) co_return;
  QPointer<MessengerDialogChatBloc> self(this);
  _cancellingMediaIds << e->media.id;
  try {
    co_await _media.cancelDownload(_dialogId, e->media);
  } catch (...) {
    if (self) AppLogs::e(this, name, vx::currentExceptionText());
  }
  // Placed after the try so that a failed cancel frees the id as well. Otherwise the download
  // handler would refuse this media for as long as the bloc lives.
  if (self) _cancellingMediaIds.removeAll(e->media.id);
}

// Returns the files already attached followed by the new ones that pass. Only the new ones are
// checked, and each refused file gets its own snack. sizeExceeded is only ever raised here, so the
// caller has to start it at false.
QList<PlatformFile> MessengerDialogChatBloc::_checkSelectedFiles(const QList<PlatformFile>& current,
                                                                 const QList<PlatformFile>& added, bool& sizeExceeded) {
  QList<PlatformFile> out = current;
  // The channel's own set: a dropped file reaches here without the picker's filter.
  const QStringList allowed = allowedExtensions();
  for (const PlatformFile& f : added) {
    const QString ext = PlatformFileExtension::extension(f.name);
    const MediaType type = PlatformFileExtension::mediaType(f);
    // A case-sensitive lookup, so the extension has to come in the same case as the channel's
    // list. The format is tested before the size, so a file that fails both gets only the format
    // message.
    if (!allowed.contains(ext)) {
      snack(VX_TR("Unsupported file format"), SnackBarType::alert);
    } else if (f.size > MessengerIntegrationRules::getSizeLimit(_integration, type)) {
      snack(i18n::tr(QStringLiteral("File is too large"),
                     {{QStringLiteral("name"), f.name},
                      {QStringLiteral("size"), MessengerIntegrationRules::getReadableSizeLimit(_integration, type)}}),
            SnackBarType::alert);
      sizeExceeded = true;
    } else {
      out << f;
    }
  }
  // The cut is at the end, so files attached earlier win over new ones. With a limit of 10, 8
  // attached and 5 added make 13, and only the first 2 new ones stay. The number in the text is
  // written out and has to follow kMaxFiles if that changes.
  if (out.size() > kMaxFiles) {
    snack(i18n::tr(QStringLiteral("Files count limit exceeded"), {{QStringLiteral("limit"), QStringLiteral("10")}}),
          SnackBarType::alert);
    out = out.mid(0, kMaxFiles);
  }
  return out;
}

QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogFilesAddedEvent(EventPtr<MessengerDialogFilesAddedEvent> e,
                                                                        Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onMessengerDialogChatFilesAddedEvent"));
  auto s = stateAs<Loaded>();
  if (!s) co_return;
  bool exceeded = false;
  const QList<PlatformFile> files = _checkSelectedFiles(s->files, e->files, exceeded);
  // Kept from before the emit, because the popup event below carries the previous type and not the
  // new one.
  const auto typeBefore = s->attachmentsType;
  const auto type = e->attachmentsType;
  emitCopy(emitter, {.files = files, .attachmentsType = [type] { return type; }, .isFileSizeExceeded = exceeded});
  // The popup opens only if the number of files changed. When all new files are refused, or the
  // list was already full, the count stays the same and only the snacks appear.
  if (files.size() != s->files.size() && !files.isEmpty() && !isClosed())
    _presentation.add(std::make_shared<MessengerDialogShowMediaPopupEvent>(typeBefore));
}

QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogAllFilesRemovedEvent(EventPtr<MessengerDialogMediaPopupClosedEvent>,
                                                                             Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onMessengerDialogChatFilesRemovedEvent"));
  // Closing the popup drops the attachments and their type together. In any state but Loaded
  // emitCopy does nothing, so no test is needed first.
  emitCopy(emitter, {.files = QList<PlatformFile>{}, .attachmentsType = [] { return std::optional<AttachmentsType>(); }});
  co_return;
}

QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogFileRemovedEvent(EventPtr<MessengerDialogFileRemovedEvent> e,
                                                                         Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onMessengerDialogFileRemovedEvent"));
  auto s = stateAs<Loaded>();
  // The index was taken from the list the screen showed when the event was added. The list may be
  // shorter by now, so an index outside it is ignored.
  if (!s || e->index < 0 || e->index >= s->files.size()) co_return;
  QList<PlatformFile> files = s->files;
  files.removeAt(e->index);
  emitCopy(emitter, {.files = files});
}

QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogLoadTemplatesEvent(EventPtr<MessengerDialogLoadTemplatesEvent>,
                                                                           Emitter emitter) {
  const QString name = QStringLiteral("_onMessengerDialogLoadTemplatesEvent");
  AppLogs::d(this, name);
  if (!stateIs<Loaded>()) co_return;
  QPointer<MessengerDialogChatBloc> self(this);
  // Cleared again on success and on failure, so the indicator does not stay on after the request.
  emitCopy(emitter, {.isLoadingTemplates = true});
  try {
    DialogTemplateResponse templates = co_await _messenger.getTemplates(QString::number(_user.id));
    if (!self || emitter.isDone()) co_return;
    emitCopy(emitter, {.isLoadingTemplates = false, .templates = templates});
  } catch (...) {
    if (!self) co_return;
    AppLogs::e(this, name, vx::currentExceptionText());
    // A failure here costs only the templates: the chat stays loaded, with a snack in place of an
    // error state.
    emitCopy(emitter, {.isLoadingTemplates = false});
    snack(VX_TR("Failed to load templates"), SnackBarType::alert);
  }
}

QCoro::Task<> MessengerDialogChatBloc::_onMessengerDialogUseTemplatesEvent(EventPtr<MessengerDialogUseTemplatesEvent> e,
                                                                          Emitter emitter) {
  AppLogs::d(this, QStringLiteral("_onMessengerDialogUseTemplatesEvent"));
  if (!stateIs<Loaded>()) co_return;
  // While this is set, the text handler sends without an echo. The state changes before the reload
  // is added, so the reload copies from a state that already has the new mode.
  emitCopy(emitter, {.isUsingTemplates = e->useTemplates});
  add<MessengerDialogLoadEvent>();
  co_return;
}
