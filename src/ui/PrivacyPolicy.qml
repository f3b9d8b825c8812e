import QtQuick
import QtQuick.Controls
import Voxline.Ui

// The terms-and-privacy footer: one centred paragraph in 0x99000000 at the
// context's small size, with three green underlined links — the configured
// terms of use, privacy policy and a mail to the configured address.
// No properties.
Text {
    id: root
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.Wrap
    textFormat: Text.StyledText
    color: Styles.secondaryText
    linkColor: Styles.green
    font.pixelSize: Styles.smallFontSize
    text: qsTr("By continuing, you accept the") + " "
          + "<a href=\"terms\">" + qsTr("Terms of Offer") + "</a>"
          + " " + qsTr("and") + " "
          + "<a href=\"privacy\">" + qsTr("Privacy Policy") + "</a>"
          + ". " + qsTr("You can request data deletion via email at") + " "
          + "<a href=\"mail\">" + AppLinks.email + "</a>"
    onLinkActivated: (link) => {
        if (link === "terms") AppLinks.open(AppLinks.termsOfUse)
        else if (link === "privacy") AppLinks.open(AppLinks.privacyPolicy)
        else if (link === "mail" && AppLinks.email !== "") AppLinks.open("mailto:" + AppLinks.email)
    }
    HoverHandler { cursorShape: root.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor }
}
