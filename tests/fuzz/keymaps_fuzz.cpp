// Keyboard maps from users: arbitrary text as the custom keyboard map, its marks read, the text
// converted the ways the program converts maps, and the map brought up to date on disk.
#include <cmath>
#include <cstdint>
#include <string>

#include "base/hooks.h"
#include "fuzz_support.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "vdj/install.h"
#include "vdj/talkover.h"
#include "vdjfiles/vdjfiles.h"

using namespace vc;
namespace fs = platform::fs;

namespace {

// Safe inside a script string in an XML attribute: no quote, backquote or markup character, and
// every "&" begins one of the references the escaping writes.
void CheckScriptString(const std::string& s) {
  fuzz::Check(s.find_first_of("\"'`<>") == std::string::npos, "quote or markup kept", s);
  for (size_t at = s.find('&'); at != std::string::npos; at = s.find('&', at + 1)) {
    std::string_view rest = std::string_view(s).substr(at);
    fuzz::Check(rest.starts_with("&amp;") || rest.starts_with("&lt;") || rest.starts_with("&gt;"),
                "bare ampersand", s);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // settings.xml is missing here: its quiet reads retry on the clock, which must not wait.
  platform::clock::UseFakeClock();
  const std::string vdj = fuzz::ScratchFolder() + "/VirtualDJ";
  if (!fs::CreateFolders(vdj + "/Mappers")) fuzz::Fail("no Mappers folder");
  vdj::ResetState();
  vdj::state().VDJDocsPath = vdj;
  core::SetDebugLogHandler([](std::string_view, std::string_view) {});
  core::SetFatalExitHandler([](int) { fuzz::Fail("the common exit was taken"); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const std::string path = vdjfiles::CustomAccessKeysPath();
  fuzz::WritePlain(path, text);

  vdjfiles::GetCustomAccessKeysId();
  fuzz::Check(std::isfinite(vdjfiles::GetCustomAccessKeysVersion()), "version mark is not a number");
  vdjfiles::ConvertKeyMapForMac(text);
  vdjfiles::ConvertPadNameAnnouncements(text);
  vdjfiles::FillKeyMapVariables(text);
  CheckScriptString(vdjfiles::EscapeForScriptString(text));

  vdjfiles::UpdateCustomAccessKeys();
  // An empty map is left alone; any other stays a map.
  fuzz::Check(size == 0 || fs::FileSize(path) > 0, "the custom map is gone after an update");

  // The options editor's talkover renewal over the Mappers folder: a second run finds nothing to do.
  vdj::UpdateMapperTalkover();
  const std::string once = fs::ReadFile(path).value_or("");
  vdj::UpdateMapperTalkover();
  fuzz::Check(fs::ReadFile(path).value_or("") == once, "a second talkover renewal changed the map", once);
  return 0;
}
