// Picks the backend once, at the program's start.
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/hooks.h"
#include "ui/backend.h"
#include "ui/headless/headless.h"
#ifdef VOCENTRA_WX_MODULE
#include <dlfcn.h>

#include <cstdio>

#include "platform/fs.h"
#include "platform/paths.h"
#include "ui/signals_internal.h"
#include "ui/wx/wx_module.h"
#elif defined(VOCENTRA_HAVE_WX)
#include "ui/wx/wx_backend.h"
#endif

namespace vc::ui {

#ifdef VOCENTRA_WX_MODULE
namespace {

// The module beside the program, else the one this build made (the test programs live elsewhere
// in the build folder). RTLD_LAZY: a start binds only the functions it calls. RTLD_LOCAL: its
// libraries' symbols stay out of the program's look-ups. RTLD_DEEPBIND: theirs are looked up among
// themselves first, not through the program's 77 libraries before them (that walk cost the window's
// start about 8 ms); the program defines nothing of theirs but copies of the C++ library's string
// functions, the same code. Sanitizers refuse the flag.
// Never unloaded: its backend lives until the process ends.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kOwnLookupsFirst = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr int kOwnLookupsFirst = 0;
#else
constexpr int kOwnLookupsFirst = RTLD_DEEPBIND;
#endif
#else
constexpr int kOwnLookupsFirst = RTLD_DEEPBIND;
#endif

Backend* StartModule(int argc, char** argv) {
  namespace fs = platform::fs;
  const std::string beside = fs::Join(platform::paths::ProgramFolder(), wx::kModuleFileName);
  const std::string path = fs::IsFile(beside) ? beside : std::string(VOCENTRA_WX_MODULE_BUILT);
  // Said on the terminal too: the debug log is not yet on, and this is a fault of the installation.
  const auto refuse = [](const std::string& why) -> Backend* {
    core::DebugLog("add", why);
    std::fprintf(stderr, "vocentra: %s\n", why.c_str());
    return nullptr;
  };
  void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL | kOwnLookupsFirst);
  if (!module) {
    const char* why = ::dlerror();
    return refuse("the window system's module could not be loaded: " + std::string(why ? why : path));
  }
  auto start = reinterpret_cast<wx::ModuleStart>(::dlsym(module, wx::kModuleStartSymbol));
  if (!start) return refuse("the window system's module is of another build: " + path);
  static const wx::ModuleHooks hooks{sizeof(wx::ModuleHooks), &EndingBySignal, &detail::RunPosted,
                                     &detail::SignalClosePending};
  return start(argc, argv, &hooks);
}

}  // namespace
#endif

bool Start([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
  const char* choice = std::getenv("VOCENTRA_UI");
  const bool headless = choice && std::string_view(choice) == "headless";
#ifdef VOCENTRA_HAVE_WX
  if (!headless) {
#ifdef VOCENTRA_WX_MODULE
    Backend* wx = StartModule(argc, argv);
#else
    Backend* wx = wx::StartBackend(argc, argv);
#endif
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
