import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Voxline.Bloc
import Voxline.Login

// The sign-in screen of "/login": the user-name and password form, or the
// project accounts whose SIP login the user picks. Leaving it is the root
// view's business (it replaces the route once the user is signed in).
Page {
    id: page
    objectName: "LoginView"
    background: Item {}

    readonly property var loginBloc: provider.bloc
    readonly property var loginState: provider.bloc ? provider.bloc.state : null
    property alias snackBar: snack

    // Responsive text sizes by the window width.
    readonly property real viewWidth: page.width > 0 ? page.width : 400
    readonly property real smallFontSize: viewWidth >= 400 ? 12 : viewWidth * 12 / 400
    readonly property real mediumFontSize: viewWidth <= 400 ? 12 : viewWidth >= 470 ? 14 : viewWidth * 14 / 470
    readonly property real largeFontSize: viewWidth >= 400 ? 16 : viewWidth * 16 / 400
    readonly property real extraLargeFontSize: viewWidth >= 450 ? 18 : viewWidth * 0.04

    BlocProvider { id: provider; type: "LoginBloc" }
    LoginLinks { id: links }

    function submit() {
        if (!loginState || !loginState.inputsValid) return
        Qt.callLater(() => snack.show("info", qsTr("Authentication in progress")))
        loginBloc.add("LoginSubmitted", {})
    }

    function choose(projectId, sip) {
        if (loginState.hasAccountOption) return  // an authorisation runs
        loginBloc.add("LoginAccountSelectChanged", { projectId: projectId, sip: sip })
        if (loginBloc.state.loginType === "credentials")
            loginBloc.add("LoginAccountSelectSubmit", {})
        else
            loginBloc.add("SocialNetworkLoginAccountSelectSubmit", { loginType: loginBloc.state.loginType })
    }

    // Each new state that failed shows its alert once, after the frame.
    Connections {
        target: provider.bloc
        function onStateChanged() {
            const s = provider.bloc.state
            if (s.formStatus !== "failure") return
            const text = s.hasError ? s.error : qsTr("Authentication failure")
            Qt.callLater(() => snack.show("alert", text))
        }
    }

    Rectangle {
        // The splash screen's diagonal gradient, top-left to bottom-right.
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

    MouseArea {
        // A tap outside the fields takes the focus away from them.
        anchors.fill: parent
        onPressed: (mouse) => { page.forceActiveFocus(); mouse.accepted = false }
    }

    Loader {
        id: content
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: footer.top }
        sourceComponent: page.loginState && page.loginState.status === "accounts" ? accountList : form
    }

    PrivacyPolicy {
        id: footer
        objectName: "privacyPolicy"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 10 }
        fontSize: page.smallFontSize
        links: links
    }

    LoginSnackBar {
        id: snack
        objectName: "snackBar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        z: 10
    }

    Component {
        id: form
        Item {
            objectName: "loginForm"
            readonly property var s: page.loginState
            readonly property bool inProgress: s && s.formStatus === "inProgress"

            ColumnLayout {
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                          leftMargin: 40; rightMargin: 40 }
                spacing: 16

                Image {
                    objectName: "loginLogo"
                    Layout.alignment: Qt.AlignHCenter
                    source: "qrc:/assets/images/logo/logo_big.svg"
                    sourceSize.width: 210
                    Layout.preferredWidth: 210
                    fillMode: Image.PreserveAspectFit
                }
                Item { Layout.preferredHeight: Math.max(0, Math.min(50, page.height - 560)) }

                LoginField {
                    id: username
                    objectName: "usernameField"
                    Layout.fillWidth: true
                    labelText: qsTr("Username")
                    hintText: qsTr("SIP account name / Email")
                    iconSource: "qrc:/assets/images/login/person.svg"
                    errorText: s && s.loginType === "credentials" && !s.usernamePure && s.usernameError !== ""
                               ? qsTr(s.usernameError) : ""
                    onEdited: (text) => page.loginBloc.add("LoginUsernameChanged", { username: text.trim() })
                    onAccepted: password.input.forceActiveFocus()
                }
                LoginField {
                    id: password
                    objectName: "passwordField"
                    Layout.fillWidth: true
                    password: true
                    labelText: qsTr("Password")
                    hintText: qsTr("Password")
                    iconSource: "qrc:/assets/images/login/lock.svg"
                    errorText: s && !s.passwordPure && s.passwordError !== "" ? qsTr(s.passwordError) : ""
                    onEdited: (text) => page.loginBloc.add("LoginPasswordChanged", { password: text })
                    onAccepted: page.submit()
                }
                HyperlinkButton {
                    objectName: "forgotPassword"
                    Layout.alignment: Qt.AlignRight
                    text: qsTr("Forgot your password?")
                    font.pixelSize: 14
                    url: links.forgotPassword
                    onActivated: links.open(url)
                }
                BusyIndicator {
                    objectName: "loginProgress"
                    visible: inProgress
                    running: visible
                    Layout.alignment: Qt.AlignHCenter
                    Material.accent: "#4BAE50"
                }
                Button {
                    objectName: "loginButton"
                    visible: !inProgress
                    Layout.fillWidth: true
                    Layout.preferredHeight: 48
                    text: qsTr("Login")
                    Material.background: "#4BAE50"
                    Material.foreground: "white"
                    onClicked: page.submit()
                }
                Button {
                    objectName: "googleButton"
                    visible: !inProgress
                    Layout.fillWidth: true
                    Layout.preferredHeight: 48
                    Material.background: "white"
                    Material.foreground: "#1D221D"
                    contentItem: Row {
                        spacing: 8
                        Item { width: (parent.width - googleIcon.width - googleText.implicitWidth - 8) / 2; height: 1 }
                        Image {
                            id: googleIcon
                            anchors.verticalCenter: parent.verticalCenter
                            source: "qrc:/assets/images/google.svg"
                            sourceSize.width: 16
                            width: 16
                            fillMode: Image.PreserveAspectFit
                        }
                        Label {
                            id: googleText
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("Sign in with") + " Google"
                            color: "#1D221D"
                        }
                    }
                    onClicked: page.loginBloc.add("RequestToGoogleSignIn", {})
                }
            }
        }
    }

    Component {
        id: accountList
        ColumnLayout {
            objectName: "accountList"
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                ToolButton {
                    objectName: "accountsBack"
                    Layout.preferredWidth: 40
                    icon.source: "qrc:/assets/images/login/arrow_back.svg"
                    icon.color: "#1D221D"
                    onClicked: page.loginBloc.add("LoginReset", {})
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("Select SIP account:")
                    font.pixelSize: page.extraLargeFontSize
                    font.weight: Font.DemiBold
                    color: "#1D221D"
                }
                Item { Layout.preferredWidth: 40 }
            }

            ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: availableWidth
                Column {
                    width: parent.width
                    spacing: 4
                    Repeater {
                        model: page.loginState ? page.loginState.accounts : []
                        delegate: Column {
                            id: accountItem
                            required property var modelData
                            width: parent.width
                            spacing: 6
                            Column {
                                objectName: "account_" + accountItem.modelData.id
                                x: 16
                                width: parent.width - 32
                                topPadding: 8
                                Label {
                                    width: parent.width
                                    text: accountItem.modelData.host
                                    font.pixelSize: page.largeFontSize
                                    font.weight: 600
                                    color: "#1D221D"
                                }
                                Label {
                                    width: parent.width
                                    visible: accountItem.modelData.departments.length > 0
                                    text: accountItem.modelData.departments.join(", ")
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font.pixelSize: page.smallFontSize
                                    color: "#5C615C"
                                }
                            }
                            Repeater {
                                model: accountItem.modelData.sipForZvx
                                delegate: Rectangle {
                                    id: card
                                    required property string modelData
                                    objectName: "sip_" + accountItem.modelData.id + "_" + modelData
                                    x: 16
                                    width: accountItem.width - 32
                                    height: 48
                                    radius: 6
                                    color: tap.pressed ? "#E8F4E8" : "white"
                                    border.color: "#1F000000"
                                    Label {
                                        anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
                                        text: card.modelData
                                        font.pixelSize: page.mediumFontSize
                                        color: "#1D221D"
                                    }
                                    Image {
                                        anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                                        source: "qrc:/assets/images/login/arrow_right.svg"
                                        sourceSize: Qt.size(20, 20)
                                    }
                                    MouseArea {
                                        id: tap
                                        anchors.fill: parent
                                        cursorShape: Qt.PointingHandCursor
                                        onClicked: page.choose(accountItem.modelData.id, card.modelData)
                                    }
                                }
                            }
                            Column {
                                visible: accountItem.modelData.sipForZvx.length === 0
                                width: parent.width
                                Label {
                                    objectName: "noSip_" + accountItem.modelData.id
                                    x: 16
                                    enabled: false
                                    topPadding: 4
                                    bottomPadding: 4
                                    text: qsTr("No sip accounts")
                                    font.pixelSize: page.mediumFontSize
                                    color: "#979797"
                                }
                                Rectangle { width: parent.width; height: 1; color: "#1F000000" }
                            }
                        }
                    }
                }
            }
        }
    }
}
