#include "update/help.h"

#include <string_view>
#include <vector>

#include "base/build_settings.h"
#include "base/embedded.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "language/language.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "speech/speech.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace vc::update {
namespace fs = platform::fs;

namespace {

std::string& Folder() {
  static std::string folder;
  return folder;
}

std::string Setting(const char* name) { return core::BuildSetting(name); }

// The inside pages go into a folder of this run's own (mode 0700): a fixed shared path would let
// another user plant a file or a link there for us to open.
void OpenInsidePage(std::string_view data_path) {
  auto page = core::EmbeddedFile(data_path);
  if (!page) return;
  std::string& folder = Folder();
  if (folder.empty() || !fs::IsFolder(folder)) folder = fs::CreatePrivateTempFolder("vocentra-help-");
  if (folder.empty()) return;
  const std::string file = fs::Join(folder, "KestroVanHelpFile.html");
  if (!fs::WriteFileAtomic(file, *page)) return;
  platform::process::OpenWithDesktop(file);
}

// What Open hands the system and Copy puts on the clipboard, row by row.
struct Contact {
  std::string shown, open, copy;
};
std::vector<Contact> Contacts() {
  const std::string email = Setting("VOCENTRA_ABOUT_EMAIL");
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

void Gadget(int id, ui::GadgetKind kind, int x, int y, int w, int h, const std::string& text, int font,
            unsigned flags = 0, const std::string& name = "") {
  ui::CreateGadget({.id = id,
                    .window = kAboutWindow,
                    .kind = kind,
                    .x = x,
                    .y = y,
                    .width = w,
                    .height = h,
                    .text = text,
                    .flags = flags,
                    .name = name},
                   font);
}

}  // namespace

void VDJKeyboardHelpHTML(const std::string& page) {
  if (page == "KeyboardCommands") {
    OpenInsidePage("update/keyboard_commands.html");
  } else if (page == "FirstUse") {
    OpenInsidePage("update/first_use.html");
  } else if (page == "SupportPage") {
    platform::process::OpenWithDesktop(Setting("VOCENTRA_SUPPORT_URL"));
  } else if (page == "SupportPageSpanish") {
    platform::process::OpenWithDesktop(Setting("VOCENTRA_SUPPORT_URL_ES"));
  } else if (page == "OneDriveRepository") {
    platform::process::OpenWithDesktop(Setting("VOCENTRA_DOWNLOADS_URL"));
  }
}

std::string HelpFolder() { return Folder(); }

void RemoveHelpFolder() {
  if (!Folder().empty()) fs::DeleteTree(Folder());
  Folder().clear();
}

int OpenAboutWindow(int parent_window) {
  ui::LoadFont(4, "Ariel", 18, true);
  ui::LoadFont(5, "Ariel", 16, true);
  ui::WindowSpec w;
  w.id = kAboutWindow;
  w.title = "About";
  w.width = 800;
  w.height = 600;
  w.x = 100;
  w.y = 100;
  w.parent = parent_window;
  w.close_box = false;
  if (!ui::OpenWindow(w)) return 0;
  ui::AddShortcut(kAboutWindow, ui::key::Return, ui::kNone, 13);
  ui::AddShortcut(kAboutWindow, ui::key::Escape, ui::kNone, 27);
  ui::AddShortcut(kAboutWindow, ui::key::Space, ui::kNone, 32);

  using K = ui::GadgetKind;
  Gadget(kAboutHeading, K::Text, 10, 10, 780, 40,
         "Kestrovan Virtual DJ Vocentra (Version " + core::G().VersionString.Get() + ")", 4, ui::kCentre);
  Gadget(kAboutNotice, K::Text, 10, 50, 780, 40, Setting("VOCENTRA_COPYRIGHT"), 5, ui::kCentre);
  Gadget(kAboutDonate, K::Button, 10, 120, 780, 80, lang::Text("LangAboutDonate"), 5);
  const std::vector<Contact> contacts = Contacts();
  const std::string open = lang::Text("LangAboutOpen"), copy = lang::Text("LangAboutCopy");
  int top = 260;
  for (size_t i = 0; i < std::size(kAboutRows); ++i, top += 35) {
    const AboutRow& r = kAboutRows[i];
    const std::string label = r.label_prefix + contacts[i].shown;
    Gadget(r.label, K::String, 10, top, 600, 30, label, 5, ui::kReadOnly | ui::kBorderless, label);
    // Fourteen buttons called "Open" and "Copy" would tell a screen reader user nothing.
    Gadget(r.open, K::Button, 640, top, 70, 30, open, 5, 0, open + " " + r.name);
    Gadget(r.copy, K::Button, 720, top, 70, 30, copy, 5, 0, copy + " " + r.name);
  }
  Gadget(kAboutClose, K::Button, 10, 550, 780, 50, lang::Text("LangAboutClose"), 5);

  // Acts on a button: true when it closes the window.
  auto press = [&](int gadget) {
    if (gadget == kAboutClose) return true;
    if (gadget == kAboutDonate) {
      platform::process::OpenWithDesktop(Setting("VOCENTRA_DONATE_URL"));
      return false;
    }
    for (size_t i = 0; i < std::size(kAboutRows); ++i) {
      if (gadget == kAboutRows[i].open) {
        platform::process::OpenWithDesktop(contacts[i].open);
      } else if (gadget == kAboutRows[i].copy) {
        speech::Speak(lang::Text(ui::SetClipboardText(contacts[i].copy) ? "LangCopiedToClipboard"
                                                                        : "LangClipboardFailed"));
      }
    }
    return false;
  };

  ui::Event ev;
  for (bool done = false; !done;) {
    ev = ui::WaitDialogEvent(kAboutWindow, ui::kNoTimeout);
    if (ev.type == ui::EventType::Close) {
      done = true;
    } else if (ev.type == ui::EventType::Menu) {
      if (ev.id == 27)
        done = true;
      else if (ev.id == 13 || ev.id == 32)
        done = press(ui::GetActiveGadget());
    } else if (ev.type == ui::EventType::Gadget && ev.gadget_event == ui::GadgetEvent::Click) {
      done = press(ev.id);
    }
  }
  ui::CloseWindow(kAboutWindow);
  ui::HandBackClose(ev, kAboutWindow);
  return 0;
}

}  // namespace vc::update
