/*
 * Loads the insight for a client id in a detached coroutine and turns the answer into labelled
 * lines for QML. Setting an id clears the lines and starts the request; finish() later fills in
 * the lines and the final status. Late answers meet two guards: one drops those that arrive after
 * the model is destroyed, the other those for an id since replaced.
 */
#include "visitor_insight_model.h"

#include <QPointer>

#include "app/app_logs.h"
#include "i18n/i18n.h"
#include "base/async.h"
#include "models/inside_info.h"
#include "repositories/inside_info_repository.h"
#include "repositories/repository_list.h"

namespace {

const char* kTag = "VisitorInsightModel";

QCoro::Task<> loadInsight(QPointer<VisitorInsightModel> model, std::shared_ptr<bool> alive, QString clientId,
                          std::function<void(const InsideInfo*)> done) {
  try {
    const InsideInfo info = co_await RepositoryList::instance().insideInfoRepository().getZVXInsideInfo(clientId);
    // The model can be destroyed during the await, and done captures a raw this, so both checks
    // must come before the call. info lives in this coroutine's frame: done has to take what it
    // needs before it returns.
    if (*alive && model) done(&info);
  } catch (...) {
    AppLogs::w(kTag, QStringLiteral("getZVXInsideInfo"), vx::currentExceptionText());
    if (*alive && model) done(nullptr);
  }
}

void add(QVariantList& out, const QString& label, const QString& value) {
  if (!value.trimmed().isEmpty()) out.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}});
}

// Blank parts leave no stray commas: "", "Linux" and " " give "Linux". If all are blank the result
// is empty, and add() then drops the whole line.
QString joined(std::initializer_list<QString> parts) {
  QStringList kept;
  for (const QString& p : parts)
    if (!p.trimmed().isEmpty()) kept << p.trimmed();
  return kept.join(QStringLiteral(", "));
}

}  // namespace

VisitorInsightModel::VisitorInsightModel(QObject* parent) : QObject(parent) {}

// From here on loadInsight() drops its answer, even before QObject's destructor clears the
// QPointer.
VisitorInsightModel::~VisitorInsightModel() { *_alive = false; }

void VisitorInsightModel::setClientId(const QString& id) {
  if (id == _clientId) return;
  AppLogs::d(kTag, QStringLiteral("setClientId: ") + id);
  _clientId = id;
  emit clientIdChanged();
  // Raised before the early return too, so clearing the id also discards a running request. If id
  // A took 1 and id B then took 2, A's answer arrives with 1 and finish() ignores it.
  const quint64 generation = ++_generation;
  _lines.clear();
  if (id.isEmpty() || !RepositoryList::isBuilt()) {
    _status = QStringLiteral("empty");
    emit changed();
    return;
  }
  _status = QStringLiteral("loading");
  emit changed();
  vx::detach(loadInsight(QPointer<VisitorInsightModel>(this), _alive, id,
                         [this, generation](const InsideInfo* info) { finish(generation, info); }),
             QStringLiteral("VisitorInsightModel::load"));
}

void VisitorInsightModel::finish(quint64 generation, const InsideInfo* info) {
  if (generation != _generation) return;  // an answer for an id no longer shown
  if (!info) {
    _status = QStringLiteral("error");
  } else {
    _lines = linesOf(*info);
    // An answer that does not count as empty can still yield no lines, for example when its texts
    // are blank and its counts zero.
    _status = info->isEmptyData() || _lines.isEmpty() ? QStringLiteral("nodata") : QStringLiteral("loaded");
  }
  AppLogs::d(kTag, QStringLiteral("finish: ") + _status + QStringLiteral(" lines: ") + QString::number(_lines.size()));
  emit changed();
}

QVariantList VisitorInsightModel::linesOf(const InsideInfo& i) {
  QVariantList out;
  add(out, i18n::tr(VX_KEY("Device")), joined({i.device, i.operatingSystem, i.browser}));
  add(out, i18n::tr(VX_KEY("City")), joined({i.city, i.countryIso}));
  add(out, i18n::tr(VX_KEY("Source")), joined({i.source, i.medium, i.campaign}));
  if (i.sessionsForPeriod > 0) add(out, i18n::tr(VX_KEY("Sessions")), QString::number(i.sessionsForPeriod));
  if (i.countOfPagesViews > 0) add(out, i18n::tr(VX_KEY("Page views")), QString::number(i.countOfPagesViews));
  if (i.totalCalls > 0) add(out, i18n::tr(VX_KEY("Calls")), QString::number(i.totalCalls));
  return out;
}
