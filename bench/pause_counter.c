// Preloaded into the program by bench/startup_bench.py: writes each sleep its main thread asks for
// (the program's own pauses) to the file VC_PAUSE_LOG, one "<monotonic us> <ms asked>" line each,
// so a start's pauses are known from the same run that is timed.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

static void Note(const struct timespec* req) {
  if (!req || syscall(SYS_gettid) != getpid()) return;
  const char* path = getenv("VC_PAUSE_LOG");
  if (!path || !*path) return;
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  char line[96];
  int n = snprintf(line, sizeof line, "%lld %.3f\n", (long long)now.tv_sec * 1000000LL + now.tv_nsec / 1000,
                   req->tv_sec * 1000.0 + req->tv_nsec / 1e6);
  int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (write(fd, line, (size_t)n) < 0) {
  }
  close(fd);
}

int nanosleep(const struct timespec* req, struct timespec* rem) {
  static int (*real)(const struct timespec*, struct timespec*);
  if (!real) real = (int (*)(const struct timespec*, struct timespec*))dlsym(RTLD_NEXT, "nanosleep");
  Note(req);
  return real(req, rem);
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* req, struct timespec* rem) {
  static int (*real)(clockid_t, int, const struct timespec*, struct timespec*);
  if (!real)
    real = (int (*)(clockid_t, int, const struct timespec*, struct timespec*))dlsym(RTLD_NEXT,
                                                                                    "clock_nanosleep");
  if (!(flags & TIMER_ABSTIME)) Note(req);
  return real(clock, flags, req, rem);
}
