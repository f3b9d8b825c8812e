import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Voxline.Ui

// The application's circular progress indicator, green by default.
// Properties: color (Styles.green); running as BusyIndicator.
BusyIndicator {
    property color color: Styles.green
    Material.accent: color
    running: visible
}
