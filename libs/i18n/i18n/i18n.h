#pragma once
// Translations: English source strings are the keys, one table per locale,
// whatever the caller's translation context. Texts may hold named arguments
// ("{name}"). Switching the language retranslates every open view.
#include <QHash>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QQmlEngine>
#include <QTranslator>
#include <QVariantMap>

// Translate a key now (C++), or only mark it as a key for a view to translate.
#define VX_TR(text) ::i18n::tr(text)
#define VX_KEY(text) QStringLiteral(text)

namespace i18n {

inline const QStringList& supportedLocales() {
  static const QStringList l{QStringLiteral("en"), QStringLiteral("ru"), QStringLiteral("uk"), QStringLiteral("bg"),
                             QStringLiteral("pl")};
  return l;
}

// Replaces each "{key}" in text by its value.
QString format(QString text, const QVariantMap& args);

// The interface language's locale: dates and times in lists are written its way.
QLocale locale();

QString tr(const char* key);
QString tr(const QString& key);
QString tr(const QString& key, const QVariantMap& args);

// Parses one translation file (Qt Linguist XML): source → translation, finished entries only.
QHash<QString, QString> parseTs(const QByteArray& xml, QString* error = nullptr);

class Translations : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString language READ language NOTIFY languageChanged)

 public:
  static Translations& instance();

  // Where the locale files live (":/i18n" in the client).
  void setDirectory(const QString& dir) { _dir = dir; }
  // Start locale and fallback: keys missing in the start locale come from the fallback.
  bool init(const QString& startLocale, const QString& fallbackLocale);
  QString language() const { return _language; }
  Q_INVOKABLE bool setLanguage(const QString& code);
  // Views of this engine are retranslated on a switch.
  void attach(QQmlEngine* engine);

  QString translate(const QString& key) const;

  // Keys looked up in the current language without a translation of their
  // own there, recorded only while asked for (the view checks read them).
  void recordMisses(bool on);
  QSet<QString> misses() const { return _misses; }

  Q_INVOKABLE QString format(const QString& text, const QVariantMap& args) const { return i18n::format(text, args); }
  Q_INVOKABLE QString tr(const QString& key, const QVariantMap& args = {}) const;

 signals:
  void languageChanged();

 private:
  class Translator;
  Translations();
  bool load(const QString& code, QHash<QString, QString>& into);

  QString _dir = QStringLiteral(":/i18n");
  QString _language;
  QString _fallback;
  QHash<QString, QString> _table;
  QHash<QString, QString> _fallbackTable;
  Translator* _translator = nullptr;
  bool _recordMisses = false;
  mutable QSet<QString> _misses;
  QList<QPointer<QQmlEngine>> _engines;
};

// Registers the QML singleton "I18n" in "Voxline.I18n".
void registerQmlTypes();

}  // namespace i18n
