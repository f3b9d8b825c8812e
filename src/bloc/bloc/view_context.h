#pragma once
// The main window's view context, handed to every page pushed over it: an
// object (C++ or QML) with the properties "coreBloc", "voipBloc",
// "powerDialerBloc", "dialerBloc", "applicationSettingsBloc" (state machines)
// and "navigator" (the navigator the page was pushed on). A page takes the
// state machines it needs from it; a missing one is none.
#include <QVariant>

#include "bloc/bloc.h"

namespace view_context {

// The object behind a context value (a QObject, or a QML object).
QObject* object(const QVariant& context);
// One of the state machines by its property name, or none.
bloc::BlocBase* bloc(const QVariant& context, const char* name);
// A property of a state machine's current state (a gadget) by name; invalid when it has none.
QVariant stateField(const bloc::BlocBase* machine, const char* name);

}  // namespace view_context
