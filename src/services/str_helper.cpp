#include "services/str_helper.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <utility>

#include <stdexcept>

#include "i18n/i18n.h"

namespace {
// The end of the first n grapheme clusters of text (its size when it has fewer).
qsizetype characterBoundary(const QString& text, qsizetype n) {
  if (n <= 0) return 0;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype count = 0;
  qsizetype at = 0;
  while ((at = finder.toNextBoundary()) >= 0) {
    if (++count == n) return at;
  }
  return text.size();
}

// Words split at runs of any Unicode blank, the ones trimmed() removes too.
QStringList blankSeparatedWords(const QString& text) {
  QStringList words;
  QString word;
  for (const QChar c : text) {
    if (c.isSpace()) {
      if (!word.isEmpty()) words.append(std::exchange(word, {}));
    } else {
      word.append(c);
    }
  }
  if (!word.isEmpty()) words.append(word);
  return words;
}
}  // namespace

qsizetype StrHelper::characterCount(const QString& text) {
  if (text.isEmpty()) return 0;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype count = 0;
  while (finder.toNextBoundary() >= 0) ++count;
  return count;
}

QString StrHelper::leftCharacters(const QString& text, qsizetype n) {
  // Never more characters than code units: a short text needs no scan.
  if (text.size() <= n) return text;
  return text.left(characterBoundary(text, n));
}

QString StrHelper::beginning(const QString& text, qsizetype maxUnits) {
  if (text.size() <= maxUnits) return text;
  if (maxUnits <= 0) return {};
  // A boundary depends on what precedes it and on the one unit after it.
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), maxUnits + 1);
  finder.setPosition(maxUnits);
  qsizetype end = finder.isAtBoundary() ? maxUnits : finder.toPreviousBoundary();
  if (end <= 0) {
    // One character longer than the whole beginning (a letter under a pile of marks):
    // cut between its code points.
    end = maxUnits;
    if (text.at(end - 1).isHighSurrogate()) --end;
  }
  return text.left(end);
}

QString StrHelper::ellipsis(const QString& text, qsizetype n) {
  if (text.size() <= n) return text;
  const qsizetype end = characterBoundary(text, n);
  if (end >= text.size()) return text;
  return text.left(end) + QStringLiteral("...");
}

QString StrHelper::getInitials(const QString& text) {
  if (text.isEmpty()) return {};
  if (characterCount(text) == 1) return text;
  const QStringList words = blankSeparatedWords(text.toUpper());
  if (words.isEmpty()) return {};
  if (words.size() == 1) return leftCharacters(words.first(), 2);
  return leftCharacters(words.at(0), 1) + leftCharacters(words.at(1), 1);
}

QString StrHelper::getShortPhoneNumber(const QString& number) {
  // Counted in code points from the end, so a pair of surrogates is never cut in half.
  qsizetype at = number.size();
  int taken = 0;
  while (at > 0 && taken < 9) {
    --at;
    if (at > 0 && number.at(at).isLowSurrogate() && number.at(at - 1).isHighSurrogate()) --at;
    ++taken;
  }
  if (taken < 9) throw std::invalid_argument("getShortPhoneNumber: a number of at least nine characters");
  return number.mid(at);
}

bool StrHelper::comparePhoneNumbers(const QString& a, const std::optional<QString>& b) {
  if (!b) return false;
  auto strip = [](const QString& s) { return s.startsWith(u'+') ? s.mid(1) : s; };
  return strip(a) == strip(*b);
}

std::optional<QString> StrHelper::getPhoneNumberFromDiversion(const QString& value) {
  static const QRegularExpression re(QStringLiteral("<sip:([0-9]+)@"));
  const auto m = re.match(value);
  if (!m.hasMatch()) return std::nullopt;
  return m.captured(1);
}

QString StrHelper::durationText(const QString& statusName, const QString& duration) {
  if (statusName == u"progress" || statusName == u"ended") return duration;
  return VX_TR("Waiting") + QStringLiteral(" ... : ") + duration;
}

QString StrHelper::extendedStatusText(const QString& statusName) {
  if (statusName == u"init") return QStringLiteral("Connecting");
  if (statusName.isEmpty()) return {};
  return statusName.left(1).toUpper() + statusName.mid(1);
}
