#pragma once
// The chat panel's messages as a list model, newest first (row 0 sits at
// the bottom of the reversed view). Each row knows its neighbours: the
// separator flags, whether the neighbours are of the same author, and the
// media tiles it shows.
//
// setMessages takes the caller's whole list every time (the chat list
// service republishes it on every progress report and every arriving
// message); the keyed list model applies it as row insertions, removals,
// moves and changes keyed by message id: a progress report touches the one
// row whose media moved, never resets the list, so the view keeps its
// delegates and the user's scroll position. Only the rows whose message or
// neighbours changed are built again, so a message costs the same in a long
// chat as in a short one; a list with nothing in common with the shown one
// (another dialog) replaces it in one reset. When the shown list was given in
// order, a new list is compared with it from both ends and only the window
// between what they share is keyed and built (a burst of arriving messages
// costs no pass that keys or hashes the whole list), and more new messages at
// the newest end than a frame's worth go in a few at a time, a frame apart.
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "ui/keyed_list_model.h"
#include "zori_chat/models/chat_models.h"

class ChatMessageModel : public KeyedListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString currentUserId READ currentUserId WRITE setCurrentUserId NOTIFY currentUserIdChanged)
  Q_PROPERTY(bool separatorHours READ separatorHours WRITE setSeparatorHours NOTIFY separatorHoursChanged)

 public:
  // The roles the delegates read, in the order of the model's field names.
  enum Role {
    IdRole = FirstFieldRole,
    TextRole,
    OwnRole,
    UserIdRole,
    AuthorNameRole,
    TimeTextRole,
    SeparatorTextRole,
    AfterSeparatorRole,
    BeforeSeparatorRole,
    PreviousSameAuthorRole,
    NextSameAuthorRole,
    MediasRole,
    MediaCountRole,
    PieceEndsRole,
  };
  Q_ENUM(Role)

  explicit ChatMessageModel(QObject* parent = nullptr);

  // The caller's list, newest first. Messages without a readable time go to
  // the oldest end (they show without a time).
  void setMessages(const QList<ChatMessage>& messages);
  const QList<ChatMessage>& messages() const { return _messages; }
  // The message of a row (for the send and tap callbacks).
  const ChatMessage* messageAt(int row) const;
  Q_INVOKABLE QVariantMap mediaAt(int row, int mediaIndex) const;
  // A long text reaches the delegates as its first piece ("text") and where
  // each piece ends ("pieceEnds"): a megabyte held by QML strings makes the
  // script engine collect its garbage again and again. A further piece is
  // asked for when the reader reads on; "" for a key or piece not shown.
  Q_INVOKABLE QString textPiece(const QString& key, int piece) const;

  QString currentUserId() const { return _currentUserId; }
  void setCurrentUserId(const QString& id);
  bool separatorHours() const { return _frequency == SeparatorFrequency::hours; }
  void setSeparatorHours(bool hours);

  // The key of a message: the caller's "id", else its time and text.
  static QString keyOf(const ChatMessage& m);
  // How many rows were built so far (tests and benchmarks read it).
  int rowsBuilt() const { return _rowsBuilt; }

 signals:
  void currentUserIdChanged();
  void separatorHoursChanged();

 private:
  // The rows of `list` (keys: its messages' keys); `reuse`: keep the shown
  // rows whose message and neighbours are unchanged. `anyShown`: whether a
  // key of `list` is shown now.
  QList<Row> buildRows(const QList<ChatMessage>& list, const QStringList& keys, bool reuse, bool& anyShown);
  void apply(QList<ChatMessage> list, QStringList keys, bool reuse);
  // The row of list[i]; `localOf`: the caller's local times of the list, if it keeps them.
  Row buildRow(const QList<ChatMessage>& list, qsizetype i, const QString& key, const QDateTime& now,
               const std::function<const QDateTime&(qsizetype)>* localOf = nullptr);
  // Applies only what changed between the shown list and `list`; false: the
  // whole list has to be taken (out of order, a key repeated, a new day).
  bool applyChangedWindow(const QList<ChatMessage>& list);
  static bool newerFirst(const ChatMessage& a, const ChatMessage& b);
  void refresh();

  QList<ChatMessage> _given;  // the caller's last list, as given
  QList<ChatMessage> _messages;
  // New rows beyond a frame's worth wait for the next frame: the caller's latest list.
  static constexpr qsizetype kNewRowsPerFrame = 4;
  static constexpr int kFrameMs = 16;
  QList<ChatMessage> _pending;
  QTimer _pendingTimer;
  QSet<QString> _keys;         // the shown rows' keys
  bool _givenInOrder = false;  // the caller's last list was shown as given: in order, one per key
  QDate _builtOn;  // the day the separators' texts were written for
  int _rowsBuilt = 0;
  QString _currentUserId;
  SeparatorFrequency _frequency = SeparatorFrequency::days;
};
