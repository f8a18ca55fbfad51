// Picks the backend once, at the program's start.
#include <cstdlib>
#include <string_view>

#include "base/hooks.h"
#include "ui/backend.h"
#include "ui/headless/headless.h"
#ifdef VOCENTRA_HAVE_WX
#include "ui/wx/wx_backend.h"
#endif

namespace vc::ui {

bool Start([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
  const char* choice = std::getenv("VOCENTRA_UI");
  const bool headless = choice && std::string_view(choice) == "headless";
#ifdef VOCENTRA_HAVE_WX
  if (!headless) {
    Backend* wx = wx::StartBackend(argc, argv);
    if (!wx) {
      core::DebugLog("add", "The window system could not be started.");
      return false;
    }
    detail::SetBackend(wx);
    return true;
  }
#else
  if (!headless) core::DebugLog("add", "Built without a window system: running headless.");
#endif
  detail::SetBackend(&headless::Instance());
  headless::SetEchoBoxes(true);
  return true;
}

void Stop() {
  Backend& b = detail::CurrentBackend();
  detail::SetBackend(&headless::Instance());
  b.Shutdown();
}

}  // namespace vc::ui
