/*
 * Puts the current talkover level and time into keyboard map texts and applies that to the XML
 * files directly inside the Mappers folder. UpdateMapperTalkover checks both preferences, then
 * passes each file's text through RenewTalkoverAction twice, once for each spelling of the
 * ampersand, and compares the result with what was read before it writes.
 */
#include "vdj/talkover.h"

#include <algorithm>

#include "core/globals.h"
#include "core/helpers.h"
#include "language/text.h"
#include "platform/fs.h"
#include "vdj/install.h"

namespace vc::vdj {
namespace fs = platform::fs;

namespace {

constexpr std::size_t kMaxValuesLength = 12;

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string RenewTalkoverAction(std::string_view text, std::string_view joiner, std::string_view end_marker,
                                std::string_view level, std::string_view time) {
  const std::string start = "set $dmmvt 1 " + std::string(joiner) + " mic_talkover";
  const std::string old(core::TrimBlanks(core::GetTextBetween(text, start, end_marker)));
  // For "mic_talkover 30% 400ms" with end marker "ms", old is "30% 400", 7 characters. A much
  // longer span means the marker was found further on in other script text, which must not be
  // replaced.
  if (old.empty() || old.size() > kMaxValuesLength) return std::string(text);
  return lang::ReplaceAll(
      text, start + " " + old + std::string(end_marker),
      start + " " + std::string(level) + "% " + std::string(time) + std::string(end_marker));
}

void UpdateMapperTalkover() {
  if (state().VDJDocsPath.empty()) return;
  const std::string level = core::G().TalkoverLevel.Get();
  const std::string time = core::G().TalkoverTime.Get();
  // The picker stores digits only; anything else came from an edited preferences file and has no
  // place in a script.
  if (!AllDigits(level) || !AllDigits(time)) return;
  const std::string folder = fs::Join(state().VDJDocsPath, "Mappers");
  auto entries = fs::ListFolder(folder);
  if (!entries) return;
  for (const fs::Entry& entry : *entries) {
    if (entry.is_folder || !entry.name.ends_with(".xml")) continue;
    std::string path = fs::Join(folder, entry.name);
    // A linked map stays a link: its target is what gets rewritten.
    if (fs::IsSymlink(path)) path = fs::CanonicalPath(path);
    if (path.empty() || !fs::IsFile(path)) continue;
    auto data = fs::ReadFile(path);
    if (!data) continue;
    std::string renewed = RenewTalkoverAction(*data, "&", "ms", level, time);
    // This pass works on the result of the first. The two cannot match the same action, because
    // the joiner must be followed directly by a blank.
    renewed = RenewTalkoverAction(renewed, "&amp;", "ms", level, time);
    if (renewed != *data) fs::WriteFileIfChanged(path, renewed);
  }
}

}  // namespace vc::vdj
