/*
 * Turns the settings text and the edited lists into the rows of the settings list.
 * BroadcastSettingsRows picks a builder by mode; ListBroadcastSettings also adds the rows to the
 * gadget and returns them, so that the caller can map a gadget row back to its setting. The table
 * and video builders only read, but ServerRows may lower a bitrate in the lists, so the caller has
 * to bring its text up to date afterwards.
 */
#include "broadcast/list.h"

#include "broadcast/storage.h"
#include "broadcast/tables.h"
#include "core/helpers.h"
#include "language/language.h"
#include "ui/window.h"
#include "vdj/settings.h"

namespace vc::broadcast {

namespace {
void TableRows(const core::RecordTable& table, std::string_view text, std::vector<SettingRow>& rows) {
  core::RecordTable::Cursor cursor(table);
  std::vector<std::string> names;
  while (const core::Record* r = cursor.Next()) names.push_back(r->name);
  // Names and values are paired by index below, so there must be one value for each name, in the
  // same order.
  std::vector<std::string> values = vdj::GetValuesFromTags(text, names);
  for (std::size_t i = 0; i < names.size(); ++i) rows.push_back({names[i], std::move(values[i])});
}

void ServerRows(std::string_view text, BroadcastState& st, std::vector<SettingRow>& rows) {
  const int shown = FindShownServer(vdj::GetValueFromTags(text, "broadcastServer"), st);
  if (shown < 0) {
    // No configuration: the first row still lets the user create one.
    rows.push_back({lang::Text("LangBroadcastRadioServerConfigNema"), ""});
    return;
  }
  BroadcastServer& s = st.BroadcastServerList[static_cast<std::size_t>(shown)];
  auto row = [&](std::string_view key, std::string value, bool secret = false) {
    rows.push_back({lang::Text(key), std::move(value), secret});
  };
  // Any protocol other than "1" is treated as icecast.
  const bool shoutcast = s.protocol == "1";
  // VirtualDJ streams ogg to an icecast server at 192 kbit/s at most.
  if (!shoutcast && s.format != "1" && core::ParseNumber(s.bitrate) > 192) {
    // For example, an icecast configuration at 320 whose format goes from mp3 to ogg drops to 192,
    // while one at 128 is left alone. The flag makes the new value part of the pending edits.
    s.Set(kBitrate, "192");
    st.servers_changed = true;
  }
  row("LangBroadcastRadioServerConfigNema", s.name);
  row("LangBroadcastRadioServerProtocol", shoutcast ? "shoutcast" : "icecast");
  row("LangBroadcastRadioServerURL", s.url);
  row("LangBroadcastRadioServerPort", s.port);
  // Login, format and mount are listed for icecast only, which gives 12 rows against 9 for
  // shoutcast.
  if (!shoutcast) row("LangBroadcastRadioServerLogin", s.login);
  row("LangBroadcastRadioServerPassword", s.password, true);
  if (!shoutcast) row("LangBroadcastRadioServerFormat", s.format == "1" ? "mp3" : "ogg");
  row("LangBroadcastRadioServerBitrate", s.bitrate);
  if (!shoutcast) row("LangBroadcastRadioServerMount", s.mount);
  row("LangBroadcastRadioServerSession", s.session);
  row("LangBroadcastRadioServerGenre", s.genre);
  row("LangBroadcastRadioServerExtra", s.extra);
}

void VideoRows(std::string_view text, const BroadcastState& lists, std::vector<SettingRow>& rows) {
  const int shown = ShownVideoProvider(text, lists);
  if (shown < 0) return;
  const VideoProvider& p = lists.VideoProviderList[static_cast<std::size_t>(shown)];
  rows.push_back({lang::Text("LangVideoProvider"), p.id});
  // The default address is only displayed; p.url itself stays empty.
  rows.push_back({lang::Text("LangVideoURL"), p.url.empty() ? p.defaultUrl : p.url});
  rows.push_back({lang::Text("LangVideoAPI"), p.key, true});
  rows.push_back({lang::Text("LangVideoQuality"), vdj::GetValueFromTags(text, "broadcastVideoQuality")});
}
}  // namespace

// An empty secret is shown as empty, so the user can see that it is not set.
std::string SettingRow::Shown() const {
  if (secret && !value.empty()) return lang::Text("LangBroadcastHiddenValue");
  return value;
}

int ShownVideoProvider(std::string_view settings_text, const BroadcastState& lists) {
  // The setting is turned into a provider name, which is then matched against the ids. An empty
  // name must match no entry, so it ends in -1.
  const std::string id =
      VideoProviderCode("name", vdj::GetValueFromTags(settings_text, "broadcastVideoProvider"));
  const auto& list = lists.VideoProviderList;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (!id.empty() && list[i].id == id) return static_cast<int>(i);
  return -1;
}

std::vector<SettingRow> BroadcastSettingsRows(std::string_view settings_text, std::string_view mode,
                                              BroadcastState& lists) {
  std::vector<SettingRow> rows;
  // An empty text would make GetValueFromTags read settings.xml behind the window's back.
  if (settings_text.empty()) return rows;
  if (mode == "direct")
    TableRows(BroadcastDirectSettingsTable(), settings_text, rows);
  else if (mode == "podcast")
    TableRows(PodcastSettingsTable(), settings_text, rows);
  else if (mode == "video")
    VideoRows(settings_text, lists, rows);
  else if (mode == "server")
    ServerRows(settings_text, lists, rows);
  // An unknown mode gives no rows.
  return rows;
}

std::vector<SettingRow> ListBroadcastSettings(std::string_view settings_text, std::string_view mode,
                                              BroadcastState& lists) {
  std::vector<SettingRow> rows = BroadcastSettingsRows(settings_text, mode, lists);
  // The newline separates the texts of the two columns. The gadget gets the masked text, while the
  // returned rows keep the real value for editing and speaking.
  for (const SettingRow& r : rows) ui::AddGadgetItem(kSettingsList, -1, r.label + "\n" + r.Shown());
  return rows;
}

}  // namespace vc::broadcast
