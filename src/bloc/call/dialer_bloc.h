#pragma once
// The dial pad's number, kept for the life of the main window so that it
// survives switching pages and opening the dial-pad sheet.
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "bloc/bloc/base_bloc.h"

struct DialerEvent : AbstractEvent {};

struct PhoneNumberChangedDialerEvent : bloc::ValueOf<PhoneNumberChangedDialerEvent, DialerEvent> {
  explicit PhoneNumberChangedDialerEvent(QString n) : phoneNumber(std::move(n)) {}
  QString phoneNumber;
  auto props() const { return std::tie(phoneNumber); }
  // {phoneNumber}
  static std::shared_ptr<const PhoneNumberChangedDialerEvent> fromVariant(const QVariantMap& f) {
    return std::make_shared<PhoneNumberChangedDialerEvent>(f.value(QStringLiteral("phoneNumber")).toString());
  }
};

struct DialerState : bloc::ValueOf<DialerState, AbstractState> {
  Q_GADGET
  Q_PROPERTY(QString phoneNumber MEMBER phoneNumber)

 public:
  QString phoneNumber;
  auto props() const { return std::tie(phoneNumber); }
};

class DialerBloc : public BaseBloc<DialerEvent, DialerState> {
 public:
  explicit DialerBloc(QObject* parent = nullptr);

 private:
  QCoro::Task<> _phoneNumberChangedDialerEvent(std::shared_ptr<const PhoneNumberChangedDialerEvent> e, Emitter emitter);
};
