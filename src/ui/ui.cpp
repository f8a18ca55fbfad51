// The neutral layer: every call goes to the current backend; posted work and the close requests
// that signals raise are queued here, the same for both backends.
#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

#include "platform/clock.h"
#include "platform/paths.h"
#include "ui/backend.h"
#include "ui/headless/headless.h"
#include "ui/signals_internal.h"

namespace vc::ui {
namespace {

// Null until SetBackend() is called; CurrentBackend() then falls back to the headless one. Atomic
// because post() reads it from any thread.
std::atomic<Backend*> g_backend{nullptr};

// The mutex guards only the deque and is held for one push or pop, not while posted work runs.
struct PostQueue {
  std::mutex mutex;
  std::deque<std::function<void()>> work;
};
// Built at the first call, which C++ makes thread-safe, so work can be posted before anything has
// set the queue up.
PostQueue& Posted() {
  static PostQueue q;
  return q;
}

Backend& B() { return detail::CurrentBackend(); }

}  // namespace

namespace detail {

// The acquire load pairs with the release store in SetBackend(): a thread that sees the new
// pointer also sees the backend as it was when it was stored.
Backend& CurrentBackend() {
  Backend* b = g_backend.load(std::memory_order_acquire);
  return b ? *b : headless::Instance();
}

void SetBackend(Backend* backend) { g_backend.store(backend, std::memory_order_release); }

// Runs work until the queue is empty, including what is posted meanwhile, so a function that
// always posts itself again would keep this from returning. Each entry is taken out before it
// runs: if it opens a modal loop, the nested WaitEvent() goes on with the next entry and does not
// run this one twice.
void RunPosted() {
  PostQueue& q = Posted();
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard lock(q.mutex);
      if (q.work.empty()) return;
      fn = std::move(q.work.front());
      q.work.pop_front();
    }
    // Called with the lock released, since fn may itself call post(), which takes the same mutex.
    // An empty std::function is skipped, as calling it would throw.
    if (fn) fn();
  }
}

}  // namespace detail

// The work is queued before the wake-up, so the woken wait finds it. The lock is dropped first, so
// that the main thread need not wait for it.
void post(std::function<void()> fn) {
  {
    PostQueue& q = Posted();
    std::lock_guard lock(q.mutex);
    q.work.push_back(std::move(fn));
  }
  B().Wake();
}

Answer MessageBox(std::string_view title, std::string_view text, Buttons buttons) {
  return B().MessageBox(title, text, buttons);
}
std::optional<std::string> InputBox(std::string_view title, std::string_view prompt,
                                    std::string_view preset) {
  return B().InputBox(title, prompt, preset, false);
}
std::optional<std::string> MaskedInputBox(std::string_view title, std::string_view prompt,
                                          std::string_view preset) {
  return B().InputBox(title, prompt, preset, true);
}
namespace {
// A chooser given no start folder would open in the program's working folder (the build folder,
// run from a clone): the home folder is where a user's files are.
std::string StartFolder(std::string_view start_folder) {
  return start_folder.empty() ? platform::paths::Home() : std::string(start_folder);
}
}  // namespace
std::string ChooseFile(std::string_view title, std::string_view start_folder, std::string_view filter) {
  return B().Choose("file", title, StartFolder(start_folder), filter);
}
std::string ChooseFolder(std::string_view title, std::string_view start_folder) {
  return B().Choose("folder", title, StartFolder(start_folder), "");
}
bool SetClipboardText(std::string_view text) { return B().SetClipboardText(text); }
std::string GetClipboardText() { return B().GetClipboardText(); }
std::string_view BackendName() { return B().Name(); }

// Each round serves posted work, then handed-back closes, then signals, and only then asks the
// backend. A backend wait that ends with neither an event nor a time-out, as after Wake(), just
// starts another round.
Event WaitEvent(int64_t timeout_ms) {
  Backend& b = B();
  const int64_t start = platform::clock::NowMs();
  for (bool timed_out = false;;) {
    detail::RunPosted();
    // Handed-back closes leave in the order they came, one for each call, ahead of signals and new
    // backend events.
    if (!b.requeued_closes.empty()) {
      Event ev;
      ev.type = EventType::Close;
      ev.window = b.requeued_closes.front();
      b.requeued_closes.pop_front();
      return ev;
    }
    if (auto ev = detail::TakeSignalClose()) return *ev;
    // Tested after the queues, so work or a close that arrived during the last wait is still
    // served before the time-out is reported.
    if (timed_out) return Event{};
    int64_t remaining = kNoTimeout;
    // Measured from the one start time, so wake-ups do not lengthen the wait: with a time-out of
    // 100 ms and a wake-up after 30, the next wait gets 70.
    if (timeout_ms >= 0) remaining = std::max<int64_t>(0, start + timeout_ms - platform::clock::NowMs());
    if (auto ev = b.Wait(remaining, &timed_out)) return *ev;
  }
}

// The deque has no lock and nothing is woken: call it on the main thread, where the next
// WaitEvent() finds the entry.
void RequeueClose(int window) { B().requeued_closes.push_back(window); }

// Drops other windows' events but lets a close request of any window through, so the caller can
// end its loop and pass it on with HandBackClose(). Dropped events do not restart the time-out.
Event WaitDialogEvent(int window, int64_t timeout_ms) {
  const int64_t start = platform::clock::NowMs();
  for (;;) {
    int64_t remaining = kNoTimeout;
    // The clamp matters: a negative value would make WaitEvent() wait without limit once the
    // deadline had passed. Started at 1000 with 50 ms, at 1080 the sum is -30 and 0 is passed.
    if (timeout_ms >= 0) remaining = std::max<int64_t>(0, start + timeout_ms - platform::clock::NowMs());
    Event ev = WaitEvent(remaining);
    if (ev.type == EventType::Close || ev.type == EventType::Timeout) return ev;
    if (ev.window == window) return ev;
  }
}

// For a dialog in window 5, a close of window 1 is queued again while its own close is used up.
// Call it after the dialog's loop has ended: inside the loop, the next wait would return the same
// request at once.
void HandBackClose(const Event& ev, int window) {
  if (ev.type == EventType::Close && ev.window != window && ev.window > 0) RequeueClose(ev.window);
}

// Removes every ampersand, doubled ones too: "&File" gives "File", and "A && B" gives "A  B" with
// two spaces.
std::string StripAmpersands(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '&') out += c;
  return out;
}

bool OpenWindow(const WindowSpec& spec) { return B().OpenWindow(spec); }
void CloseWindow(int window) { B().CloseWindow(window); }
bool IsWindow(int window) { return B().IsWindow(window); }
void SetWindowTitle(int window, std::string_view title) { B().SetWindowTitle(window, title); }
std::string GetWindowTitle(int window) { return B().GetWindowTitle(window); }
void ActivateWindow(int window) { B().ActivateWindow(window); }
int ActiveWindow() { return B().ActiveWindow(); }

void LoadFont(int id, std::string_view family, int points, bool bold) {
  B().LoadFont(id, family, points, bold);
}
void SetGadgetFont(int gadget, int font) { B().SetGadgetFont(gadget, font); }

bool CreateGadget(const GadgetSpec& spec) { return B().CreateGadget(spec); }
// The font is set only on a gadget that was created; on failure nothing else is touched.
bool CreateGadget(const GadgetSpec& spec, int font) {
  if (!CreateGadget(spec)) return false;
  SetGadgetFont(spec.id, font);
  return true;
}
void FreeGadget(int gadget) { B().FreeGadget(gadget); }
bool IsGadget(int gadget) { return B().IsGadget(gadget); }
GadgetKind GetGadgetKind(int gadget) { return B().GetGadgetKind(gadget); }
void SetGadgetText(int gadget, std::string_view text) { B().SetGadgetText(gadget, text); }
std::string GetGadgetText(int gadget) { return B().GetGadgetText(gadget); }
void SetGadgetState(int gadget, int state) { B().SetGadgetState(gadget, state); }
int GetGadgetState(int gadget) { return B().GetGadgetState(gadget); }
void AddGadgetItem(int gadget, int position, std::string_view text) {
  B().AddGadgetItem(gadget, position, text);
}
void RemoveGadgetItem(int gadget, int position) { B().RemoveGadgetItem(gadget, position); }
void ClearGadgetItems(int gadget) { B().ClearGadgetItems(gadget); }
int CountGadgetItems(int gadget) { return B().CountGadgetItems(gadget); }
std::string GetGadgetItemText(int gadget, int position, int column) {
  return B().GetGadgetItemText(gadget, position, column);
}
void SetGadgetItemText(int gadget, int position, std::string_view text, int column) {
  B().SetGadgetItemText(gadget, position, text, column);
}
void HideGadget(int gadget, bool hide) { B().HideGadget(gadget, hide); }
bool IsGadgetHidden(int gadget) { return B().IsGadgetHidden(gadget); }
void DisableGadget(int gadget, bool disable) { B().DisableGadget(gadget, disable); }
void SetActiveGadget(int gadget) { B().SetActiveGadget(gadget); }
int GetActiveGadget() { return B().GetActiveGadget(); }

bool CreateStatusBar(int id, int window, const std::vector<int>& field_widths) {
  return B().CreateStatusBar(id, window, field_widths);
}
void SetStatusBarText(int id, int field, std::string_view text) { B().SetStatusBarText(id, field, text); }
std::string GetStatusBarText(int id, int field) { return B().GetStatusBarText(id, field); }

bool CreateMenuBar(int id, int window) { return B().CreateMenuBar(id, window); }
// Menu texts lose their ampersands here, before the backend sees them; gadget texts and window
// titles are passed on unchanged.
void MenuTitle(std::string_view text) { B().MenuTitle(StripAmpersands(text)); }
void OpenSubMenu(std::string_view text) { B().OpenSubMenu(StripAmpersands(text)); }
void CloseSubMenu() { B().CloseSubMenu(); }
void MenuItem(int id, std::string_view text) { B().MenuItem(id, StripAmpersands(text)); }
void MenuSeparator() { B().MenuSeparator(); }
void DisableMenuItem(int id, bool disable) { B().DisableMenuItem(id, disable); }
bool IsMenuItemDisabled(int id) { return B().IsMenuItemDisabled(id); }
void SetMenuItemText(int id, std::string_view text) { B().SetMenuItemText(id, StripAmpersands(text)); }
std::string GetMenuItemText(int id) { return B().GetMenuItemText(id); }

void AddShortcut(int window, int key_code, unsigned modifiers, int id) {
  B().AddShortcut(window, key_code, modifiers, id);
}
void RemoveShortcut(int window, int key_code, unsigned modifiers) {
  B().RemoveShortcut(window, key_code, modifiers);
}

}  // namespace vc::ui
