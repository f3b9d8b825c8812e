#pragma once
// What the chat panel's views ask of C++: the linked text of a message, the
// one way the panel opens a link or a downloaded file, and the size-capped
// image cache for pictures from the network (QML singleton ChatTools).
//
// A link from a message opens through the safe link opener (web addresses
// and checked mail addresses only); a phone number ("tel:") is dialled by
// this client's telephony in the one dial form. A downloaded file opens through the desktop's URL handler as
// a local file address, never through a shell, and only with an allowed
// extension; for any other file its folder is shown.
#include <QFont>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

class ChatTools : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  static ChatTools* create(QQmlEngine* qml, QJSEngine*);

  // The linked text as rich text that keeps its blanks and line breaks as written.
  Q_INVOKABLE QString linkedText(const QString& text, const QColor& linkColor) const;
  // Whether a text has nothing to link: it then shows as plain text, which
  // lays out without a markup pass (most messages of a busy chat).
  Q_INVOKABLE bool hasLinks(const QString& text) const;
  // A message's text as a bubble draws it: an embedding or override mark
  // (U+202A to U+202E) a sender put in reorders nothing of what follows, so
  // "invoice<RLO>txt.desktop" never reads as a ".txt". Each mark becomes an
  // invisible neutral of the same length: a position in the drawn text is
  // the same position in the message, and Copy takes the message's own text.
  Q_INVOKABLE QString drawnText(const QString& text) const;
  // Puts a text on the clipboard (Copy of a bubble whose drawing differs from its text).
  Q_INVOKABLE void copyText(const QString& text) const;
  // The font of typed and shown message text: the interface's family, then
  // the colour emoji font the picker draws with, for what the first lacks.
  Q_INVOKABLE QFont textFont(int pixelSize) const;
  // Where a message's text is cut into the pieces shown one at a time.
  Q_INVOKABLE QList<int> pieceEnds(const QString& text) const;
  Q_INVOKABLE bool openLink(const QString& address);
  // Opens a downloaded file (a local path or file address); answers false when nothing opened.
  Q_INVOKABLE bool openFile(const QString& pathOrUrl);
  // The image source for a picture address: network pictures go through the cache.
  Q_INVOKABLE QString imageSource(const QString& source) const;
  // An animated sticker (".tgs", gzip) unpacked beside it for the animation
  // player; empty when it is not a local gzip file or unpacks too large.
  Q_INVOKABLE QString stickerSource(const QString& source) const;
  // Unpacks gzip data up to a cap; empty on any fault.
  static QByteArray gunzip(const QByteArray& data, qsizetype maxSize);

  static bool isAllowedFileExtension(const QString& fileName);
  // Tests: opens nothing, only announces.
  static void setDryRun(bool dryRun);

 signals:
  void opened(const QUrl& url, bool ok);
};
