import QtQuick

// Shown on "/" until the first authentication status is known.
Item {
    id: page
    objectName: "SplashPage"

    Rectangle {
        // A diagonal gradient: green top-left, pale green and white in between, green bottom-right.
        anchors.centerIn: parent
        width: Math.hypot(page.width, page.height)
        height: width
        rotation: -45 + Math.atan2(page.height, page.width) * 180 / Math.PI
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "#4BAE50" }
            GradientStop { position: 0.35; color: "#C1E4C2" }
            GradientStop { position: 0.5; color: "#FFFFFF" }
            GradientStop { position: 0.65; color: "#C1E4C2" }
            GradientStop { position: 1.0; color: "#4BAE50" }
        }
    }
    clip: true

    Image {
        objectName: "splashLogo"
        anchors.centerIn: parent
        source: "qrc:/assets/images/logo/logo_big.svg"
        sourceSize.width: 210
        width: 210
        fillMode: Image.PreserveAspectFit
    }
}
