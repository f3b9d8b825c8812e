import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Voxline.Ui
import Voxline.InsideInfoCRM
import Voxline.InsideInfoZVX

// The page "Vantix info": the CRM caller panel for `number`, when one is
// given, above the visitor-insight panel of `clientId`.
// Properties (its route's arguments): clientId, number, crmId (the contact id), leadId, externalId;
// context and returnButtonHandler as every pushed page.
SimplePage {
    id: page
    objectName: "InsideInfoView"
    title: QT_TR_NOOP("Vantix info")
    property string clientId
    property var number: null
    property var crmId: null
    property var leadId: null
    property var externalId: null
    property var context: null
    readonly property var navigator: context ? context.navigator : null
    returnButtonHandler: function() { if (page.navigator) page.navigator.pop() }

    function text(v) { return v === null || v === undefined ? "" : String(v) }

    Flickable {
        id: flick
        objectName: "insideInfoScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.implicitHeight + 32
        clip: true
        // Shown while there is more than the page holds; a page that fits has no scroll band.
        ScrollBar.vertical: ScrollBar {
            objectName: "insideInfoScrollBar"
            policy: flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }
        ColumnLayout {
            id: body
            x: 16
            y: 16
            // Clear of the scroll bar on the right.
            width: flick.width - 40
            spacing: 16
            InsideInfoCRMView {
                Layout.fillWidth: true
                // Bound to the page's number, not to whether the page shows: a page
                // covered by another keeps its panel and its answer.
                readonly property bool given: page.number !== null && page.number !== undefined
                visible: given
                number: given ? page.text(page.number) : ""
                crmId: page.text(page.crmId)
                leadId: page.text(page.leadId)
                externalId: page.text(page.externalId)
                context: page.context
            }
            InsideInfoZVXView {
                Layout.fillWidth: true
                clientId: page.clientId
                context: page.context
            }
        }
    }
}
