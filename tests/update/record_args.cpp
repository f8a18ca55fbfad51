// Stands in for the updater: writes its working folder and its arguments, one a line, to
// "updater-args.txt" in its working folder (whole, through a rename).
#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) return 1;
  std::string text = std::string("cwd=") + cwd + "\n";
  for (int i = 1; i < argc; ++i) text += std::string(argv[i]) + "\n";
  FILE* f = std::fopen("updater-args.tmp", "wb");
  if (!f) return 1;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  return std::rename("updater-args.tmp", "updater-args.txt") == 0 ? 0 : 1;
}
