// The kit's gallery on a real X server (xvfb-run): at widths 320, 400 and 600
// every component renders with no QML warning, no text runs out of its box
// or the window, and only the texts meant to be cut are cut. A screenshot of
// each width goes to the screenshot folder.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include "test_support.h"
#include "ui/app_links.h"
#include "ui/snack_bar.h"
#include "ui_checks.h"

TEST(Gallery, EveryComponentFitsAtEachWidth) {
  QQuickStyle::setStyle("Material");
  AppLinks::setDryRun(true);
  QQmlEngine engine;
  QQmlComponent component(&engine, QUrl::fromLocalFile(testing_support::sourceDir() + "/tests/uikit/Gallery.qml"));
  for (int width : {320, 400, 600}) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    QQuickWindow window;
    window.setColor(Qt::white);
    window.resize(width, 700);
    std::unique_ptr<QQuickItem> gallery(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(gallery) << component.errorString().toStdString();
    gallery->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The whole gallery in one frame: the window as tall as its content.
    window.resize(width, int(gallery->implicitHeight()));
    gallery->setHeight(gallery->implicitHeight());
    ASSERT_TRUE(testing_support::waitUntil([&] { return window.width() == width; }));
    SnackBarAlert::show(gallery.get(), "Logged in on another device. If it wasn't you, contact ",
                        {{"link", "https://example.test/support"}, {"linkText", "support"}, {"autoHide", false}});
    testing_support::spin(300);
    const QStringList clipped = testing_support::clippedTexts(window);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join('\n').toStdString();
    const QString shot = testing_support::saveScreenshot(window, QStringLiteral("gallery_%1").arg(width));
    EXPECT_FALSE(QImage(shot).isNull()) << shot.toStdString();
  }
}
