// Controller mappers from users: arbitrary text read by the controller mapping editor, every
// control put into the help mode and saved, then the help mode taken off again and saved.
//
// Beyond never failing: the lines read give the file back byte for byte; a save changes only the
// lines of the controls it edits, keeps every line end, and keeps a well-formed file well-formed;
// taking the help mode off gives the file back.
#include <libxml/parser.h>

#include <cstdint>
#include <string>

#include "base/hooks.h"
#include "fuzz_support.h"
#include "platform/fs.h"
#include "vdj/install.h"
#include "vdjfiles/internal.h"
#include "vdjfiles/vdjfiles.h"

using namespace vc;
namespace fs = platform::fs;
namespace detail = vdjfiles::detail;

namespace {

bool WellFormed(const std::string& text) {
  xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "m.xml", "UTF-8",
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  xmlFreeDoc(doc);
  return doc != nullptr;
}

std::string Joined(const std::vector<detail::Line>& lines) {
  std::string out;
  for (const auto& l : lines) out += l.text + l.end;
  return out;
}

std::vector<vdjfiles::ControllerMapEntry> Read(const std::string& text) {
  std::vector<vdjfiles::ControllerMapEntry> entries;
  const auto lines = detail::SplitKeepingEnds(text);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (auto e = detail::ReadControllerMapLine(lines[i].text)) {
      e->line = i;
      entries.push_back(std::move(*e));
    }
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  xmlInitParser();
  const std::string vdj = fuzz::ScratchFolder() + "/VirtualDJ";
  if (!fs::CreateFolders(vdj + "/Mappers")) fuzz::Fail("no Mappers folder");
  vdj::ResetState();
  vdj::state().VDJDocsPath = vdj;
  core::SetDebugLogHandler([](std::string_view, std::string_view) {});
  core::SetFatalExitHandler([](int) { fuzz::Fail("the common exit was taken"); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::AsText(data, size));
  const auto lines = detail::SplitKeepingEnds(text);
  fuzz::Check(Joined(lines) == text, "the lines do not give the file back");
  detail::ControllerMapDeviceName(text);
  detail::InsertControllerEntry(text, "<controller name=\"X\" mapper=\"Y\" />");

  const std::string path = vdj::state().VDJDocsPath + "/Mappers/Fuzz.xml";
  fuzz::WritePlain(path, text);
  auto entries = Read(text);
  std::vector<bool> edited(lines.size(), false);
  for (auto& e : entries) {
    if (!e.editable || detail::HasHelpModePrefix(e.action)) continue;
    e.action = detail::HelpModePrefix(e.value) + e.action;
    edited[e.line] = true;
  }
  if (detail::SaveControllerMapperEdits("Fuzz.xml", entries) != detail::SaveResult::Saved)
    fuzz::Fail("a save over the file as read did not save");
  const std::string saved = fs::ReadFile(path).value_or("");
  const auto after = detail::SplitKeepingEnds(saved);
  fuzz::Check(after.size() == lines.size(), "a save changed the number of lines", saved);
  for (std::size_t i = 0; i < lines.size() && i < after.size(); ++i) {
    fuzz::Check(after[i].end == lines[i].end, "a save changed a line end", saved);
    if (!edited[i])
      fuzz::Check(after[i].text == lines[i].text, "a save changed a line it did not edit", saved);
  }
  if (fuzz::Judged(text) && WellFormed(text))
    fuzz::Check(WellFormed(saved), "a save broke a well-formed file", saved);

  // The help mode off again: each action that had none is back as it was read, where its texts
  // hold only what XML can carry.
  const auto original = Read(text);
  auto again = Read(saved);
  fuzz::Check(again.size() == original.size(), "the controls changed in number", saved);
  for (auto& e : again)
    if (e.editable) e.action = detail::WithoutHelpMode(e.value, e.action);
  detail::SaveControllerMapperEdits("Fuzz.xml", again);
  const auto restored = Read(fs::ReadFile(path).value_or(""));
  auto plain = [](const std::string& t) {
    if (!fuzz::IsValidUtf8(t)) return false;
    for (unsigned char c : t)
      if (c < 0x20 && c != '\t') return false;
    return t.find("\xEF\xBF\xBE") == std::string::npos && t.find("\xEF\xBF\xBF") == std::string::npos;
  };
  for (std::size_t i = 0; i < original.size() && i < restored.size(); ++i) {
    const auto& o = original[i];
    if (!o.editable || detail::HasHelpModePrefix(o.action) || !plain(o.action) || !plain(o.value)) continue;
    fuzz::Check(restored[i].action == o.action, "the help mode did not come off again", restored[i].action);
  }
  return 0;
}
