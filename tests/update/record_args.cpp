// Stands in for the updater and the desktop's opener: writes its working folder and its
// arguments, one a line, to the file named by VC_RECORD_ARGS_TO (whole, through a rename).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) return 1;
  std::string text = std::string("cwd=") + cwd + "\n";
  for (int i = 1; i < argc; ++i) text += std::string(argv[i]) + "\n";
  const char* to = std::getenv("VC_RECORD_ARGS_TO");
  if (!to) return 1;
  std::string tmp = std::string(to) + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return 1;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  return std::rename(tmp.c_str(), to) == 0 ? 0 : 1;
}
