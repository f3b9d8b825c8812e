#pragma once
// The open-source packages the client is built from, with their licence
// texts: a list generated at build time (resource ":/licenses/licenses.json").
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

struct LicenseEntry {
  QString name;
  QString description;
  QString source;  // the Debian source package
  QString text;
};

class Licenses : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // Each entry as {name (first letter upper case), description, text}.
  Q_PROPERTY(QVariantList entries READ entriesVariant CONSTANT)

 public:
  explicit Licenses(QObject* parent = nullptr) : QObject(parent) {}
  static QList<LicenseEntry> entries();
  QVariantList entriesVariant() const;
};
