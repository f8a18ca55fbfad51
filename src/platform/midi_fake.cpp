// In-process MIDI sources for tests: no transport, no threads of its own. A test sends on a
// source from whichever thread it likes; that thread plays the transport's thread.
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/midi.h"

namespace vc::platform::midi {
namespace {

class FakeInput;

struct Source {
  std::string name;
  FakeInput* reader = nullptr;
};

// Guards the sources and which input reads each; held during a delivery so Close() cannot
// return while a delivery is running.
std::recursive_mutex g_mutex;
std::vector<Source> g_sources;

std::mutex g_hold_mutex;
std::condition_variable g_hold_cv;
bool g_hold = false;

class FakeInput final : public Input {
 public:
  ~FakeInput() override { Close(); }

  std::vector<std::string> SourceNames() override {
    std::lock_guard lock(g_mutex);
    std::vector<std::string> names;
    for (const auto& s : g_sources) names.push_back(s.name);
    return names;
  }

  bool Open(std::size_t index, std::string_view, ReceiveFn receive) override {
    Close();
    std::lock_guard lock(g_mutex);
    if (index >= g_sources.size() || g_sources[index].reader) return false;
    receive_ = std::move(receive);
    g_sources[index].reader = this;
    had_source_ = true;
    return true;
  }

  void Close() override {
    if (had_source_) {
      std::unique_lock hold(g_hold_mutex);
      g_hold_cv.wait(hold, [] { return !g_hold; });
    }
    std::lock_guard lock(g_mutex);
    had_source_ = false;
    for (auto& s : g_sources)
      if (s.reader == this) s.reader = nullptr;
    receive_ = nullptr;
  }

  void Deliver(const std::vector<unsigned char>& bytes) {
    if (receive_ && !bytes.empty()) receive_(bytes.data(), bytes.size());
  }

 private:
  ReceiveFn receive_;
  bool had_source_ = false;  // the input's own thread alone
};

Source* FindOpen(std::string_view name) {
  for (auto it = g_sources.rbegin(); it != g_sources.rend(); ++it)
    if (it->name == name && it->reader) return &*it;
  return nullptr;
}

}  // namespace

namespace detail {
std::unique_ptr<Input> CreateFakeInput() { return std::make_unique<FakeInput>(); }
}  // namespace detail

namespace fake {

std::size_t AddSource(std::string_view name) {
  std::lock_guard lock(g_mutex);
  g_sources.push_back(Source{std::string(name), nullptr});
  return g_sources.size() - 1;
}

void RemoveSource(std::string_view name) {
  std::lock_guard lock(g_mutex);
  std::erase_if(g_sources, [&](const Source& s) { return s.name == name; });
}

void RemoveAllSources() {
  std::lock_guard lock(g_mutex);
  g_sources.clear();
}

bool Send(std::string_view source_name, const std::vector<unsigned char>& bytes) {
  std::lock_guard lock(g_mutex);
  Source* s = FindOpen(source_name);
  if (!s) return false;
  s->reader->Deliver(bytes);
  return true;
}

bool IsOpen(std::string_view source_name) {
  std::lock_guard lock(g_mutex);
  return FindOpen(source_name) != nullptr;
}

void HoldCloses(bool hold) {
  {
    std::lock_guard lock(g_hold_mutex);
    g_hold = hold;
  }
  g_hold_cv.notify_all();
}

}  // namespace fake
}  // namespace vc::platform::midi
