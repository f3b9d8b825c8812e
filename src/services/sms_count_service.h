#pragma once
// SMS length of a text: GSM 03.38 texts count 160 characters a part (153
// when split), extension characters twice; any other text is UCS-2 with 70
// (67). Lengths are UTF-16 code units. At most six parts are allowed.
#include <QRegularExpression>
#include <QString>

class SMSCountService {
 public:
  SMSCountService();
  int textCount(const QString& text) const;
  int smsCount(const QString& text) const;
  bool isSmsLimitExceeded(const QString& text) const { return smsCount(text) > 6; }
  bool _isGsmCompatible(const QString& text) const;
  bool _containsNonGsmCharacters(const QString& text) const;

 private:
  QRegularExpression _basicOnly;
  QRegularExpression _extension;
  QRegularExpression _nonGsm;
};
