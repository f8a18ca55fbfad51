#include <cstdio>

int main() {
  std::puts("Vocentra");
  return 0;
}
