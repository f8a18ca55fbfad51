// Pad pages from users' Pads folders: arbitrary text read as the custom pad page, then written
// back unchanged, with every listed pad changed, and with every listed pad removed.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "pads/custom_page.h"

using namespace vc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  auto page = pads::ParsePadPage(text);
  if (!page) return 0;
  const std::size_t n = page->pads.size();
  for (const pads::ListedPad& p : page->pads) {
    fuzz::Check(p.line_begin <= p.element_begin && p.element_begin < p.start_end &&
                    p.start_end <= p.content_end && p.content_end <= p.element_end &&
                    p.element_end <= p.line_end && p.line_end <= text.size(),
                "pad outside its line", p.line);
    fuzz::Check(pads::IsPadSlot(p.slot), "listed a non-pad element", p.slot);
  }
  fuzz::Check(pads::RenderPadPage(*page, std::vector<pads::PadEdit>(n), {}) == text,
              "unchanged page rewritten");

  const std::string name = "n \"q\" & <'x'>\t", action = "a & b < c > d \"e\"";
  std::vector<pads::PadEdit> change(n, pads::PadEdit{pads::PadEdit::Change, name, action});
  const std::string changed = pads::RenderPadPage(*page, change, {{"pad16", name, action}});
  // An added pad puts "</page>" on a line of its own, which may leave a pad before it alone on its
  // line and listed from then on: at least the listed pads and the added one read back.
  auto again = pads::ParsePadPage(changed);
  fuzz::Check(again && again->pads.size() >= n + 1, "changed page not read back whole", changed);
  std::size_t as_written = 0;
  for (const pads::ListedPad& p : again->pads) as_written += p.name == name && p.action == action;
  fuzz::Check(as_written >= n + 1 && again->pads.back().slot == "pad16", "a changed pad reads back otherwise",
              changed);

  std::vector<pads::PadEdit> remove(n, pads::PadEdit{pads::PadEdit::Remove, "", ""});
  auto emptied = pads::ParsePadPage(pads::RenderPadPage(*page, remove, {}));
  fuzz::Check(emptied && emptied->pads.empty() && emptied->unlisted_slots == page->unlisted_slots,
              "removing the listed pads touched others");
  return 0;
}
