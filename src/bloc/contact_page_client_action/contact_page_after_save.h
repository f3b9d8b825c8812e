#pragma once
// What a save on the contact action page tells the rest of the client: the
// live call of the number gets the client's name, the number's telephony data
// gets the client when the page was opened from the call screen, and the
// opening list or chat reloads.
#include "bloc/contact_page_client_action/contact_page_client_action_args.h"

class VoIPBloc;
class TelephonyDataStoreRepository;

namespace contact_page {

// Sends the name to `voip`, updates `store` and reloads the parent; answers
// whether the sheet or modal the page was opened over closes with it.
bool afterSave(const ContactPageClientActionArgs& args, const Client& saved, VoIPBloc* voip,
               TelephonyDataStoreRepository& store);

}  // namespace contact_page
