#pragma once
// A test tool, not a feature: a hand for tests that drive a client in another
// process (two clients calling each other). With VOXLINE_TEST_AUTOMATION
// naming a socket path, the client listens there (its user only) for one
// JSON request a line: click, read or set a property of the shown item of an
// objectName (optionally inside another named item), drop file addresses on
// it as a desktop drag would, the current route, the shown names and texts, a
// screenshot of the window.
// Without the variable nothing listens.
class QQuickWindow;

namespace test_automation {

// Starts the channel over the window when the environment asks for it.
void startIfAsked(QQuickWindow* window);

}  // namespace test_automation
