#include "ui_checks.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGlyphRun>
#include <QImage>
#include <QMetaProperty>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>

#include "i18n/i18n.h"
#include "test_support.h"

namespace testing_support {
namespace {

bool isText(const QQuickItem* item) {
  const char* cls = item->metaObject()->className();
  // Text, and the text of fields and editors (their class names carry these words).
  return item->metaObject()->indexOfProperty("contentWidth") >= 0 && item->metaObject()->indexOfProperty("text") >= 0 &&
         (QByteArray(cls).contains("Text") || QByteArray(cls).contains("Label"));
}

bool allowedToElide(const QQuickItem* item) {
  for (const QQuickItem* p = item; p; p = p->parentItem())
    if (p->property("elides").toBool() || p->objectName().contains(QLatin1String("elides"))) return true;
  return false;
}

QString describe(const QQuickItem* item) {
  const QString text = item->property("text").toString().left(40);
  return (item->objectName().isEmpty() ? QString() : item->objectName() + QStringLiteral(" ")) + u'"' + text + u'"';
}

// One clipped text: the item, what is wrong (without the numbers), and the line to show.
struct Clip {
  const QQuickItem* item;  // only to compare: a language switch may delete it
  QString kind;
  QString line;
  QString owner;
};

QString owner(const QQuickItem* item);

void walk(QQuickItem* item, const QRectF& windowRect, QList<Clip>& found) {
  if (!item->isVisible() || item->opacity() == 0) return;
  struct Out {
    QList<Clip>& found;
    const QQuickItem* item;
    Out& add(const QString& kind, const QString& line) {
      found.append({item, kind, line, owner(item)});
      return *this;
    }
  } out{found, item};
  if (isText(item) && !item->property("text").toString().isEmpty()) {
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const qreal cw = item->property("contentWidth").toReal();
    const qreal ch = item->property("contentHeight").toReal();
    // Fields scroll their text inside; only texts proper are measured for overflow.
    const bool isInput = item->metaObject()->indexOfProperty("cursorPosition") >= 0;
    const int elide = item->property("elide").isValid() ? item->property("elide").toInt() : 0;
    const QRectF drawn = item->mapRectToScene(QRectF(0, 0, isInput ? item->width() : qMax(cw, item->width()),
                                                     isInput ? item->height() : qMax(ch, item->height())));
    if (!isInput && cw > item->width() + 1)
      out.add(QStringLiteral("wider"), describe(item) + QStringLiteral(": wider than its box (%1 > %2)").arg(cw).arg(item->width()));
    if (!isInput && ch > item->height() + 1 && item->height() > 0)
      out.add(QStringLiteral("taller"), describe(item) + QStringLiteral(": taller than its box (%1 > %2)").arg(ch).arg(item->height()));
    if (drawn.left() < windowRect.left() - 0.5 || drawn.right() > windowRect.right() + 0.5)
      out.add(QStringLiteral("out"), describe(item) + QStringLiteral(": out of the window (%1..%2)").arg(drawn.left()).arg(drawn.right()));
    if (elide != 0 && item->property("truncated").toBool() && !allowedToElide(item))
      out.add(QStringLiteral("ellipsis"), describe(item) + QStringLiteral(": cut with an ellipsis"));
    if (!isInput && item->property("truncated").toBool() && elide == 0 && item->property("maximumLineCount").toInt() < 1000)
      out.add(QStringLiteral("lines"), describe(item) + QStringLiteral(": lines cut off"));
    for (const QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
      if (!p->clip()) continue;
      const QRectF clipBox = p->mapRectToScene(p->clipRect());
      if (!clipBox.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box)) {
        const QString by = QString::fromUtf8(p->metaObject()->className());
        out.add(QStringLiteral("clipped by ") + by,
                describe(item) + QStringLiteral(": clipped by ") + by + (p->objectName().isEmpty() ? QString() : u' ' + p->objectName()));
      }
    }
  }
  for (QQuickItem* child : item->childItems()) walk(child, windowRect, found);
}

QList<Clip> clips(QQuickWindow& window) {
  // Layouts place their items when the window polishes, before a frame: a
  // grab runs that pass now, so a loaded machine's late frame cannot leave a
  // text in the size its layout gave it before the text changed.
  if (window.isExposed()) (void)window.grabWindow();
  QList<Clip> found;
  walk(window.contentItem(), QRectF(0, 0, window.width(), window.height()), found);
  return found;
}

}  // namespace

namespace {
QStringList drawingFamilies(const QFont& font, const QString& text) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList out;
  for (const QGlyphRun& run : layout.glyphRuns()) out << run.rawFont().familyName();
  return out;
}
}  // namespace

QString emojiDrawingProblems(const QFont& font, const QStringList& emoji, const QString& letters) {
  const QString colour = QStringLiteral("Noto Color Emoji");
  QStringList out;
  for (const QString& e : emoji) {
    const QStringList families = drawingFamilies(font, e);
    if (families != QStringList{colour}) out << e + QStringLiteral(" drawn by ") + families.join(QStringLiteral(", "));
  }
  const QStringList text = drawingFamilies(font, letters);
  if (text.isEmpty() || text.contains(colour))
    out << QStringLiteral("\"") + letters + QStringLiteral("\" drawn by ") + text.join(QStringLiteral(", "));
  return out.join(QStringLiteral("; "));
}

QStringList clippedTexts(QQuickWindow& window) {
  QStringList out;
  for (const Clip& c : clips(window)) out << c.line;
  return out;
}

QString screenshotPath(const QString& name) {
  QString folder = qEnvironmentVariable("VOXLINE_SCREENSHOT_DIR");
  if (folder.isEmpty()) folder = binaryDir() + QStringLiteral("/screenshots");
  QDir().mkpath(folder);
  return folder + u'/' + name + QStringLiteral(".png");
}

namespace {

QHash<QString, QString> localeFile(const QString& code) {
  QFile f(sourceDir() + QStringLiteral("/assets/translations/") + code + QStringLiteral(".ts"));
  return f.open(QIODevice::ReadOnly) ? i18n::parseTs(f.readAll()) : QHash<QString, QString>{};
}

// English text or key -> key, of every translatable source.
const QHash<QString, QString>& englishSources() {
  static const QHash<QString, QString> sources = [] {
    QHash<QString, QString> out;
    const auto en = localeFile(QStringLiteral("en"));
    for (auto it = en.constBegin(); it != en.constEnd(); ++it) {
      out.insert(it.key(), it.key());
      out.insert(it.value(), it.key());
    }
    return out;
  }();
  return sources;
}

const QSet<QString>& shownAsWritten() {
  static const QSet<QString> texts = [] {
    QSet<QString> out;
    QFile f(sourceDir() + QStringLiteral("/assets/translations/shown-as-written.txt"));
    if (f.open(QIODevice::ReadOnly))
      for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (!line.isEmpty() && !line.startsWith(u'#')) out.insert(line);
    return out;
  }();
  return texts;
}

QString owner(const QQuickItem* item) {
  for (const QQuickItem* p = item; p; p = p->parentItem())
    if (!p->objectName().isEmpty()) return p->objectName();
  return QString::fromLatin1(item->metaObject()->className());
}

void visibleTexts(QQuickItem* item, QList<QPair<QString, const QQuickItem*>>& out) {
  if (!item->isVisible() || item->opacity() <= 0) return;
  // A snack bar's message is written once, in the language in force when it came;
  // an item that says it is shown as written (shownAsWritten: true) is so in every language.
  if (item->objectName() == u"snackBarText" || item->property("shownAsWritten").toBool()) return;
  const bool editable = item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
  if (editable || item->inherits("QQuickText") || item->inherits("QQuickIconLabel")) {
    const QString text = item->property("text").toString();
    out.append({text, item});
    if (editable && text.isEmpty()) out.append({item->property("placeholderText").toString(), item});
  }
  // A picture's tooltip (the kit's Picture) is read when the pointer rests on it.
  if (item->metaObject()->indexOfProperty("tip") >= 0) out.append({item->property("tip").toString(), item});
  for (QQuickItem* child : item->childItems()) visibleTexts(child, out);
}

}  // namespace

QStringList untranslatedTexts(QQuickWindow& window) {
  static const QRegularExpression letter(QStringLiteral("\\p{L}"));
  auto& translations = i18n::Translations::instance();
  const QString language = translations.language();
  static QHash<QString, QHash<QString, QString>> tables;
  if (!tables.contains(language)) tables.insert(language, localeFile(language));
  const QHash<QString, QString>& table = tables[language];
  const QSet<QString> misses = translations.misses();
  QList<QPair<QString, const QQuickItem*>> texts;
  QQuickItem* content = window.contentItem();
  visibleTexts(content->parentItem() ? content->parentItem() : content, texts);
  QStringList out;
  for (const auto& [raw, item] : std::as_const(texts)) {
    const QString text = raw.trimmed();
    if (!text.contains(letter) || shownAsWritten().contains(text)) continue;
    QString why;
    if (misses.contains(text)) {
      why = QStringLiteral("is looked up and has no translation");
    } else if (const auto key = englishSources().constFind(text); key != englishSources().constEnd()) {
      const QString translated = table.value(*key);
      if (translated.isEmpty())
        why = QStringLiteral("has no translation");
      else if (translated != text)
        why = QStringLiteral("is shown in English (the translation is \"") + translated + u'"' + u')';
    }
    if (!why.isEmpty()) {
      const QString line = owner(item) + QStringLiteral(": \"") + text + QStringLiteral("\" ") + why + QStringLiteral(" in ") + language;
      if (!out.contains(line)) out.append(line);
    }
  }
  return out;
}

namespace {

// A text a scrolling view cuts at its edges is scrolled out, not clipped by the language.
bool scrolledOut(const QString& kind) {
  return kind == u"clipped by QQuickListView" || kind == u"clipped by QQuickGridView" || kind == u"clipped by QQuickFlickable";
}

// The texts clipped now that were not in `before` (the same screen in English):
// what a longer translation cuts. An item is known by itself or, when a
// language switch made its row anew, by its named owner.
QStringList newClips(QQuickWindow& window, const QList<Clip>& before) {
  QSet<QPair<const QQuickItem*, QString>> items;
  QSet<QPair<QString, QString>> owners;
  for (const Clip& c : before) {
    items.insert({c.item, c.kind});
    owners.insert({c.owner, c.kind});
  }
  QStringList out;
  for (const Clip& c : clips(window))
    if (!scrolledOut(c.kind) && !items.contains({c.item, c.kind}) && !owners.contains({c.owner, c.kind})) out << c.line;
  return out;
}

// Bounded: a window with nothing to redraw shows no new frame.
void waitForFrame(QQuickWindow& window) {
  bool swapped = false;
  const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
  window.update();
  waitUntil([&] { return swapped; }, 1000);
  QObject::disconnect(connection);
}

}  // namespace

QString saveScreenshot(QQuickWindow& window, const QString& name) {
  const QString language = qEnvironmentVariable("VOXLINE_TEST_LANGUAGE");
  auto& translations = i18n::Translations::instance();
  const QString before = translations.language().isEmpty() ? QStringLiteral("en") : translations.language();
  if (!language.isEmpty()) {
    const QList<Clip> english = clips(window);
    translations.recordMisses(true);
    EXPECT_TRUE(translations.setLanguage(language)) << language.toStdString();
    // The bindings, the lists' rows (some follow the switch through their state
    // machine) and then the layout of the longer texts.
    QStringList untranslated;
    waitUntil([&] { return (untranslated = untranslatedTexts(window)).isEmpty(); }, 3000);
    waitForFrame(window);
    QStringList clipped;
    waitUntil([&] { return (clipped = newClips(window, english)).isEmpty(); }, 2000);
    EXPECT_TRUE(untranslated.isEmpty()) << name.toStdString() << ":\n" << untranslated.join(u'\n').toStdString();
    EXPECT_TRUE(clipped.isEmpty()) << name.toStdString() << " clips in " << language.toStdString() << ":\n"
                                   << clipped.join(u'\n').toStdString();
  }
  const QString path = screenshotPath(name);
  window.grabWindow().save(path);
  if (!language.isEmpty()) {
    translations.setLanguage(before);
    translations.recordMisses(false);
    waitForFrame(window);
  }
  return path;
}

namespace {
// A popup (a sheet, a menu) is not an item: its name is on the popup, whose
// item in the overlay is the one shown.
bool named(const QQuickItem* item, const QString& name) {
  if (item->objectName() == name) return true;
  const QObject* owner = item->parent();
  return owner && owner->inherits("QQuickPopup") && owner->objectName() == name &&
         owner->property("contentItem").value<QQuickItem*>() != item && owner->property("visible").toBool();
}
}  // namespace

QQuickItem* findVisible(QQuickItem* root, const QString& name) {
  if (!root) return nullptr;
  if (named(root, name) && root->isVisible()) return root;
  for (QQuickItem* child : root->childItems())
    if (QQuickItem* hit = findVisible(child, name)) return hit;
  return nullptr;
}

QQuickItem* findVisible(QQuickWindow& window, const QString& name) {
  QQuickItem* content = window.contentItem();
  return findVisible(content->parentItem() ? content->parentItem() : content, name);
}

void dragOver(QQuickWindow& window, QQuickItem* target, QMimeData* mime, bool drop) {
  const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
  QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &move);
  spin(50);
  if (drop) {
    QDropEvent d(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &d);
  } else {
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&window, &leave);
  }
  spin(50);
}

}  // namespace testing_support
