#pragma once
// What a save on the contact action page tells the rest of the client: the
// live call of the number gets the client's name, and when the page was
// opened from the call screen the number's telephony data gets the client.
#include "bloc/contact_page_client_action/contact_page_client_action_args.h"

class VoIPBloc;
class TelephonyDataStoreRepository;

namespace contact_page {

// Sends the name to `voip` and updates `store`; answers how many routes the
// page closes with true (itself, and the sheet beneath it for some openers).
int afterSave(const ContactPageClientActionArgs& args, const Client& saved, VoIPBloc* voip,
              TelephonyDataStoreRepository& store);

}  // namespace contact_page
