.pragma library
// The presence statuses: their colours and their labels (translation keys).
var statuses = ["online", "dnd1h", "dnd1d", "dnd"]

function color(status) {
    switch (status) {
    case "dnd1h": return "#F2934A"
    case "dnd1d": return "#F2BD4A"
    case "dnd": return "#EB5757"
    default: return "#4BAE50"
    }
}

function text(status) {
    switch (status) {
    case "dnd1h": return QT_TR_NOOP("Do not disturb 1h")
    case "dnd1d": return QT_TR_NOOP("Do not disturb all day")
    case "dnd": return QT_TR_NOOP("Do not disturb")
    default: return QT_TR_NOOP("Online")
    }
}
