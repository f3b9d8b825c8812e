/*
 * Builds the list of typed CRM links for a number and merges two such lists. Entities are shared
 * and const, so merged lists hold the same objects as their sources.
 */
#include "models/crm_entity.h"

#include <map>

#include "i18n/i18n.h"

QString crmEntityTypeName(CRMEntityType type) {
  switch (type) {
    case CRMEntityType::lead: return VX_TR("Lead");
    case CRMEntityType::deal: return VX_TR("Deal");
    case CRMEntityType::contact: return VX_TR("Contact");
    case CRMEntityType::vantix: return VX_TR("Vantix");
  }
  return {};
}

std::optional<QList<std::shared_ptr<const CRMEntity>>> CRMEntity::listFromCRMCallData(const CRMCallData& data) {
  QList<std::shared_ptr<const CRMEntity>> out;
  if (!data.leadLink.isEmpty()) out.append(std::make_shared<CRMEntityLead>(data.leadLink));
  if (!data.dealLink.isEmpty()) out.append(std::make_shared<CRMEntityDeal>(data.dealLink));
  if (!data.contactLink.isEmpty()) out.append(std::make_shared<CRMEntityContact>(data.contactLink));
  // Tested before the vantix entry is added; afterwards the list could never be empty and the "no
  // links" answer would be lost.
  if (out.isEmpty()) return std::nullopt;
  out.append(std::make_shared<CRMEntityVantix>());
  return out;
}

QList<std::shared_ptr<const CRMEntity>> CRMEntity::mergeEntities(const QList<std::shared_ptr<const CRMEntity>>& older,
                                                                 const QList<std::shared_ptr<const CRMEntity>>& newer) {
  // One slot per type: the second loop overwrites the first, and within one list the last
  // duplicate wins. Entries are dereferenced, so none may be null.
  std::map<CRMEntityType, std::shared_ptr<const CRMEntity>> byType;  // ordered by the enumeration
  for (const auto& e : older) byType[e->type()] = e;
  for (const auto& e : newer) byType[e->type()] = e;
  QList<std::shared_ptr<const CRMEntity>> out;
  for (const auto& [type, e] : byType) out.append(e);
  return out;
}
