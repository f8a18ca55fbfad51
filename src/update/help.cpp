/*
 * Shows help to the user: pages embedded in the program are written to a private temporary folder
 * and opened from there, configured addresses go straight to the desktop, and contact details fill
 * a window of their own. Pages and addresses both end in OpenPage, which reports a failure in
 * speech and on screen. The folder's path is shared state: the first inside page creates the
 * folder, later pages reuse it, and RemoveHelpFolder deletes it and forgets the path. The contact
 * window pairs kAboutRows (labels and gadget numbers) with Contacts (values) by index.
 */
#include "update/help.h"

#include <string_view>
#include <vector>

#include "base/build_settings.h"
#include "base/embedded.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "language/language.h"
#include "language/text.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "speech/speech.h"
#include "ui/dialog.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace vc::update {
namespace fs = platform::fs;

namespace {

// Handed out by reference, so creating and clearing the folder change the one path that HelpFolder
// reports. Empty means there is no folder.
std::string& Folder() {
  static std::string folder;
  return folder;
}

std::string Setting(const char* name) { return core::BuildSetting(name); }

// The inside pages go into a folder of this run's own (mode 0700): a fixed shared path would let
// another user plant a file or a link there for us to open.
void OpenInsidePage(std::string_view data_path) {
  auto page = core::EmbeddedFile(data_path);
  // Checked before the folder is touched, so a page that is not embedded leaves nothing on disk.
  if (!page) return;
  std::string& folder = Folder();
  // The folder may have been deleted from outside since the last page, so it is checked on each
  // call and replaced when gone. A failed creation leaves the path empty, and the next call tries
  // again.
  if (folder.empty() || !fs::IsFolder(folder)) folder = fs::CreatePrivateTempFolder("vocentra-help-");
  if (folder.empty()) return;
  // Both inside pages use this one name, so the folder holds at most one page and opening the
  // second replaces the first.
  const std::string file = fs::Join(folder, "KestroVanHelpFile.html");
  if (!fs::WriteFileAtomic(file, *page)) return;
  OpenPage(file);
}

// What Open hands the system and Copy puts on the clipboard, row by row.
struct Contact {
  std::string shown, open, copy;
};
// The order must match kAboutRows, because OpenAboutWindow reads both lists with the same index:
// entry 1 is the email in each. Adding or moving a row means changing both.
std::vector<Contact> Contacts() {
  const std::string email = Setting("VOCENTRA_ABOUT_EMAIL");
  // An address configured with capitals is shown with them, but opened and copied in lower case.
  const std::string bare = core::ToLowerAscii(email);
  const std::string site = Setting("VOCENTRA_ABOUT_WEBSITE"), facebook = Setting("VOCENTRA_ABOUT_FACEBOOK"),
                    twitter = Setting("VOCENTRA_ABOUT_TWITTER_URL"),
                    whatsapp = Setting("VOCENTRA_ABOUT_WHATSAPP"),
                    clubhouse = Setting("VOCENTRA_ABOUT_CLUBHOUSE"),
                    invite = Setting("VOCENTRA_ABOUT_TELEGRAM_INVITE");
  return {
      {site, site, site},
      {email, "mailto:" + bare, bare},
      {facebook, facebook, facebook},
      {Setting("VOCENTRA_ABOUT_TWITTER_HANDLE"), twitter, twitter},
      {whatsapp, whatsapp, whatsapp},
      {clubhouse, clubhouse, clubhouse},
      {Setting("VOCENTRA_ABOUT_TELEGRAM_PUBLIC"), invite, invite},
  };
}

ui::GadgetSpec Gadget(int id, ui::GadgetKind kind, int x, int y, int w, int h, const std::string& text,
                      unsigned flags = 0, const std::string& name = "") {
  return {.id = id,
          .kind = kind,
          .x = x,
          .y = y,
          .width = w,
          .height = h,
          .text = text,
          .flags = flags,
          .name = name};
}

}  // namespace

bool OpenPage(const std::string& file_or_address) {
  if (platform::process::OpenWithDesktop(file_or_address)) return true;
  // The translated text marks the place of the address with "@@", so the user still learns what to
  // open by hand.
  const std::string shown = lang::ReplaceAll(lang::Text("LangNoDesktopOpener"), "@@", file_or_address);
  // Spoken before the box, which holds up this function until it is answered.
  speech::Speak(shown);
  ui::MessageBox(lang::Text("LangError"), shown);
  return false;
}

void VDJKeyboardHelpHTML(const std::string& page) {
  if (page == "KeyboardCommands") {
    OpenInsidePage("update/keyboard_commands.html");
  } else if (page == "FirstUse") {
    OpenInsidePage("update/first_use.html");
  } else if (page == "SupportPage") {
    // The result can be dropped: OpenPage has already told the user about a failure.
    OpenPage(Setting("VOCENTRA_SUPPORT_URL"));
  } else if (page == "SupportPageSpanish") {
    OpenPage(Setting("VOCENTRA_SUPPORT_URL_ES"));
  } else if (page == "OneDriveRepository") {
    OpenPage(Setting("VOCENTRA_DOWNLOADS_URL"));
  }
}

std::string HelpFolder() { return Folder(); }

// Clearing the path makes a second call do nothing, and lets a later inside page start with a new
// folder.
void RemoveHelpFolder() {
  if (!Folder().empty()) fs::DeleteTree(Folder());
  Folder().clear();
}

int OpenAboutWindow(int parent_window) {
  ui::LoadFont(4, "Ariel", 18, true);
  ui::LoadFont(5, "Ariel", 16, true);

  using K = ui::GadgetKind;
  std::vector<ui::GadgetSpec> gadgets = {
      Gadget(kAboutHeading, K::Text, 10, 10, 780, 40,
             "Kestrovan Virtual DJ Vocentra (Version " + core::G().VersionString.Get() + ")", ui::kCentre),
      Gadget(kAboutNotice, K::Text, 10, 50, 780, 40, Setting("VOCENTRA_COPYRIGHT"), ui::kCentre),
      Gadget(kAboutDonate, K::Button, 10, 120, 780, 80, lang::Text("LangAboutDonate"))};
  // The click handlers below keep references into this vector, so it must stay unchanged and alive
  // until Run has returned.
  const std::vector<Contact> contacts = Contacts();
  const std::string open = lang::Text("LangAboutOpen"), copy = lang::Text("LangAboutCopy");
  // Rows start 35 apart and are 30 high: the seventh starts at 260 + 6 * 35 = 470 and ends at 500,
  // above the Close button at 550. A ninth row would start at 540 and overlap that button.
  int top = 260;
  for (size_t i = 0; i < std::size(kAboutRows); ++i, top += 35) {
    const AboutRow& r = kAboutRows[i];
    const std::string label = r.label_prefix + contacts[i].shown;
    gadgets.push_back(
        Gadget(r.label, K::String, 10, top, 600, 30, label, ui::kReadOnly | ui::kBorderless, label));
    // Fourteen buttons called "Open" and "Copy" would tell a screen reader user nothing.
    gadgets.push_back(Gadget(r.open, K::Button, 640, top, 70, 30, open, 0, open + " " + r.name));
    gadgets.push_back(Gadget(r.copy, K::Button, 720, top, 70, 30, copy, 0, copy + " " + r.name));
  }
  gadgets.push_back(Gadget(kAboutClose, K::Button, 10, 550, 780, 50, lang::Text("LangAboutClose")));

  ui::Dialog d({.window = {.id = kAboutWindow,
                           .title = "About",
                           .width = 800,
                           .height = 600,
                           .parent = parent_window,
                           .close_box = false,
                           .x = 100,
                           .y = 100},
                .gadgets = std::move(gadgets),
                .font = 5,
                .label_font = true,
                .shortcuts = {{ui::key::Return, ui::kNone, ui::cmd::kReturn},
                              {ui::key::Escape, ui::kNone, ui::cmd::kEscape},
                              {ui::key::Space, ui::kNone, ui::cmd::kSpace}}});
  // Both ways out return 0, so the caller cannot tell a window that failed to open from one that
  // was closed.
  if (!d.Open()) return 0;
  // Replaces font 5, which the dialog gives its gadgets, for the heading alone.
  ui::SetGadgetFont(kAboutHeading, 4);
  // The first focus is a control the screen reader can name; Return there closes, as in any box.
  ui::SetActiveGadget(kAboutClose);

  // Return and Space press the focused button; on anything else they do nothing.
  d.ActivateWith(ui::cmd::kSpace);
  d.OnCommand(ui::cmd::kEscape, [] { return ui::Next::Close; });
  d.OnClick(kAboutClose, [] { return ui::Next::Close; });
  d.OnClick(kAboutDonate, [] {
    OpenPage(Setting("VOCENTRA_DONATE_URL"));
    return ui::Next::Stay;
  });
  for (size_t i = 0; i < std::size(kAboutRows); ++i) {
    // A reference to the vector's element, not a copy local to this pass, so capturing it by
    // reference stays valid after the loop ends.
    const Contact& c = contacts[i];
    d.OnClick(kAboutRows[i].open, [&c] {
      OpenPage(c.open);
      return ui::Next::Stay;
    });
    // The copy happens while the spoken text is being chosen, so the user hears whether it worked.
    d.OnClick(kAboutRows[i].copy, [&c] {
      speech::Speak(
          lang::Text(ui::SetClipboardText(c.copy) ? "LangCopiedToClipboard" : "LangClipboardFailed"));
      return ui::Next::Stay;
    });
  }
  d.Run();
  d.Finish();
  return 0;
}

}  // namespace vc::update
