#pragma once
// The editor state of the contact action page, kept across the state
// machine's states: the full name and one record per direction field shown
// or added, the field validators and the Save check. Only the fields the page
// shows are checked and saved.
#include <QList>
#include <QString>

#include <optional>

#include "models/client.h"

namespace contact_page {

constexpr int kDirectionsLimit = 5;
constexpr int kFieldMaxLength = 50;

// The untranslated error key of a full name: "Can't be blank", or none.
std::optional<QString> fullNameError(const QString& text);
// The untranslated error key of a direction's text: "Can't be blank",
// "Value is too short" (phones under 10 characters), "Invalid format", or none.
std::optional<QString> directionError(ClientContactType type, const QString& text);
// An e-mail address as Save accepts it: a local part, "@", a domain of one or
// more labels (letters, digits, hyphens) and a top-level name of letters.
bool isEmailAddress(const QString& text);

class Editor {
 public:
  QString fullName;
  bool fullNameMade = false;  // the full name is taken from the client once

  void takeFullName(const Client& client);
  // The record of a direction field; made on first sight from the direction.
  TextFieldData& fieldFor(const ClientContact& entry);
  TextFieldData* find(qint64 id);
  // Makes the records of every direction `shown` holds, as the page shows them.
  void sync(const Client& shown);
  // A new, empty direction of `type` named "work" with a fresh id, and its record.
  ClientContact addDirection(ClientContactType type);
  void removeDirection(qint64 id);
  // Runs a field's validator: sets or clears its error flag and answers the key.
  std::optional<QString> validate(qint64 id, const QString& text);
  // Save is disabled without a name, without a shown direction, or while a
  // shown field is empty, has failed its check or is an e-mail that is none.
  bool isSaveDisabled(const Client& shown, bool forced = false) const;
  // The records of the directions `shown` holds, in the order the page shows them.
  QList<TextFieldData> fieldsForSave(const Client& shown) const;
  const QList<TextFieldData>& fields() const { return _fields; }

 private:
  QList<TextFieldData> _fields;
};

}  // namespace contact_page
