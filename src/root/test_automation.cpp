#include "root/test_automation.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include "app/app_logs.h"

namespace test_automation {
namespace {

const char* kTestAutomationTag = "TestAutomation";

// The first shown item of that name, the window's overlay (sheets, popups) included.
QQuickItem* find(QQuickItem* root, const QString& name) {
  if (!root || !root->isVisible()) return nullptr;
  if (root->objectName() == name) return root;
  for (QQuickItem* child : root->childItems())
    if (QQuickItem* hit = find(child, name)) return hit;
  return nullptr;
}

// Every shown item's text, for a test that reads what a list shows.
void texts(QQuickItem* root, QJsonArray& out) {
  if (!root || !root->isVisible()) return;
  const QVariant t = root->property("text");
  if (t.metaType().id() == QMetaType::QString && !t.toString().isEmpty()) out.append(t.toString());
  for (QQuickItem* child : root->childItems()) texts(child, out);
}

// Every shown item's objectName, for a test that looks for what is on screen.
void names(QQuickItem* root, QJsonArray& out) {
  if (!root || !root->isVisible()) return;
  if (!root->objectName().isEmpty()) out.append(root->objectName());
  for (QQuickItem* child : root->childItems()) names(child, out);
}

// The first shown text input in the item (a field's own TextField), or the item itself.
QQuickItem* textInput(QQuickItem* root) {
  if (!root || !root->isVisible()) return nullptr;
  if (root->inherits("QQuickTextInput") || root->inherits("QQuickTextEdit")) return root;
  for (QQuickItem* child : root->childItems())
    if (QQuickItem* hit = textInput(child)) return hit;
  return nullptr;
}

QJsonValue plain(const QVariant& v) {
  if (v.metaType().id() == QMetaType::QObjectStar) return QJsonValue(v.value<QObject*>() != nullptr);
  // An enumeration (a text's format, an alignment) as its number.
  if (v.metaType().flags().testFlag(QMetaType::IsEnumeration)) return QJsonValue(v.toInt());
  return QJsonValue::fromVariant(v);
}

class Channel : public QObject {
 public:
  Channel(QQuickWindow* window, const QString& path) : QObject(window), _window(window), _server(this) {
    _clock.start();
    _server.setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path);
    if (!_server.listen(path)) {
      AppLogs::e(kTestAutomationTag, QStringLiteral("cannot listen on ") + path, _server.errorString());
      return;
    }
    AppLogs::w(kTestAutomationTag, QStringLiteral("listening on ") + path);
    connect(&_server, &QLocalServer::newConnection, this, [this] {
      while (QLocalSocket* s = _server.nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
          while (s->canReadLine()) {
            const QJsonDocument request = QJsonDocument::fromJson(s->readLine());
            s->write(QJsonDocument(answer(request.object())).toJson(QJsonDocument::Compact) + '\n');
          }
        });
      }
    });
  }

 private:
  QQuickItem* root() const {
    QQuickItem* r = _window ? _window->contentItem() : nullptr;
    while (r && r->parentItem()) r = r->parentItem();
    return r;
  }

  QJsonObject answer(const QJsonObject& request) {
    const QString op = request.value(QStringLiteral("op")).toString();
    const QString name = request.value(QStringLiteral("name")).toString();
    if (!_window) return {{"ok", false}, {"error", "no window"}};
    if (op == u"route") {
      QObject* nav = _window->property("rootNavigator").value<QObject*>();
      if (!nav) return {{"ok", true}, {"route", ""}, {"depth", 0}};
      return {{"ok", true}, {"route", nav->property("currentRoute").toString()}, {"depth", nav->property("depth").toInt()}};
    }
    if (op == u"grab") {
      const bool saved = _window->grabWindow().save(request.value(QStringLiteral("path")).toString());
      return {{"ok", saved}};
    }
    if (op == u"names") {
      QJsonArray all;
      names(root(), all);
      return {{"ok", true}, {"names", all}};
    }
    if (op == u"texts") {
      QJsonArray all;
      texts(root(), all);
      return {{"ok", true}, {"texts", all}};
    }
    // "within": the item of that name inside the first shown item of this one (a row of a list).
    QQuickItem* scope = root();
    const QString within = request.value(QStringLiteral("within")).toString();
    if (!within.isEmpty()) scope = find(root(), within);
    QQuickItem* item = scope ? find(scope, name) : nullptr;
    if (op == u"read") {
      if (!item) return {{"ok", true}, {"shown", false}};
      const QString property = request.value(QStringLiteral("property")).toString(QStringLiteral("text"));
      return {{"ok", true}, {"shown", true}, {"value", plain(item->property(property.toUtf8().constData()))}};
    }
    if (op == u"click") {
      if (!item) return {{"ok", false}, {"error", "not shown: " + name}};
      // Laid out as the next frame shows it: an item that just appeared may still
      // stand where its row put it before (a user only ever presses what was drawn).
      polishChain(item);
      click(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
      return {{"ok", true}};
    }
    if (op == u"set") {
      if (!item) return {{"ok", false}, {"error", "not shown: " + name}};
      const QByteArray property = request.value(QStringLiteral("property")).toString(QStringLiteral("text")).toUtf8();
      return {{"ok", item->setProperty(property.constData(), request.value(QStringLiteral("value")).toVariant())}};
    }
    if (op == u"type") {
      // Keys typed into the item's field, as a user types them: unlike "set",
      // the field's edit handlers hear them.
      QQuickItem* input = textInput(item);
      if (!input) return {{"ok", false}, {"error", "no text field in: " + name}};
      input->forceActiveFocus(Qt::MouseFocusReason);
      const QString text = request.value(QStringLiteral("text")).toString();
      for (qsizetype i = 0; i < text.size();) {
        // One key per character: both halves of a surrogate pair (an emoji) together.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString key = text.mid(i, n);
        i += n;
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QGuiApplication::sendEvent(_window, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, key);
        QGuiApplication::sendEvent(_window, &release);
      }
      return {{"ok", input->hasActiveFocus()}};
    }
    if (op == u"drop") {
      // Files dragged from the desktop and dropped on the item's middle.
      if (!item) return {{"ok", false}, {"error", "not shown: " + name}};
      QList<QUrl> urls;
      for (const QJsonValue& v : request.value(QStringLiteral("urls")).toArray()) urls << QUrl(v.toString());
      polishChain(item);
      drop(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)), urls);
      return {{"ok", true}};
    }
    return {{"ok", false}, {"error", "unknown request"}};
  }

  // Only rows, columns and layouts: they place their children at polish time.
  // (A list or a flickable lays itself out again on every call and loses its state.)
  static void polishChain(QQuickItem* item) {
    QList<QQuickItem*> chain;
    for (QQuickItem* p = item->parentItem(); p; p = p->parentItem())
      if (p->inherits("QQuickBasePositioner") || p->inherits("QQuickLayout")) chain.prepend(p);
    for (QQuickItem* p : chain) p->ensurePolished();
  }

  void click(QPointF at) {
    const QPointF global = _window->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    press.setTimestamp(quint64(_clock.elapsed()));
    QGuiApplication::sendEvent(_window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    release.setTimestamp(quint64(_clock.elapsed()) + 20);
    QGuiApplication::sendEvent(_window, &release);
  }

  void drop(QPointF at, const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint p = at.toPoint();
    QDragEnterEvent enter(p, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(_window, &enter);
    QDragMoveEvent move(p, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(_window, &move);
    QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(_window, &dropped);
  }

  QPointer<QQuickWindow> _window;
  QLocalServer _server;
  QElapsedTimer _clock;
};

}  // namespace

void startIfAsked(QQuickWindow* window) {
  const QString path = qEnvironmentVariable("VOXLINE_TEST_AUTOMATION");
  if (path.isEmpty() || !window) return;
  new Channel(window, path);
}

}  // namespace test_automation
