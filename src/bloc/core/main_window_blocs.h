#pragma once
// The state machines the "/core" route makes for the main window by name
// (BlocProvider), over the application's repository list.
namespace main_window_blocs {
// "VoIPBloc": the telephony state machine of the signed-in user.
void registerFactories();
}  // namespace main_window_blocs
