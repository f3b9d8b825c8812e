#pragma once
// The dial pad's number field: what a typed or pasted edit leaves in it. Text
// the keys append does not pass here.
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

struct DialerEdit {
  QString text;
  int cursor = 0;
};

// The edited value, filtered to the forms a number takes: "+" and digits; a
// service code (digits, "*", "+", "?", "$"); or a SIP login (Latin letters,
// digits, "_"). The cursor moves left by the characters removed.
DialerEdit filterDialerEdit(const QString& oldText, const QString& editedText, int editedSelectionEnd);

class DialerInput : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  using QObject::QObject;
  // {text, cursor}; a failure keeps the old value (cursor at its end) and is logged.
  Q_INVOKABLE static QVariantMap filter(const QString& oldText, const QString& editedText, int editedSelectionEnd);
  // "+", a digit 1 to 9, then 1 to 14 digits.
  Q_INVOKABLE static bool isFullNumber(const QString& text);
};
