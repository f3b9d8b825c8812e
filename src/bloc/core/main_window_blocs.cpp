/*
 * Registers a maker for the telephony bloc under its name; the repositories are fetched from the
 * shared list when a bloc is made, not when registerFactories() runs.
 */
#include "bloc/core/main_window_blocs.h"

#include "bloc/provider.h"
#include "bloc/voip/voip_bloc.h"
#include "repositories/repository_list.h"
#include "services/app_player.h"

namespace main_window_blocs {

void registerFactories() {
  bloc::registerFactory(QStringLiteral("VoIPBloc"), [](bloc::BlocProvider&) -> bloc::BlocBase* {
    auto& r = RepositoryList::instance();
    return new VoIPBloc(VoIPBloc::Repositories{r.sipuaRepository(), r.userRepository(), r.settingsRepository(),
                                               r.authenticationRepository(), r.telephonyDataStoreRepository()});
  });
}

}  // namespace main_window_blocs
