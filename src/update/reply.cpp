/*
 * Turns the update service's reply into facts for the caller to act on, and changes nothing
 * itself. ReadReply first settles whether a test build is offered, then reads the long form's tags
 * or takes the whole reply as the version. The test build's values replace the ordinary ones
 * before the final comparison.
 */
#include "update/reply.h"

#include <algorithm>
#include <limits>

#include "core/helpers.h"

namespace vc::update {
namespace {

constexpr int64_t kMinUpdaterTestSize = 1000;  // TFS must read above this

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

std::string Opening(std::string_view name) { return "<" + std::string(name) + ":"; }

}  // namespace

std::string TagValue(std::string_view reply, std::string_view name) {
  std::string opening = Opening(name);
  size_t start = reply.find(opening);
  if (start == std::string_view::npos) return "";
  start += opening.size();
  // Only ":>" ends a value, so a colon inside an address is kept.
  size_t end = reply.find(":>", start);
  if (end == std::string_view::npos) return "";
  return std::string(reply.substr(start, end - start));
}

ReplyFacts ReadReply(std::string_view reply, int32_t version_number, bool test_mode_active) {
  ReplyFacts f;
  std::string tv, tfs;
  bool test_on_offer = false;
  // May run twice, for test mode and for PRD; the flag is only ever set, so the second run cannot
  // withdraw the offer.
  auto read_test_build = [&] {
    tv = TagValue(reply, "TV");
    if (!tv.empty()) tfs = TagValue(reply, "TFS");
    if (core::ParseNumber(tfs) > kMinUpdaterTestSize) test_on_offer = true;
  };
  if (test_mode_active) read_test_build();
  bool prd = TagValue(reply, "PRD") == "ON";
  if (prd) read_test_build();
  // The test build's size and name apply only when it is what is offered, not merely on offer.
  f.test_build_offered = test_on_offer && core::ParseNumber(tv) > version_number;

  std::string dl;
  f.long_form = Contains(reply, "<CV:");
  if (f.long_form) {
    f.cv = TagValue(reply, "CV");
    if (Contains(reply, "<FS:")) f.fs = f.test_build_offered ? tfs : TagValue(reply, "FS");
    if (Contains(reply, "<DL:")) dl = TagValue(reply, "DL");
    // An empty CV counts as the running version, hence as nothing newer.
    if (f.cv.empty()) f.cv = std::to_string(version_number);
    std::string tm = TagValue(reply, "TM");
    if (!tm.empty()) {
      f.has_test_mode_until = true;
      // A TM read as 5000000000 is stored as 2147483647 instead of wrapping.
      int64_t v = core::ParseNumber(tm);
      f.test_mode_until = static_cast<int32_t>(
          std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    }
    std::string db = TagValue(reply, "DB");
    if (db == "on") f.debug = DebugSwitch::On;
    if (db == "off") f.debug = DebugSwitch::Off;
    f.show_web_message_again = TagValue(reply, "MS") == "ON";
    f.web_message = TagValue(reply, "WM");
  } else {
    f.cv = std::string(reply);
  }
  // Also covers a reply without an FS tag, where fs is still empty.
  if (prd && f.test_build_offered) f.fs = tfs;
  if (f.test_build_offered) f.cv = tv;
  // Must follow the replacement above: running 120 with CV 120 and an offered TV of 125 is newer.
  f.newer = core::ParseNumber(f.cv) > version_number;
  // Only a secure address may reach the updater.
  if (dl.starts_with("https://")) f.dl = dl;
  return f;
}

}  // namespace vc::update
