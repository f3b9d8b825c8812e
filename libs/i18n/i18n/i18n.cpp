/*
 * Looks up interface texts by their English source string in two hash tables, the current
 * language's and the fallback's, each filled from a Qt Linguist XML file. C++ code and QML ask the
 * Translations singleton; Qt's own lookups reach the same tables through the installed Translator.
 * init has to run first, after the directory is set: it loads the fallback, installs the
 * translator and selects the start language.
 */
#include "i18n/i18n.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "base/log.h"

namespace i18n {

namespace {

// Between the plural forms of one translation as the table holds them.
constexpr QChar kFormSeparator = QChar(0x1F);

// Which of a language's plural forms (in the order the locale files list
// them) goes with the number n.
int pluralIndex(const QString& language, int n) {
  n = n < 0 ? -n : n;
  const int tens = n % 100, ones = n % 10;
  // 22 is few (ones 2, tens 22), while 12 is not: 12 to 14 are left out although they end in 2 to
  // 4.
  const bool few = ones >= 2 && ones <= 4 && (tens < 12 || tens > 14);
  if (language == u"uk" || language == u"ru") return ones == 1 && tens != 11 ? 0 : few ? 1 : 2;
  // Polish keeps form 0 for 1 alone, so 21 gives form 2 here, where Russian and Ukrainian give
  // form 0.
  if (language == u"pl") return n == 1 ? 0 : few ? 1 : 2;
  return n == 1 ? 0 : 1;
}

// Of a translation with plural forms, the one for the number n.
QString pluralForm(const QString& translation, const QString& language, int n) {
  if (!translation.contains(kFormSeparator)) return translation;
  const QStringList forms = translation.split(kFormSeparator);
  // Without a number (n < 0), or with fewer forms than the language has: the first, the last.
  return n < 0 ? forms.first() : forms.value(pluralIndex(language, n), forms.last());
}

}  // namespace

class Translations::Translator : public QTranslator {
 public:
  explicit Translator(Translations* owner) : QTranslator(owner), _owner(owner) {}
  // A null result lets Qt go on to the next translator and at last to the source text. The plural
  // rules used are those of the language whose table had the key.
  QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override {
    Q_UNUSED(context);
    Q_UNUSED(disambiguation);
    if (!sourceText) return {};
    const QString key = QString::fromUtf8(sourceText);
    auto it = _owner->_table.constFind(key);
    if (it != _owner->_table.constEnd()) return pluralForm(it.value(), _owner->_language, n);
    if (_owner->_recordMisses) _owner->_misses.insert(key);
    it = _owner->_fallbackTable.constFind(key);
    if (it != _owner->_fallbackTable.constEnd()) return pluralForm(it.value(), _owner->_fallback, n);
    return {};
  }
  // The base class has loaded no file and would call itself empty; installTranslator would then
  // send no LanguageChange event.
  bool isEmpty() const override { return false; }

 private:
  Translations* _owner;
};

// Fills in one argument after the other, in key order, at every place it occurs. A placeholder
// without an argument stays in the text.
QString format(QString text, const QVariantMap& args) {
  for (auto it = args.constBegin(); it != args.constEnd(); ++it) {
    text.replace(u'{' + it.key() + u'}', it.value().toString());
  }
  return text;
}

QLocale locale() {
  const QString language = Translations::instance().language();
  return QLocale(language.isEmpty() ? QStringLiteral("en") : language);
}

QString tr(const char* key) { return Translations::instance().translate(QString::fromUtf8(key)); }
QString tr(const QString& key) { return Translations::instance().translate(key); }
QString tr(const QString& key, const QVariantMap& args) { return format(tr(key), args); }

QHash<QString, QString> parseTs(const QByteArray& xml, QString* error) {
  QHash<QString, QString> table;
  QXmlStreamReader r(xml);
  QString source, translation;
  bool unfinished = false;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement()) {
      if (r.name() == u"message") {
        source.clear();
        translation.clear();
        unfinished = false;
      } else if (r.name() == u"source") {
        source = r.readElementText();
      } else if (r.name() == u"translation") {
        const auto type = r.attributes().value(QStringLiteral("type"));
        unfinished = type == u"unfinished" || type == u"obsolete" || type == u"vanished";
        // Plain text, or the plural forms of a numerus message, each in a <numerusform>.
        QStringList forms;
        QString text;
        // readElementText would raise an error at a numerusform child, so the content is read
        // token by token up to the end tag.
        while (!r.atEnd()) {
          r.readNext();
          if (r.isCharacters()) text += r.text();
          else if (r.isStartElement() && r.name() == u"numerusform") forms << r.readElementText();
          else if (r.isEndElement() && r.name() == u"translation") break;
        }
        // One empty plural form makes the whole message unfinished, so the lookup goes on to the
        // fallback instead of showing an empty text.
        if (!forms.isEmpty() && forms.contains(QString())) unfinished = true;
        translation = forms.isEmpty() ? text : forms.join(kFormSeparator);
      }
    } else if (r.isEndElement() && r.name() == u"message") {
      if (!source.isEmpty() && !unfinished && !translation.isEmpty()) table.insert(source, translation);
    }
  }
  if (r.hasError()) {
    if (error) *error = r.errorString();
    return {};
  }
  return table;
}

Translations& Translations::instance() {
  static Translations* t = new Translations();  // lives until the process ends
  return *t;
}

Translations::Translations() : _translator(new Translator(this)) {}

bool Translations::load(const QString& code, QHash<QString, QString>& into) {
  QFile f(_dir + QStringLiteral("/") + code + QStringLiteral(".ts"));
  if (!f.open(QIODevice::ReadOnly)) {
    vx::log(vx::LogLevel::Warning, QStringLiteral("Translations"), QStringLiteral("no translation file for ") + code);
    into.clear();
    return false;
  }
  QString error;
  into = parseTs(f.readAll(), &error);
  if (!error.isEmpty()) {
    vx::log(vx::LogLevel::Error, QStringLiteral("Translations"), QStringLiteral("bad translation file ") + code, error);
    return false;
  }
  return true;
}

// An unsupported start locale becomes "en" and an unsupported fallback becomes the start locale:
// "de" with "xx" gives "en" for both. The result tells only whether the start language loaded; a
// failed fallback is just logged.
bool Translations::init(const QString& startLocale, const QString& fallbackLocale) {
  const QString start = supportedLocales().contains(startLocale) ? startLocale : QStringLiteral("en");
  _fallback = supportedLocales().contains(fallbackLocale) ? fallbackLocale : start;
  load(_fallback, _fallbackTable);
  QCoreApplication::installTranslator(_translator);
  return setLanguage(start);
}

bool Translations::setLanguage(const QString& code) {
  if (!supportedLocales().contains(code)) {
    vx::log(vx::LogLevel::Warning, QStringLiteral("Translations"), QStringLiteral("unsupported locale ") + code);
    return false;
  }
  if (!load(code, _table)) return false;
  // The recorded misses belong to the language being left and would be wrong for the new one.
  _misses.clear();
  const bool changed = _language != code;
  _language = code;
  // Re-install so that Qt sends LanguageChange, then refresh QML bindings.
  QCoreApplication::removeTranslator(_translator);
  QCoreApplication::installTranslator(_translator);
  for (const auto& engine : std::as_const(_engines)) {
    if (engine) engine->retranslate();
  }
  // Choosing the current language again reloads its table and refreshes the views, but gives no
  // signal.
  if (changed) emit languageChanged();
  return true;
}

void Translations::attach(QQmlEngine* engine) {
  _engines.removeAll(nullptr);
  if (!_engines.contains(engine)) _engines.append(engine);
}

// Switching off clears the set too, so misses have to be read before that.
void Translations::recordMisses(bool on) {
  _recordMisses = on;
  _misses.clear();
}

// Passes -1 for the number, so a text with plural forms gives its first one. An unknown key comes
// back unchanged.
QString Translations::translate(const QString& key) const {
  auto it = _table.constFind(key);
  if (it != _table.constEnd()) return pluralForm(it.value(), _language, -1);
  if (_recordMisses) _misses.insert(key);
  it = _fallbackTable.constFind(key);
  if (it != _fallbackTable.constEnd()) return pluralForm(it.value(), _fallback, -1);
  return key;
}

QString Translations::tr(const QString& key, const QVariantMap& args) const { return format(translate(key), args); }

void registerQmlTypes() {
  qmlRegisterSingletonType<Translations>("Voxline.I18n", 1, 0, "I18n", [](QQmlEngine* engine, QJSEngine*) -> QObject* {
    auto* t = &Translations::instance();
    // Otherwise the QML engine would take ownership and delete the singleton together with itself.
    QQmlEngine::setObjectOwnership(t, QQmlEngine::CppOwnership);
    t->attach(engine);
    return t;
  });
}

}  // namespace i18n

#include "moc_i18n.cpp"
