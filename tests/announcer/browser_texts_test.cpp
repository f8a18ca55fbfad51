// Browser texts composed the way VirtualDJ composes them from our mapper's browser display: the
// display's get_text texts, with the default browsed-track items put in place of the placeholder,
// and every backquoted query filled in from a browser state.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "announcer/announcer.h"
#include "base/embedded.h"

namespace vc::announcer {
namespace {

// The get_text texts of the browser display's action in the shipped mapper, by browser view in
// the order the action asks for them.
std::map<std::string, std::string> BrowserTexts() {
  std::map<std::string, std::string> texts;
  const auto mapper = core::EmbeddedFile("vdjfiles/mapper.xml");
  // An empty map is returned when the mapper or the action is not found; the session test stops at
  // its check for six texts then.
  if (!mapper) return texts;
  const std::string_view start = "value=\"SPEECHBROWSER\" action=\"";
  const size_t at = mapper->find(start);
  if (at == std::string_view::npos) return texts;
  std::string_view action = mapper->substr(at + start.size());
  // Quotes inside the action are written as &quot; so the first plain quote is the one that ends
  // the attribute.
  action = action.substr(0, action.find('"'));
  const std::string_view open = "get_text &quot;", close = "&quot;";
  size_t pos = 0;
  // The n-th get_text of the action gets the n-th name here, so this list has to follow the
  // action's own order. If the action has fewer texts, the loop stops and the later views are
  // absent from the map.
  for (const char* view : {"songs", "folders", "karaoke", "automix", "sidelist", "remixes"}) {
    const size_t begin = action.find(open, pos);
    if (begin == std::string_view::npos) break;
    const size_t end = action.find(close, begin + open.size());
    std::string text(action.substr(begin + open.size(), end - begin - open.size()));
    // Only &lt; is decoded, 4 being its length. The text put in its place holds no &lt; itself, so
    // the search runs out and the loop ends.
    for (size_t lt; (lt = text.find("&lt;")) != std::string::npos;) text.replace(lt, 4, "<");
    texts[view] = text;
    // The next search starts behind the closing &quot; so the same text is not found twice.
    pos = end + close.size();
  }
  return texts;
}

// A function despite its name: the mapper is parsed at the first call and the map is kept for the
// later ones.
const std::map<std::string, std::string>& kBrowserTexts() {
  static const std::map<std::string, std::string> texts = BrowserTexts();
  return texts;
}

// The default browsed-track items, "<TY><TI><AR><BP><LE><YR>", turned into their queries.
std::string DefaultItemQueries() {
  const std::pair<const char*, const char*> rows[] = {
      {"<TY>", "<TY:`get_browsed_song 'type'`:>"},   {"<TI>", "<TI:`get_browsed_song 'title'`:>"},
      {"<AR>", "<AR:`get_browsed_song 'artist'`:>"}, {"<BP>", "<BP:`get_browsed_song 'bpm'`:>"},
      {"<LE>", "<LE:`get_browsed_song 'length'`:>"}, {"<YR>", "<YR:`get_browsed_song 'year'`:>"},
  };
  std::string order = "<TY><TI><AR><BP><LE><YR>";
  // An inserted query starts with "<TI:" and not "<TI>", so the search for a later tag can't hit
  // text that an earlier round put in.
  for (const auto& [tag, query] : rows) order.replace(order.find(tag), std::string(tag).size(), query);
  return order;
}

using Browser = std::map<std::string, std::string>;  // query -> what VirtualDJ answers

// What VirtualDJ sends: the view's text with its placeholder and every query filled in.
std::string Compose(const std::string& view, const Browser& browser) {
  // at() throws for a view that BrowserTexts did not find.
  std::string text = kBrowserTexts().at(view);
  const std::string placeholder = "<%%SONGBROWSERTAGS%%>";
  // A text without the placeholder, such as that of "folders", goes on unchanged. The replacement
  // comes before the loop below because the inserted items hold backquoted queries of their own.
  if (size_t at = text.find(placeholder); at != std::string::npos) {
    text.replace(at, placeholder.size(), DefaultItemQueries());
  }
  std::string sent;
  // Each round copies the text up to a backquote, then the answer to the query between it and the
  // next one. With tab "1" and folder "Music" the folders text becomes "<PA:Folder List:><TB:1:>
  // <BF:Music:>".
  for (size_t pos = 0;;) {
    const size_t open = text.find('`', pos);
    if (open == std::string::npos) {
      sent += text.substr(pos);
      break;
    }
    const size_t close = text.find('`', open + 1);
    sent += text.substr(pos, open - pos);
    const std::string query = text.substr(open + 1, close - open - 1);
    // A query the state lacks fails the test but does not stop the composing; nothing is put in
    // its place.
    EXPECT_TRUE(browser.count(query)) << "browser state lacks " << query;
    if (browser.count(query)) sent += browser.at(query);
    pos = close + 1;
  }
  return sent;
}

// The defaults are an audio track without a singer and with the three "added" variables off; the
// test overwrites single queries by key where a step needs another answer.
Browser Song(const std::string& folder, const std::string& file, const std::string& title,
             const std::string& artist, const std::string& bpm, const std::string& length,
             const std::string& year, const std::string& count) {
  return {
      {"get_browsed_song 'filepath'", folder},
      {"get_browsed_song 'filename'", file},
      {"get_browsed_song 'type'", "audio"},
      {"get_browsed_song 'title'", title},
      {"get_browsed_song 'artist'", artist},
      {"get_browsed_song 'bpm'", bpm},
      {"get_browsed_song 'length'", length},
      {"get_browsed_song 'year'", year},
      {"get_browsed_song 'singer'", ""},
      {"file_count", count},
      {"var $karaokeadded", "off"},
      {"var $automixadded", "off"},
      {"var $sidelistadded", "off"},
  };
}

// These two queries are enough, since the folders text asks for nothing else, as the test checks
// first.
Browser Folder(const std::string& tab, const std::string& name) {
  return {{"get_browsed_folder_tab", tab}, {"get_browsed_folder", name}};
}

TEST(BrowserTexts, ABrowsingSessionIsSpokenInOrder) {
  ASSERT_EQ(kBrowserTexts().size(), 6u) << "the browser display of the shipped mapper";
  EXPECT_EQ(kBrowserTexts().at("folders"),
            "<PA:Folder List:><TB:`get_browsed_folder_tab`:> <BF:`get_browsed_folder`:>");
  ASSERT_TRUE(InitTagPattern());
  // The announcer remembers what it spoke before, so the session has to start from a known state.
  ResetState();
  const Browser one = Song("/Music/House/", "One.mp3", "One", "Artist A", "128", "3:45", "2001", "12");
  const Browser two = Song("/Music/House/", "Two.mp3", "Two", "Artist B", "126", "4:05", "1999", "12");
  Browser three = Song("/Music/Deep/", "Three.mp3", "Three", "Artist C", "122", "6:00", "2010", "12");
  three["var $automixadded"] = "on";
  Browser four = Song("/Music/Deep/", "Four.mp3", "Four", "", "120", "5:30", "2012", "12");
  // The view with no tracks: every text is empty and the count is "0".
  const Browser empty = Song("", "", "", "", "", "", "", "0");
  Browser karaoke = Song("/Karaoke/", "Song.mp4", "Song", "Band", "0", "3:00", "", "12");
  karaoke["get_browsed_song 'singer'"] = "Ann";
  karaoke["var $karaokeadded"] = "on";

  struct Step {
    std::string view;
    Browser browser;
    std::string sentence;
  };
  // The steps can't be reordered or run alone, because a sentence leaves out what the step before
  // has already told. "Deep" is spoken without "folder level 2" as "House" had the same level, and
  // the panel's name returns only when the view changes.
  const std::vector<Step> steps = {
      {"folders", Folder("1", "Music"), "folder list, folder level 1,  Music,"},
      {"folders", Folder("2", "House"), "folder level 2,  House,"},
      {"folders", Folder("2", "Deep"), "Deep,"},
      {"songs", one,
       "songs list, contains 12 tracks, audio, One, Artist A, tempo 128, length 3 minutes 45 seconds, year "
       "2001,"},
      {"songs", two, "audio, Two, Artist B, tempo 126, length 4 minutes 5 seconds, year 1999,"},
      // VirtualDJ sends the same text again: nothing is repeated.
      {"songs", two, ""},
      // The sidelist shows the song of the songs list and nothing was added: it is empty.
      {"sidelist", two, "sidelist panel, empty."},
      {"automix", three, "automix panel, audio, Three, Artist C, tempo 122, length 6 minutes , year 2010,"},
      {"automix", four, "audio, Four, , tempo 120, length 5 minutes 30 seconds, year 2012,"},
      {"karaoke", karaoke, "karaoke panel, Song, Band, singer Ann,"},
      {"remixes", four,
       "ALTERNATIVE REMIXES, audio, Four, , tempo 120, length 5 minutes 30 seconds, year 2012,"},
      {"folders", Folder("2", "Empty"), "folder list, folder level 2,  Empty,"},
      {"songs", empty, "songs list, empty."},
      {"sidelist", empty, "sidelist panel, empty."},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::string sent = Compose(steps[i].view, steps[i].browser);
    EXPECT_EQ(CleanStringsWithTags(sent, 0), steps[i].sentence) << "step " << i << ": " << sent;
  }
  // These read the state that the last step leaves behind: the sidelist, with an empty file path.
  EXPECT_EQ(CurPanelTag(), "PA:Sidelist Panel");
  EXPECT_EQ(OnlineOrPath(), "ONLINE");
}

}  // namespace
}  // namespace vc::announcer
