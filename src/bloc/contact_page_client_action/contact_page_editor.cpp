/*
 * Keeps the typed text and error flags apart from the bloc's states and judges them. sync() makes
 * a record for a direction on first sight, validate() writes text and flag into it, and
 * fieldsForSave() picks the records matching the client shown, which isSaveDisabled() then checks.
 * Records are matched by direction id, so sync() or addDirection() must have made one before a
 * shown direction can count for Save.
 */
#include "bloc/contact_page_client_action/contact_page_editor.h"

#include <QRandomGenerator>
#include <limits>
#include <QRegularExpression>

#include "services/check_helper.h"

namespace contact_page {

std::optional<QString> fullNameError(const QString& text) {
  if (text.isEmpty()) return QStringLiteral("Can't be blank");
  return std::nullopt;
}

bool isEmailAddress(const QString& text) {
  // Hyphenated and sub-domain names are addresses too ("name@my-firm.co.uk").
  static const QRegularExpression r(QStringLiteral(
      "^[a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]*[a-zA-Z0-9])?(?:\\.[a-zA-Z0-9](?:[a-zA-Z0-9-]*[a-zA-Z0-9])?)*\\.[a-zA-Z]{2,}\\z"));
  // Either check is enough. The pattern ends in \z because $ would also accept a trailing newline.
  return checkIsEmail(text) || r.match(text).hasMatch();
}

std::optional<QString> directionError(ClientContactType type, const QString& text) {
  if (text.isEmpty()) return QStringLiteral("Can't be blank");
  // Short e-mail addresses and links are real ("a@b.io"); only a number has a least length.
  if (type == ClientContactType::phone && text.size() < 10) return QStringLiteral("Value is too short");
  bool ok = true;
  // Reached only with non-empty text, and for a phone with at least 10 characters, so "123456789"
  // is too short before its format is looked at. unknown has no format check and passes.
  switch (type) {
    case ClientContactType::phone: ok = checkNumberIsValid(text); break;
    case ClientContactType::email: ok = isEmailAddress(text); break;
    case ClientContactType::messenger: ok = checkStringIsValid(text); break;
    case ClientContactType::unknown: break;
  }
  if (!ok) return QStringLiteral("Invalid format");
  return std::nullopt;
}

void Editor::takeFullName(const Client& client) {
  if (fullNameMade) return;
  fullNameMade = true;
  fullName = client.fullName;
}

// The pointer goes into _fields, so it must not be kept past an append or a removal.
TextFieldData* Editor::find(qint64 id) {
  for (TextFieldData& f : _fields)
    if (f.id == id) return &f;
  return nullptr;
}

TextFieldData& Editor::fieldFor(const ClientContact& entry) {
  // An existing record is returned as it is, which keeps the typed text through a reload.
  if (TextFieldData* f = find(entry.id)) return *f;
  TextFieldData f;
  f.controller->text = entry.value;
  f.id = entry.id;
  f.type = entry.type;
  f.name = entry.name;
  f.isNew = !entry.iri;
  f.initialValue = entry.value;
  f.iri = entry.iri;
  _fields << f;
  return _fields.last();
}

void Editor::sync(const Client& shown) {
  for (ClientContactType type : {ClientContactType::phone, ClientContactType::email, ClientContactType::messenger})
    for (const ClientContact& c : *shown.contactDirections.listOf(type)) fieldFor(c);
}

ClientContact Editor::addDirection(ClientContactType type) {
  qint64 id = 0;
  do {
    // Draws from 1073741824 up to 2147483646, so the id is never 0, and draws again while a record
    // has it.
    id = QRandomGenerator::global()->bounded(1 << 30, std::numeric_limits<int>::max());
  } while (find(id));
  ClientContact c;
  c.id = id;
  c.type = type;
  c.name = QStringLiteral("work");
  c.isNew = true;
  // The record is made right away, so validate() can find the field before a state shows it.
  TextFieldData f;
  f.id = id;
  f.type = type;
  f.name = c.name;
  f.isNew = true;
  _fields << f;
  return c;
}

void Editor::removeDirection(qint64 id) {
  _fields.removeIf([id](const TextFieldData& f) { return f.id == id; });
}

std::optional<QString> Editor::validate(qint64 id, const QString& text) {
  TextFieldData* f = find(id);
  // An unknown id gives no error, the same answer as valid text.
  if (!f) return std::nullopt;
  f->controller->text = text;
  f->hasError = false;
  const std::optional<QString> error = directionError(f->type, text);
  f->hasError = error.has_value();
  return error;
}

QList<TextFieldData> Editor::fieldsForSave(const Client& shown) const {
  QList<TextFieldData> out;
  for (ClientContactType type : {ClientContactType::phone, ClientContactType::email, ClientContactType::messenger})
    for (const ClientContact& c : *shown.contactDirections.listOf(type))
      for (const TextFieldData& f : _fields)
        if (f.id == c.id && f.type == c.type) out << f;
  return out;
}

bool Editor::isSaveDisabled(const Client& shown, bool forced) const {
  if (forced) return true;
  const QList<TextFieldData> fields = fieldsForSave(shown);
  if (fullName.isEmpty() || fields.isEmpty()) return true;
  for (const TextFieldData& f : fields) {
    const QString text = f.controller->text;
    if (f.hasError || text.isEmpty()) return true;
    // A stored e-mail that was never edited has not been through validate(), so its format is
    // checked here.
    if (f.type == ClientContactType::email && !isEmailAddress(text)) return true;
  }
  return false;
}

}  // namespace contact_page
