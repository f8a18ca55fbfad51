// The module's side of wx_module.h: the neutral layer's functions the backend calls are the
// program's, reached through the hooks it hands over (the module carries no copy of that layer).
#include "ui/backend.h"
#include "ui/signals_internal.h"
#include "ui/ui.h"
#include "ui/wx/wx_backend.h"
#include "ui/wx/wx_module.h"

namespace vc::ui {
namespace {
wx::ModuleHooks g_hooks{};
}

bool EndingBySignal() { return g_hooks.ending_by_signal(); }

namespace detail {
void RunPosted() { g_hooks.run_posted(); }
bool SignalClosePending() { return g_hooks.signal_close_pending(); }
}  // namespace detail

}  // namespace vc::ui

extern "C" __attribute__((visibility("default"))) vc::ui::Backend* vocentra_wx_start_v1(
    int argc, char** argv, const vc::ui::wx::ModuleHooks* hooks) {
  if (!hooks || hooks->size != sizeof(vc::ui::wx::ModuleHooks) || !hooks->ending_by_signal ||
      !hooks->run_posted || !hooks->signal_close_pending)
    return nullptr;
  vc::ui::g_hooks = *hooks;
  return vc::ui::wx::StartBackend(argc, argv);
}
