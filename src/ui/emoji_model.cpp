/*
 * Feeds the emoji picker from a table in the resources and from a stored list of recent emoji. The
 * table is parsed once and not changed afterwards, so models and the lookup hash can hold plain
 * pointers to its entries. A change of category, query or language ends in rebuild(), which fills
 * the shown rows from a search, the recents or one category, in that order of precedence. The
 * recents are process-wide state shared by the models and loaded from the store on first use.
 */
#include "emoji_model.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTextBoundaryFinder>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include "data_providers/local_storage.h"
#include "i18n/i18n.h"
#include "repositories/repository_list.h"

namespace {
LocalStorage* g_storage = nullptr;
QStringList g_recents;
bool g_loaded = false;
const QString kRecentsKey = QStringLiteral("emojiRecents");
// The order must match EmojiEntry::words and the last five columns of the table; index 0, English,
// is also the search fallback.
const char* const kLanguages[] = {"en", "uk", "ru", "bg", "pl"};

// The store given, else the one store of the run (the start-up builds the repositories over it).
LocalStorage* storage() {
  if (g_storage) return g_storage;
  return RepositoryList::isBuilt() ? RepositoryList::instance().store().get() : nullptr;
}

void loadRecents() {
  if (g_loaded) return;
  g_loaded = true;
  g_recents.clear();
  LocalStorage* store = storage();
  if (!store) return;
  const auto stored = store->get(kRecentsKey);
  if (!stored || !stored->contains("list") || !(*stored)["list"].is_array()) return;
  // Entries that are not strings are skipped, and a stored list longer than the limit keeps its
  // first, newest ones.
  for (const auto& e : (*stored)["list"])
    if (e.is_string() && g_recents.size() < EmojiRecents::kLimit) g_recents.append(QString::fromStdString(e.get<std::string>()));
}
}  // namespace

// The store is not owned and has to outlive its use here. Null goes back to the store of the run.
// The next access reads the list again from whichever store is then in force.
void EmojiRecents::setStorage(LocalStorage* storage) {
  g_storage = storage;
  g_loaded = false;
}

QStringList EmojiRecents::list() {
  loadRecents();
  return g_recents;
}

void EmojiRecents::add(const QString& emoji) {
  if (emoji.isEmpty()) return;
  // Loading comes first; otherwise the first add of a run would replace the stored list with a
  // single emoji.
  loadRecents();
  // Removing before prepending moves a repeated emoji to the front without a duplicate: adding C
  // to A, B, C gives C, A, B.
  g_recents.removeAll(emoji);
  g_recents.prepend(emoji);
  while (g_recents.size() > kLimit) g_recents.removeLast();
  if (LocalStorage* store = storage()) {
    Json list = Json::array();
    for (const QString& e : g_recents) list.push_back(e.toStdString());
    store->set(kRecentsKey, Json{{"list", list}});
  }
}

void EmojiRecents::clearMemory() { g_loaded = false; }

const QList<EmojiEntry>& EmojiModel::table() {
  static const QList<EmojiEntry> entries = [] {
    QList<EmojiEntry> out;
    QFile f(QStringLiteral(":/emoji/emoji_table.tsv"));
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QList<QByteArray> lines = f.readAll().split('\n');
    out.reserve(lines.size());
    for (const QByteArray& line : lines) {
      const QList<QByteArray> cols = line.split('\t');
      // A row holds category, emoji, name, tones parted by blanks, and five word columns. Shorter
      // lines are skipped, such as the empty piece after a final line break.
      if (cols.size() < 9) continue;
      EmojiEntry e;
      e.category = QString::fromUtf8(cols[0]);
      e.emoji = QString::fromUtf8(cols[1]);
      e.name = QString::fromUtf8(cols[2]);
      if (!cols[3].isEmpty()) e.tones = QString::fromUtf8(cols[3]).split(u' ', Qt::SkipEmptyParts);
      for (int i = 0; i < 5; ++i) e.words[i] = QString::fromUtf8(cols[4 + i]);
      out.append(std::move(e));
    }
    return out;
  }();
  return entries;
}

namespace {
// Every emoji and skin-tone form of the table, to its entry.
const QHash<QString, const EmojiEntry*>& tableByEmoji() {
  // A tone form leads to the entry of its base emoji, so a caller must compare e->emoji to tell
  // the two apart.
  static const QHash<QString, const EmojiEntry*> byEmoji = [] {
    QHash<QString, const EmojiEntry*> out;
    for (const EmojiEntry& e : EmojiModel::table()) {
      out.insert(e.emoji, &e);
      for (const QString& t : e.tones) out.insert(t, &e);
    }
    return out;
  }();
  return byEmoji;
}

// The table is read once, on a worker thread as the application starts: read
// where the first picker is made, they held the UI thread for tens of
// milliseconds just as a dialog's page was being shown.
void readTableEarly() { (void)QtConcurrent::run([] { (void)tableByEmoji(); }); }
// Runs when the application object is constructed. A picker that needs the table before the worker
// has finished waits on the static initialization instead of parsing it twice.
Q_COREAPP_STARTUP_FUNCTION(readTableEarly)

// The interface language the user chose (English until the translations start).
QString interfaceLanguage() {
  const QString l = i18n::Translations::instance().language();
  return l.isEmpty() ? QStringLiteral("en") : l;
}
}  // namespace

EmojiModel::EmojiModel(QObject* parent) : QAbstractListModel(parent), _language(interfaceLanguage()) {
  connect(&i18n::Translations::instance(), &i18n::Translations::languageChanged, this, [this] {
    if (!_languageGiven) applyLanguage(interfaceLanguage());
  });
  rebuild();
}

int EmojiModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_shown.size()); }

QHash<int, QByteArray> EmojiModel::roleNames() const {
  return {{EmojiRole, "emoji"}, {NameRole, "name"}, {TonesRole, "tones"}, {HasSkinToneRole, "hasSkinTone"}};
}

QVariant EmojiModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= _shown.size()) return {};
  const EmojiEntry& e = *_shown[index.row()];
  switch (role) {
    case EmojiRole:
      return e.emoji;
    case NameRole:
      return e.name;
    case TonesRole:
      return e.tones;
    case HasSkinToneRole:
      return !e.tones.isEmpty();
    default:
      return {};
  }
}

QStringList EmojiModel::categories() const {
  return {QStringLiteral("recent"), QStringLiteral("smileys"), QStringLiteral("animals"), QStringLiteral("foods"),
          QStringLiteral("activities"), QStringLiteral("travel"), QStringLiteral("objects"), QStringLiteral("symbols")};
}

// The signal goes out before the rows change. During a search the rows stay those of the query;
// the new category shows once the query is empty.
void EmojiModel::setCategory(const QString& c) {
  if (c == _category) return;
  _category = c;
  emit categoryChanged();
  rebuild();
}

void EmojiModel::setQuery(const QString& q) {
  if (q == _query) return;
  _query = q;
  emit queryChanged();
  rebuild();
}

void EmojiModel::setLanguage(const QString& l) {
  // An empty language follows the interface's again.
  _languageGiven = !l.isEmpty();
  applyLanguage(_languageGiven ? l : interfaceLanguage());
}

// Giving the language already in use emits nothing, yet setLanguage() has by then pinned it, so
// later interface changes no longer reach this model.
void EmojiModel::applyLanguage(const QString& l) {
  if (l == _language) return;
  _language = l;
  emit languageChanged();
  rebuild();
}

// Positions count UTF-16 units. In "a😀" the emoji takes two, so position 3 gives 1. Zero or less
// gives 0, and a position past the end gives the text's length.
int EmojiModel::graphemeStartBefore(const QString& text, int position) const {
  if (position <= 0 || position > text.size()) return std::max(0, std::min(position, int(text.size())));
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  finder.setPosition(position);
  const qsizetype previous = finder.toPreviousBoundary();
  return previous < 0 ? 0 : int(previous);
}

QString EmojiModel::emojiAt(int row) const { return row >= 0 && row < _shown.size() ? _shown[row]->emoji : QString(); }

void EmojiModel::addRecent(const QString& emoji) {
  EmojiRecents::add(emoji);
  // The visible rows depend on the recents just in this case, so other views are spared a reset.
  if (_category == QLatin1String("recent") && _query.isEmpty()) rebuild();
}

void EmojiModel::rebuild() {
  const int before = int(_shown.size());
  beginResetModel();
  // The rows may point into _recentOnly, so both lists are emptied together, inside the model
  // reset.
  _shown.clear();
  _recentOnly.clear();
  const QList<EmojiEntry>& all = table();
  const QString q = _query.trimmed().toLower();
  if (!q.isEmpty()) {
    // Words of the user's language first, then English; a word that starts with the query ranks first.
    int lang = 0;
    for (int i = 0; i < 5; ++i)
      if (_language.startsWith(QLatin1String(kLanguages[i]))) lang = i;
    QList<const EmojiEntry*> starts, contains;
    for (const EmojiEntry& e : all) {
      const QString& words = e.words[lang];
      const QString& en = e.words[0];
      auto startsWord = [&](const QString& w) {
        if (w.startsWith(q)) return true;
        // Later hits count when a separator stands before them. In "red heart|love", "heart" is
        // found at 4 after a blank and ranks first, while "art" at 6 follows a letter and falls
        // into the second group.
        for (qsizetype at = w.indexOf(q); at > 0; at = w.indexOf(q, at + 1))
          if (w[at - 1] == u'|' || w[at - 1] == u' ') return true;
        return false;
      };
      if (startsWord(words) || (lang != 0 && startsWord(en)))
        starts.append(&e);
      else if (words.contains(q) || en.contains(q))
        contains.append(&e);
    }
    _shown = starts + contains;
  } else if (_category == QLatin1String("recent")) {
    const QHash<QString, const EmojiEntry*>& byEmoji = tableByEmoji();
    const QStringList recents = EmojiRecents::list();
    _recentOnly.reserve(recents.size());  // pointers into it stay valid
    for (const QString& r : recents) {
      const EmojiEntry* e = byEmoji.value(r);
      // A tone form finds its base entry but differs from its emoji, so it gets a row of its own
      // below, with the base name and no tones. An emoji the table lacks gets an empty name.
      if (e && e->emoji == r) {
        _shown.append(e);
        continue;
      }
      EmojiEntry own;
      own.category = QStringLiteral("recent");
      own.emoji = r;
      own.name = e ? e->name : QString();
      _recentOnly.append(own);
      _shown.append(&_recentOnly.last());
    }
  } else {
    for (const EmojiEntry& e : all)
      if (e.category == _category) _shown.append(&e);
  }
  endResetModel();
  if (before != _shown.size()) emit countChanged();
}

#include "moc_emoji_model.cpp"
