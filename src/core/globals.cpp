#include "core/globals.h"

#include <memory>

namespace vc::core {
namespace {
// Not freed at exit, since the MIDI thread may still read it then; only ResetGlobals (tests, with
// no other thread running) replaces it.
Globals* g_globals = new Globals();
}  // namespace

Globals& G() { return *g_globals; }

void ResetGlobals() {
  Globals* old = g_globals;
  g_globals = new Globals();
  delete old;
}

}  // namespace vc::core
