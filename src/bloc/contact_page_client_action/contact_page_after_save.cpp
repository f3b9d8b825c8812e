/*
 * Passes a saved client on in a fixed order: the name to the telephony machine, the client's data
 * to the store, a reload event to the parent. Last it works out whether the sheet beneath closes.
 * A parent already gone ends this after the first step with false.
 */
#include "bloc/contact_page_client_action/contact_page_after_save.h"

#include "base/log.h"
#include "bloc/bloc.h"
#include "bloc/voip/voip_bloc.h"
#include "repositories/telephony_data_store_repository.h"

namespace contact_page {

bool afterSave(const ContactPageClientActionArgs& args, const Client& saved, VoIPBloc* voip,
               TelephonyDataStoreRepository& store) {
  const std::optional<QString> number = contactPageNumber(args);
  // Without a number the event is still sent, with an empty one.
  if (voip && !voip->isClosed())
    voip->add<SetClientNameToCallVoIPEvent>(number ? TelephonyDataStoreRepository::cleanedNumber(*number) : QString(),
                                            saved.fullName);
  const AbstractContactPageClientActionArgs& base = contactPageBaseArgs(args);
  QObject* parent = base.parentBloc.data();
  if (!parent) return false;
  // The parent decides this, not `voip`: a page opened from a list leaves the store alone even
  // while telephony is running.
  if (dynamic_cast<VoIPBloc*>(parent) && number && !number->isEmpty()) {
    const TelephonyData data = store.getTelephonyData(*number);
    store.setTelephonyData(*number, data.copyWith(saved.id, saved.fullName, saved.organizations.getNames()));
  }
  // The lists and the chat reload by their events' names; a parent without that event ignores it.
  const QString type = vx::readableTypeName(typeid(*parent));
  if (auto* machine = qobject_cast<bloc::BlocBase*>(parent); machine && !machine->isClosed()) {
    if (type == QLatin1String("CallHistoryBloc")) machine->add(QStringLiteral("CallHistoryLoadEvent"));
    else if (type == QLatin1String("ClientsOnSiteBloc")) machine->add(QStringLiteral("ClientsOnSiteLoadEvent"));
    else if (type == QLatin1String("MessengerDialogChatBloc"))
      machine->add(QStringLiteral("MessengerDialogLoadEvent"), {{QStringLiteral("showLoading"), true}});
  }
  // A save from a sheet closes the sheet beneath the page too; a chat keeps its screen.
  const bool chat = type == QLatin1String("MessengerDialogChatBloc") || type == QLatin1String("SMSMessengerDialogChatBloc");
  // Add arguments over a chat give true, create arguments over a chat false, create arguments over
  // the call history true. Edit arguments give false, and so does a contact book parent whatever
  // the arguments.
  return type != QLatin1String("ContactBookBloc") &&
         (std::holds_alternative<AddContactPageClientActionArgs>(args) || (contactPageIsCreate(args) && !chat));
}

}  // namespace contact_page
