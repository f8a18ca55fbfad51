#pragma once
// Between the signal handling and the neutral event wait.
#include <optional>

#include "ui/window.h"

namespace vc::ui::detail {
// A close request of the main window for a signal not yet delivered, once signals are delivered
// as events (main thread).
std::optional<Event> TakeSignalClose();
// A signal came that is not yet handed out as a close request (any thread).
bool SignalClosePending();
}  // namespace vc::ui::detail
