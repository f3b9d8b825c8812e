// What QML may fetch: only from the configured service and media-storage
// origins. A picture or a rich-text image that names any other host is never
// requested; one on an allowed origin loads as before.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "app/qml_network_access.h"
#include "picture_listener.h"
#include "qml_warnings.h"
#include "test_support.h"

using testing_support::spin;
using testing_support::waitUntil;

namespace {

using hostile::Listener;

TEST(QmlNetworkAccess, LoadsOnlyFromTheAllowedOrigins) {
  // A refused address fails as an unknown protocol, which the image and the text report.
  testing_support::QmlWarnings::expect(QRegularExpression(QStringLiteral("Protocol \"\" is unknown")));
  Listener allowed;
  Listener stranger;
  QmlNetworkAccess factory({QmlNetworkAccess::originOf(QUrl(allowed.url({})))});
  QQmlEngine engine;
  engine.setNetworkAccessManagerFactory(&factory);
  QQuickWindow window;
  window.resize(200, 200);
  QQmlComponent c(&engine);
  c.setData(QStringLiteral("import QtQuick\nItem {\n"
                           "  property alias strangerStatus: strangerImage.status\n"
                           "  property alias allowedStatus: allowedImage.status\n"
                           "  Image { id: strangerImage; source: \"%1\" }\n"
                           "  Image { id: allowedImage; source: \"%2\" }\n"
                           "  Text { textFormat: Text.RichText; text: \"<img src='%3'> rich\" }\n"
                           "}\n")
                .arg(stranger.url("picture.png"), allowed.url("picture.png"), stranger.url("rich.png"))
                .toUtf8(),
            QUrl(QStringLiteral("qrc:/qml_network_test.qml")));
  std::unique_ptr<QObject> root(c.create());
  ASSERT_TRUE(root) << c.errorString().toStdString();
  qobject_cast<QQuickItem*>(root.get())->setParentItem(window.contentItem());
  window.show();

  ASSERT_TRUE(waitUntil([&] { return root->property("allowedStatus").toInt() == 1; }, 10000));  // Image.Ready
  EXPECT_EQ(allowed.connections, 1);
  ASSERT_TRUE(waitUntil([&] { return root->property("strangerStatus").toInt() == 3; }, 10000));  // Image.Error
  spin(300);
  EXPECT_EQ(stranger.connections, 0);

  // Local addresses stay allowed; other schemes and other ports of an allowed host do not.
  RestrictedNetworkAccessManager nam({QmlNetworkAccess::originOf(QUrl(QStringLiteral("https://media.example.test/storage/")))}, nullptr);
  EXPECT_TRUE(nam.allows(QUrl(QStringLiteral("qrc:/assets/images/ui/close.svg"))));
  EXPECT_TRUE(nam.allows(QUrl(QStringLiteral("file:///usr/share/pixmaps/x.png"))));
  EXPECT_TRUE(nam.allows(QUrl(QStringLiteral("https://MEDIA.example.test:443/storage/file/1"))));
  EXPECT_FALSE(nam.allows(QUrl(QStringLiteral("https://media.example.test:8443/storage/file/1"))));
  EXPECT_FALSE(nam.allows(QUrl(QStringLiteral("http://media.example.test/storage/file/1"))));
  EXPECT_FALSE(nam.allows(QUrl(QStringLiteral("ftp://media.example.test/x.png"))));
  EXPECT_FALSE(nam.allows(QUrl(QStringLiteral("file://attacker.example/share/x.png"))));
  EXPECT_FALSE(nam.allows(QUrl(QStringLiteral("https://media.example.test.attacker.example/x.png"))));
}

}  // namespace
