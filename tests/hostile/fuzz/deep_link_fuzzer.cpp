// Any text as a delivered link: the number it gives, when it gives one, is
// usable: four characters at least of "+" and the digits 0 to 9 after a
// leading "+", or two at least of letters, digits and "_".
#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>

#include "app/app_deep_linking.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const auto number = AppDeepLinking::tryGetDeepLinkParamFromUri(QUrl(text));
  if (!number) return 0;
  if (number->startsWith(u'+')) {
    if (number->size() < 4) __builtin_trap();
    for (qsizetype i = 1; i < number->size(); ++i)
      if (number->at(i) != u'+' && (number->at(i).unicode() < '0' || number->at(i).unicode() > '9')) __builtin_trap();
  } else {
    if (number->size() < 2) __builtin_trap();
    for (const QChar c : *number)
      if (!(c == u'_' || (c.unicode() < 128 && c.isLetterOrNumber()))) __builtin_trap();
  }
  return 0;
}
