// The client's own units: the base set and the QML engine's headers.
#pragma once
#include "base.h"

#include <QQmlEngine>
#include <QQuickItem>
