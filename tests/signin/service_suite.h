#pragma once
// A sign-in test suite over one local service shared by its tests (the stage
// points at it), with a fresh store for every test.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/app_config.h"
#include "data_providers/preferences_local_storage.h"
#include "local_service.h"
#include "test_support.h"

class ServiceSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    service = new testing_support::LocalService();
    service->useAsConfig();
    service->trustCa();
    AppConfig::instance().ensureInitialized(std::make_unique<ProdStage>());
  }
  static void TearDownTestSuite() {
    delete service;
    service = nullptr;
  }
  void SetUp() override {
    service->reset();
    store = std::make_shared<PreferencesLocalStorage>(dir.path() + "/preferences.json");
    testing_support::run(store->init());
  }

  static inline testing_support::LocalService* service = nullptr;
  QTemporaryDir dir;
  std::shared_ptr<PreferencesLocalStorage> store;
};
