// Tagged display texts through the announcer. The input is a run of texts separated by NUL bytes
// (a MIDI payload never holds one); a text that starts with byte 01 is handled with force 1.
#include <cstdint>

#include "announcer/announcer.h"
#include "fuzz_support.h"

using namespace vc;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!announcer::InitTagPattern()) fuzz::Fail("the tag pattern does not compile");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  announcer::ResetState();
  for (std::string_view text : fuzz::Split(fuzz::AsText(data, size), '\0')) {
    int force = 0;
    if (!text.empty() && text.front() == '\x01') {
      force = 1;
      text.remove_prefix(1);
    }
    std::string sentence = announcer::CleanStringsWithTags(text, force);
    // What goes to the synthesizer is always UTF-8, whatever came in.
    fuzz::Check(fuzz::IsValidUtf8(sentence), "sentence is not UTF-8", sentence);
    fuzz::Check(fuzz::IsValidUtf8(announcer::OnlineOrPath()), "file path is not UTF-8");
    fuzz::Check(fuzz::IsValidUtf8(announcer::CurPanelTag()), "panel tag is not UTF-8");
  }
  return 0;
}
