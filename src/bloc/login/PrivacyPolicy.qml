import QtQuick
import QtQuick.Controls

// The terms and privacy footer: one centred paragraph with three links.
Label {
    id: root
    property real fontSize: 12
    required property var links
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.Wrap
    textFormat: Text.StyledText
    color: "#99000000"
    linkColor: "#4BAE50"
    font.pixelSize: fontSize
    text: qsTr("By continuing, you accept the") + " "
          + "<a href=\"terms\">" + qsTr("Terms of Offer") + "</a>"
          + " " + qsTr("and") + " "
          + "<a href=\"privacy\">" + qsTr("Privacy Policy") + "</a>"
          + ". " + qsTr("You can request data deletion via email at") + " "
          + "<a href=\"mail\">" + root.links.email + "</a>"
    onLinkActivated: (link) => {
        if (link === "terms") root.links.open(root.links.termsOfUse)
        else if (link === "privacy") root.links.open(root.links.privacyPolicy)
        else if (link === "mail" && root.links.email !== "") root.links.open("mailto:" + root.links.email)
    }
    HoverHandler { cursorShape: root.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor }
}
