/*
 * Holds a fixed table from the service's error text to the message shown for it, built on the
 * first call and shared by all later ones. Several errors lead to one message: three number errors
 * share invalidNumber, two access errors share tryAgain.
 */
#include "services/error_mapper.h"

#include "i18n/i18n.h"

// Keys are compared exactly, case included, so a reworded service error finds no entry and the
// caller has to cope with that.
const QHash<QString, TranslatableError>& ErrorMapper::errorMap() {
  // Texts ending in "contact " are completed by the support link where they are shown.
  static const QString invalidNumber = VX_KEY("Invalid sender or recipient number. Please try again or contact ");
  static const QString tryAgain = VX_KEY("An error has occurred, please try again or contact ");
  // The flag is true exactly for the texts ending in "contact "; keep the two in step when adding
  // an entry.
  static const QHash<QString, TranslatableError> map{
      {QStringLiteral("Invalid from"), {invalidNumber, true}},
      {QStringLiteral("Invalid to"), {invalidNumber, true}},
      {QStringLiteral("Validation error"), {invalidNumber, true}},
      {QStringLiteral("This number does not exist or does not support sms"),
       {VX_KEY("The number from which an attempt was made to send SMS does not support sending SMS or has been deleted from the project. Please contact "), true}},
      {QStringLiteral("Manager not found"), {VX_KEY("Your user has been removed from the current project. Please contact "), true}},
      {QStringLiteral("Authorization error"), {tryAgain, true}},
      {QStringLiteral("Unauthorized ip"), {tryAgain, true}},
      {QStringLiteral("Too many messages for this number"),
       {VX_KEY("The limit for sending SMS messages from this number has been reached. Please contact "), true}},
      {QStringLiteral("Project does not have enough money"),
       {VX_KEY("There are not enough funds on the project balance to send SMS messages. Please contact the project administrator."), false}},
      {QStringLiteral("Text too long"), {VX_KEY("Maximum SMS message length reached."), false}},
  };
  return map;
}
