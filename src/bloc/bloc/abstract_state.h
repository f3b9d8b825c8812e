#pragma once
// The value bases of every feature's states and events: equality by the fields
// a type lists in props(), never equal across types. A feature derives
// `class X : public bloc::ValueOf<X, AbstractEvent>` and lists its fields.
#include "bloc/value.h"

using AbstractState = bloc::State;
using AbstractEvent = bloc::Event;
