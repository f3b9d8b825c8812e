#pragma once
// The text helpers a screen needs, for QML (import Voxline.Ui, singleton
// `Helpers`), each the one C++ rule the rest of the client uses:
//   Helpers.prettyDirection(text)     a phone or direction as shown
//   Helpers.clearedPhoneNumber(text)  the digits (of the part between the first two "*")
//   Helpers.dialNumber(text)          the form a row, card or direction dials:
//                                     a SIP name unchanged, a phone cleared to digits
//   Helpers.isSip / isValidNumber / isFullNumber / isEmail(text)
//   Helpers.ellipsis(text, n)         cut to n visible characters with "..."
//                                     (n from Styles: ellipsisFullName, ...)
//   Helpers.initials(text)
//   Helpers.readableSize(bytes), Helpers.readableCacheSize(bytes)
//   Helpers.prettyDuration(seconds)
//   Helpers.newPhoneDirection(number)  a new "work" phone direction (a fresh id)
//   Helpers.newClientTemplate(number, fullName, clientId, projectId)
//                                     the template client of a create page
//   Helpers.isolated(text)            a data text for one line of a row: line breaks as
//                                     blanks, bidi-isolated (its direction marks stay inside)
//   Helpers.tooltipText(text)         a data text as a tooltip shows it: bounded, isolated
//   Helpers.sameState(built, name, state)  whether {name, value} `built` is that state
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class Helpers : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE static QString prettyDirection(const QString& text);
  Q_INVOKABLE static QString clearedPhoneNumber(const QString& text);
  Q_INVOKABLE static QString dialNumber(const QString& text);
  Q_INVOKABLE static bool isSip(const QString& text);
  Q_INVOKABLE static bool isValidNumber(const QString& text);
  Q_INVOKABLE static bool isFullNumber(const QString& text);
  Q_INVOKABLE static bool isEmail(const QString& text);
  Q_INVOKABLE static QString ellipsis(const QString& text, int n);
  Q_INVOKABLE static QString initials(const QString& text);
  Q_INVOKABLE static QString readableSize(double bytes);
  Q_INVOKABLE static QString readableCacheSize(double bytes);
  Q_INVOKABLE static QString prettyDuration(double seconds);
  // The time from `unixSeconds` to now in words ("5 minutes"), as the visitor insight writes it.
  Q_INVOKABLE static QString timeSince(double unixSeconds);
  Q_INVOKABLE static QVariantMap newPhoneDirection(const QString& number);
  Q_INVOKABLE static QString isolated(const QString& text);
  Q_INVOKABLE static QString tooltipText(const QString& text);
  Q_INVOKABLE static bool sameState(const QVariant& built, const QString& name, const QVariant& state);
  // The characters a tooltip shows at most (a longer text ends in "...").
  static constexpr int kTooltipLength = 300;
  Q_INVOKABLE static QVariantMap newClientTemplate(const QString& number, const QString& fullName,
                                                   const QString& clientId, double projectId);
};
