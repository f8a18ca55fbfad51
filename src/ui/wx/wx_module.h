#pragma once
// Between the program and the wx backend built as a module of its own (Linux): the program loads
// it only when a window is wanted, so a headless run never maps wx or GTK. The module calls back
// into the neutral layer only through these hooks (its other symbols are its own or the system's).
namespace vc::ui {
class Backend;
}

namespace vc::ui::wx {

struct ModuleHooks {
  unsigned size;  // sizeof(ModuleHooks) of the program that loads the module
  bool (*ending_by_signal)();
  void (*run_posted)();
  bool (*signal_close_pending)();
};

using ModuleStart = Backend* (*)(int argc, char** argv, const ModuleHooks* hooks);

// Renamed whenever Backend or ModuleHooks changes, so a module of another build is refused.
inline constexpr const char* kModuleStartSymbol = "vocentra_wx_start_v1";
inline constexpr const char* kModuleFileName = "vocentra-wx.so";

}  // namespace vc::ui::wx
