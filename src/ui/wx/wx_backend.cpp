// The wxWidgets backend: native controls, each named for screen readers.
//
// Every window is a wxFrame with a wxPanel (the panel gives Tab navigation); a window with a parent
// floats on it. Controls, menus and windows keep the program's numbers in maps here; wx ids are
// generated, so no number of ours meets wx's stock ids. User actions become Events in one queue;
// WaitEvent runs a nested wx event loop until the queue has an event or the time-out passes, so
// editors nest their loops the way dialogs nest in wx itself.
#include "ui/wx/wx_backend.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/dcclient.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/timer.h>

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>

#include "ui/backend.h"
#include "ui/signals_internal.h"
#include "ui/wx/accessible.h"

namespace vc::ui::wx {
namespace {

wxString W(std::string_view s) { return wxString::FromUTF8(s.data(), s.size()); }
std::string U(const wxString& s) { return s.utf8_string(); }

// CR LF (the language texts' line break) shows as a stray character in GTK's views.
wxString Lines(std::string_view s) {
  wxString out = W(s);
  out.Replace("\r\n", "\n");
  return out;
}

// The mnemonics a menu level's labels already carry (wx's "&x"; "&&" is a plain "&").
std::vector<wxUniChar> Mnemonics(const std::vector<wxString>& labels) {
  std::vector<wxUniChar> out;
  for (const wxString& label : labels) {
    for (auto it = label.begin(); it != label.end(); ++it) {
      if (*it != '&' || std::next(it) == label.end()) continue;
      ++it;
      if (*it != '&') out.push_back(wxTolower(*it));
    }
  }
  return out;
}

// A menu label as wx takes it. On Linux, Alt and a letter opens a menu and a letter chooses an item
// of an open one only through a mnemonic: each label gets one, the first of its own letters or
// digits that no other label of its level has, so the language texts need none.
wxString MenuLabel(std::string_view text, const std::vector<wxString>& others) {
  const wxString plain = W(text);
#ifdef __WXGTK__
  const std::vector<wxUniChar> taken = Mnemonics(others);
  size_t pick = wxString::npos;
  size_t i = 0;
  for (auto it = plain.begin(); it != plain.end(); ++it, ++i) {
    if (wxIsalnum(*it) && std::find(taken.begin(), taken.end(), wxTolower(*it)) == taken.end()) {
      pick = i;
      break;
    }
  }
  wxString out;
  i = 0;
  for (auto it = plain.begin(); it != plain.end(); ++it, ++i) {
    if (i == pick) out += '&';
    out += *it;
    if (*it == '&') out += '&';
  }
  return out;
#else
  (void)others;
  return wxControl::EscapeMnemonics(plain);
#endif
}

std::vector<wxString> Labels(wxMenu* menu, wxMenuItem* except = nullptr) {
  std::vector<wxString> out;
  for (wxMenuItem* item : menu->GetMenuItems())
    if (item != except && !item->IsSeparator()) out.push_back(item->GetItemLabel());
  return out;
}

class App : public wxApp {
 public:
  bool OnInit() override {
    SetExitOnFrameDelete(false);
    return true;
  }
};

struct Win {
  wxFrame* frame = nullptr;
  wxPanel* panel = nullptr;
  int parent = 0;
  ShortcutTable shortcuts;
};

struct Gad {
  wxWindow* control = nullptr;
  GadgetKind kind = GadgetKind::Button;
  int window = 0;
  wxString label;          // a button's or label's text as given, before it was wrapped to fit
  bool fit_width = false;  // a read-only field or a choice: widened to show its whole text
};

// The text with line breaks at spaces, so that no line is wider than width in dc's font (a word
// wider than that stays whole on its line).
wxString WrapWords(wxDC& dc, const wxString& text, int width) {
  wxString out;
  for (const wxString& para : wxSplit(text, '\n', '\0')) {
    if (!out.empty()) out += '\n';
    wxString line;
    for (const wxString& word : wxSplit(para, ' ', '\0')) {
      const wxString longer = line.empty() ? word : line + ' ' + word;
      if (!line.empty() && dc.GetTextExtent(longer).x > width) {
        out += line + '\n';
        line = word;
      } else {
        line = longer;
      }
    }
    out += line;
  }
  return out;
}

struct MenuRef {
  int window = 0;
  wxMenuItem* item = nullptr;
};

class WxBackend;

class WaitTimer : public wxTimer {
 public:
  explicit WaitTimer(WxBackend* b) : backend_(b) {}
  void Notify() override;

 private:
  WxBackend* backend_;
};

class WxBackend final : public Backend {
 public:
  WxBackend() : timer_(this) {}

  std::string_view Name() const override { return "wx"; }

  void Shutdown() override {
    {
      std::lock_guard lock(alive_mutex_);
      alive_ = false;
    }
    while (!order_.empty()) CloseWindow(order_.front());
    if (wxTheApp) {
      wxTheApp->ProcessPendingEvents();
      wxTheApp->OnExit();
    }
    wxEntryCleanup();
  }

  // ---- boxes ----
  // A signal's close request ends the box that is open (its dismissed answer), so one SIGTERM ends
  // the program whatever is open.
  int ShowBox(wxDialog& box) {
    open_boxes_.push_back(&box);
    const int rc = box.ShowModal();
    open_boxes_.pop_back();
    return rc;
  }
  std::vector<wxDialog*> open_boxes_;

  wxWindow* BoxParent() {
    Win* w = FindWin(ActiveWindow());
    return w ? w->frame : nullptr;
  }

  Answer MessageBox(std::string_view title, std::string_view text, Buttons buttons) override {
    FitPending();  // (the window behind is seen whole)
    long style = wxCENTRE;
    switch (buttons) {
      case Buttons::Ok:
        style |= wxOK;
        break;
      case Buttons::OkCancel:
        style |= wxOK | wxCANCEL;
        break;
      case Buttons::YesNo:
        style |= wxYES_NO;
        break;
      case Buttons::YesNoCancel:
        style |= wxYES_NO | wxCANCEL;
        break;
    }
    // GTK names a box with an icon after its kind ("Information", "Question"); one without an icon
    // is named by its title, which screen readers then say.
    if (!title.empty()) style |= wxICON_NONE;
    if (EndingBySignal()) return DismissedAnswer(buttons);
    wxMessageDialog box(BoxParent(), Lines(text), W(title), style);
    const int rc = ShowBox(box);
    switch (rc) {
      case wxID_OK:
        return Answer::Ok;
      case wxID_YES:
        return Answer::Yes;
      case wxID_NO:
        return Answer::No;
      default:
        return DismissedAnswer(buttons);
    }
  }

  std::optional<std::string> InputBox(std::string_view title, std::string_view prompt,
                                      std::string_view preset, bool masked) override {
    if (EndingBySignal()) return std::nullopt;
    wxTextEntryDialog box(BoxParent(), Lines(prompt), W(title), W(preset),
                          wxTextEntryDialogStyle | (masked ? wxTE_PASSWORD : 0));
    // The field is named by its prompt (a separate label otherwise).
    for (wxWindow* child : box.GetChildren())
      if (dynamic_cast<wxTextCtrl*>(child))
        SetAccessibleName(child, U(wxControl::RemoveMnemonics(Lines(prompt))));
    if (ShowBox(box) != wxID_OK) return std::nullopt;
    return U(box.GetValue());
  }

  std::string Choose(std::string_view kind, std::string_view title, std::string_view start_folder,
                     std::string_view filter) override {
    if (EndingBySignal()) return "";
    if (kind == "folder") {
      wxDirDialog box(BoxParent(), W(title), W(start_folder), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
      return ShowBox(box) == wxID_OK ? U(box.GetPath()) : "";
    }
    wxFileDialog box(BoxParent(), W(title), W(start_folder), wxEmptyString,
                     filter.empty() ? wxString(wxFileSelectorDefaultWildcardStr) : W(filter),
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    return ShowBox(box) == wxID_OK ? U(box.GetPath()) : "";
  }

  bool SetClipboardText(std::string_view text) override {
    if (!wxTheClipboard->Open()) return false;
    const bool taken = wxTheClipboard->SetData(new wxTextDataObject(W(text)));
    if (taken) wxTheClipboard->Flush();  // the text stays after the program ends
    wxTheClipboard->Close();
    return taken;
  }
  std::string GetClipboardText() override {
    std::string out;
    if (wxTheClipboard->Open()) {
      if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) {
        wxTextDataObject data;
        wxTheClipboard->GetData(data);
        out = U(data.GetText());
      }
      wxTheClipboard->Close();
    }
    return out;
  }

  // ---- waiting ----
  void Wake() override {
    std::lock_guard lock(alive_mutex_);
    // The posted work runs in whatever loop is running (also a native box's); the wait then
    // returns, so the neutral layer also sees a signal's close request.
    if (alive_ && wxTheApp) {
      wxTheApp->CallAfter([this] {
        detail::RunPosted();
        if (detail::SignalClosePending() && !open_boxes_.empty()) EndBox(open_boxes_.back());
        if (!waits_.empty()) waits_.back()->loop->ScheduleExit();
      });
    }
  }

  std::optional<Event> Wait(int64_t timeout_ms, bool* timed_out) override {
    FitPending();
    if (auto ev = Pop()) return ev;
    if (timeout_ms == 0) {
      wxTheApp->ProcessPendingEvents();
      if (auto ev = Pop()) return ev;
      *timed_out = true;
      return std::nullopt;
    }
    wxGUIEventLoop loop;
    Waiting w{&loop, false};
    waits_.push_back(&w);
    if (timeout_ms > 0) timer_.StartOnce(static_cast<int>(std::min<int64_t>(timeout_ms, INT32_MAX)));
    loop.Run();
    waits_.pop_back();
    if (timeout_ms > 0) timer_.Stop();
    if (auto ev = Pop()) return ev;
    if (w.timed_out) *timed_out = true;
    return std::nullopt;
  }

  void TimerFired() {
    if (waits_.empty()) return;
    waits_.back()->timed_out = true;
    waits_.back()->loop->ScheduleExit();
  }

  // ---- windows ----
  bool OpenWindow(const WindowSpec& spec) override {
    if (FindWin(spec.id)) CloseWindow(spec.id);
    Win* parent = spec.parent ? FindWin(spec.parent) : nullptr;
    long style = wxCAPTION | wxCLIP_CHILDREN;
    if (spec.close_box) style |= wxCLOSE_BOX | wxSYSTEM_MENU;
    if (spec.resizable) style |= wxRESIZE_BORDER | wxMAXIMIZE_BOX;
    if (parent) style |= wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR;
    auto* frame = new wxFrame(parent ? parent->frame : nullptr, wxID_ANY, W(spec.title),
                              wxPoint(spec.x, spec.y), wxDefaultSize, style);
    // A child window is a frame of its parent's: its keys and commands must not also reach the
    // parent's handlers (a key in an editor would run the main window's shortcut).
    frame->SetExtraStyle(frame->GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    frame->SetClientSize(spec.width, spec.height);
    if (parent) MarkAsDialog(frame);
    auto* panel = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(spec.width, spec.height));
    Win& w = windows_[spec.id];
    w = Win{frame, panel, spec.parent, {}};
    const int id = spec.id;
    frame->Bind(wxEVT_CLOSE_WINDOW, [this, id](wxCloseEvent& e) {
      if (e.CanVeto()) e.Veto();
      Push(Event{EventType::Close, id, -1, GadgetEvent::Click});
    });
    frame->Bind(wxEVT_CHAR_HOOK, [this, id](wxKeyEvent& e) { OnKey(id, e); });
    frame->Bind(wxEVT_MENU, [this, id](wxCommandEvent& e) {
      auto it = menu_ids_.find(e.GetId());
      if (it != menu_ids_.end()) Push(Event{EventType::Menu, id, it->second, GadgetEvent::Click});
    });
    frame->Bind(wxEVT_ACTIVATE, [this, id](wxActivateEvent& e) {
      if (e.GetActive()) Raise(id);
      e.Skip();
    });
    RouteStrayKeys(frame, [this, id]() -> wxWindow* {
      wxWindow* target = FocusTarget(id);
      Win* win = FindWin(id);
      return target ? target : win ? win->panel : nullptr;  // (the panel still passes keys on)
    });
    if (spec.centred) frame->Centre(wxBOTH);
    order_.push_back(spec.id);
    frame->Show();
    frame->Raise();
    return true;
  }

  void CloseWindow(int window) override {
    Win* w = FindWin(window);
    if (!w) return;
    std::vector<int> children;
    for (auto& [id, c] : windows_)
      if (c.parent == window && id != window) children.push_back(id);
    for (int c : children) CloseWindow(c);
    for (auto it = gadgets_.begin(); it != gadgets_.end();)
      it = it->second.window == window ? gadgets_.erase(it) : std::next(it);
    std::erase_if(order_of_gadgets_, [this](int g) { return !FindGad(g); });
    if (!FindGad(focused_)) focused_ = -1;
    for (auto it = status_bars_.begin(); it != status_bars_.end();)
      it = it->second == window ? status_bars_.erase(it) : std::next(it);
    for (auto it = menu_items_.begin(); it != menu_items_.end();) {
      auto& refs = it->second;
      std::erase_if(refs, [&](const MenuRef& r) { return r.window == window; });
      it = refs.empty() ? menu_items_.erase(it) : std::next(it);
    }
    if (build_window_ == window) build_window_ = -1;
    focus_.erase(window);
    program_focus_.erase(window);
    wxFrame* frame = w->frame;
    const int parent = w->parent;
    windows_.erase(window);
    order_.erase(std::remove(order_.begin(), order_.end(), window), order_.end());
    frame->Hide();
    frame->Destroy();
    if (FindWin(parent)) ActivateWindow(parent);
  }

  bool IsWindow(int window) override { return FindWin(window) != nullptr; }
  void SetWindowTitle(int window, std::string_view title) override {
    if (Win* w = FindWin(window)) w->frame->SetTitle(W(title));
  }
  std::string GetWindowTitle(int window) override {
    Win* w = FindWin(window);
    return w ? U(w->frame->GetTitle()) : "";
  }
  // The window is raised once (each raise is a window activation a screen reader announces), and
  // its keyboard focus is back on the control that had it, so the screen reader has one to name.
  void ActivateWindow(int window) override {
    Win* w = FindWin(window);
    if (!w) return;
    Raise(window);
    if (!w->frame->IsActive()) w->frame->Raise();
    if (!FocusOnAControl(w->frame, w->panel)) {
      if (wxWindow* target = FocusTarget(window)) {
        Quiet q(this);
        ProgramFocus(window, GadgetOf(target));
        GiveFocus(target);
      }
    } else if (auto it = focus_.find(window); it != focus_.end()) {
      ProgramFocus(window, it->second);
    }
  }
  int ActiveWindow() override { return order_.empty() ? -1 : order_.back(); }

  // ---- fonts ----
  void LoadFont(int id, std::string_view family, int points, bool bold) override {
    wxFontInfo info(points);
    info.FaceName(W(family));
    if (bold) info.Bold();
    wxFont font(info);
    if (!font.IsOk()) font = wxFont(wxFontInfo(points).Bold(bold));
    fonts_[id] = font;
  }
  void SetGadgetFont(int gadget, int font) override {
    Gad* g = FindGad(gadget);
    auto it = fonts_.find(font);
    Quiet q(this);  // (a multi-line field re-set in a new font reports a change on GTK)
    if (g && it != fonts_.end()) {
      g->control->SetFont(it->second);
      FitToText(gadget);
    }
  }

  // A caption cut off is a caption the user never reads whole: a button's or label's text that is
  // wider than its control is wrapped at spaces and the control made as high as the lines need; a
  // read-only field or a choice is widened to its text. The controls below (or to the right of it
  // on its row) move along, and the window grows to hold them, within the screen.
  // Fitted once the window's controls all exist (before the program next waits), so that the
  // controls a growing one pushes are there to be moved.
  void FitToText(int gadget) {
    if (std::find(fit_pending_.begin(), fit_pending_.end(), gadget) == fit_pending_.end())
      fit_pending_.push_back(gadget);
  }
  void FitPending() {
    std::vector<int> pending;
    pending.swap(fit_pending_);
    for (int gadget : pending) FitNow(gadget);
  }
  void FitNow(int gadget) {
    Gad* g = FindGad(gadget);
    if (!g) return;
    wxWindow* c = g->control;
    wxClientDC dc(c);
    dc.SetFont(c->GetFont());
    const wxRect r = c->GetRect();
    if (g->kind == GadgetKind::Button || g->kind == GadgetKind::Text) {
      if (c->GetLabel() != g->label) c->SetLabel(g->label);
      // A button's frame takes a little of its width (GTK narrows its padding before it cuts).
      const int frame = g->kind == GadgetKind::Button ? 8 : 0;
      const wxString wrapped = WrapWords(dc, g->label, r.width - frame);
      if (wrapped == g->label) return;
      c->SetLabel(wrapped);
      if (wrapped.Freq('\n') > g->label.Freq('\n')) Grow(*g, r.width, std::max(r.height, c->GetBestSize().y));
    } else if (g->fit_width) {
      int widest = 0;
      if (g->kind == GadgetKind::Choice) {
        auto* ch = static_cast<wxChoice*>(c);
        for (unsigned i = 0; i < ch->GetCount(); ++i)
          widest = std::max(widest, dc.GetTextExtent(ch->GetString(i)).x);
        widest += 60;  // the arrow and the frame
        if (widest <= r.width) return;
        Grow(*g, widest, r.height);
        // Wider than the screen allows: its entries go on several lines.
        const wxRect now = c->GetRect();
        if (widest > now.width)
          if (const int height = WrapChoiceText(c, now.width - 60); height > now.height)
            Grow(*g, now.width, height);
        return;
      }
      // A column of fields (the same place and width) is as wide as its widest text, so that the
      // controls beside them stay in line.
      std::vector<Gad*> column;
      for (auto& [id, o] : gadgets_) {
        if (o.window != g->window || !o.fit_width || o.kind != GadgetKind::String) continue;
        const wxRect q = o.control->GetRect();
        if (q.x != r.x || q.width != r.width) continue;
        column.push_back(&o);
        wxClientDC odc(o.control);
        odc.SetFont(o.control->GetFont());
        widest = std::max(widest, odc.GetTextExtent(static_cast<wxTextCtrl*>(o.control)->GetValue()).x + 16);
      }
      if (widest > r.width)
        for (Gad* o : column) Grow(*o, widest, o->control->GetSize().y);
    }
  }

  void Grow(Gad& g, int width, int height) {
    wxWindow* c = g.control;
    const wxRect r = c->GetRect();
    Win* w = FindWin(g.window);
    if (!w) return;
    // Never wider than the screen (the window's frame included); the window moves left if need be.
    const int screen = wxGetDisplaySize().x;
    const int frame_edges = w->frame->GetSize().x - w->frame->GetClientSize().x;
    const int room = screen - frame_edges - 10 - r.x;
    width = std::max(r.width, std::min(width, room));
    const int dx = width - r.width, dy = std::max(0, height - r.height);
    if (dx == 0 && dy == 0) return;
    c->SetSize(r.x, r.y, width, r.height + dy);
    int right = 0, bottom = 0;
    for (auto& [id, o] : gadgets_) {
      if (o.window != g.window) continue;
      wxRect q = o.control->GetRect();
      if (o.control != c) {
        if (dy > 0 && q.y >= r.y + r.height - 1) q.y += dy;
        if (dx > 0 && q.x >= r.x + r.width - 1 && q.y < r.y + r.height && q.y + q.height > r.y) q.x += dx;
        o.control->SetPosition(q.GetPosition());
      }
      right = std::max(right, q.x + q.width);
      bottom = std::max(bottom, q.y + q.height);
    }
    const wxSize client = w->frame->GetClientSize();
    const wxSize needed(std::max(client.x, right + 10), std::max(client.y, bottom + 10));
    if (needed != client) {
      w->frame->SetClientSize(needed);
      w->panel->SetSize(needed);
      const wxRect placed = w->frame->GetRect();
      if (placed.GetRight() >= screen) w->frame->Move(std::max(0, screen - placed.width), placed.y);
    }
  }

  // ---- gadgets ----
  bool CreateGadget(const GadgetSpec& spec) override {
    Win* w = FindWin(spec.window);
    if (!w) return false;
    if (FindGad(spec.id)) FreeGadget(spec.id);
    Quiet q(this);  // (a field given its first text reports a change of its own on GTK)
    wxPanel* p = w->panel;
    const wxPoint pos(spec.x, spec.y);
    const wxSize size(spec.width, spec.height);
    const int id = spec.id;
    const int window = spec.window;
    auto push = [this, id, window](GadgetEvent type) {
      if (!quiet_) Push(Event{EventType::Gadget, window, id, type});
    };
    wxWindow* c = nullptr;
    switch (spec.kind) {
      case GadgetKind::Button: {
        auto* b = new wxButton(p, wxID_ANY, wxControl::EscapeMnemonics(W(spec.text)), pos, size);
        b->Bind(wxEVT_BUTTON, [push](wxCommandEvent&) { push(GadgetEvent::Click); });
        if (spec.flags & kDefault) b->SetDefault();
        c = b;
        break;
      }
      case GadgetKind::Text: {
        long style = wxST_NO_AUTORESIZE;
        if (spec.flags & kCentre) style |= wxALIGN_CENTRE_HORIZONTAL;
        c = new wxStaticText(p, wxID_ANY, wxControl::EscapeMnemonics(Lines(spec.text)), pos, size, style);
        break;
      }
      case GadgetKind::String:
      case GadgetKind::Editor: {
        long style = 0;
        if (spec.kind == GadgetKind::Editor) style |= wxTE_MULTILINE | wxTE_WORDWRAP;
        if (spec.flags & kPassword) style |= wxTE_PASSWORD;
        if (spec.flags & kReadOnly) style |= wxTE_READONLY;
        if (spec.flags & kBorderless) style |= wxBORDER_NONE;
        auto* t = new wxTextCtrl(p, wxID_ANY, Lines(spec.text), pos, size, style);
        t->Bind(wxEVT_TEXT, [push](wxCommandEvent&) { push(GadgetEvent::Change); });
        c = t;
        break;
      }
      case GadgetKind::Choice: {
        auto* ch = new wxChoice(p, wxID_ANY, pos, size);
        ch->Bind(wxEVT_CHOICE, [push](wxCommandEvent&) { push(GadgetEvent::Change); });
        c = ch;
        break;
      }
      case GadgetKind::ComboBox: {
        auto* cb = new wxComboBox(p, wxID_ANY, W(spec.text), pos, size);
        cb->Bind(wxEVT_COMBOBOX, [push](wxCommandEvent&) { push(GadgetEvent::Change); });
        cb->Bind(wxEVT_TEXT, [push](wxCommandEvent&) { push(GadgetEvent::Change); });
        c = cb;
        break;
      }
      case GadgetKind::ListView: {
        auto* lb = new wxListBox(p, wxID_ANY, pos, size, 0, nullptr, wxLB_SINGLE | wxLB_NEEDED_SB);
        lb->Bind(wxEVT_LISTBOX, [push](wxCommandEvent&) { push(GadgetEvent::Change); });
        lb->Bind(wxEVT_LISTBOX_DCLICK, [push](wxCommandEvent&) { push(GadgetEvent::DoubleClick); });
        c = lb;
        break;
      }
      case GadgetKind::ListIcon: {
        auto* dv = new wxDataViewListCtrl(p, wxID_ANY, pos, size, wxDV_SINGLE | wxDV_ROW_LINES);
        for (const Column& col : spec.columns)
          dv->AppendTextColumn(W(col.title), wxDATAVIEW_CELL_INERT, col.width);
        if (spec.columns.empty()) dv->AppendTextColumn("", wxDATAVIEW_CELL_INERT, spec.width);
        dv->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [push](wxDataViewEvent&) { push(GadgetEvent::Change); });
        dv->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [push](wxDataViewEvent&) { push(GadgetEvent::DoubleClick); });
        c = dv;
        break;
      }
      case GadgetKind::TrackBar: {
        auto* s = new wxSlider(p, wxID_ANY, spec.min, spec.min, std::max(spec.min, spec.max), pos, size,
                               wxSL_HORIZONTAL);
        s->Bind(wxEVT_SLIDER, [push](wxCommandEvent&) { push(GadgetEvent::Change); });
        c = s;
        break;
      }
    }
    auto focus = [this, id, window](bool in) { FocusMoved(window, id, in); };
    c->Bind(wxEVT_SET_FOCUS, [focus](wxFocusEvent& e) {
      focus(true);
      e.Skip();
    });
    c->Bind(wxEVT_KILL_FOCUS, [focus](wxFocusEvent& e) {
      focus(false);
      e.Skip();
    });
    if (spec.kind == GadgetKind::Choice) WatchInnerFocus(c, focus);
    if (spec.kind == GadgetKind::ListView || spec.kind == GadgetKind::ListIcon)
      GuardListSelection(c, &program_fills_);
    Gad& made = gadgets_[id] = Gad{c, spec.kind, spec.window};
    if (spec.kind == GadgetKind::Button) made.label = wxControl::EscapeMnemonics(W(spec.text));
    if (spec.kind == GadgetKind::Text) made.label = wxControl::EscapeMnemonics(Lines(spec.text));
    made.fit_width =
        spec.kind == GadgetKind::Choice || (spec.kind == GadgetKind::String && (spec.flags & kReadOnly) != 0);
    order_of_gadgets_.push_back(id);
    SetAccessibleName(c, AccessibleName(spec));
    FitToText(id);
    // A window opens with the focus on its first control that takes it, not on its bare panel.
    if (!FocusOnAControl(w->frame, w->panel) && c->AcceptsFocus()) {
      GiveFocus(c);
      focus_[window] = id;
      ProgramFocus(window, id);
    }
    return true;
  }

  void FreeGadget(int gadget) override {
    Gad* g = FindGad(gadget);
    if (!g) return;
    wxWindow* c = g->control;
    gadgets_.erase(gadget);
    std::erase(order_of_gadgets_, gadget);
    if (focused_ == gadget) focused_ = -1;
    c->Destroy();
  }
  bool IsGadget(int gadget) override { return FindGad(gadget) != nullptr; }
  GadgetKind GetGadgetKind(int gadget) override {
    Gad* g = FindGad(gadget);
    return g ? g->kind : GadgetKind::Button;
  }

  void SetGadgetText(int gadget, std::string_view text) override {
    Gad* g = FindGad(gadget);
    if (!g) return;
    Quiet q(this);
    switch (g->kind) {
      case GadgetKind::Button:
        g->label = wxControl::EscapeMnemonics(W(text));
        g->control->SetLabel(g->label);
        FitToText(gadget);
        break;
      case GadgetKind::Text:
        g->label = wxControl::EscapeMnemonics(Lines(text));
        static_cast<wxStaticText*>(g->control)->SetLabel(g->label);
        FitToText(gadget);
        break;
      case GadgetKind::String:
      case GadgetKind::Editor:
        static_cast<wxTextCtrl*>(g->control)->ChangeValue(Lines(text));
        if (g->fit_width) FitToText(gadget);
        break;
      case GadgetKind::ComboBox:
        static_cast<wxComboBox*>(g->control)->ChangeValue(W(text));
        break;
      case GadgetKind::Choice:
      case GadgetKind::ListView:
      case GadgetKind::ListIcon: {
        for (int i = 0, n = CountGadgetItems(gadget); i < n; ++i) {
          if (GetGadgetItemText(gadget, i, -1) == text || GetGadgetItemText(gadget, i, 0) == text) {
            SetGadgetState(gadget, i);
            break;
          }
        }
        break;
      }
      case GadgetKind::TrackBar:
        break;
    }
  }

  std::string GetGadgetText(int gadget) override {
    Gad* g = FindGad(gadget);
    if (!g) return "";
    switch (g->kind) {
      case GadgetKind::Button:
      case GadgetKind::Text:
        return U(wxControl::RemoveMnemonics(g->label));
      case GadgetKind::String:
      case GadgetKind::Editor:
        return U(static_cast<wxTextCtrl*>(g->control)->GetValue());
      case GadgetKind::ComboBox:
        return U(static_cast<wxComboBox*>(g->control)->GetValue());
      case GadgetKind::Choice:
      case GadgetKind::ListView:
      case GadgetKind::ListIcon: {
        const int row = GetGadgetState(gadget);
        return row >= 0 ? GetGadgetItemText(gadget, row, -1) : "";
      }
      case GadgetKind::TrackBar:
        return "";
    }
    return "";
  }

  void SetGadgetState(int gadget, int state) override {
    Gad* g = FindGad(gadget);
    if (!g) return;
    Quiet q(this);
    if (g->kind == GadgetKind::TrackBar) {
      auto* slider = static_cast<wxSlider*>(g->control);
      slider->SetValue(std::clamp(state, slider->GetMin(), slider->GetMax()));
      return;
    }
    if (state >= CountGadgetItems(gadget)) state = -1;
    if (g->kind == GadgetKind::ListIcon) {
      auto* dv = static_cast<wxDataViewListCtrl*>(g->control);
      if (state < 0)
        dv->UnselectAll();
      else
        dv->SelectRow(state);
    } else if (auto* ic = Items(*g)) {
      ic->SetSelection(state < 0 ? wxNOT_FOUND : state);
    }
    // What Return activates and the screen reader names is the row the program selected.
    if (g->kind == GadgetKind::ListView || g->kind == GadgetKind::ListIcon) CursorToSelection(g->control);
  }
  int GetGadgetState(int gadget) override {
    Gad* g = FindGad(gadget);
    if (!g) return -1;
    if (g->kind == GadgetKind::TrackBar) return static_cast<wxSlider*>(g->control)->GetValue();
    if (g->kind == GadgetKind::ListIcon)
      return static_cast<wxDataViewListCtrl*>(g->control)->GetSelectedRow();
    if (auto* ic = Items(*g)) {
      const int sel = ic->GetSelection();
      return sel == wxNOT_FOUND ? -1 : sel;
    }
    return -1;
  }

  void AddGadgetItem(int gadget, int position, std::string_view text) override {
    Gad* g = FindGad(gadget);
    if (!g) return;
    Filling f(this);
    const int n = CountGadgetItems(gadget);
    if (position < 0 || position > n) position = n;
    if (g->kind == GadgetKind::ListIcon) {
      auto* dv = static_cast<wxDataViewListCtrl*>(g->control);
      wxVector<wxVariant> row;
      for (const std::string& cell : SplitColumns(text, dv->GetColumnCount())) row.push_back(W(cell));
      if (position == n)
        dv->AppendItem(row);
      else
        dv->InsertItem(position, row);
    } else if (auto* ic = Items(*g)) {
      ic->Insert(W(text), position);
      if (g->fit_width) FitToText(gadget);
    }
  }
  void RemoveGadgetItem(int gadget, int position) override {
    Gad* g = FindGad(gadget);
    if (!g || position < 0 || position >= CountGadgetItems(gadget)) return;
    Filling f(this);
    if (g->kind == GadgetKind::ListIcon)
      static_cast<wxDataViewListCtrl*>(g->control)->DeleteItem(position);
    else if (auto* ic = Items(*g))
      ic->Delete(position);
  }
  void ClearGadgetItems(int gadget) override {
    Gad* g = FindGad(gadget);
    if (!g) return;
    Filling f(this);
    if (g->kind == GadgetKind::ListIcon)
      static_cast<wxDataViewListCtrl*>(g->control)->DeleteAllItems();
    else if (auto* ic = Items(*g))
      ic->Clear();
  }
  int CountGadgetItems(int gadget) override {
    Gad* g = FindGad(gadget);
    if (!g) return 0;
    if (g->kind == GadgetKind::ListIcon) return static_cast<wxDataViewListCtrl*>(g->control)->GetItemCount();
    if (auto* ic = Items(*g)) return static_cast<int>(ic->GetCount());
    return 0;
  }
  std::string GetGadgetItemText(int gadget, int position, int column) override {
    Gad* g = FindGad(gadget);
    if (!g || position < 0 || position >= CountGadgetItems(gadget)) return "";
    if (g->kind == GadgetKind::ListIcon) {
      auto* dv = static_cast<wxDataViewListCtrl*>(g->control);
      const int cols = static_cast<int>(dv->GetColumnCount());
      if (column >= cols) return "";
      if (column >= 0) return U(dv->GetTextValue(position, column));
      std::vector<std::string> cells;
      for (int c = 0; c < cols; ++c) cells.push_back(U(dv->GetTextValue(position, c)));
      return JoinColumns(cells);
    }
    auto* ic = Items(*g);
    return ic && column <= 0 ? U(ic->GetString(position)) : "";
  }
  void SetGadgetItemText(int gadget, int position, std::string_view text, int column) override {
    Gad* g = FindGad(gadget);
    if (!g || position < 0 || position >= CountGadgetItems(gadget)) return;
    Filling f(this);
    if (g->kind == GadgetKind::ListIcon) {
      auto* dv = static_cast<wxDataViewListCtrl*>(g->control);
      const int cols = static_cast<int>(dv->GetColumnCount());
      if (column >= cols) return;
      if (column >= 0) {
        dv->SetTextValue(W(text), position, column);
      } else {
        auto cells = SplitColumns(text, cols);
        for (int c = 0; c < cols; ++c) dv->SetTextValue(W(cells[c]), position, c);
      }
      RowChanged(dv, position);
    } else if (auto* ic = Items(*g); ic && column <= 0) {
      ic->SetString(position, W(text));
    }
  }
  void HideGadget(int gadget, bool hide) override {
    if (Gad* g = FindGad(gadget)) g->control->Show(!hide);
  }
  bool IsGadgetHidden(int gadget) override {
    Gad* g = FindGad(gadget);
    return g && !g->control->IsShown();
  }
  void DisableGadget(int gadget, bool disable) override {
    if (Gad* g = FindGad(gadget)) g->control->Enable(!disable);
  }
  void SetActiveGadget(int gadget) override {
    Gad* g = FindGad(gadget);
    if (!g) return;
    Quiet q(this);
    ProgramFocus(g->window, gadget);
    GiveFocus(g->control);
    focus_[g->window] = gadget;
  }
  // The control that holds the active window's focus (also while the window system has given the
  // keyboard to no window of ours, as without a window manager).
  int GetActiveGadget() override {
    const int window = ActiveWindow();
    for (auto& [id, g] : gadgets_)
      if (g.window == window && HoldsFocus(g.control)) return id;
    return -1;
  }

  // ---- status bar ----
  bool CreateStatusBar(int id, int window, const std::vector<int>& field_widths) override {
    Win* w = FindWin(window);
    if (!w) return false;
    const int n = std::max<int>(1, static_cast<int>(field_widths.size()));
    wxStatusBar* bar = w->frame->CreateStatusBar(n);
    if (!field_widths.empty()) bar->SetStatusWidths(n, field_widths.data());
    status_bars_[id] = window;
    return true;
  }
  void SetStatusBarText(int id, int field, std::string_view text) override {
    auto it = status_bars_.find(id);
    if (it == status_bars_.end()) return;
    wxStatusBar* bar = FindWin(it->second)->frame->GetStatusBar();
    if (bar && field >= 0 && field < bar->GetFieldsCount()) bar->SetStatusText(W(text), field);
  }
  std::string GetStatusBarText(int id, int field) override {
    auto it = status_bars_.find(id);
    if (it == status_bars_.end()) return "";
    wxStatusBar* bar = FindWin(it->second)->frame->GetStatusBar();
    return bar && field >= 0 && field < bar->GetFieldsCount() ? U(bar->GetStatusText(field)) : "";
  }

  // ---- menus ----
  bool CreateMenuBar(int, int window) override {
    Win* w = FindWin(window);
    if (!w) return false;
    w->frame->SetMenuBar(new wxMenuBar);
    build_window_ = window;
    menu_stack_.clear();
    return true;
  }
  void MenuTitle(std::string_view text) override {
    Win* w = FindWin(build_window_);
    if (!w || !w->frame->GetMenuBar()) return;
    auto* menu = new wxMenu;
    wxMenuBar* bar = w->frame->GetMenuBar();
    std::vector<wxString> titles;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) titles.push_back(bar->GetMenuLabel(i));
    bar->Append(menu, MenuLabel(text, titles));
    menu_stack_.assign(1, menu);
  }
  void OpenSubMenu(std::string_view text) override {
    if (menu_stack_.empty() || !FindWin(build_window_)) return;
    auto* sub = new wxMenu;
    menu_stack_.back()->AppendSubMenu(sub, MenuLabel(text, Labels(menu_stack_.back())));
    menu_stack_.push_back(sub);
  }
  void CloseSubMenu() override {
    if (menu_stack_.size() > 1) menu_stack_.pop_back();
  }
  void MenuItem(int id, std::string_view text) override {
    if (menu_stack_.empty() || !FindWin(build_window_)) return;
    const int wid = wxWindow::NewControlId();
    wxMenuItem* item = menu_stack_.back()->Append(wid, MenuLabel(text, Labels(menu_stack_.back())));
    menu_ids_[wid] = id;
    auto& refs = menu_items_[id];
    refs.push_back(MenuRef{build_window_, item});
    if (refs.size() > 1) item->Enable(refs.front().item->IsEnabled());
  }
  void MenuSeparator() override {
    if (!menu_stack_.empty() && FindWin(build_window_)) menu_stack_.back()->AppendSeparator();
  }
  void DisableMenuItem(int id, bool disable) override {
    auto it = menu_items_.find(id);
    if (it == menu_items_.end()) return;
    for (MenuRef& r : it->second) r.item->Enable(!disable);
  }
  bool IsMenuItemDisabled(int id) override {
    auto it = menu_items_.find(id);
    return it != menu_items_.end() && !it->second.front().item->IsEnabled();
  }
  void SetMenuItemText(int id, std::string_view text) override {
    auto it = menu_items_.find(id);
    if (it == menu_items_.end()) return;
    for (MenuRef& r : it->second)
      r.item->SetItemLabel(
          MenuLabel(text, r.item->GetMenu() ? Labels(r.item->GetMenu(), r.item) : std::vector<wxString>{}));
  }
  std::string GetMenuItemText(int id) override {
    auto it = menu_items_.find(id);
    return it == menu_items_.end() ? "" : U(it->second.front().item->GetItemLabelText());
  }

  // ---- shortcuts ----
  void AddShortcut(int window, int key_code, unsigned modifiers, int id) override {
    if (Win* w = FindWin(window)) w->shortcuts.Add(key_code, modifiers, id);
  }
  void RemoveShortcut(int window, int key_code, unsigned modifiers) override {
    if (Win* w = FindWin(window)) w->shortcuts.Remove(key_code, modifiers);
  }

 private:
  friend class WaitTimer;
  struct Waiting {
    wxGUIEventLoop* loop;
    bool timed_out;
  };
  // Programmatic changes raise no events (wx emits some on GTK, such as a list's selection).
  struct Quiet {
    explicit Quiet(WxBackend* b) : b_(b), old_(b->quiet_) { b->quiet_ = true; }
    ~Quiet() { b_->quiet_ = old_; }
    WxBackend* b_;
    bool old_;
  };
  // While the program changes a list's rows, the toolkit selects none of them by itself.
  struct Filling : Quiet {
    explicit Filling(WxBackend* b) : Quiet(b), old_fills_(b->program_fills_) { b->program_fills_ = true; }
    ~Filling() { b_->program_fills_ = old_fills_; }
    bool old_fills_;
  };

  static int KeyCode(const wxKeyEvent& e) {
    const int k = e.GetKeyCode();
    switch (k) {
      case WXK_RETURN:
      case WXK_NUMPAD_ENTER:
        return key::Return;
      case WXK_ESCAPE:
        return key::Escape;
      case WXK_UP:
      case WXK_NUMPAD_UP:
        return key::Up;
      case WXK_DOWN:
      case WXK_NUMPAD_DOWN:
        return key::Down;
      case WXK_SPACE:
      case WXK_NUMPAD_SPACE:
        return key::Space;
      case WXK_DELETE:
      case WXK_NUMPAD_DELETE:
        return key::Delete;
      case WXK_F1:
        return key::F1;
      case WXK_NUMPAD_ADD:
        return '+';
      case WXK_NUMPAD_SUBTRACT:
        return '-';
      default:
        break;
    }
    if (k >= WXK_NUMPAD0 && k <= WXK_NUMPAD9) return '0' + (k - WXK_NUMPAD0);
    if (k >= 'A' && k <= 'Z') return k - 'A' + 'a';
    if (k > 32 && k < 127) return k;
    return -1;
  }

  static unsigned Mods(const wxKeyEvent& e) {
    const int m = e.GetModifiers();
    unsigned out = 0;
    if (m & wxMOD_SHIFT) out |= kShift;
    if (m & wxMOD_ALT) out |= kOption;
    if (m & wxMOD_CMD) out |= kCommand;
#ifdef __WXOSX__
    if (m & wxMOD_RAW_CONTROL) out |= kControl;
#else
    if (m & wxMOD_META) out |= kControl;
#endif
    return out;
  }

  void OnKey(int window, wxKeyEvent& e) {
    Win* w = FindWin(window);
    const int k = KeyCode(e);
    const unsigned mods = Mods(e);
    // In a list, Return is the row activation (see backend.h): one DoubleClick, never also the
    // window's Return shortcut, and never a second activation by the toolkit. A Space the window has
    // no shortcut for is dropped, as GTK would make it an activation too.
    const int list = w ? FocusedList(window) : -1;
    if (list >= 0 && (k == key::Return || k == key::Space) && mods == kNone) {
      if (k == key::Return)
        Push(Event{EventType::Gadget, window, list, GadgetEvent::DoubleClick});
      else if (std::optional<int> id = w->shortcuts.Find(k, mods))
        Push(Event{EventType::Menu, window, *id, GadgetEvent::Click});
      return;
    }
    program_focus_.erase(window);  // (the user acts: what the focus does now is theirs)
    // A text field takes what is typed: a window's plain-letter shortcut does not eat it.
    if (w && TypesInto(window, k, mods)) {
      e.Skip();
      return;
    }
    if (w && k >= 0) {
      if (std::optional<int> id = w->shortcuts.Find(k, mods)) {
        Push(Event{EventType::Menu, window, *id, GadgetEvent::Click});
        return;  // the key does not reach the focused control
      }
    }
    e.Skip();
  }

  bool TypesInto(int window, int k, unsigned mods) {
    if ((mods & ~kShift) != 0 || !(k == key::Delete || (k > 32 && k < 127))) return false;
    for (auto& [id, g] : gadgets_)
      if (g.window == window && IsTextField(g.kind) && HoldsFocus(g.control)) return true;
    return false;
  }

  int FocusedList(int window) {
    for (auto& [id, g] : gadgets_)
      if (g.window == window && (g.kind == GadgetKind::ListView || g.kind == GadgetKind::ListIcon) &&
          HoldsFocus(g.control))
        return id;
    return -1;
  }

  // A gadget's focus changes, reported once each way whichever widget of it told. Focus and
  // LostFocus tell what the user or the system did (see backend.h): the focus the program gives
  // arrives when the window system activates the window, and is not reported then either.
  void FocusMoved(int window, int gadget, bool in) {
    if (in == (focused_ == gadget)) return;
    focused_ = in ? gadget : -1;
    bool asked = false;
    if (in) {
      focus_[window] = gadget;
      auto it = program_focus_.find(window);
      asked = it != program_focus_.end() && it->second == gadget;
      program_focus_.erase(window);
    }
    if (!quiet_ && !asked)
      Push(Event{EventType::Gadget, window, gadget, in ? GadgetEvent::Focus : GadgetEvent::LostFocus});
  }
  // The program puts window's focus on gadget: its coming focus is not the user's.
  void ProgramFocus(int window, int gadget) {
    if (gadget >= 0 && focused_ != gadget)
      program_focus_[window] = gadget;
    else
      program_focus_.erase(window);
  }
  int GadgetOf(wxWindow* control) {
    for (auto& [id, g] : gadgets_)
      if (g.control == control) return id;
    return -1;
  }

  // Where a window's focus goes back to: the control that last had it, else its first control that
  // takes the focus.
  wxWindow* FocusTarget(int window) {
    auto usable = [](Gad* g) { return g && g->control->IsShownOnScreen() && g->control->IsEnabled(); };
    auto it = focus_.find(window);
    if (it != focus_.end() && usable(FindGad(it->second))) return FindGad(it->second)->control;
    for (int id : order_of_gadgets_) {
      Gad* g = FindGad(id);
      if (g && g->window == window && usable(g) && g->control->AcceptsFocus()) return g->control;
    }
    return nullptr;
  }

  void Push(const Event& ev) {
    events_.push_back(ev);
    if (!waits_.empty()) waits_.back()->loop->ScheduleExit();
  }
  std::optional<Event> Pop() {
    if (events_.empty()) return std::nullopt;
    Event ev = events_.front();
    events_.pop_front();
    return ev;
  }
  void Raise(int window) {
    if (!FindWin(window)) return;
    order_.erase(std::remove(order_.begin(), order_.end(), window), order_.end());
    order_.push_back(window);
  }

  Win* FindWin(int id) {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
  }
  Gad* FindGad(int id) {
    auto it = gadgets_.find(id);
    return it == gadgets_.end() ? nullptr : &it->second;
  }
  static wxItemContainer* Items(Gad& g) {
    switch (g.kind) {
      case GadgetKind::Choice:
        return static_cast<wxChoice*>(g.control);
      case GadgetKind::ComboBox:
        return static_cast<wxComboBox*>(g.control);
      case GadgetKind::ListView:
        return static_cast<wxListBox*>(g.control);
      default:
        return nullptr;
    }
  }

  std::map<int, Win> windows_;
  std::vector<int> order_;
  std::map<int, Gad> gadgets_;
  std::map<int, int> focus_;          // window -> gadget that last had its focus
  std::map<int, int> program_focus_;  // window -> gadget the program gave the focus, not yet come
  std::vector<int> order_of_gadgets_;
  std::vector<int> fit_pending_;  // gadgets to fit to their texts, in the order they changed  // in creation
                                  // order (the tab order)
  int focused_ = -1;              // the gadget the last focus event was for
  bool program_fills_ = false;    // the program is changing a list's rows
  std::map<int, int> status_bars_;  // id -> window
  std::map<int, wxFont> fonts_;
  std::map<int, std::vector<MenuRef>> menu_items_;
  std::map<int, int> menu_ids_;  // wx id -> command id
  int build_window_ = -1;
  std::vector<wxMenu*> menu_stack_;
  std::deque<Event> events_;
  std::vector<Waiting*> waits_;
  WaitTimer timer_;
  bool quiet_ = false;
  std::mutex alive_mutex_;
  bool alive_ = true;
};

void WaitTimer::Notify() { backend_->TimerFired(); }

}  // namespace

Backend* StartBackend(int argc, char** argv) {
  static int s_argc;
  s_argc = argc;
  wxApp::SetInstance(new App);
  if (!wxEntryStart(s_argc, argv)) return nullptr;
  if (!wxTheApp || !wxTheApp->CallOnInit()) {
    wxEntryCleanup();
    return nullptr;
  }
  static WxBackend* backend = new WxBackend;
  return backend;
}

}  // namespace vc::ui::wx
