/*
 * Counts the characters and message parts a text takes. The constructor builds three patterns from
 * the two character sets; _isGsmCompatible uses them to pick the alphabet, textCount gives the
 * length in it, and smsCount divides that length by the part size.
 */
#include "services/sms_count_service.h"

namespace {
// The GSM 03.38 default alphabet without its escape code (127 characters).
const QString& basicSet() {
  static const QString s = QString::fromUtf8(
      "@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?"
      "¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà");
  return s;
}
const QString& extensionSet() {
  static const QString s = QString::fromUtf8("^{}\\[~]|€");
  return s;
}
// The result goes inside a character class, where a bare "]" would end the class and a "-" between
// two characters would make a range.
QString escaped(const QString& chars) {
  QString out;
  for (QChar c : chars) {
    if (c == u'\n') out += QStringLiteral("\\n");
    else if (c == u'\r') out += QStringLiteral("\\r");
    else out += QRegularExpression::escape(QString(c));
  }
  return out;
}
}  // namespace

SMSCountService::SMSCountService()
    : _basicOnly(QStringLiteral("^[") + escaped(basicSet()) + QStringLiteral("]*$")),
      _extension(QStringLiteral("[") + escaped(extensionSet()) + u']'),
      _nonGsm(QStringLiteral("[^") + escaped(basicSet()) + escaped(extensionSet()) + u']') {
  _basicOnly.optimize();
  _extension.optimize();
  _nonGsm.optimize();
}

// A lone half of a surrogate pair is a character of neither set; the pattern
// engine refuses such a text outright, so it is looked for first.
bool SMSCountService::_containsNonGsmCharacters(const QString& text) const {
  if (!QStringView(text).isValidUtf16()) return true;
  return _nonGsm.match(text).hasMatch();
}

bool SMSCountService::_isGsmCompatible(const QString& text) const {
  if (_basicOnly.match(text).hasMatch()) return !_containsNonGsmCharacters(text);
  if (_extension.match(text).hasMatch()) return !_containsNonGsmCharacters(text);
  // Here some character is outside the basic set and none is from the extension set, so the text
  // holds one that belongs to neither.
  return false;
}

int SMSCountService::textCount(const QString& text) const {
  if (text.isEmpty()) return 0;
  if (!_isGsmCompatible(text)) return int(text.size());
  int extra = 0;
  auto it = _extension.globalMatch(text);
  while (it.hasNext()) {
    it.next();
    ++extra;
  }
  return int(text.size()) + extra;
}

int SMSCountService::smsCount(const QString& text) const {
  if (text.isEmpty()) return 0;
  const int count = textCount(text);
  const int part = _isGsmCompatible(text) ? (count <= 160 ? 160 : 153) : (count <= 70 ? 70 : 67);
  // Rounds up: 160 GSM characters fit one part, 161 give (161 + 152) / 153 = 2, and 71 in UCS-2
  // give (71 + 66) / 67 = 2.
  return (count + part - 1) / part;
}
