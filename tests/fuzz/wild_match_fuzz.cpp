// The DOS wildcard match on any pattern and name (the input split at its first
// NUL byte, or the whole input as both).
#include <cstdint>
#include <string>

#include "fuzz_world.h"
#include "platform/dos/dos_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using sk::dos::WildMatch;
  using sk::fuzz::Fail;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t cut = input.find('\0');
  const std::string pattern = cut == std::string::npos ? input : input.substr(0, cut);
  const std::string name = cut == std::string::npos ? input : input.substr(cut + 1);

  const bool m = WildMatch(pattern, name);
  if (WildMatch(sk::dos::ToUpper(pattern), name) != m) Fail("case of the pattern mattered", input);
  if (WildMatch(pattern, sk::dos::ToUpper(name)) != m) Fail("case of the name mattered", input);
  if (!WildMatch("*.*", name)) Fail("*.* missed a name", name);
  if (!WildMatch("*", name)) Fail("* missed a name", name);
  if (!sk::dos::HasWildcards(name) && !WildMatch(name, name)) Fail("a name missed itself", name);
  return 0;
}
