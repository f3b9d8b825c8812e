#include "ui_checks.h"

#include <QDir>
#include <QImage>
#include <QMetaProperty>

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

QString saveScreenshot(QQuickWindow& window, const QString& name) {
  const QString path = screenshotPath(name);
  window.grabWindow().save(path);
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

}  // namespace testing_support
