// Start-up's opening of the MIDI input, with the user's instructions when there is no bus.
#include "base/hooks.h"
#include "language/language.h"
#include "link/midi_input.h"
#include "ui/ui.h"

namespace vc::link {

int InitMidiPorts() {
  if (OpenMidiInput()) return 0;
#ifdef __APPLE__
  ui::MessageBox(lang::Text("LangError"), lang::Text("LangErrorNoMidiPortOSX"));
#else
  ui::MessageBox(lang::Text("LangError"), lang::Text("LangErrorNoMidiPortLinux"));
#endif
  core::FatalExit(1);
  return 0;
}

}  // namespace vc::link
