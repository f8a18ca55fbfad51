// The running programs on macOS: the process list from libproc, and the system's applications
// from AppKit.
#import <AppKit/AppKit.h>
#include <libproc.h>
#include <sys/types.h>

#include <vector>

#include "platform/process.h"

#ifdef GNUSTEP
// GNUstep's NSWorkspace has no list of running applications.
@interface NSWorkspace (RunningApplications)
- (NSArray*)runningApplications;
@end
#endif

namespace vc::platform::process {

// Only processes the system knows as applications: the command-line helpers and daemons that
// also run under an application's name are no running program for the user.
std::vector<Running> ListRunning() {
  std::vector<Running> out;
  @autoreleasepool {
    std::vector<pid_t> pids;
    // The list can grow between the two calls: room for more, and asked again while it fills up.
    for (int room = proc_listallpids(nullptr, 0) + 64; room > 0; room *= 2) {
      pids.assign(static_cast<size_t>(room), 0);
      const int n = proc_listallpids(pids.data(), room * static_cast<int>(sizeof(pid_t)));
      if (n < 0) return out;
      if (n < room) {
        pids.resize(static_cast<size_t>(n));
        break;
      }
    }
    for (pid_t pid : pids) {
      if (pid <= 0 || [NSRunningApplication runningApplicationWithProcessIdentifier:pid] == nil) continue;
      Running r;
      r.pid = pid;
      char path[PROC_PIDPATHINFO_MAXSIZE];
      const int n = proc_pidpath(pid, path, sizeof path);
      if (n > 0) r.executable.assign(path, static_cast<size_t>(n));
      out.push_back(std::move(r));
    }
  }
  return out;
}

void ActivateApplication(const std::string& name, bool all_windows) {
  @autoreleasepool {
    NSString* wanted = [NSString stringWithUTF8String:name.c_str()];
    if (wanted == nil) return;
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-declarations"
    // Since macOS 14 the system decides whether another program may take the front; the option is
    // still the request to do so.
    const NSApplicationActivationOptions options =
        all_windows ? NSApplicationActivateAllWindows : NSApplicationActivateIgnoringOtherApps;
#pragma clang diagnostic pop
    // Every application of that name, as there may be two (a 32-bit and a 64-bit VirtualDJ).
    for (NSRunningApplication* app in [[NSWorkspace sharedWorkspace] runningApplications])
      if ([[app localizedName] isEqualToString:wanted]) [app activateWithOptions:options];
  }
}

}  // namespace vc::platform::process
