#pragma once
// The wxWidgets backend. Only ui::Start() (ui/toolkit/), or the module's entry (module_entry.cpp)
// where the backend is a module, calls this.
namespace vc::ui {
class Backend;
}

namespace vc::ui::wx {

// Starts the toolkit; nothing when it cannot (no display).
Backend* StartBackend(int argc, char** argv);

}  // namespace vc::ui::wx
