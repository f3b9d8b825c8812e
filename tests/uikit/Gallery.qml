import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui

// Every component of the kit in its states, one under the other, as wide as
// the window. The gallery test loads it at several widths.
Rectangle {
    id: gallery
    color: "#F4F6F4"
    width: parent ? parent.width : 400
    implicitHeight: column.implicitHeight + 32

    component Heading: Text {
        Layout.fillWidth: true
        Layout.topMargin: 8
        font.pixelSize: Styles.fontSizeLarge
        font.weight: Font.DemiBold
        color: Styles.dark
        wrapMode: Text.Wrap
    }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: gallery.width - 32
        spacing: 10

        Heading { text: "Buttons" }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            PrimaryButton { text: "Login" }
            PrimaryButton { text: "Login"; isEnabled: false }
            SecondaryButton { text: "Secondary" }
            CancelButton { text: "Cancel" }
            WarningButton { text: "Warning" }
            WarningButton { text: "Warning"; isEnabled: false }
            PrimaryButtonWithoutBg { text: "Save" }
            PrimaryButtonWithoutBg { text: "Save"; isEnabled: false }
            CancelButtonWithoutBg { text: "Delete" }
            CloseDialogButton {}
        }
        PrimaryButton { Layout.fillWidth: true; text: "Full width primary" }
        HyperlinkButton { Layout.alignment: Qt.AlignRight; text: "Forgot your password?"; url: "https://example.test/forgot" }
        HyperlinkButton {
            objectName: "longLink"
            Layout.fillWidth: true
            text: "A link whose text is far too long for one line of a narrow window is cut with an ellipsis"
            url: "https://example.test/long"
        }

        Heading { text: "Fields" }
        LoginField { Layout.fillWidth: true; labelText: "Username"; hintText: "SIP account name / Email" }
        LoginField { Layout.fillWidth: true; labelText: "Username"; hintText: "SIP account name / Email"; text: "olena.demo" }
        LoginField {
            Layout.fillWidth: true
            labelText: "Username"
            text: "o"
            errorText: "The user name is too short: at least three characters, please"
        }
        PasswordField { Layout.fillWidth: true; labelText: "Password"; hintText: "Password"; text: "secret" }
        PasswordField { Layout.fillWidth: true; labelText: "Password"; text: "secret"; isObscured: false }
        Search { Layout.fillWidth: true }
        Search { Layout.fillWidth: true; text: "Olena" }

        Heading { text: "List elements" }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            DummyIcon {}
            Text { Layout.fillWidth: true; text: "Default user picture"; font.pixelSize: Styles.fontSizeMedium; wrapMode: Text.Wrap }
        }
        ListSeparator { Layout.fillWidth: true }
        MenuTile { Layout.fillWidth: true; number: "380441234567"; clientId: "v-1"; user: ({ crmIntegrationExists: true }) }
        MenuTile { Layout.fillWidth: true; number: "380441234567"; clientId: ""; user: ({ crmIntegrationExists: false }) }
        MenuTile { Layout.fillWidth: true; number: "380441234567"; clientId: "v-1"; contactId: 7; user: ({ crmIntegrationExists: false }) }

        Heading { text: "Pictures" }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: ["answered", "busy", "calling", "client_no_answer", "failed", "failed_forbidden_destination",
                        "in_progress", "incoming", "internal", "no_answer", "no_extension", "no_forward", "outgoing",
                        "proper", "repeated", "voicemail", "declined"]
                delegate: AppIcon { required property string modelData; source: AppIcons.callStatus(modelData); size: 24 }
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: ["Desktop", "Mobile", "Tablet", "smart tv"]
                delegate: AppIcon { required property string modelData; source: AppIcons.device(modelData); size: 24 }
            }
            Repeater {
                model: ["Windows", "Mac OS", "Android", "iOS", "Linux", "Ubuntu"]
                delegate: AppIcon { required property string modelData; source: AppIcons.os(modelData); size: 24 }
            }
            Repeater {
                model: ["Chrome", "Firefox", "Opera", "Safari", "Edg", "IE", "Brave"]
                delegate: AppIcon { required property string modelData; source: AppIcons.browser(modelData); size: 24 }
            }
            Repeater {
                model: ["UA", "pl", "bg", "de", "fr", "n/a", "../x"]
                delegate: AppIcon { required property string modelData; source: AppIcons.flag(modelData); size: 14; pictureWidth: 20; fit: Image.Stretch }
            }
            Repeater {
                model: ["settings_core", "support_core", "about_us_core", "exit_core", "edit", "copy"]
                delegate: AppIcon { required property string modelData; source: AppIcons.popupMenuIcon(modelData); size: 28; color: AppIcons.popupMenuDefaultColor }
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: ["FacebookMessenger", "viber", "telegram", "sms", "whatsapp"]
                delegate: AppIcon { required property string modelData; source: AppIcons.messenger(modelData); size: 56; pictureWidth: 56 }
            }
        }

        Heading { text: "Notices" }
        TopNotification { Layout.fillWidth: true; text: "No internet connection"; icon: "qrc:/assets/images/ui/close.svg"; color: Styles.red }
        TopNotification {
            Layout.fillWidth: true
            text: "Your SIP account is being used on another device; calls will reach the newest one only"
            icon: "qrc:/assets/images/popup_menu_icons/vantix_info.svg"
            color: Styles.blue
        }
        TwoColumns {
            Layout.fillWidth: true
            leftCells: ({ "Visits": 12, "Source": "google", "Term": "cloud telephony for a small shop" })
            rightCells: ({ "Campaign": "winter", "Referrer": "example.test", "Browser": "Firefox" })
        }

        Heading { text: "Views" }
        LoadingView { Layout.fillWidth: true; Layout.preferredHeight: 64 }
        ErrorPage { Layout.fillWidth: true; message: "ignored" }
        EmptyPage { Layout.fillWidth: true; Layout.preferredHeight: 260; text: "No calls yet" }
        NoDataView { Layout.fillWidth: true; text: "Nothing is known about this visitor" }
        ComingSoon { Layout.fillWidth: true }
        SettingsButton { Layout.alignment: Qt.AlignHCenter; text: "Open settings" }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 260
            border.color: Styles.divider
            SettingsPage {
                anchors.fill: parent
                anchors.margins: 1
                title: "Notifications and sounds"
                returnButtonHandler: () => {}
                Text { Layout.fillWidth: true; text: "A settings row"; font: Styles.textStyleForSettingsTitle; color: Styles.settingsTextColor }
                Text { Layout.fillWidth: true; text: "Its explanation, which wraps onto a second line in a narrow window"
                       font: Styles.textStyleForSettingsSubTitle; color: Styles.settingsTextColor; wrapMode: Text.Wrap }
                PrimaryButton { text: "Save" }
            }
        }
        PrivacyPolicy { Layout.fillWidth: true; Layout.bottomMargin: 80 }
    }
}
