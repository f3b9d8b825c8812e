#pragma once
// Checks of a rendered screen, by measuring its items (not by pixels): texts
// that run out of their box, out of the window or out of a clipping
// ancestor, and texts cut with an ellipsis where the screen does not allow
// it. Also the screenshot every screen test takes of each width.
#include <QFont>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

namespace testing_support {

// One line per clipped text: its object name or text, and why. A text may be
// elided (cut with "…") only where the screen's design cuts texts: the text
// or an item above it has a property `elides: true` or an objectName that
// contains "elides".
QStringList clippedTexts(QQuickWindow& window);

// What is wrong with how an item's font draws emoji, as Qt's font fallback
// picks the font of each run: every one of `emoji` must come from the colour
// emoji font, and the letters, digits and blanks of `letters` from another.
// Empty when both hold.
QString emojiDrawingProblems(const QFont& font, const QStringList& emoji,
                             const QString& letters = QStringLiteral("Thanks 12 #"));

// Saves the window's frame as <folder>/<name>.png, the folder being
// $VOXLINE_SCREENSHOT_DIR or else <build folder>/screenshots; answers the path.
// With $VOXLINE_TEST_LANGUAGE (a locale code) the frame is of the screen in
// that language: the interface switches to it for the shot and back, and a
// visible text that is a translatable source without its translation there
// fails the test, as does a text clipped there that was not in English
// (rows a list, grid or flickable scrolls out of its view aside).
QString saveScreenshot(QQuickWindow& window, const QString& name);

// One line per visible text (texts, fields' placeholders, pictures' tips) of
// the window that is a translatable source shown without its translation in
// the current language: a key looked up there in vain, or an English text
// whose translation exists. Texts without letters, the texts shown as
// written (assets/translations/shown-as-written.txt, or an item with
// `shownAsWritten: true` and what it holds) and snack bars' messages (written
// once, when they came) pass.
QStringList untranslatedTexts(QQuickWindow& window);
// Where a screenshot of that name goes (the folder is made).
QString screenshotPath(const QString& name);

// The first visible item named `name` at or below `root` (for a popup: its shown item); none when there is none.
QQuickItem* findVisible(QQuickItem* root, const QString& name);
// The same in the whole window, its overlay (popups, dialogs, sheets) included.
QQuickItem* findVisible(QQuickWindow& window, const QString& name);

// A drag from outside the window (the desktop, a browser) over the item's
// middle: entered and moved over, then dropped there or taken away again.
void dragOver(QQuickWindow& window, QQuickItem* target, QMimeData* mime, bool drop);

}  // namespace testing_support
