// Test units: the client's set, the test frameworks and Qt Test.
#pragma once
#include "app.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QQmlComponent>
#include <QQuickWindow>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
