#pragma once
// The filter the error-reporting client runs before it sends an event.
#include <optional>

#include "reporting/error_reporter.h"

std::optional<reporting::Event> beforeSendErrorEvent(reporting::Event event);
