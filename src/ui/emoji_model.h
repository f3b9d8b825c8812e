#pragma once
// The emoji picker's data: the table made at build time from the Unicode
// emoji list and the CLDR names (search words in en, uk, ru, bg, pl), one
// category at a time or the matches of a search, and the recent emoji,
// kept in the settings store.
#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class LocalStorage;

struct EmojiEntry {
  QString category;
  QString emoji;
  QString name;          // English, as the picker shows it
  QStringList tones;     // the five skin-tone forms, or none
  QString words[5];      // search words per language, "|" between them
};

// The recent emoji, newest first, at most 50; in the settings store: the one
// given, else the store of the run (the repositories' store).
class EmojiRecents {
 public:
  static constexpr int kLimit = 50;
  static void setStorage(LocalStorage* storage);
  static QStringList list();
  static void add(const QString& emoji);
  static void clearMemory();  // tests: forget what is not stored
};

class EmojiModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY categoryChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  // The search words' language: the interface language unless one is given.
  Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
  Q_PROPERTY(QStringList categories READ categories CONSTANT)
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role { EmojiRole = Qt::UserRole + 1, NameRole, TonesRole, HasSkinToneRole };
  explicit EmojiModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  QString category() const { return _category; }
  void setCategory(const QString& c);
  QString query() const { return _query; }
  void setQuery(const QString& q);
  QString language() const { return _language; }
  void setLanguage(const QString& l);
  QStringList categories() const;
  int count() const { return int(_shown.size()); }

  Q_INVOKABLE void addRecent(const QString& emoji);
  Q_INVOKABLE QString emojiAt(int row) const;
  // Where the character (one grapheme: an emoji with its variation selector,
  // skin tone or joined parts) before `position` begins.
  Q_INVOKABLE int graphemeStartBefore(const QString& text, int position) const;

  static const QList<EmojiEntry>& table();

 signals:
  void categoryChanged();
  void queryChanged();
  void languageChanged();
  void countChanged();

 private:
  void rebuild();
  void applyLanguage(const QString& l);
  bool _languageGiven = false;  // else the interface language
  QString _category = QStringLiteral("recent");
  QString _query;
  QString _language;
  QList<const EmojiEntry*> _shown;
  QList<EmojiEntry> _recentOnly;  // recent emoji the table lacks (a tone form)
};
