import QtQuick
import Voxline.Ui

// The page of a route whose screen is not built yet: the kit's coming-soon
// view under a back button. The navigator opens it with the route's name and
// the arguments the caller passed (checked against the route's record).
// Properties: routeName, routeArguments.
SimplePage {
    id: page
    objectName: "ComingSoonPage"
    property string routeName
    property var routeArguments: ({})
    // The navigator is the page's parent item.
    returnButtonHandler: function() { if (page.parent && page.parent.pop) page.parent.pop() }

    ComingSoon {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 360)
    }
}
