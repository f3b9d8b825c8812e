#pragma once
// The chat panel's rules that do not draw: when a date separator stands
// between two messages and what it reads, the linked text (e-mail addresses,
// web addresses and phone numbers) as escaped rich text, and what a media
// tile shows.
#include <QColor>
#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QVariantMap>

#include "zori_chat/models/chat_models.h"

namespace zori {

// Whether a separator stands between an older and a newer message. Days
// compare calendar dates (a clock change makes a day 23 or 25 hours long);
// hours compare the local hour and also part two times an hour or more apart.
// A message without a readable time gets no separator of its own.
bool shouldShowDateSeparator(const QDateTime* older, const QDateTime& newer, SeparatorFrequency frequency);

// The separator's text for a message time, compared with the local now, with
// the day and month names of the interface language.
QString dateSeparatorText(const QDateTime& time, const QDateTime& now = QDateTime::currentDateTime());

struct LinkPiece {
  QString text;
  std::optional<ParsedType> type;  // none: plain text
  QString address;                 // what a tap opens (percent-encoded)
};

// The text split at e-mail addresses, web addresses and phone numbers.
QList<LinkPiece> parseLinks(const QString& text);
// The same as styled text: every piece escaped, links underlined with the
// address built from the matched piece only.
QString linkedRichText(const QString& text, const QColor& linkColor);
// The address opened for a matched piece of a type; empty when nothing can
// open it (the piece then shows as plain text).
QString linkAddress(ParsedType type, const QString& match);

// Where a long text is cut into the pieces that are laid out one at a time:
// the end of each piece, at a blank near `pieceLength` where there is one,
// never inside a surrogate pair.
QList<int> textPieceEnds(const QString& text, int pieceLength = 2000);

// A name from data without the bidirectional controls (U+200E/F,
// U+202A-202E, U+2066-2069, U+061C), which could make it read as another
// name or another file type.
QString withoutBidiControls(const QString& name);

// What a media tile shows, as the view reads it: "kind" (error, processing,
// file, placeholder, lottie, image), "icon" (code point), "iconColor",
// "iconBackground", "ring", "progress" (-1: indeterminate), "source",
// "fileName", "sizeText", "statusText", "dimmed".
QVariantMap mediaTile(const ChatMedia& media);

// A message that is a GIF address is fetched only over http or https and
// never from a loopback name; others show as links. The address the
// connection uses is checked apart (isPublicAddress), on every hop.
bool isFetchableGifAddress(const QString& address);
// An address a picture may be fetched from: not loopback, unspecified,
// private, shared (100.64/10), link-local or unique-local, IPv4-mapped
// forms included.
bool isPublicAddress(const QHostAddress& address);

}  // namespace zori
