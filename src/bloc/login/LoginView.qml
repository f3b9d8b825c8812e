import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Bloc
import Voxline.Ui

// The sign-in screen of "/login": the user-name and password form, or the
// project accounts whose SIP login the user picks. Leaving it is the root
// view's business (it replaces the route once the user is signed in).
Page {
    id: page
    objectName: "LoginView"
    background: Item {}

    readonly property var loginBloc: provider.bloc
    readonly property var loginState: provider.bloc ? provider.bloc.state : null
    readonly property bool inProgress: loginState !== null && loginState.formStatus === "inProgress"

    BlocProvider { id: provider; type: "LoginBloc" }

    function submit() {
        // Enter while a sign-in runs starts no second one.
        if (!loginState || !loginState.inputsValid || inProgress) return
        Qt.callLater(() => SnackBarInfo.show(page, qsTr("Authentication in progress")))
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
            Qt.callLater(() => SnackBarAlert.show(page, text))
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
    }

    Component {
        id: form
        Flickable {
            id: formScroll
            objectName: "loginForm"
            readonly property var s: page.loginState
            contentWidth: width
            contentHeight: Math.max(height, column.implicitHeight + 32)
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ColumnLayout {
                id: column
                anchors { left: parent.left; right: parent.right; leftMargin: 40; rightMargin: 40 }
                y: Math.max(16, (formScroll.contentHeight - implicitHeight) / 2)
                spacing: 16

                Image {
                    objectName: "loginLogo"
                    Layout.alignment: Qt.AlignHCenter
                    source: "qrc:/assets/images/logo/logo_big.svg"
                    sourceSize.width: 210
                    Layout.preferredWidth: 210
                    Layout.preferredHeight: 60
                    fillMode: Image.PreserveAspectFit
                }
                // A flexible gap of at most 50.
                Item { Layout.preferredHeight: Math.max(0, Math.min(50, formScroll.height - 560)) }

                LoginField {
                    id: username
                    objectName: "usernameField"
                    Layout.fillWidth: true
                    labelText: qsTr("Username")
                    hintText: qsTr("SIP account name / Email")
                    errorText: s && s.loginType === "credentials" && !s.usernamePure && s.usernameError !== ""
                               ? qsTr(s.usernameError) : ""  // keys: VX_KEY in models/inputs/credential_inputs.cpp
                    onEdited: (text) => page.loginBloc.add("LoginUsernameChanged", { username: text.trim() })
                    onAccepted: password.input.forceActiveFocus()
                }
                PasswordField {
                    id: password
                    objectName: "passwordField"
                    Layout.fillWidth: true
                    labelText: qsTr("Password")
                    hintText: qsTr("Password")
                    // keys: VX_KEY in models/inputs/credential_inputs.cpp
                    errorText: s && !s.passwordPure && s.passwordError !== "" ? qsTr(s.passwordError) : ""
                    onEdited: (text) => page.loginBloc.add("LoginPasswordChanged", { password: text })
                    onAccepted: page.submit()
                }
                HyperlinkButton {
                    objectName: "forgotPassword"
                    Layout.alignment: Qt.AlignRight
                    Layout.maximumWidth: column.width
                    text: qsTr("Forgot your password?")
                    fontSize: 14
                    url: AppLinks.forgotPassword
                }
                CircularIndicator {
                    objectName: "loginProgress"
                    visible: page.inProgress
                    Layout.alignment: Qt.AlignHCenter
                }
                PrimaryButton {
                    objectName: "loginButton"
                    visible: !page.inProgress
                    Layout.fillWidth: true
                    Layout.preferredHeight: 48
                    text: qsTr("Login")
                    onClicked: page.submit()
                }
                CustomButton {
                    id: google
                    objectName: "googleButton"
                    visible: !page.inProgress
                    Layout.fillWidth: true
                    Layout.preferredHeight: 48
                    backgroundColor: "white"
                    textColor: Styles.dark
                    text: qsTr("Sign in with") + " Google"
                    contentItem: Item {
                        implicitWidth: googleRow.implicitWidth
                        implicitHeight: googleRow.implicitHeight
                        Row {
                            id: googleRow
                            anchors.centerIn: parent
                            width: Math.min(implicitWidth, parent.width)
                            spacing: 8
                            Image {
                                id: googleIcon
                                anchors.verticalCenter: parent.verticalCenter
                                source: "qrc:/assets/images/google.svg"
                                sourceSize: Qt.size(16, 16)
                                width: 16
                                height: 16
                            }
                            Text {
                                textFormat: Text.PlainText
                                objectName: "googleButtonText"
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.min(implicitWidth, googleRow.parent.width - googleIcon.width - googleRow.spacing)
                                text: google.text
                                color: Styles.dark
                                font.pixelSize: google.fontSize
                                font.weight: google.fontWeight
                                font.letterSpacing: 0.25
                                elide: Text.ElideRight
                            }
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
                    icon.color: Styles.dark
                    onClicked: page.loginBloc.add("LoginReset", {})
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "accountsTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("Select SIP account:")
                    font.pixelSize: Styles.fontSizeExtraLarge
                    font.weight: Font.DemiBold
                    color: Styles.dark
                    wrapMode: Text.Wrap
                }
                Item { Layout.preferredWidth: 40 }
            }

            ScrollView {
                id: accountsScroll
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: availableWidth
                Column {
                    width: accountsScroll.availableWidth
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
                                Text {
                                    textFormat: Text.PlainText
                                    width: parent.width
                                    text: accountItem.modelData.host
                                    font.pixelSize: Styles.largeFontSize
                                    font.weight: Font.DemiBold
                                    color: Styles.dark
                                    wrapMode: Text.Wrap
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    // Departments: one line, cut with an ellipsis.
                                    objectName: "departments_" + accountItem.modelData.id
                                    readonly property bool elides: true
                                    width: parent.width
                                    visible: accountItem.modelData.departments.length > 0
                                    text: accountItem.modelData.departments.join(", ")
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font.pixelSize: Styles.smallFontSize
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
                                    border.color: Styles.divider
                                    Text {
                                        textFormat: Text.PlainText
                                        anchors { left: parent.left; leftMargin: 16; right: arrow.left; rightMargin: 8
                                                  verticalCenter: parent.verticalCenter }
                                        text: card.modelData
                                        font.pixelSize: Styles.mediumFontSize
                                        color: Styles.dark
                                        elide: Text.ElideRight
                                    }
                                    Image {
                                        id: arrow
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
                                // No logins: a disabled row and a divider, inset as the cards are.
                                visible: accountItem.modelData.sipForZvx.length === 0
                                x: 16
                                width: parent.width - 32
                                Text {
                                    textFormat: Text.PlainText
                                    objectName: "noSip_" + accountItem.modelData.id
                                    x: 16
                                    enabled: false
                                    topPadding: 4
                                    bottomPadding: 4
                                    text: qsTr("No sip accounts")
                                    font.pixelSize: Styles.mediumFontSize
                                    color: Styles.grey
                                }
                                Rectangle { objectName: "noSipDivider_" + accountItem.modelData.id; width: parent.width; height: 1; color: Styles.divider }
                            }
                        }
                    }
                }
            }
        }
    }
}
