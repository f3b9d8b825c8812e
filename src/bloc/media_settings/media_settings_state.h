/*
 * The loading and error types hold no data, so a page gets its size and cellular flag from the
 * loaded one alone.
 */
#pragma once
// The media cache page's states: measuring (or clearing), measured, failed.
#include <QObject>

#include "bloc/bloc/abstract_state.h"

struct MediaSettingsState : AbstractState {};

struct MediaSettingsLoading : bloc::ValueOf<MediaSettingsLoading, MediaSettingsState> {
  auto props() const { return std::tuple<>(); }
};

struct MediaSettingsLoaded : bloc::ValueOf<MediaSettingsLoaded, MediaSettingsState> {
  Q_GADGET
  Q_PROPERTY(double cacheSize READ cacheSizeValue)
  Q_PROPERTY(bool allowCellular MEMBER allowCellular)

 public:
  MediaSettingsLoaded(qint64 size = 0, bool cellular = true) : cacheSize(size), allowCellular(cellular) {}
  qint64 cacheSize;
  bool allowCellular;
  // A double holds whole numbers exactly up to 2^53; a larger qint64 would reach QML rounded.
  double cacheSizeValue() const { return double(cacheSize); }
  // The tuple refers to the members, so it must not outlive this state.
  auto props() const { return std::tie(cacheSize, allowCellular); }
};

struct MediaSettingsError : bloc::ValueOf<MediaSettingsError, MediaSettingsState> {
  auto props() const { return std::tuple<>(); }
};
