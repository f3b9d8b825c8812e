#include "bloc/contact_page_client_action/contact_page_after_save.h"

#include "base/log.h"
#include "bloc/voip/voip_bloc.h"
#include "repositories/telephony_data_store_repository.h"
#include "services/transformer_helper.h"

namespace contact_page {

int afterSave(const ContactPageClientActionArgs& args, const Client& saved, VoIPBloc* voip,
              TelephonyDataStoreRepository& store) {
  const std::optional<QString> number = contactPageNumber(args);
  if (voip && !voip->isClosed())
    voip->add<SetClientNameToCallVoIPEvent>(number ? TelephonyDataStoreRepository::cleanedNumber(*number) : QString(),
                                            saved.fullName);
  const AbstractContactPageClientActionArgs& base = contactPageBaseArgs(args);
  int pops = 1;
  if (base.parentBloc) {
    if (dynamic_cast<VoIPBloc*>(base.parentBloc.data()) && number && !number->isEmpty()) {
      const TelephonyData data = store.getTelephonyData(*number);
      store.setTelephonyData(*number, data.copyWith(saved.id, saved.fullName, saved.organizations.getNames()));
    }
    // A save from a sheet closes the sheet beneath the page too.
    const QString parent = vx::readableTypeName(typeid(*base.parentBloc.data()));
    const bool chat = parent == QLatin1String("MessengerDialogChatBloc") || parent == QLatin1String("SMSMessengerDialogChatBloc");
    if (parent != QLatin1String("ContactBookBloc") &&
        (std::holds_alternative<AddContactPageClientActionArgs>(args) || (contactPageIsCreate(args) && !chat)))
      pops = 2;
  }
  return pops;
}

}  // namespace contact_page
