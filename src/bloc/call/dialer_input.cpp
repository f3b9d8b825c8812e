/*
 * Turns a raw edit of the number field into permitted text and a cursor position. Round brackets
 * and blanks go first, then the first matching form decides which characters stay. The wrapper for
 * QML packs the result into a map and falls back to the old text on an exception.
 */
#include "dialer_input.h"

#include <QRegularExpression>

#include "app/app_logs.h"
#include "base/async.h"
#include "services/check_helper.h"

namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isLatinLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

template <class Keep>
QString keepOnly(const QString& text, Keep keep) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text)
    if (keep(c)) out.append(c);
  return out;
}

}  // namespace

DialerEdit filterDialerEdit(const QString& oldText, const QString& editedText, int editedSelectionEnd) {
  if (editedText.isEmpty()) return {QString(), 0};
  // Equal text is returned unfiltered, so a mere cursor move does not strip characters that
  // reached the field another way.
  if (editedText == oldText) return {editedText, std::clamp(editedSelectionEnd, 0, int(editedText.size()))};
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  QString t = editedText;
  t.remove(u'(').remove(u')');
  t = t.remove(blanks).trimmed();
  // The order of the tests matters: "+7*1" takes the plus form and becomes "+71", while "*21+7" is
  // a service code and keeps both signs.
  if (t.startsWith(u'+'))
    t = keepOnly(t, [](QChar c) { return c == u'+' || isAsciiDigit(c); });
  else if (t.contains(u'*'))
    t = keepOnly(t, [](QChar c) { return isAsciiDigit(c) || c == u'*' || c == u'+' || c == u'?' || c == u'$'; });
  else
    t = keepOnly(t, [](QChar c) { return isLatinLetter(c) || isAsciiDigit(c) || c == u'_'; });
  // Keeps the cursor's distance from the end of the text. Pasting "+1 (202) 555" with the cursor
  // at 12 leaves the 8 characters "+1202555" and gives 8 + 12 - 12 = 8.
  const int cursor = int(t.size()) + editedSelectionEnd - int(editedText.size());
  // A cursor that would fall outside the text stays at its nearest end.
  return {t, std::clamp(cursor, 0, int(t.size()))};
}

QVariantMap DialerInput::filter(const QString& oldText, const QString& editedText, int editedSelectionEnd) {
  try {
    const DialerEdit e = filterDialerEdit(oldText, editedText, editedSelectionEnd);
    return {{QStringLiteral("text"), e.text}, {QStringLiteral("cursor"), e.cursor}};
  } catch (...) {
    AppLogs::e(QStringLiteral("DialerView"), QStringLiteral("NumTextField:TextInputFormatter"), vx::currentExceptionText());
    return {{QStringLiteral("text"), oldText}, {QStringLiteral("cursor"), int(oldText.size())}};
  }
}

bool DialerInput::isFullNumber(const QString& text) { return checkNumberIsFull(text); }

#include "moc_dialer_input.cpp"
