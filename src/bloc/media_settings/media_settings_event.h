/*
 * Two field-less events whose type alone carries the request: each props() is an empty tuple, so
 * it holds nothing to tell two instances apart by, and fromVariant builds the event without
 * reading its map.
 */
#pragma once
// The media cache page's events: measure, and clear then measure again.
#include <QVariantMap>

#include "bloc/bloc/abstract_state.h"

struct MediaSettingsEvent : AbstractEvent {};

struct MediaSettingsLoad : bloc::ValueOf<MediaSettingsLoad, MediaSettingsEvent> {
  auto props() const { return std::tuple<>(); }
  static std::shared_ptr<const MediaSettingsLoad> fromVariant(const QVariantMap&) { return std::make_shared<MediaSettingsLoad>(); }
};
struct MediaSettingsClearCache : bloc::ValueOf<MediaSettingsClearCache, MediaSettingsEvent> {
  auto props() const { return std::tuple<>(); }
  static std::shared_ptr<const MediaSettingsClearCache> fromVariant(const QVariantMap&) {
    return std::make_shared<MediaSettingsClearCache>();
  }
};
