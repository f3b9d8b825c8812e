/*
 * Tests texts against fixed patterns, each compiled on the first call of its check and kept for
 * later calls. The macros paste shared character sets into the pattern literals before compile()
 * reads them as UTF-8.
 */
#include "services/check_helper.h"

#include <QRegularExpression>

// The patterns keep their classic script-engine meaning under PCRE: "$" only
// at the very end (\z, never before a final line break), "\s" the wide
// white-space class, "." stopping at every line terminator.
namespace {

// Bare members of a character class, so it works only inside brackets; VX_DOT brings its own.
#define VX_WS "\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}"
#define VX_DOT "[^\\n\\r\\x{2028}\\x{2029}]"
#define VX_LETTERS u8"а-яА-Яa-zA-ZÀ-Žá-žіІїЇёЁґҐЄєáäâàæãåāçéëêèęėēíïìîįīj́ñńóöôòõœøōúüûùū"

QRegularExpression compile(const char8_t* pattern) {
  QRegularExpression r(QString::fromUtf8(reinterpret_cast<const char*>(pattern)));
  r.optimize();
  return r;
}

}  // namespace

bool checkIsName(const QString& text) {
  static const QRegularExpression r = compile(u8"(" VX_DOT "*)([" VX_LETTERS "]{1,})(" VX_DOT "*)");
  return r.match(text).hasMatch();
}

bool checkIsEmail(const QString& text) {
  static const QRegularExpression r =
      compile(u8"^[a-zA-Z0-9.a-zA-Z0-9!#$%&'*+-/=?^_`{|}~]+@[a-zA-Z0-9]+\\.[a-zA-Z]+");
  return r.match(text).hasMatch();
}

bool checkStringIsValid(const QString& text) {
  static const QRegularExpression r = compile(u8"^[" VX_LETTERS "0-9" VX_WS "().:_'ʼ`/-]*\\z");
  return r.match(text).hasMatch();
}

// Needs at least two characters after an optional plus, the last one a digit: "55" passes, "5" and
// "55)" fail.
bool checkNumberIsValid(const QString& text) {
  static const QRegularExpression r = compile(u8"(^[\\+]?[0-9\\-()" VX_WS "]+[0-9]{1,16}\\z)");
  return r.match(text).hasMatch();
}

// One leading Latin letter is enough; dialNumber checks the rest of the name with its own pattern.
bool checkNumberIsSip(const QString& text) {
  static const QRegularExpression r = compile(u8"^[a-zA-Z]+");
  return r.match(text).hasMatch();
}

bool checkNumberIsFull(const QString& text) {
  static const QRegularExpression r = compile(u8"(^\\+[1-9][0-9]{1,14}\\z)");
  return r.match(text).hasMatch();
}

// The scheme is optional, so "example.com:80/a" passes; "localhost" fails for want of a dot.
bool isValidUrl(const QString& text) {
  static const QRegularExpression r =
      compile(u8"^(https?:\\/\\/)?([a-zA-Z0-9-]+\\.)+[a-zA-Z]{2,6}(:[0-9]{1,5})?(\\/" VX_DOT "*)?\\z");
  return r.match(text).hasMatch();
}

// Lower-casing lets ".GIF" pass; "a.com/x.gif?v=1" fails, as the ending is compared literally.
bool isGifUrl(const QString& text) { return isValidUrl(text) && text.toLower().endsWith(QStringLiteral(".gif")); }
