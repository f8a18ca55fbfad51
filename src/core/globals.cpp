#include "core/globals.h"

#include <memory>

namespace vc::core {
namespace {
Globals* g_globals = new Globals();  // never freed: the MIDI thread may read it during exit
}  // namespace

Globals& G() { return *g_globals; }

void ResetGlobals() {
  Globals* old = g_globals;
  g_globals = new Globals();
  delete old;
}

}  // namespace vc::core
