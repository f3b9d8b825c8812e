/*
 * Checks the ids, then the chat's type, then whether it is open, and only then adds the event by
 * name. The first check that fails decides the text returned.
 */
#include "bloc/contact_book/transfer_dialog_hand_off.h"

#include "base/log.h"
#include "bloc/bloc.h"
#include "i18n/i18n.h"

QString TransferDialogHandOff::send(QObject* parentBloc, const QString& dialogId, const QString& toManagerId,
                                    const QString& message) {
  auto* bloc = dynamic_cast<bloc::BlocBase*>(parentBloc);
  if (dialogId.isEmpty() || toManagerId.isEmpty()) return VX_TR("There is no dialog to transfer");
  if (!bloc) return VX_TR("This chat cannot transfer dialogs");
  // Dereferencing gives typeid the run-time class, so the null check must come first. The match is
  // by exact name: a class derived from either chat would be turned down.
  const QString type = vx::readableTypeName(typeid(*bloc));
  QString event;
  if (type == u"MessengerDialogChatBloc") event = QStringLiteral("MessengerDialogTransferDialogEvent");
  else if (type == u"SMSMessengerDialogChatBloc") event = QStringLiteral("SMSMessengerDialogChatTransferDialogEvent");
  else return VX_TR("This chat cannot transfer dialogs");
  if (bloc->isClosed()) return VX_TR("The chat is already closed");
  const QVariantMap fields{{QStringLiteral("dialogId"), dialogId},
                           {QStringLiteral("toManagerId"), toManagerId},
                           {QStringLiteral("message"), message}};
  if (!bloc->add(event, fields)) return VX_TR("This chat cannot transfer dialogs");
  return {};
}

#include "moc_transfer_dialog_hand_off.cpp"
