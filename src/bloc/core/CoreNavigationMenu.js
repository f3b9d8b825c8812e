.pragma library
// The five entries of the bottom navigation, by navigation index. Titles and
// tooltips are translation keys; the pictures are our own SVGs.
var items = [
    { "navigationIndex": 0, "title": QT_TR_NOOP("Messengers"), "tooltip": QT_TR_NOOP("Messengers"),
      "icon": "qrc:/assets/images/icon_menu/icon_menu_messanger.svg",
      "activeIcon": "qrc:/assets/images/icon_menu/icon_menu_messanger_active.svg" },
    { "navigationIndex": 1, "title": QT_TR_NOOP("Call History"), "tooltip": QT_TR_NOOP("Call History"),
      "icon": "qrc:/assets/images/icon_menu/icon_menu_call_history.svg",
      "activeIcon": "qrc:/assets/images/icon_menu/icon_menu_call_history_active.svg" },
    { "navigationIndex": 2, "title": QT_TR_NOOP("Dialer"), "tooltip": QT_TR_NOOP("Dialer"),
      "icon": "qrc:/assets/images/icon_menu/icon_menu_dialer.svg",
      "activeIcon": "qrc:/assets/images/icon_menu/icon_menu_dialer_active.svg" },
    { "navigationIndex": 3, "title": QT_TR_NOOP("Clients on site"), "tooltip": QT_TR_NOOP("Clients on site"),
      "icon": "qrc:/assets/images/icon_menu/icon_menu_clients_online.svg",
      "activeIcon": "qrc:/assets/images/icon_menu/icon_menu_clients_online_active.svg" },
    { "navigationIndex": 4, "title": QT_TR_NOOP("Contact book"), "tooltip": QT_TR_NOOP("Contact book"),
      "icon": "qrc:/assets/images/icon_menu/icon_menu_employees.svg",
      "activeIcon": "qrc:/assets/images/icon_menu/icon_menu_employees_active.svg" }
]

// The entry at an index (0 to 4), untranslated; none for any other index.
function itemAt(index) {
    return index >= 0 && index < items.length ? items[index] : null
}

// The badge count of an entry from the map of counts by index; 0 when absent.
function countOf(values, index) {
    if (!values) return 0
    var v = values[index]
    if (v === undefined) v = values[String(index)]
    return v === undefined || v === null ? 0 : Number(v)
}
