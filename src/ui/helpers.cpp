#include "helpers.h"

#include <QRandomGenerator>

#include "models/qml_values.h"
#include "services/check_helper.h"
#include "services/dial_number.h"
#include "services/size_helper.h"
#include "services/str_helper.h"
#include "services/transformer_helper.h"

QString Helpers::prettyDirection(const QString& text) { return TransformerHelper::prettyDirectionTransformer(text); }
QString Helpers::clearedPhoneNumber(const QString& text) { return TransformerHelper::clearedPhoneNumber(text); }
QString Helpers::dialNumber(const QString& text) { return ::dialNumber(text); }
bool Helpers::isSip(const QString& text) { return checkNumberIsSip(text); }
bool Helpers::isValidNumber(const QString& text) { return checkNumberIsValid(text); }
bool Helpers::isFullNumber(const QString& text) { return checkNumberIsFull(text); }
bool Helpers::isEmail(const QString& text) { return checkIsEmail(text); }
QString Helpers::ellipsis(const QString& text, int n) { return StrHelper::ellipsis(text, n < 0 ? 0 : n); }
QString Helpers::initials(const QString& text) { return StrHelper::getInitials(text); }
QString Helpers::readableSize(double bytes) { return SizeHelper::readableSize(qint64(bytes)); }
QString Helpers::readableCacheSize(double bytes) { return SizeHelper::readableCacheSize(qint64(bytes)); }
QString Helpers::prettyDuration(double seconds) { return TransformerHelper::prettyDurationTransformer(qint64(seconds)); }

namespace {
ClientContact phoneDirection(const QString& number) {
  ClientContact c;
  c.id = QRandomGenerator::global()->bounded(1, 1 << 30);
  c.type = ClientContactType::phone;
  c.name = QStringLiteral("work");
  c.value = number;
  c.isNew = true;
  return c;
}
}  // namespace

QVariantMap Helpers::newPhoneDirection(const QString& number) { return toVariantMap(phoneDirection(number)); }

QVariantMap Helpers::newClientTemplate(const QString& number, const QString& fullName, const QString& clientId,
                                       double projectId) {
  return toVariantMap(Client::newClientFromTemplate(phoneDirection(number), fullName, clientId, qint64(projectId)));
}
