#pragma once
// Drops a state machine whose handlers may still wait (on a request, say):
// it closes and deletes itself once none runs.
#include <gtest/gtest.h>

#include <QPointer>

#include <memory>

#include "test_support.h"

template <typename Machine>
void dropMachine(std::unique_ptr<Machine>& machine) {
  if (!machine) return;
  QPointer<Machine> gone(machine.get());
  machine.release()->dispose();
  EXPECT_TRUE(testing_support::waitUntil([&] { return gone.isNull(); }, 15000)) << "a handler never ended";
}
