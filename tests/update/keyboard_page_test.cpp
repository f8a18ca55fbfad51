// The keyboard commands page of the Help menu against the accessible keyboard map it describes.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/embedded.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::update {
namespace {

// A missing page gives "", which the first test turns into a failure before it looks at anything
// else.
std::string Page() { return std::string(core::EmbeddedFile("update/keyboard_commands.html").value_or("")); }

TEST(KeyboardPage, SectionsHeadingsAndCounts) {
  const std::string page = Page();
  ASSERT_FALSE(page.empty());
  // Searching backwards from position 0 can match only at the very start, so this checks how the
  // page begins.
  EXPECT_EQ(
      page.rfind(
          "<html>\r\n<h1>Virtual DJ AccessKeys Keyboard Shortcuts for MacOS.\r\nVersion 211112</h1></br>", 0),
      0u);
  for (size_t i = 0; i < page.size(); ++i) {
    // The cast gives a byte value from 0 to 255 whether or not char is signed on the platform.
    ASSERT_LT(static_cast<unsigned char>(page[i]), 0x80u) << "not ASCII at " << i;
    if (page[i] == '\n') {
      ASSERT_TRUE(i > 0 && page[i - 1] == '\r') << "a line without CR at " << i;
    }
  }
  // The size check keeps the subtraction from wrapping below zero on a page shorter than two
  // bytes.
  EXPECT_EQ(page.size() >= 2 ? page.substr(page.size() - 2) : "", "\r\n");
  for (const char* absent : {"http", "www.", "@", "<head", "<title", "<body", "charset", "<a "})
    EXPECT_EQ(page.find(absent), std::string::npos) << absent;

  // Headings are compared letter for letter, odd double spaces included, and in page order. Adding
  // or removing a command on the page means changing the count of its section here.
  const std::vector<std::pair<std::string, int>> want = {
      {"-- Help and keymap Commands --", 3},
      {"-- Speech Settings Commands --", 4},
      {"-- File Browser Keyboard Commands  --", 23},
      {"-- Deck Keyboard Commands --", 21},
      {"-- Deck Information Announcement Commands (Remaining time, BPM. etc) --", 13},
      {"-- Seek Mode and Track Position Keyboard Commands --", 8},
      {"-- Volume and Crossfade Slider Keyboard Commands --", 26},  // with SHIFT+T, the tempo page keys
      {"-- Volume and Crossfade Level Announcement Commands --", 8},
      {"-- Pad Page Commands --", 55},
      {"-- Effects Commands --", 30},
      {"-- Sampler Commands --", 51},
      {"-- Loop  Commands --", 58},
      {"-- Stems  Commands (Note. stems Commands are only available on VDJ 2021 Onwards.)--", 30},
      {"-- Hot Cue Commands --", 21},
      {"-- Switches and settings --", 16},
      {"-- Popup Menu Options --", 6},
      {"-- Beat Grid, Tempo and Metronome  Commands --", 19},
      {"-- Headphone and Microphone Commands  --", 18},
      {"--  Key and Pitch Commands --", 15},
      {"-- Recording and Broadcasting Commands --", 4},
      {"-- Karaoke Commands --", 1},
  };
  std::vector<std::pair<std::string, int>> seen;
  // An entry is one whole line: a bold key part, a colon with two spaces on either side, then a
  // description without any further markup.
  const std::regex entry(R"(^<b>[^<]+</b>  :  [^<]+</br>$)");
  size_t start = 0;
  while (start < page.size()) {
    size_t end = page.find("\r\n", start);
    // A last line without CR LF runs to the end of the page; start then passes the size and the
    // loop ends.
    if (end == std::string::npos) end = page.size();
    const std::string line = page.substr(start, end - start);
    start = end + 2;
    if (line.rfind("<h3>", 0) == 0) {
      ASSERT_EQ(line.substr(line.size() - 10), "</h3></br>") << line;
      // 14 is the 4 characters of "<h3>" plus the 10 of "</h3></br>". A 36-character line thus
      // leaves the 22 of "-- Karaoke Commands --".
      seen.emplace_back(line.substr(4, line.size() - 14), 0);
    } else if (line.rfind("<b>", 0) == 0) {
      // An entry before the first heading belongs to no section, and back() on an empty vector
      // would be undefined.
      ASSERT_FALSE(seen.empty()) << line;
      EXPECT_TRUE(std::regex_match(line, entry)) << line;
      ++seen.back().second;
    }
  }
  EXPECT_EQ(seen, want);
}

// "CMD + SHIFT + CTRL + F1 or ..." as the map's keys ("CMD+SHIFT+CTRL+F1").
std::vector<std::set<std::string>> PageKeys() {
  const std::string page = Page();
  // One element for each key combination on the page, holding every spelling the map might use for
  // it.
  std::vector<std::set<std::string>> out;
  const std::regex bold("<b>([^<]+)</b>");
  // The iterator refers to the page and the pattern without copying them, so both are named locals
  // that outlive the loop.
  for (auto it = std::sregex_iterator(page.begin(), page.end(), bold); it != std::sregex_iterator(); ++it) {
    const std::string combos = (*it)[1];
    size_t pos = 0;
    for (;;) {
      const size_t or_at = combos.find(" or ", pos);
      std::string combo = combos.substr(pos, or_at == std::string::npos ? std::string::npos : or_at - pos);
      // Names the page writes for the map's keys; COMMA and PERIOD are also the keypad-less VKEY forms.
      std::set<std::string> forms{""};
      size_t p = 0;
      for (;;) {
        const size_t plus = combo.find(" + ", p);
        const std::string part = combo.substr(p, plus == std::string::npos ? std::string::npos : plus - p);
        // Turns one part of a combination into the map's spelling. "NUMPAD " is 7 characters, so
        // "NUMPAD 5" becomes "NUM5"; a part without a rule stays as it is.
        std::vector<std::string> names;
        if (part == "PLUS")
          names = {"="};
        else if (part == "MINUS")
          names = {"-"};
        else if (part == "COMMA")
          names = {",", "VKEY_43"};
        else if (part == "PERIOD")
          names = {".", "VKEY_47"};
        else if (part == "PAGE UP")
          names = {"PAGE.UP"};
        else if (part == "PAGE DOWN")
          names = {"PAGE.DOWN"};
        else if (part.rfind("NUMPAD ", 0) == 0)
          names = {"NUM" + part.substr(7)};
        else
          names = {part};
        // Joins every spelling so far with every name of this part. "CTRL + COMMA" goes from {""}
        // to {"CTRL"} and then to {"CTRL+,", "CTRL+VKEY_43"}.
        std::set<std::string> next;
        for (const auto& f : forms)
          for (const auto& n : names) next.insert(f.empty() ? n : f + "+" + n);
        forms = next;
        if (plus == std::string::npos) break;
        p = plus + 3;
      }
      // The macOS map writes the forward delete with Shift as its key code.
      if (combo == "SHIFT + DELETE") forms = {"SHIFT+VKEY_10"};
      out.push_back(forms);
      if (or_at == std::string::npos) break;
      // Steps over the 4 characters of " or " to the next alternative in the same bold text.
      pos = or_at + 4;
    }
  }
  return out;
}

// Checks both directions: each combination on the page must exist in the map, and each map key,
// bar the exceptions below, must be on the page.
TEST(KeyboardPage, NamesTheKeysOfTheInstalledMap) {
  // The page is held against the map after its conversion for the Mac, not against the embedded
  // file as it stands.
  const std::string map = vdjfiles::ConvertKeyMapForMac(
      std::string(core::EmbeddedFile("vdjfiles/keymaps/AccessKeys.xml").value_or("")));
  std::set<std::string> map_keys;
  const std::regex value("<map value=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(map.begin(), map.end(), value); it != std::sregex_iterator(); ++it)
    map_keys.insert((*it)[1]);
  // Without this floor, a missing map or a pattern that matches nothing would leave the second
  // loop with nothing to check.
  ASSERT_GT(map_keys.size(), 200u);

  std::set<std::string> on_page;
  for (const auto& forms : PageKeys()) {
    bool found = false;
    for (const auto& f : forms) {
      // The search goes on after a hit, so that one page entry covers both spellings when the map
      // has both.
      if (map_keys.count(f)) {
        found = true;
        on_page.insert(f);
      }
    }
    // The set is never empty, since every part yields at least one name, so reading its first
    // element is valid.
    EXPECT_TRUE(found) << "the page names a key the map does not have: " << *forms.begin();
  }
  for (const auto& k : map_keys) {
    // ONINIT is no key; the number pad keys follow the number pad mode and are not listed one by one.
    if (k == "ONINIT" || k.find("NUM") != std::string::npos) continue;
    EXPECT_TRUE(on_page.count(k)) << "the map's key " << k << " is not on the page";
  }
}

}  // namespace
}  // namespace vc::update
