/*
 * Holds the value types for a panel that is empty, loading, loaded or failed. The first two carry
 * no data; the loaded one keeps the raw info together with the settings and turns them into the
 * map for display when that map is read. The failed one carries a message and a flag beside it.
 * props() gathers the fields that make up a state's value.
 */
#pragma once
// States of the visitor-insight panel.
#include <QObject>
#include <QString>

#include "bloc/bloc/abstract_state.h"
#include "bloc/inside_info_zvx/inside_info_presentation.h"
#include "models/inside_info.h"
#include "models/settings/vantix_settings.h"

struct InsideInfoZVXState : AbstractState {};

struct InsideInfoZVXEmptyState : bloc::ValueOf<InsideInfoZVXEmptyState, InsideInfoZVXState> {
  auto props() const { return std::tuple<>(); }
};

struct InsideInfoZVXLoadingState : bloc::ValueOf<InsideInfoZVXLoadingState, InsideInfoZVXState> {
  auto props() const { return std::tuple<>(); }
};

struct InsideInfoZVXLoadedState : bloc::ValueOf<InsideInfoZVXLoadedState, InsideInfoZVXState> {
  Q_GADGET
  Q_PROPERTY(QString clientId MEMBER clientId)
  Q_PROPERTY(bool isLive MEMBER isLive)
  Q_PROPERTY(qint64 liveAtMs MEMBER liveAtMs)
  // What the panel shows (inside_info_presentation::present).
  Q_PROPERTY(QVariantMap view READ view)

 public:
  InsideInfoZVXLoadedState() = default;
  InsideInfoZVXLoadedState(QString clientId, InsideInfo info, VantixSettings settings, bool isLive, qint64 liveAtMs)
      : clientId(std::move(clientId)), info(std::move(info)), settings(std::move(settings)), isLive(isLive), liveAtMs(liveAtMs) {}
  QString clientId;
  InsideInfo info;
  VantixSettings settings;  // the section in force when loaded
  bool isLive = false;
  qint64 liveAtMs = 0;
  // Computed afresh on each read and not stored, so a caller that needs several entries does
  // better to read the map once.
  QVariantMap view() const { return inside_info_presentation::present(info, settings); }
  // view is left out because it is derived from info and settings, which are listed already.
  auto props() const { return std::tie(clientId, info, settings, isLive, liveAtMs); }
};

struct InsideInfoZVXErrorState : bloc::ValueOf<InsideInfoZVXErrorState, InsideInfoZVXState> {
  Q_GADGET
  Q_PROPERTY(QString message MEMBER message)
  Q_PROPERTY(bool show MEMBER show)

 public:
  InsideInfoZVXErrorState() = default;
  InsideInfoZVXErrorState(QString message, bool show) : message(std::move(message)), show(show) {}
  QString message;
  bool show = false;
  auto props() const { return std::tie(message, show); }
};
