import QtQuick
import QtQuick.Controls.Material
import Voxline.ZoriChat

// The chat panel: the message list above the input toolbar. It knows
// nothing of where the messages come from: the caller fills `model` (a
// ChatMessageModel, newest first), sets the options and gets what the user
// types through sendRequested(message, field).
Item {
    id: chat
    // The manager; a message is own when its user's id equals this id.
    property var currentUser: ({ id: "" })
    property ChatMessageModel model: ChatMessageModel { currentUserId: chat.currentUser.id }
    property bool isSms: false                 // kept for the caller; the panel draws the same

    // Message options.
    property bool showTime: true
    property bool showAvatars: true
    property bool showUserNames: true
    property color primaryColor: Material.primary
    property color currentUserTextColor: "white"
    property var ownTimeColor: undefined
    property color timeColor: "black"
    readonly property color currentUserTimeTextColor: ownTimeColor !== undefined ? ownTimeColor : currentUserTextColor
    property real bubblePadding: 11
    property real maxBubbleWidth: 0            // 0: 70 % of the panel's width
    property real bubbleRadius: 18
    property var bubbleDecoration: null        // function(row) -> { color, radius }
    property bool tapMediaEnabled: false

    // Message list options.
    property bool separatorHours: false
    property var loadEarlierAction: null       // function; none: the list never asks
    property Component loadEarlierIndicator: null

    property alias list: messageList
    property alias toolbar: inputToolbar
    property alias text: inputToolbar.text
    property alias field: inputToolbar.field
    property int delegatesCreated: 0

    signal sendRequested(var message, var field)
    signal mediaTapped(int row, int mediaIndex)

    function mediaTappedAt(row, mediaIndex) { chat.mediaTapped(row, mediaIndex) }
    function delegateCreated() { ++chat.delegatesCreated }

    objectName: "zoriChat"
    Binding { target: chat.model; property: "separatorHours"; value: chat.separatorHours }
    Binding { target: chat.model; property: "currentUserId"; value: chat.currentUser ? chat.currentUser.id : "" }

    QtObject {
        id: optionsProxy
        // What the rows and tiles read; tiles call mediaTapped on it.
        readonly property bool showTime: chat.showTime
        readonly property bool showAvatars: chat.showAvatars
        readonly property bool showUserNames: chat.showUserNames
        readonly property color primaryColor: chat.primaryColor
        readonly property color currentUserTextColor: chat.currentUserTextColor
        readonly property color currentUserTimeTextColor: chat.currentUserTimeTextColor
        readonly property color timeColor: chat.timeColor
        readonly property real bubblePadding: chat.bubblePadding
        readonly property real maxBubbleWidth: chat.maxBubbleWidth
        readonly property real bubbleRadius: chat.bubbleRadius
        readonly property var bubbleDecoration: chat.bubbleDecoration
        readonly property bool tapMediaEnabled: chat.tapMediaEnabled
        function mediaTapped(row, index) { chat.mediaTapped(row, index) }
        function delegateCreated() { ++chat.delegatesCreated }
    }

    MessageList {
        id: messageList
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: inputToolbar.top
        options: optionsProxy
        model: chat.model
        loadEarlierAction: chat.loadEarlierAction
        loadEarlierIndicator: chat.loadEarlierIndicator
    }
    InputToolbar {
        id: inputToolbar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: implicitHeight
        currentUser: chat.currentUser
        primaryColor: chat.primaryColor
        onSendRequested: (message, field) => chat.sendRequested(message, field)
    }
}
