// The audioConfig block on arbitrary settings texts and the detected-device log on arbitrary lines.
// The input is a setup name, a line feed, then the text; the text is also read as
// DetectedAudioDevices.log.
//
// Beyond never failing or looping: when the text is well-formed XML holding one audioConfig
// element and no comment, CDATA or declaration, a setup written from its rows, with a changed row
// whose device name and id carry every character XML must escape, is still well-formed.
#include <libxml/parser.h>

#include <cstdint>
#include <string>

#include "audio/audio.h"
#include "fuzz_support.h"
#include "language/text.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "ui/headless/headless.h"
#include "vdj/install.h"

using namespace vc;

namespace {

bool WellFormed(std::string_view text) {
  xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "settings.xml", "UTF-8",
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return false;
  xmlFreeDoc(doc);
  return true;
}

size_t Count(std::string_view text, std::string_view part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    platform::clock::UseFakeClock(0);
    audio::LoadAudioRoutingTables();
    vdj::state().VDJDocsPath = fuzz::ScratchFolder();
    return true;
  }();
  (void)ready;
  const std::string_view input = fuzz::AsText(data, size);
  const size_t cut = input.find('\n');
  if (cut == std::string_view::npos) return 0;
  const std::string name(input.substr(0, cut));
  const std::string text(input.substr(cut + 1));

  audio::GetCurrentAudioConfig(text);
  audio::AudioSetupExists(text, name);
  audio::AudioConfigSetupExists(text, name);
  audio::NextSetupNumber(text);
  audio::SetCurrentAudioConfig(text, name);
  audio::DeleteAudioConfigSetup(text, name);
  audio::SelectAudioConfigWindow(text, name, "delete");  // the headless backend closes it at once

  audio::ReadAudioSetup(text, name);
  audio::ReadAudioSetup(text, "");
  auto& rows = audio::state().AudioSetupRowList;
  for (const auto& row : rows) audio::ComposeSoundcard(row);
  const bool checked = lang::IsValidUtf8(text) && Count(text, "<audioConfig") == 1 &&
                       Count(text, "<!") == 0 && Count(text, "<?") <= 1 && fuzz::Judged(text) &&
                       WellFormed(text);
  if (!rows.empty()) {
    rows[0].deviceName = "A \"quoted\" & <odd> 'name'";
    rows[0].hardwareId = "{&<>\"'}";
    rows[0].driver = "wasapi";
    rows[0].device_changed = true;
  }
  for (const std::string& setup : {std::string(name), std::string("Kestrovan 1")}) {
    const std::string written = audio::WriteAudioConfigSetup(text, setup);
    if (checked && lang::IsValidUtf8(setup) && setup.find_first_of("\"<>&") == std::string::npos)
      fuzz::Check(WellFormed(written), "a written setup does not parse", written);
  }

  fuzz::WritePlain(fuzz::ScratchFolder() + "/DetectedAudioDevices.log", text);
  fuzz::WritePlain(fuzz::ScratchFolder() + "/Log Report.txt", text);
  audio::state().DetectedAudioDeviceList.clear();
  ui::headless::Reset();
  audio::LoadDetectedAudioDevices();
  return 0;
}
