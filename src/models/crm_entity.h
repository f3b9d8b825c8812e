#pragma once
// One typed CRM link made from a CRMCallData: a lead, a deal, a contact, or
// the visitor insight (which has no link of its own).
#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include "models/crm_call_data.h"

enum class CRMEntityType { lead, deal, contact, vantix };
// The translated button label of a type.
QString crmEntityTypeName(CRMEntityType type);

class CRMEntity {
 public:
  virtual ~CRMEntity() = default;
  CRMEntityType type() const { return _type; }
  const QString& link() const { return _link; }

  // Lead, deal and contact for the links that are set, then vantix; none without links.
  static std::optional<QList<std::shared_ptr<const CRMEntity>>> listFromCRMCallData(const CRMCallData& data);
  // The newer entity of a type replaces the older one; the answer is in type order.
  static QList<std::shared_ptr<const CRMEntity>> mergeEntities(const QList<std::shared_ptr<const CRMEntity>>& older,
                                                               const QList<std::shared_ptr<const CRMEntity>>& newer);

 protected:
  CRMEntity(CRMEntityType type, QString link) : _type(type), _link(std::move(link)) {}

 private:
  CRMEntityType _type;
  QString _link;
};

class CRMEntityLead final : public CRMEntity {
 public:
  explicit CRMEntityLead(QString link) : CRMEntity(CRMEntityType::lead, std::move(link)) {}
};
class CRMEntityDeal final : public CRMEntity {
 public:
  explicit CRMEntityDeal(QString link) : CRMEntity(CRMEntityType::deal, std::move(link)) {}
};
class CRMEntityContact final : public CRMEntity {
 public:
  explicit CRMEntityContact(QString link) : CRMEntity(CRMEntityType::contact, std::move(link)) {}
};
class CRMEntityVantix final : public CRMEntity {
 public:
  CRMEntityVantix() : CRMEntity(CRMEntityType::vantix, QString()) {}
};
