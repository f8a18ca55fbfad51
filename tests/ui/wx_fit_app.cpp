// Captions sized from their text, through the wx backend: a window laid out for short texts gets
// long ones (a button, a label, a read-only field beside a button, a choice above a list), and
// every control's text must then fit inside it, measured with the control's own font, with no two
// controls overlapping and every control inside its window. Reports "FIT OK" and exits 0, or one
// "FIT FAIL" line for each fault and exits 1. Needs an X display.
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../support/wx_app.h"
#include "ui/dialog.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace ui = vc::ui;
using vc::test::Report;

namespace {

int g_faults = 0;

void Fail(const std::string& what) {
  Report(("FIT FAIL " + what).c_str());
  ++g_faults;
}

std::string Name(wxWindow* c) {
  return std::string(c->GetName().utf8_str()) + " '" +
         std::string(wxControl::RemoveMnemonics(c->GetLabel()).Left(30).utf8_str()) + "'";
}

// Each line of text fits into width, and the lines into height.
void CheckLines(wxWindow* c, const wxString& text, int width, int height) {
  wxClientDC dc(c);
  dc.SetFont(c->GetFont());
  int lines = 0;
  for (const wxString& line : wxSplit(text, '\n', '\0')) {
    ++lines;
    const int w = dc.GetTextExtent(line).x;
    if (w > width) Fail(Name(c) + ": a line " + std::to_string(w) + " wide in " + std::to_string(width));
  }
  const int h = lines * dc.GetCharHeight();
  if (h > height)
    Fail(Name(c) + ": " + std::to_string(lines) + " lines " + std::to_string(h) + " high in " +
         std::to_string(height));
}

void CheckWindow(wxFrame* frame) {
  const wxSize client = frame->GetClientSize();
  std::vector<wxWindow*> controls;
  for (wxWindow* panel : frame->GetChildren())
    for (wxWindow* c : panel->GetChildren()) controls.push_back(c);
  if (controls.size() < 8) Fail("only " + std::to_string(controls.size()) + " controls found");
  for (wxWindow* c : controls) {
    const wxRect r = c->GetRect();
    if (r.GetRight() >= client.x || r.GetBottom() >= client.y) Fail(Name(c) + " reaches outside the window");
    for (wxWindow* o : controls)
      if (o != c && o->GetRect().Intersects(r) && c < o) Fail(Name(c) + " overlaps " + Name(o));
    if (auto* b = dynamic_cast<wxButton*>(c)) {
      CheckLines(b, wxControl::RemoveMnemonics(b->GetLabel()), r.width - 4, r.height);
    } else if (auto* t = dynamic_cast<wxStaticText*>(c)) {
      CheckLines(t, wxControl::RemoveMnemonics(t->GetLabel()), r.width, r.height);
    } else if (auto* f = dynamic_cast<wxTextCtrl*>(c)) {
      CheckLines(f, f->GetValue(), r.width - 4, r.height);
    } else if (auto* ch = dynamic_cast<wxChoice*>(c)) {
      // Whole on one line beside the arrow, or on several lines in a choice made high enough.
      wxClientDC dc(ch);
      dc.SetFont(ch->GetFont());
      int widest = 0;
      for (unsigned i = 0; i < ch->GetCount(); ++i)
        widest = std::max(widest, dc.GetTextExtent(ch->GetString(i)).x);
      const int lines = (widest + r.width - 61) / std::max(1, r.width - 60);
      if (widest + 40 > r.width && r.height < lines * dc.GetCharHeight())
        Fail(Name(ch) + ": an entry " + std::to_string(widest) + " wide in " + std::to_string(r.width) + "x" +
             std::to_string(r.height));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!vc::test::StartWithWindow(argc, argv, "Fit", 200, 100)) return 1;
  const std::string long_text =
      "If you would like To show the love, And appreciation, And support this project, And would like To "
      "Donate. Click Here.";
  const std::string address = "Facebook:      https://facebook.invalid/groups/a-rather-long-group-name";
  std::string entry =
      "Direct Stream. (Stream can be heard at. 'https://example.invalid/broadcast/<YOUR USERNAME>').";
  entry += " " + entry;  // wider than any screen
  using K = ui::GadgetKind;
  ui::Dialog dialog(
      {.window = {.id = 300, .title = "Captions", .width = 420, .height = 400, .parent = 100},
       .gadgets =
           {{.id = 301, .kind = K::Button, .x = 10, .y = 10, .width = 400, .height = 35, .text = long_text},
            {.id = 302, .kind = K::Button, .x = 10, .y = 50, .width = 400, .height = 30, .text = "Below"},
            {.id = 303,
             .kind = K::Text,
             .x = 10,
             .y = 90,
             .width = 200,
             .height = 30,
             .text = "Press 'F1' at any time for keyboard command help."},
            {.id = 304,
             .kind = K::String,
             .x = 10,
             .y = 130,
             .width = 250,
             .height = 30,
             .text = address,
             .flags = ui::kReadOnly | ui::kBorderless,
             .name = "Address"},
            {.id = 305, .kind = K::Button, .x = 270, .y = 130, .width = 70, .height = 30, .text = "Open"},
            {.id = 306,
             .kind = K::String,
             .x = 10,
             .y = 170,
             .width = 250,
             .height = 30,
             .text = "Email: a@b.invalid",
             .flags = ui::kReadOnly | ui::kBorderless,
             .name = "Email"},
            {.id = 307, .kind = K::Button, .x = 270, .y = 170, .width = 70, .height = 30, .text = "Copy"},
            {.id = 308, .kind = K::Choice, .x = 10, .y = 210, .width = 300, .height = 35, .name = "Mode"},
            {.id = 309, .kind = K::ListView, .x = 10, .y = 255, .width = 400, .height = 130, .name = "List"}},
       .font = 1,
       .label_font = true,
       .shortcuts = {{ui::key::Escape, ui::kNone, ui::cmd::kEscape}}});
  if (!dialog.Open()) {
    Report("FAILED window 300");
    return 1;
  }
  ui::AddGadgetItem(308, -1, "Short");
  ui::AddGadgetItem(308, -1, entry);
  ui::SetGadgetState(308, 1);
  ui::WaitEvent(300);  // the backend fits the captions before it waits
  wxFrame* frame = nullptr;
  for (wxWindow* top : wxTopLevelWindows)
    if (top->GetLabel() == "Captions") frame = dynamic_cast<wxFrame*>(top);
  if (!frame) {
    Fail("no window 'Captions'");
  } else {
    CheckWindow(frame);
    // The texts read back are the ones given, not their wrapped form.
    if (ui::GetGadgetText(301) != long_text) Fail("button 301 reads back '" + ui::GetGadgetText(301) + "'");
  }
  dialog.Finish();
  Report(g_faults == 0 ? "FIT OK" : "FIT FAILED");
  return g_faults == 0 ? 0 : 1;
}
