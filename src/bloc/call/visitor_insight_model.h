#pragma once
// The call screen's visitor panel: the visitor insight of one visitor id,
// loaded when the id is set and again only when it changes, so the screen's
// rebuild every second never reloads or redraws it.
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

struct InsideInfo;

class VisitorInsightModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString clientId READ clientId WRITE setClientId NOTIFY clientIdChanged)
  // "empty" (no id), "loading", "loaded" (with data), "nodata" (an answer without data), "error"
  Q_PROPERTY(QString status READ status NOTIFY changed)
  // The lines shown, each {label, value}; only the lines that have a value.
  Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)

 public:
  explicit VisitorInsightModel(QObject* parent = nullptr);
  ~VisitorInsightModel() override;

  QString clientId() const { return _clientId; }
  void setClientId(const QString& id);
  QString status() const { return _status; }
  QVariantList lines() const { return _lines; }

  // The lines of an answer, in the panel's order (tests read them too).
  static QVariantList linesOf(const InsideInfo& info);

 signals:
  void clientIdChanged();
  void changed();

 private:
  void finish(quint64 generation, const InsideInfo* info);
  QString _clientId;
  QString _status = QStringLiteral("empty");
  QVariantList _lines;
  quint64 _generation = 0;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
