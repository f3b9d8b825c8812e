#pragma once
// A test tool, not a feature: a hand for tests that drive a client in another
// process (two clients calling each other). With VOXLINE_TEST_AUTOMATION
// naming a socket path, the client listens there (its user only) for one
// JSON request a line: click or read the shown item of an objectName, the
// current route, the shown names, a screenshot of the window.
// Without the variable nothing listens.
class QQuickWindow;

namespace test_automation {

// Starts the channel over the window when the environment asks for it.
void startIfAsked(QQuickWindow* window);

}  // namespace test_automation
