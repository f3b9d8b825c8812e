// The QML modules' plugin units and the units that import them.
#pragma once
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
