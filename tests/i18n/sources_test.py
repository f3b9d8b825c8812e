#!/usr/bin/env python3
"""The non-literal translation check on small QML trees: each way a text
reaches qsTr from elsewhere is followed to its literal, and a literal not
declared with QT_TR_NOOP is reported where it is written."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts"))
import i18n_sources  # noqa: E402

EMPTY_PAGE = """import QtQuick
// Translates what its user hands it.
Item {
    id: root
    property string text
    Text { text: qsTr(root.text) }
}
"""
CALLS_LIST = """import QtQuick
Item {
    id: list
    property string emptyText
    EmptyPage { text: list.emptyText }
}
"""
TWO_COLUMNS = """import QtQuick
Row {
    id: root
    property var cells: ({})
    component Cells: Column {
        id: cells
        property var map: ({})
        Repeater {
            model: Object.keys(cells.map || {})
            delegate: Text {
                id: cell
                required property string modelData
                text: qsTr(cell.modelData)
            }
        }
    }
    Cells { objectName: "left"; map: root.cells }
}
"""


def run(files):
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp) / "src"
        for name, text in files.items():
            path = src / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        return [(path, line, what) for path, line, what in i18n_sources.unmarked(src)]


def texts(found):
    return sorted(what.split("'")[1] for _, _, what in found if "'" in what)


class Sources(unittest.TestCase):
    def test_each_way_to_a_literal(self):
        cases = [
            # (what the user of the components writes, the texts reported)
            ('CallsList { emptyText: "Nothing here" }', ["Nothing here"]),
            ('CallsList { emptyText: QT_TR_NOOP("Nothing here") }', []),
            ('CallsList { emptyText: on ? "A" : QT_TR_NOOP("B") }', ["A"]),
            ('EmptyPage { text: qsTr("Done") }', []),
            ('TwoColumns { cells: ({ "Visits": 3, Term: "x" }) }', ["Term", "Visits"]),
            ('TwoColumns { cells: ({ [QT_TR_NOOP("Visits")]: 3, [QT_TR_NOOP("Term")]: "some value" }) }', []),
            ('Repeater { model: ["My calls", QT_TR_NOOP("Missed calls")]\n'
             '    delegate: Text { required property string modelData; text: qsTr(modelData) } }', ["My calls"]),
            ('Repeater { model: [{ "name": "English", "code": "en" }]\n'
             '    delegate: Text { required property var modelData; text: qsTr(modelData.name) } }', ["English"]),
            ('Repeater { model: [{ "name": QT_TR_NOOP("English"), "code": "en" }]\n'
             '    delegate: Text { required property var modelData; text: qsTr(modelData.name) } }', []),
        ]
        for use, expected in cases:
            with self.subTest(use=use):
                found = run({"ui/EmptyPage.qml": EMPTY_PAGE, "ui/CallsList.qml": CALLS_LIST,
                             "ui/TwoColumns.qml": TWO_COLUMNS,
                             "bloc/View.qml": "import QtQuick\nItem {\n    id: view\n    " + use + "\n}\n"})
                self.assertEqual(texts(found), expected, found)
                self.assertTrue(all(path == "src/bloc/View.qml" for path, _, _ in found), found)

    def test_a_property_with_a_default_and_a_page_title(self):
        page = 'import QtQuick.Controls\nPage {\n    id: page\n    Label { text: qsTr(page.title) }\n}\n'
        found = run({"ui/SimplePage.qml": page,
                     "bloc/A.qml": 'SimplePage {\n    title: flag ? "Transfer to" : QT_TR_NOOP("New call")\n}\n',
                     "bloc/B.qml": 'import QtQuick\nItem {\n    id: b\n    property string label: "Hello"\n'
                                   '    Text { text: qsTr(b.label) }\n}\n'})
        self.assertEqual(sorted((p, l, texts([(p, l, w)])) for p, l, w in found),
                         [("src/bloc/A.qml", 2, ["Transfer to"]), ("src/bloc/B.qml", 4, ["Hello"])])

    def test_values_from_elsewhere_say_where_their_keys_are(self):
        view = ('import QtQuick\nItem {\n    id: v\n    property var st: null\n'
                '    Text { text: qsTr(v.st.error) }\n'
                '    // keys: VX_KEY in server_inputs.cpp\n'
                '    Text { text: qsTr(v.st.other) }\n'
                '    function f(key) { return qsTr(key) }\n}\n')
        found = run({"bloc/V.qml": view})
        self.assertEqual([(p, l) for p, l, _ in found], [("src/bloc/V.qml", 5), ("src/bloc/V.qml", 8)])
        self.assertTrue(all("not known" in w for _, _, w in found))

    def test_literal_arguments_comments_and_strings_are_not_followed(self):
        view = ('import QtQuick\nItem {\n    // qsTr(root.text) in a comment\n'
                '    Text { text: qsTr("Plain"); objectName: "qsTr(x)" }\n'
                '    Text { text: qsTranslate("ctx", "Other") }\n}\n')
        self.assertEqual(run({"bloc/V.qml": view}), [])


if __name__ == "__main__":
    unittest.main()
