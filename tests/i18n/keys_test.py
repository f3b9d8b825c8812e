#!/usr/bin/env python3
"""The keys the code names, as the locale check reads them: every way the
client names a key counts as a use, and a locale entry nothing names is
reported as unused."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts"))
import i18n  # noqa: E402

QML = 'import QtQuick\nItem {\n    Text { text: qsTr("Shown") }\n    property var tabs: [QT_TR_NOOP("Tab")]\n}\n'
CPP = ('#include "i18n/i18n.h"\n'
       'QString a() { return VX_TR("Now"); }\n'
       'QString b() { return VX_KEY("Later"); }\n'
       'QString c(QString n) { return i18n::tr(QStringLiteral("Named {n}"), {{QStringLiteral("n"), n}}); }\n'
       'QString d() { return i18n::tr("Plain"); }\n'
       '// i18n::tr(variable) passes a VX_KEY\n'
       'QString e(const QString& key) { return i18n::tr(key); }\n')


class Keys(unittest.TestCase):
    def test_every_way_of_naming_a_key_is_a_use(self):
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            (root / "src" / "ui").mkdir(parents=True)
            (root / "libs").mkdir()
            (root / "src" / "ui" / "View.qml").write_text(QML, encoding="utf-8")
            (root / "src" / "ui" / "texts.cpp").write_text(CPP, encoding="utf-8")
            keys = i18n.code_keys(root)
        self.assertEqual(sorted(keys), ["Later", "Named {n}", "Now", "Plain", "Shown", "Tab"])
        table = {k: k for k in keys}
        self.assertEqual(i18n.unused_keys(keys, table), [])
        table.update({"calls": "дзвінків", "": "stray", "Shown ": "with a blank"})
        self.assertEqual(i18n.unused_keys(keys, table), ["", "Shown ", "calls"])

    def test_a_key_filled_with_arguments_is_never_its_own_translation(self):
        cpp = ('QString a() { return i18n::tr(QStringLiteral("Pick files"), {{QStringLiteral("limit"), 1}}); }\n'
               'QString b() { return i18n::tr(QStringLiteral("Hello {name}"),\n    {{QStringLiteral("name"), n}}); }\n'
               'QString c() { return i18n::tr(QStringLiteral("Plain")); }\n')
        qml = 'Text { text: I18n.format(qsTr("Limits of"), { "title": t }) }\n'
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            (root / "src").mkdir()
            (root / "libs").mkdir()
            (root / "src" / "a.cpp").write_text(cpp, encoding="utf-8")
            (root / "src" / "A.qml").write_text(qml, encoding="utf-8")
            keys = i18n.argument_keys(root)
        self.assertEqual(sorted(keys), ["Hello {name}", "Limits of", "Pick files"])
        tables = {
            "en": {"Pick files": "Pick files", "Hello {name}": "Hello {name}", "Limits of": "{title} limits"},
            "uk": {"Pick files": "Виберіть до {limit} файлів", "Hello {name}": "Привіт, {name}", "Limits of": "Обмеження"},
            "bg": {"Pick files": None, "Hello {name}": "Здравей, {name}", "Limits of": "Ограничения {title}"},
        }
        faults = i18n.argument_faults(keys, tables)
        self.assertEqual([(c, k) for c, k, _ in faults],
                         [("bg,en,uk", "Limits of"), ("en", "Pick files"), ("en,uk", "Pick files")])
        tables["en"]["Pick files"] = "Pick up to {limit} files"
        tables["uk"]["Limits of"] = "Обмеження {title}"
        self.assertEqual(i18n.argument_faults(keys, tables), [])


if __name__ == "__main__":
    unittest.main()
