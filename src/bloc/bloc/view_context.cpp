/*
 * Finds state machines and fields of their state by name through Qt's property system, giving null
 * or an invalid value when a step fails.
 */
#include "bloc/bloc/view_context.h"

#include <QJSValue>
#include <QMetaProperty>

namespace view_context {

QObject* object(const QVariant& context) {
  if (context.canConvert<QObject*>()) return context.value<QObject*>();
  if (context.canConvert<QJSValue>()) return context.value<QJSValue>().toQObject();
  return nullptr;
}

bloc::BlocBase* bloc(const QVariant& context, const char* name) {
  QObject* o = object(context);
  if (!o) return nullptr;
  return qobject_cast<bloc::BlocBase*>(o->property(name).value<QObject*>());
}

QVariant stateField(const bloc::BlocBase* machine, const char* name) {
  if (!machine) return {};
  // Kept in a local because the read below works on its constData(), which must stay alive until
  // then.
  const QVariant state = machine->stateVariant();
  const QMetaObject* meta = state.metaType().metaObject();
  if (!meta) return {};
  const int index = meta->indexOfProperty(name);
  if (index < 0) return {};
  return meta->property(index).readOnGadget(state.constData());
}

}  // namespace view_context
