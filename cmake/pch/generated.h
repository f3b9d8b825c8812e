// Units that Qt's QML tools write (type registration, the QML cache and its
// loader): most of each one's compile was these headers.
#pragma once
#include <QtCore/qdir.h>
#include <QtCore/qhash.h>
#include <QtCore/qstring.h>
#include <QtCore/qurl.h>
#include <QtQml/qqml.h>
#include <QtQml/qqmlmoduleregistration.h>
#include <QtQml/qqmlprivate.h>
