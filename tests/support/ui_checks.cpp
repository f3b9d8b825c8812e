#include "ui_checks.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMetaProperty>
#include <QRegularExpression>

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

void walk(QQuickItem* item, const QRectF& windowRect, QStringList& out) {
  if (!item->isVisible() || item->opacity() == 0) return;
  if (isText(item) && !item->property("text").toString().isEmpty()) {
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const qreal cw = item->property("contentWidth").toReal();
    const qreal ch = item->property("contentHeight").toReal();
    // Fields scroll their text inside; only texts proper are measured for overflow.
    const bool isInput = item->metaObject()->indexOfProperty("cursorPosition") >= 0;
    const int elide = item->property("elide").isValid() ? item->property("elide").toInt() : 0;
    const QRectF drawn = item->mapRectToScene(QRectF(0, 0, isInput ? item->width() : qMax(cw, item->width()),
                                                     isInput ? item->height() : qMax(ch, item->height())));
    if (!isInput && cw > item->width() + 1) out << describe(item) + QStringLiteral(": wider than its box (%1 > %2)").arg(cw).arg(item->width());
    if (!isInput && ch > item->height() + 1 && item->height() > 0)
      out << describe(item) + QStringLiteral(": taller than its box (%1 > %2)").arg(ch).arg(item->height());
    if (drawn.left() < windowRect.left() - 0.5 || drawn.right() > windowRect.right() + 0.5)
      out << describe(item) + QStringLiteral(": out of the window (%1..%2)").arg(drawn.left()).arg(drawn.right());
    if (elide != 0 && item->property("truncated").toBool() && !allowedToElide(item))
      out << describe(item) + QStringLiteral(": cut with an ellipsis");
    if (!isInput && item->property("truncated").toBool() && elide == 0 && item->property("maximumLineCount").toInt() < 1000)
      out << describe(item) + QStringLiteral(": lines cut off");
    for (const QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
      if (!p->clip()) continue;
      const QRectF clipBox = p->mapRectToScene(p->clipRect());
      if (!clipBox.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box))
        out << describe(item) + QStringLiteral(": clipped by ") + QString::fromUtf8(p->metaObject()->className()) +
                   (p->objectName().isEmpty() ? QString() : u' ' + p->objectName());
    }
    (void)box;
  }
  for (QQuickItem* child : item->childItems()) walk(child, windowRect, out);
}

}  // namespace

QStringList clippedTexts(QQuickWindow& window) {
  QStringList out;
  walk(window.contentItem(), QRectF(0, 0, window.width(), window.height()), out);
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
  // A snack bar's message is written once, in the language in force when it came.
  if (item->objectName() == u"snackBarText") return;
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

QString saveScreenshot(QQuickWindow& window, const QString& name) {
  const QString language = qEnvironmentVariable("VOXLINE_TEST_LANGUAGE");
  auto& translations = i18n::Translations::instance();
  const QString before = translations.language().isEmpty() ? QStringLiteral("en") : translations.language();
  if (!language.isEmpty()) {
    translations.recordMisses(true);
    EXPECT_TRUE(translations.setLanguage(language)) << language.toStdString();
    spin(150);  // the bindings, the lists' rows and the next frame
    const QStringList untranslated = untranslatedTexts(window);
    EXPECT_TRUE(untranslated.isEmpty()) << name.toStdString() << ":\n" << untranslated.join(u'\n').toStdString();
  }
  const QString path = screenshotPath(name);
  window.grabWindow().save(path);
  if (!language.isEmpty()) {
    translations.setLanguage(before);
    translations.recordMisses(false);
    spin(50);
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
