#pragma once
// The SMS length of the input's text for the chat view's label and send
// lock (QML element SmsCounter): one counting service per view.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "services/sms_count_service.h"

class SmsCounter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY countsChanged)
  Q_PROPERTY(int textCount READ textCount NOTIFY countsChanged)
  Q_PROPERTY(int smsCount READ smsCount NOTIFY countsChanged)
  Q_PROPERTY(bool limitExceeded READ limitExceeded NOTIFY countsChanged)

 public:
  using QObject::QObject;
  QString text() const { return _text; }
  void setText(const QString& t) {
    if (t == _text) return;
    _text = t;
    _textCount = _service.textCount(t);
    _smsCount = _service.smsCount(t);
    emit countsChanged();
  }
  int textCount() const { return _textCount; }
  int smsCount() const { return _smsCount; }
  bool limitExceeded() const { return _smsCount > 6; }

 signals:
  void countsChanged();

 private:
  SMSCountService _service;
  QString _text;
  int _textCount = 0;
  int _smsCount = 0;
};
