#include "startup/run.h"

#include <cstdio>

namespace sk::startup {

// Placeholder until the start-up sequence lands.
int RunSelkoran(int, char**) {
  std::fputs("SELKORAN: start-up not built yet\n", stderr);
  return 1;
}

}  // namespace sk::startup
