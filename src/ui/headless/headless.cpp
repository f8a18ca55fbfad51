/*
 * Stands in for a graphical toolkit by keeping windows, gadgets, menus, status bars and a
 * clipboard as plain data in one process-wide backend. Two queues drive it: answers are consumed
 * by the boxes the program opens, and steps are turned into events by Wait, which plays them
 * against the stored state. Both queues are filled by the free functions at the end or by a text
 * script. Most changes are also appended as JSON lines to a log file once a path is set. State
 * lives until Reset, and only the wake flag is guarded by a lock, so the rest belongs to the
 * thread that runs the event loop.
 */
#include "ui/headless/headless.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/clock.h"
#include "platform/fs.h"
#include "ui/backend.h"

namespace vc::ui::headless {
namespace {

namespace clk = platform::clock;

const char* KindName(GadgetKind k) {
  switch (k) {
    case GadgetKind::Button:
      return "button";
    case GadgetKind::Text:
      return "text";
    case GadgetKind::String:
      return "string";
    case GadgetKind::Editor:
      return "editor";
    case GadgetKind::Choice:
      return "choice";
    case GadgetKind::ComboBox:
      return "combobox";
    case GadgetKind::ListView:
      return "listview";
    case GadgetKind::ListIcon:
      return "listicon";
    case GadgetKind::TrackBar:
      return "trackbar";
  }
  // Reached only by a value outside the enumerators; there is no default case, so a compiler can
  // still warn when a new kind is not handled.
  return "?";
}

const char* EventName(GadgetEvent e) {
  switch (e) {
    case GadgetEvent::Click:
      return "click";
    case GadgetEvent::DoubleClick:
      return "doubleclick";
    case GadgetEvent::Change:
      return "change";
    case GadgetEvent::Focus:
      return "focus";
    case GadgetEvent::LostFocus:
      return "lostfocus";
  }
  return "?";
}

// Searches by comparing against EventName, so the spelling is kept in one place. A new event needs
// an entry in both the switch above and this list. The match is case-sensitive.
std::optional<GadgetEvent> ParseEventName(std::string_view s) {
  for (GadgetEvent e : {GadgetEvent::Click, GadgetEvent::DoubleClick, GadgetEvent::Change, GadgetEvent::Focus,
                        GadgetEvent::LostFocus})
    if (s == EventName(e)) return e;
  return std::nullopt;
}

// Accepts a string only if all of it is one decimal number: "-5" gives -5, while "", " 5", "+5",
// "12x" and values beyond 64 bits give nullopt.
std::optional<int64_t> ParseInt(std::string_view s) {
  int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// One JSON line under construction.
class Json {
 public:
  // Escapes the value but not the key, so keys must be plain literals that need no escaping.
  Json& Str(std::string_view key, std::string_view value) {
    Key(key);
    out_ += '"';
    // Read as unsigned char so that bytes from 0x80 up, as in UTF-8 text, compare above 0x20 and
    // pass through unchanged. As a signed char they would be negative and index the hex table out
    // of bounds.
    for (unsigned char c : value) {
      switch (c) {
        case '"':
          out_ += "\\\"";
          break;
        case '\\':
          out_ += "\\\\";
          break;
        case '\n':
          out_ += "\\n";
          break;
        case '\r':
          out_ += "\\r";
          break;
        case '\t':
          out_ += "\\t";
          break;
        default:
          if (c < 0x20) {
            static const char* hex = "0123456789abcdef";
            out_ += "\\u00";
            out_ += hex[c >> 4];
            out_ += hex[c & 15];
          } else {
            out_ += static_cast<char>(c);
          }
      }
    }
    out_ += '"';
    return *this;
  }
  Json& Int(std::string_view key, int64_t value) {
    Key(key);
    out_ += std::to_string(value);
    return *this;
  }
  Json& Bool(std::string_view key, bool value) {
    Key(key);
    out_ += value ? "true" : "false";
    return *this;
  }
  // Adds the closing brace to a copy, so the object itself stays open and can take more keys
  // afterwards.
  std::string Line() const { return out_ + "}\n"; }

 private:
  void Key(std::string_view key) {
    // The text starts as a lone brace, so a length above 1 means a member is already there and a
    // comma must come first.
    out_ += out_.size() > 1 ? ",\"" : "\"";
    out_ += key;
    out_ += "\":";
  }
  std::string out_ = "{";
};

// Shortcuts and focus are stored per window, so both vanish when the window closes. A focus of -1
// means no gadget has it.
struct Window {
  WindowSpec spec;
  int focus = -1;
  ShortcutTable shortcuts;
};

// The spec keeps what the gadget was created with, while the fields after it hold the live values.
// For lists other than a combobox the current text is read from the selected row, not from text.
struct Gadget {
  GadgetSpec spec;
  std::string text;
  int state = -1;  // selection, or slider value
  std::vector<std::string> items;
  bool hidden = false;
  bool disabled = false;
};

struct StatusBar {
  int window = 0;
  std::vector<std::string> fields;
};

// A menu bar is a flat list in build order; nesting is expressed by Sub and EndSub entries instead
// of a tree. The id matters only for Item and is 0 for the rest.
struct MenuEntry {
  enum Type { Title, Sub, EndSub, Item, Separator } type;
  std::string text;
  int id = 0;
};
using MenuBar = std::vector<MenuEntry>;

// One queued reply to a box. Text and Path carry their reply in text and are treated alike by the
// boxes; button counts only for kind Button.
struct AnswerItem {
  enum Kind { Button, Text, Path } kind = Button;
  Answer button = Answer::Ok;
  std::string text;
};

// One struct serves every kind of step, so the meaning of id depends on kind: a menu item, a
// shortcut's command, a key code for Press, a gadget, or a window for Close, where a negative id
// means the active one.
struct Step {
  enum Kind { Menu, Key, Press, GadgetEv, Close, Wait, Set } kind = Menu;
  int id = -1;
  unsigned modifiers = 0;
  GadgetEvent event = GadgetEvent::Click;
  int64_t ms = 0;
  std::string value;
};

const char* AnswerName(Answer a) {
  switch (a) {
    case Answer::Ok:
      return "ok";
    case Answer::Yes:
      return "yes";
    case Answer::No:
      return "no";
    case Answer::Cancel:
      return "cancel";
  }
  return "?";
}

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend() {
    // The log path is set before the script is loaded, so that a script that cannot be read or
    // parsed leaves its error in the log.
    if (const char* log = std::getenv("VOCENTRA_UI_LOG"); log && *log) log_path_ = log;
    if (const char* script = std::getenv("VOCENTRA_UI_SCRIPT"); script && *script) {
      std::string error;
      if (!LoadFile(script, &error)) LogLine(Json().Str("what", "script").Str("error", error));
    }
  }

  std::string_view Name() const override { return "headless"; }

  // ---- test control ----
  void Reset() {
    windows_.clear();
    order_.clear();
    gadgets_.clear();
    status_bars_.clear();
    menus_.clear();
    menu_disabled_.clear();
    menu_text_.clear();
    building_ = -1;
    answers_.clear();
    steps_.clear();
    wait_until_.reset();
    boxes_.clear();
    clipboard_.clear();
    clipboard_fails_ = false;
    requeued_closes.clear();
    log_path_.clear();
    // Wake may run on another thread, so the flag is cleared under its mutex. A wake that came
    // before the reset is dropped.
    std::lock_guard lock(wake_mutex_);
    woken_ = false;
  }

  std::deque<AnswerItem> answers_;
  std::deque<Step> steps_;
  bool clipboard_fails_ = false;
  std::vector<BoxRecord> boxes_;
  std::string log_path_;
  bool echo_boxes_ = false;

  bool LoadText(std::string_view text, std::string* error) {
    std::deque<AnswerItem> answers;
    std::deque<Step> steps;
    int line_no = 0;
    while (!text.empty()) {
      size_t nl = text.find('\n');
      std::string_view line = text.substr(0, nl);
      // The last line may lack a newline; then the whole remainder is consumed, which ends the
      // loop.
      text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
      // Counted before blank lines and # lines are skipped, so reported numbers match the lines of
      // the script.
      ++line_no;
      // Drops the carriage return of a CRLF ending, which would otherwise become part of the last
      // word or text.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
      if (line.empty() || line.front() == '#') continue;
      if (!ParseLine(line, answers, steps)) {
        if (error) *error = "line " + std::to_string(line_no) + ": " + std::string(line);
        return false;
      }
    }
    answers_.insert(answers_.end(), answers.begin(), answers.end());
    steps_.insert(steps_.end(), steps.begin(), steps.end());
    return true;
  }

  bool LoadFile(const std::string& path, std::string* error) {
    auto text = platform::fs::ReadFile(path);
    if (!text) {
      if (error) *error = "cannot read " + path;
      return false;
    }
    return LoadText(*text, error);
  }

  // ---- boxes ----
  Answer MessageBox(std::string_view title, std::string_view text, Buttons buttons) override {
    BoxRecord rec{"message", std::string(title), std::string(text), "", "", true};
    std::optional<AnswerItem> a = TakeAnswer();
    Answer given;
    const bool yes_no = buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel;
    // A text or path answer cannot press a button. It has already left the queue by now, and the
    // box is still recorded as unanswered.
    if (!a || a->kind != AnswerItem::Button) {
      rec.answered = false;
      given = DismissedAnswer(buttons);
    } else {
      switch (a->button) {
        case Answer::Ok:
        case Answer::Yes:
          given = yes_no ? Answer::Yes : Answer::Ok;
          break;
        case Answer::No:
          // No falls to the nearest button on offer: Cancel on an OK/Cancel box, No where Yes and
          // No are shown, and Ok otherwise.
          given = buttons == Buttons::OkCancel ? Answer::Cancel : yes_no ? Answer::No : Answer::Ok;
          break;
        default:
          given = DismissedAnswer(buttons);
      }
    }
    rec.answer = AnswerName(given);
    Record(std::move(rec));
    return given;
  }

  std::optional<std::string> InputBox(std::string_view title, std::string_view prompt,
                                      std::string_view preset, bool masked) override {
    // The recorded answer starts as "cancel" and is replaced only when a result exists, so an
    // unanswered or refused box keeps it.
    BoxRecord rec{"input", std::string(title), std::string(prompt), std::string(preset), "cancel", true};
    rec.masked = masked;
    std::optional<AnswerItem> a = TakeAnswer();
    std::optional<std::string> result;
    if (!a) {
      rec.answered = false;
    } else if (a->kind != AnswerItem::Button) {
      // Queued text stands for what the user typed and replaces the preset; a path answer works
      // the same way.
      result = a->text;
    } else if (a->button == Answer::Ok || a->button == Answer::Yes) {
      // Confirming without typing returns the preset unchanged. No and Cancel fall through and
      // leave the result empty.
      result = std::string(preset);
    }
    if (result) rec.answer = *result;
    Record(std::move(rec));
    return result;
  }

  // Returns the queued text or path, or an empty string when nothing is queued. A button answer is
  // consumed too and also gives an empty string, but the box then counts as answered.
  std::string Choose(std::string_view kind, std::string_view title, std::string_view start_folder,
                     std::string_view) override {
    BoxRecord rec{std::string(kind), std::string(title), "", std::string(start_folder), "", true};
    std::optional<AnswerItem> a = TakeAnswer();
    if (!a)
      rec.answered = false;
    else if (a->kind != AnswerItem::Button)
      rec.answer = a->text;
    Record(rec);
    return rec.answer;
  }

  bool SetClipboardText(std::string_view text) override {
    // A simulated failure keeps the earlier clipboard text, yet the attempt is logged with taken
    // set to false.
    const bool taken = !clipboard_fails_;
    if (taken) clipboard_ = text;
    LogLine(Json().Str("what", "clipboard").Str("text", text).Bool("taken", taken));
    return taken;
  }
  std::string GetClipboardText() override { return clipboard_; }

  // ---- waiting ----
  void Wake() override {
    std::lock_guard lock(wake_mutex_);
    // Several wakes before the next check collapse into one, since this is a flag and not a
    // counter.
    woken_ = true;
    wake_cv_.notify_all();
  }

  // Returns the next event the script produces. An empty result means the call was woken or ran
  // out of time; timed_out is only ever set to true here, so the caller must clear it beforehand.
  std::optional<Event> Wait(int64_t timeout_ms, bool* timed_out) override {
    for (;;) {
      // Checked on each pass before any step is played, so a pending wake is delivered ahead of
      // queued input.
      if (TakeWoken()) return std::nullopt;
      if (steps_.empty()) {
        // With no steps left and no timeout, nothing would ever end the wait. A Close for the
        // active window is delivered instead, so the program can shut down window by window; with
        // no window open, the call reports a timeout.
        if (timeout_ms == kNoTimeout) {
          if (!order_.empty()) {
            LogLine(Json().Str("what", "script").Str("action", "ended").Int("close", order_.back()));
            return Event{EventType::Close, order_.back(), -1, GadgetEvent::Click};
          }
          *timed_out = true;
          return std::nullopt;
        }
        if (!Sleep(timeout_ms)) *timed_out = true;
        return std::nullopt;
      }
      Step& step = steps_.front();
      if (step.kind == Step::Wait) {
        const int64_t now = clk::NowMs();
        // The deadline is fixed when the step is first reached and survives between calls. A 500
        // ms step under a 200 ms timeout sleeps 200, 200 and then 100; the first two calls time
        // out, and the third drops the step and goes on to the next one.
        if (!wait_until_) wait_until_ = now + step.ms;
        if (now >= *wait_until_) {
          wait_until_.reset();
          steps_.pop_front();
          continue;
        }
        const int64_t left = *wait_until_ - now;
        const int64_t span = timeout_ms == kNoTimeout ? left : std::min(left, timeout_ms);
        // A wake ends the call but leaves the step and its deadline in place, so the remaining
        // time still has to pass later.
        if (Sleep(span)) return std::nullopt;
        // The span equals the timeout when the caller's limit was the shorter or an equal one, so
        // the caller gets its timeout first. Otherwise the loop goes round to retire the finished
        // step.
        if (span == timeout_ms) {
          *timed_out = true;
          return std::nullopt;
        }
        continue;
      }
      // Moved out before the pop, because step refers to the front element and dangles once that
      // is removed.
      Step s = std::move(step);
      steps_.pop_front();
      // A step that could not be played yields nothing, and the loop carries on with the next one
      // in the same call.
      if (auto ev = Play(s)) return ev;
    }
  }

  // ---- windows ----
  bool OpenWindow(const WindowSpec& spec) override {
    // Reusing an id closes the old window first, which takes its child windows, gadgets, status
    // bars and menu along.
    if (windows_.count(spec.id)) CloseWindow(spec.id);
    windows_[spec.id] = Window{spec, -1, {}};
    // The end of order_ is the active position, so a new window becomes active at once.
    order_.push_back(spec.id);
    LogLine(Json()
                .Str("what", "window")
                .Str("action", "open")
                .Int("window", spec.id)
                .Str("title", spec.title)
                .Int("parent", spec.parent));
    return true;
  }

  void CloseWindow(int window) override {
    if (!windows_.count(window)) return;
    // Child ids are collected first because each recursive close erases from windows_, which would
    // invalidate the iterator of a running loop. Children are thus closed and logged before their
    // parent.
    std::vector<int> children;
    for (auto& [id, w] : windows_)
      if (w.spec.parent == window && id != window) children.push_back(id);
    for (int c : children) CloseWindow(c);
    for (auto it = gadgets_.begin(); it != gadgets_.end();) {
      // Gadgets are erased directly and not through FreeGadget, so the log shows one close line
      // for the window and no free line for each gadget.
      it = it->second.spec.window == window ? gadgets_.erase(it) : std::next(it);
    }
    for (auto it = status_bars_.begin(); it != status_bars_.end();) {
      it = it->second.window == window ? status_bars_.erase(it) : std::next(it);
    }
    menus_.erase(window);
    // Stops later menu calls from adding entries on behalf of a window that is gone.
    if (building_ == window) building_ = -1;
    windows_.erase(window);
    order_.erase(std::remove(order_.begin(), order_.end(), window), order_.end());
    LogLine(Json().Str("what", "window").Str("action", "close").Int("window", window));
  }

  bool IsWindow(int window) override { return windows_.count(window) > 0; }
  void SetWindowTitle(int window, std::string_view title) override {
    if (Window* w = Win(window)) {
      w->spec.title = title;
      LogLine(Json().Str("what", "window").Str("action", "title").Int("window", window).Str("title", title));
    }
  }
  std::string GetWindowTitle(int window) override {
    Window* w = Win(window);
    return w ? w->spec.title : "";
  }
  // Moves the id to the end of order_, keeping the others in sequence: activating 1 in 1, 2, 3
  // gives 2, 3, 1. The change is not logged.
  void ActivateWindow(int window) override {
    if (!Win(window)) return;
    order_.erase(std::remove(order_.begin(), order_.end(), window), order_.end());
    order_.push_back(window);
  }
  int ActiveWindow() override { return order_.empty() ? -1 : order_.back(); }

  // ---- fonts: nothing to show ----
  void LoadFont(int, std::string_view, int, bool) override {}
  void SetGadgetFont(int, int) override {}

  // ---- gadgets ----
  bool CreateGadget(const GadgetSpec& spec) override {
    if (!Win(spec.window)) return false;
    // An id names one gadget across all windows, so creating it again frees the old one, even if
    // that belonged to another window.
    if (gadgets_.count(spec.id)) FreeGadget(spec.id);
    Gadget g;
    g.spec = spec;
    g.text = spec.text;
    // A slider starts at its minimum; other kinds keep -1, which for a list means no selection.
    if (spec.kind == GadgetKind::TrackBar) g.state = spec.min;
    gadgets_[spec.id] = std::move(g);
    LogLine(Json()
                .Str("what", "gadget")
                .Str("action", "create")
                .Int("gadget", spec.id)
                .Int("window", spec.window)
                .Str("kind", KindName(spec.kind))
                .Str("text", spec.text)
                .Str("name", AccessibleName(spec)));
    return true;
  }
  void FreeGadget(int gadget) override {
    Gadget* g = Gad(gadget);
    if (!g) return;
    // Clears the window's focus if it pointed here, so a later gadget that reuses the id does not
    // inherit it.
    if (Window* w = Win(g->spec.window); w && w->focus == gadget) w->focus = -1;
    gadgets_.erase(gadget);
    LogLine(Json().Str("what", "gadget").Str("action", "free").Int("gadget", gadget));
  }
  bool IsGadget(int gadget) override { return Gad(gadget) != nullptr; }
  GadgetKind GetGadgetKind(int gadget) override {
    Gadget* g = Gad(gadget);
    // Unknown ids report Button as well, so IsGadget is needed to tell the two cases apart.
    return g ? g->spec.kind : GadgetKind::Button;
  }

  void SetGadgetText(int gadget, std::string_view text) override {
    Gadget* g = Gad(gadget);
    if (!g) return;
    // For these lists, setting the text means selecting the row that matches it; without a match
    // the selection stays. A combobox has its own text field and takes the text below, leaving its
    // selected row alone.
    if (IsList(*g) && g->spec.kind != GadgetKind::ComboBox) {
      int row = FindRow(*g, text);
      if (row >= 0) Select(*g, row);
      return;
    }
    g->text = text;
    LogChange(gadget, "text", text);
  }
  std::string GetGadgetText(int gadget) override {
    Gadget* g = Gad(gadget);
    if (!g) return "";
    if (IsList(*g) && g->spec.kind != GadgetKind::ComboBox)
      return g->state >= 0 && g->state < static_cast<int>(g->items.size()) ? g->items[g->state] : "";
    return g->text;
  }
  void SetGadgetState(int gadget, int state) override {
    Gadget* g = Gad(gadget);
    if (!g) return;
    if (g->spec.kind == GadgetKind::TrackBar) {
      // The upper bound is raised to at least min because std::clamp requires ordered bounds. With
      // min 10 and max 5, every state becomes 10.
      g->state = std::clamp(state, g->spec.min, std::max(g->spec.min, g->spec.max));
      LogChange(gadget, "state", std::to_string(g->state));
    } else if (IsList(*g)) {
      // An index outside the rows clears the selection instead of being ignored.
      Select(*g, state >= 0 && state < static_cast<int>(g->items.size()) ? state : -1);
    }
  }
  int GetGadgetState(int gadget) override {
    Gadget* g = Gad(gadget);
    return g && (IsList(*g) || g->spec.kind == GadgetKind::TrackBar) ? g->state : -1;
  }
  void AddGadgetItem(int gadget, int position, std::string_view text) override {
    Gadget* g = Gad(gadget);
    if (!g || !IsList(*g)) return;
    std::string row = g->spec.kind == GadgetKind::ListIcon ? JoinColumns(SplitColumns(text, Columns(*g)))
                                                           : std::string(text);
    const int n = static_cast<int>(g->items.size());
    // A negative position, or one past the end, appends.
    if (position < 0 || position > n) position = n;
    g->items.insert(g->items.begin() + position, row);
    // Keeps the selection on the same row: with row 1 selected, an insert at 0 moves it to 2. No
    // selection is -1 and stays so, since position is at least 0 here.
    if (g->state >= position) ++g->state;
    LogChange(gadget, "add", row, position);
  }
  void RemoveGadgetItem(int gadget, int position) override {
    Gadget* g = Gad(gadget);
    if (!g || !IsList(*g) || position < 0 || position >= static_cast<int>(g->items.size())) return;
    g->items.erase(g->items.begin() + position);
    // Removing the selected row clears the selection; removing an earlier one shifts it down by
    // one so that it still names the same row.
    if (g->state == position)
      g->state = -1;
    else if (g->state > position)
      --g->state;
    LogChange(gadget, "remove", "", position);
  }
  void ClearGadgetItems(int gadget) override {
    Gadget* g = Gad(gadget);
    if (!g || !IsList(*g)) return;
    g->items.clear();
    g->state = -1;
    LogChange(gadget, "clear", "");
  }
  int CountGadgetItems(int gadget) override {
    Gadget* g = Gad(gadget);
    return g && IsList(*g) ? static_cast<int>(g->items.size()) : 0;
  }
  std::string GetGadgetItemText(int gadget, int position, int column) override {
    Gadget* g = Gad(gadget);
    if (!g || !IsList(*g) || position < 0 || position >= static_cast<int>(g->items.size())) return "";
    // A negative column asks for the stored row as a whole, with its columns still joined.
    if (column < 0) return g->items[position];
    auto cells = SplitColumns(g->items[position], Columns(*g));
    return column < static_cast<int>(cells.size()) ? cells[column] : "";
  }
  void SetGadgetItemText(int gadget, int position, std::string_view text, int column) override {
    Gadget* g = Gad(gadget);
    if (!g || !IsList(*g) || position < 0 || position >= static_cast<int>(g->items.size())) return;
    auto cells = SplitColumns(g->items[position], Columns(*g));
    // A negative column replaces the whole row, a valid one replaces a single cell, and one beyond
    // the last cell changes nothing and logs nothing.
    if (column < 0)
      cells = SplitColumns(text, Columns(*g));
    else if (column < static_cast<int>(cells.size()))
      cells[column] = text;
    else
      return;
    g->items[position] = JoinColumns(cells);
    LogChange(gadget, "item", g->items[position], position);
  }
  void HideGadget(int gadget, bool hide) override {
    // Acts only on a real change, so repeated calls with the same value add no log lines.
    if (Gadget* g = Gad(gadget); g && g->hidden != hide) {
      g->hidden = hide;
      LogChange(gadget, "hidden", hide ? "true" : "false");
    }
  }
  bool IsGadgetHidden(int gadget) override {
    Gadget* g = Gad(gadget);
    return g && g->hidden;
  }
  void DisableGadget(int gadget, bool disable) override {
    if (Gadget* g = Gad(gadget); g && g->disabled != disable) {
      g->disabled = disable;
      LogChange(gadget, "disabled", disable ? "true" : "false");
    }
  }
  void SetActiveGadget(int gadget) override {
    Gadget* g = Gad(gadget);
    if (!g) return;
    if (Window* w = Win(g->spec.window)) w->focus = gadget;
  }
  // Focus is remembered per window, and only that of the active window counts. Switching windows
  // therefore brings back the focus each one had.
  int GetActiveGadget() override {
    Window* w = Win(ActiveWindow());
    return w ? w->focus : -1;
  }

  // ---- status bar ----
  bool CreateStatusBar(int id, int window, const std::vector<int>& field_widths) override {
    if (!Win(window)) return false;
    // At least one field is created, so field 0 can be used even when no widths are given. Only
    // the number of widths matters here.
    status_bars_[id] = StatusBar{window, std::vector<std::string>(std::max<size_t>(1, field_widths.size()))};
    LogLine(Json().Str("what", "statusbar").Str("action", "create").Int("id", id).Int("window", window));
    return true;
  }
  void SetStatusBarText(int id, int field, std::string_view text) override {
    auto it = status_bars_.find(id);
    if (it == status_bars_.end() || field < 0 || field >= static_cast<int>(it->second.fields.size())) return;
    it->second.fields[field] = text;
    LogLine(Json()
                .Str("what", "statusbar")
                .Str("action", "change")
                .Int("id", id)
                .Int("field", field)
                .Str("text", text));
  }
  std::string GetStatusBarText(int id, int field) override {
    auto it = status_bars_.find(id);
    if (it == status_bars_.end() || field < 0 || field >= static_cast<int>(it->second.fields.size()))
      return "";
    return it->second.fields[field];
  }

  // ---- menus ----
  bool CreateMenuBar(int, int window) override {
    if (!Win(window)) return false;
    // Replaces any earlier bar of that window. The entry calls that follow carry no window and go
    // to the one stored in building_, so this has to come first.
    menus_[window] = MenuBar{};
    building_ = window;
    return true;
  }
  void MenuTitle(std::string_view text) override { AddEntry(MenuEntry::Title, text, 0); }
  void OpenSubMenu(std::string_view text) override { AddEntry(MenuEntry::Sub, text, 0); }
  void CloseSubMenu() override { AddEntry(MenuEntry::EndSub, "", 0); }
  void MenuItem(int id, std::string_view text) override {
    AddEntry(MenuEntry::Item, text, id);
    // Text and disabled state are kept by id, not by bar, so the same id in two windows shares
    // both.
    menu_text_[id] = text;
  }
  void MenuSeparator() override { AddEntry(MenuEntry::Separator, "", 0); }
  void DisableMenuItem(int id, bool disable) override {
    // The id is checked first, since indexing menu_disabled_ creates a missing entry as false. An
    // item that was never disabled therefore counts as enabled, and enabling it again logs
    // nothing.
    if (!menu_text_.count(id) || menu_disabled_[id] == disable) return;
    menu_disabled_[id] = disable;
    LogLine(Json().Str("what", "menu").Str("action", disable ? "disable" : "enable").Int("id", id));
  }
  bool IsMenuItemDisabled(int id) override { return menu_text_.count(id) && menu_disabled_[id]; }
  void SetMenuItemText(int id, std::string_view text) override {
    if (!menu_text_.count(id)) return;
    menu_text_[id] = text;
    // Each entry holds its own copy of the text, so all bars are updated to stay in step with
    // menu_text_.
    for (auto& [w, bar] : menus_)
      for (MenuEntry& e : bar)
        if (e.type == MenuEntry::Item && e.id == id) e.text = text;
    LogLine(Json().Str("what", "menu").Str("action", "text").Int("id", id).Str("text", text));
  }
  std::string GetMenuItemText(int id) override {
    auto it = menu_text_.find(id);
    return it == menu_text_.end() ? "" : it->second;
  }

  // ---- shortcuts ----
  void AddShortcut(int window, int key_code, unsigned modifiers, int id) override {
    if (Window* w = Win(window)) w->shortcuts.Add(key_code, modifiers, id);
  }
  void RemoveShortcut(int window, int key_code, unsigned modifiers) override {
    if (Window* w = Win(window)) w->shortcuts.Remove(key_code, modifiers);
  }

  // ---- inspection ----
  std::vector<int> order_;  // open windows, the active one last
  std::map<int, Window> windows_;
  std::map<int, Gadget> gadgets_;
  std::map<int, StatusBar> status_bars_;
  std::map<int, MenuBar> menus_;  // by window
  std::map<int, bool> menu_disabled_;
  std::map<int, std::string> menu_text_;

  // The pointer leads into the map and remains valid while other windows are added, but not after
  // this one is closed. Null means the id is not open.
  Window* Win(int id) {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
  }
  Gadget* Gad(int id) {
    auto it = gadgets_.find(id);
    return it == gadgets_.end() ? nullptr : &it->second;
  }

  // Renders the bar as indented text, two spaces per level. A title File with a submenu Recent
  // holding item 7 named a.txt gives "File", then "  Recent >", then "    a.txt [7]".
  std::string Outline(int window) {
    auto it = menus_.find(window);
    if (it == menus_.end()) return "";
    std::string out;
    int depth = 0;
    for (const MenuEntry& e : it->second) {
      switch (e.type) {
        case MenuEntry::Title:
          depth = 0;
          out += e.text + "\n";
          depth = 1;
          break;
        case MenuEntry::Sub:
          out += std::string(2 * depth, ' ') + e.text + " >\n";
          ++depth;
          break;
        case MenuEntry::EndSub:
          // Never drops below 1, so a surplus EndSub leaves the following items under their title.
          if (depth > 1) --depth;
          break;
        case MenuEntry::Item:
          out += std::string(2 * depth, ' ') + e.text + " [" + std::to_string(e.id) + "]" +
                 (menu_disabled_[e.id] ? " (disabled)" : "") + "\n";
          break;
        case MenuEntry::Separator:
          out += std::string(2 * depth, ' ') + "-\n";
          break;
      }
    }
    return out;
  }

  void LogLine(const Json& j) {
    // With an empty path logging is off and the line is simply discarded.
    if (!log_path_.empty()) platform::fs::AppendFile(log_path_, j.Line());
  }

 private:
  static bool IsList(const Gadget& g) {
    return g.spec.kind == GadgetKind::Choice || g.spec.kind == GadgetKind::ComboBox ||
           g.spec.kind == GadgetKind::ListView || g.spec.kind == GadgetKind::ListIcon;
  }
  static size_t Columns(const Gadget& g) {
    // Never 0, so a row always counts as having at least one cell; all kinds other than ListIcon
    // are a single column.
    return g.spec.kind == GadgetKind::ListIcon ? std::max<size_t>(1, g.spec.columns.size()) : 1;
  }
  // Matches the full row or just its first cell, so a row with the cells Bob and 42 is found by
  // "Bob". Among duplicates the lowest index wins.
  static int FindRow(const Gadget& g, std::string_view text) {
    for (size_t i = 0; i < g.items.size(); ++i)
      if (g.items[i] == text || SplitColumns(g.items[i], Columns(g)).front() == text)
        return static_cast<int>(i);
    return -1;
  }
  // Expects -1 or a valid index, as the row is used unchecked. Clearing the selection of a
  // combobox leaves its text as it was.
  void Select(Gadget& g, int row) {
    g.state = row;
    if (g.spec.kind == GadgetKind::ComboBox && row >= 0) g.text = g.items[row];
    LogChange(g.spec.id, "state", std::to_string(row));
  }

  void LogChange(int gadget, std::string_view change, std::string_view value, int position = -1) {
    Json j;
    j.Str("what", "gadget")
        .Str("action", "change")
        .Int("gadget", gadget)
        .Str("change", change)
        .Str("value", value);
    // The key is left out for changes that concern no particular row.
    if (position >= 0) j.Int("position", position);
    LogLine(j);
  }

  void AddEntry(MenuEntry::Type type, std::string_view text, int id) {
    auto it = menus_.find(building_);
    if (it == menus_.end()) return;
    it->second.push_back(MenuEntry{type, std::string(text), id});
  }

  // Hands out answers in queue order, one per box, whether or not the kind suits the box that
  // asks.
  std::optional<AnswerItem> TakeAnswer() {
    if (answers_.empty()) return std::nullopt;
    AnswerItem a = std::move(answers_.front());
    answers_.pop_front();
    return a;
  }

  void Record(BoxRecord rec) {
    Json line;
    line.Str("what", "box").Str("kind", rec.kind).Str("title", rec.title).Str("text", rec.text);
    // A masked box's preset is the stored secret and its answer the typed one: only their lengths
    // go into the log.
    if (rec.masked)
      line.Int("preset_length", static_cast<int64_t>(rec.preset.size()));
    else
      line.Str("preset", rec.preset);
    line.Str("answer", rec.masked ? "" : rec.answer).Bool("answered", rec.answered);
    if (rec.masked) line.Bool("masked", true);
    LogLine(std::move(line));
    if (echo_boxes_ && (rec.kind == "message" || rec.kind == "input")) EchoBox(rec);
    // Must come last, since the record is moved from here and both the log line and the echo read
    // it.
    boxes_.push_back(std::move(rec));
  }

  // Run by hand, the program has no one to see its boxes: a refusal says on the terminal why it
  // stopped.
  static void EchoBox(const BoxRecord& rec) {
    std::string text;
    for (std::size_t i = 0; i < rec.text.size(); ++i) {
      const char c = rec.text[i];
      if (c == '\r') {
        text += '\n';
        // Skips the second half of a CRLF pair, so "a\r\nb" prints as two lines and not three; a
        // lone carriage return also becomes a newline.
        if (i + 1 < rec.text.size() && rec.text[i + 1] == '\n') ++i;
      } else {
        text += c;
      }
    }
    std::string out = "vocentra: " + (rec.title.empty() ? std::string() : rec.title + ": ") + text + "\n";
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
  }

  bool TakeWoken() {
    std::lock_guard lock(wake_mutex_);
    // Reads and clears the flag in one step under the lock, so each wake is reported once.
    return std::exchange(woken_, false);
  }

  // Waits ms or until woken; true when woken.
  bool Sleep(int64_t ms) {
    // Under a fake clock no real time passes: the clock jumps ahead by the full span, so scripted
    // waits finish at once.
    if (clk::IsFake()) {
      clk::AdvanceFakeClock(std::max<int64_t>(0, ms));
      return TakeWoken();
    }
    std::unique_lock lock(wake_mutex_);
    // The predicate returns at once if the wake came before the wait began, and it filters out
    // spurious wakeups. A negative span is treated as 0.
    wake_cv_.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(0, ms)), [&] { return woken_; });
    // The lock is held again after the wait, so the flag can be cleared here directly; calling
    // TakeWoken would lock the same mutex twice.
    return std::exchange(woken_, false);
  }

  std::optional<Event> Ignored(const Step& s, std::string_view why) {
    LogLine(Json().Str("what", "script").Str("action", "ignored").Int("id", s.id).Str("why", why));
    return std::nullopt;
  }

  // Turns one step into the event a user's action would cause, checked against the state at this
  // moment and not when it was queued. Steps that do not fit are logged and yield nothing.
  std::optional<Event> Play(const Step& s) {
    switch (s.kind) {
      case Step::Menu: {
        if (!menu_text_.count(s.id)) return Ignored(s, "no such menu item");
        if (menu_disabled_[s.id]) return Ignored(s, "menu item disabled");
        // Looks for the window whose bar holds the item. If several do, the one with the highest
        // id is reported, as the loop runs through all of them in id order.
        int window = -1;
        for (auto& [w, bar] : menus_)
          for (const MenuEntry& e : bar)
            if (e.type == MenuEntry::Item && e.id == s.id) window = w;
        return Event{EventType::Menu, window, s.id, GadgetEvent::Click};
      }
      case Step::Key:
      case Step::Press: {
        Window* w = Win(ActiveWindow());
        if (!w) return Ignored(s, "no active window");
        // Return in a list is the list's row activation, as the real toolkit delivers it; it is
        // not also the window's Return shortcut.
        const bool is_return = s.kind == Step::Press ? s.id == key::Return && s.modifiers == kNone
                                                     : w->shortcuts.Find(key::Return, kNone) == s.id;
        if (is_return) {
          if (Gadget* g = Gad(w->focus);
              g && !g->hidden && !g->disabled &&
              (g->spec.kind == GadgetKind::ListView || g->spec.kind == GadgetKind::ListIcon))
            return Event{EventType::Gadget, w->spec.id, g->spec.id, GadgetEvent::DoubleClick};
        }
        // Visible characters 33 to 126 and Delete, plain or with Shift, belong to a focused text
        // field and must not fire a shortcut. With another modifier the key goes on to the lookup.
        // The field's text is not changed by such a press; a Set step does that.
        if (s.kind == Step::Press && (s.modifiers & ~kShift) == 0 &&
            (s.id == key::Delete || (s.id > 32 && s.id < 127))) {
          if (Gadget* g = Gad(w->focus); g && IsTextField(g->spec.kind))
            return Ignored(s, "typed into the focused field");
        }
        std::optional<int> id;
        // A Press is looked up by key and modifiers, while a Key step only needs its command to be
        // bound in the active window.
        if (s.kind == Step::Press)
          id = w->shortcuts.Find(s.id, s.modifiers);
        else if (w->shortcuts.HasCommand(s.id))
          id = s.id;
        if (!id) return Ignored(s, "no such shortcut in the active window");
        return Event{EventType::Menu, w->spec.id, *id, GadgetEvent::Click};
      }
      case Step::GadgetEv: {
        Gadget* g = Gad(s.id);
        if (!g) return Ignored(s, "no such gadget");
        if (g->hidden || g->disabled) return Ignored(s, "gadget hidden or disabled");
        // The focus moves before the event is returned, so a handler that asks for the active
        // gadget already sees this one.
        if (s.event == GadgetEvent::Focus) SetActiveGadget(s.id);
        return Event{EventType::Gadget, g->spec.window, s.id, s.event};
      }
      case Step::Close: {
        const int window = s.id < 0 ? ActiveWindow() : s.id;
        if (!Win(window)) return Ignored(s, "no such window");
        // Only asks for the close. The window stays open until the program calls CloseWindow in
        // response.
        return Event{EventType::Close, window, -1, GadgetEvent::Click};
      }
      case Step::Set: {
        Gadget* g = Gad(s.id);
        if (!g) return Ignored(s, "no such gadget");
        if (g->spec.kind == GadgetKind::TrackBar) {
          auto v = ParseInt(s.value);
          if (!v) return Ignored(s, "not a number");
          // Clamped to the int range before the cast so that a huge number does not wrap:
          // 5000000000 becomes 2147483647, and SetGadgetState then limits it to the slider's
          // maximum.
          SetGadgetState(s.id, static_cast<int>(std::clamp<int64_t>(*v, INT32_MIN, INT32_MAX)));
        } else if (IsList(*g)) {
          // Text is tried before the number. With rows "10" and "20", the value "10" selects row 0
          // by its text, while "1" matches no text and selects row 1 by index.
          int row = FindRow(*g, s.value);
          if (row < 0) {
            auto v = ParseInt(s.value);
            if (!v || *v < 0 || *v >= static_cast<int64_t>(g->items.size())) {
              // A combobox accepts free text that matches no row and keeps its selected row; for
              // the other lists the step is ignored.
              if (g->spec.kind != GadgetKind::ComboBox) return Ignored(s, "no such row");
              g->text = s.value;
              LogChange(s.id, "text", s.value);
              return Event{EventType::Gadget, g->spec.window, s.id, GadgetEvent::Change};
            }
            row = static_cast<int>(*v);
          }
          Select(*g, row);
        } else {
          g->text = s.value;
          LogChange(s.id, "text", s.value);
        }
        return Event{EventType::Gadget, g->spec.window, s.id, GadgetEvent::Change};
      }
      // Wait steps are handled in Wait() itself and do not arrive here; the case keeps the switch
      // complete.
      case Step::Wait:
        break;
    }
    return std::nullopt;
  }

  // Parses one script line into the queues passed in. On failure a step may already have been
  // pushed, which is harmless because LoadText then throws its local queues away.
  static bool ParseLine(std::string_view line, std::deque<AnswerItem>& answers, std::deque<Step>& steps) {
    // Cuts the next word off the front of line together with the one space after it. Whatever
    // follows is kept as it stands, which lets answer and set take text with spaces in it.
    auto word = [&]() {
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
      size_t sp = line.find(' ');
      std::string_view w = line.substr(0, sp);
      line.remove_prefix(sp == std::string_view::npos ? line.size() : sp + 1);
      return w;
    };
    std::string_view cmd = word();
    if (cmd == "answer") {
      std::string_view what = word();
      if (what == "text" || what == "path") {
        // The rest of the line is the answer, further spaces included, and it may be empty.
        answers.push_back(
            AnswerItem{what == "text" ? AnswerItem::Text : AnswerItem::Path, Answer::Ok, std::string(line)});
        return true;
      }
      for (Answer b : {Answer::Ok, Answer::Yes, Answer::No, Answer::Cancel}) {
        if (what != AnswerName(b)) continue;
        if (!line.empty()) return false;
        answers.push_back(AnswerItem{AnswerItem::Button, b, ""});
        return true;
      }
      return false;
    }
    Step s;
    if (cmd == "close") {
      std::string_view w = word();
      // A bare close leaves id at -1, which Play takes as the active window.
      if (!w.empty()) {
        auto v = ParseInt(w);
        if (!v) return false;
        s.id = static_cast<int>(*v);
      }
      s.kind = Step::Close;
      steps.push_back(s);
      return line.empty();
    }
    // The commands from here on all need a number as their first argument.
    auto num = ParseInt(word());
    if (!num) return false;
    s.id = static_cast<int>(*num);
    if (cmd == "menu")
      s.kind = Step::Menu;
    else if (cmd == "key")
      s.kind = Step::Key;
    else if (cmd == "wait") {
      s.kind = Step::Wait;
      s.ms = *num;
    } else if (cmd == "gadget") {
      s.kind = Step::GadgetEv;
      std::string_view type = word();
      // The event name is optional: "gadget 3" means a click, while "gadget 3 change" names the
      // event.
      if (!type.empty()) {
        auto e = ParseEventName(type);
        if (!e) return false;
        s.event = *e;
      }
    } else if (cmd == "set") {
      s.kind = Step::Set;
      s.value = line;
      // The value takes the whole rest, so it is emptied to pass the check for leftover words
      // below.
      line = {};
    } else {
      return false;
    }
    if (!line.empty()) return false;
    steps.push_back(std::move(s));
    return true;
  }

  // Window whose menu bar receives new entries, or -1 when none does.
  int building_ = -1;
  // Deadline of the Wait step at the front of the queue; unset until that step is first reached.
  std::optional<int64_t> wait_until_;
  std::string clipboard_;
  // Guards woken_ and nothing else, which makes Wake the one call here meant for other threads.
  std::mutex wake_mutex_;
  std::condition_variable wake_cv_;
  bool woken_ = false;
};

// Built on first use, which is also when the environment variables are read. A Reset that comes
// first therefore creates the backend and then discards any script it loaded.
HeadlessBackend& H() {
  static HeadlessBackend backend;
  return backend;
}

}  // namespace

Backend& Instance() { return H(); }
void Reset() { H().Reset(); }
void SetEchoBoxes(bool on) { H().echo_boxes_ = on; }

void QueueAnswer(Answer answer) { H().answers_.push_back(AnswerItem{AnswerItem::Button, answer, ""}); }
void QueueTextAnswer(std::string_view text) {
  H().answers_.push_back(AnswerItem{AnswerItem::Text, Answer::Ok, std::string(text)});
}
void QueuePathAnswer(std::string_view path) {
  H().answers_.push_back(AnswerItem{AnswerItem::Path, Answer::Ok, std::string(path)});
}
// Answers not yet consumed; a value above 0 after a run means fewer boxes appeared than were
// prepared for.
size_t PendingAnswers() { return H().answers_.size(); }

void QueueMenu(int id) { H().steps_.push_back(Step{Step::Menu, id, 0, GadgetEvent::Click, 0, ""}); }
void QueueKey(int shortcut_id) {
  H().steps_.push_back(Step{Step::Key, shortcut_id, 0, GadgetEvent::Click, 0, ""});
}
// Goes through the active window's shortcut table when played, unlike QueueKey, which names the
// command directly. Scripts have no command for this step.
void PressKey(int key_code, unsigned modifiers) {
  H().steps_.push_back(Step{Step::Press, key_code, modifiers, GadgetEvent::Click, 0, ""});
}
void QueueGadget(int gadget, GadgetEvent type) {
  H().steps_.push_back(Step{Step::GadgetEv, gadget, 0, type, 0, ""});
}
// A negative window closes whichever is active when the step is played.
void QueueClose(int window) { H().steps_.push_back(Step{Step::Close, window, 0, GadgetEvent::Click, 0, ""}); }
// The time starts to run when the step reaches the front of the queue, not when it is queued.
void QueueWait(int64_t ms) { H().steps_.push_back(Step{Step::Wait, -1, 0, GadgetEvent::Click, ms, ""}); }
// The event passed here is not read for a Set step; Play reports a Change by itself.
void QueueSet(int gadget, std::string_view value) {
  H().steps_.push_back(Step{Step::Set, gadget, 0, GadgetEvent::Change, 0, std::string(value)});
}
size_t PendingSteps() { return H().steps_.size(); }

bool LoadScriptText(std::string_view text, std::string* error) { return H().LoadText(text, error); }
// An empty path turns logging off, and so does Reset.
void SetLogFile(const std::string& path) { H().log_path_ = path; }
void SetClipboardFails(bool fail) { H().clipboard_fails_ = fail; }

// Refers to the live list in the order the boxes were shown, so it grows with each box and is
// emptied by Reset.
const std::vector<BoxRecord>& Boxes() { return H().boxes_; }

int WindowParent(int window) {
  auto* w = H().Win(window);
  // An unknown window also gives -1.
  return w ? w->spec.parent : -1;
}
bool IsGadgetDisabled(int gadget) {
  auto* g = H().Gad(gadget);
  return g && g->disabled;
}
std::string MenuOutline(int window) { return H().Outline(window); }

}  // namespace vc::ui::headless
