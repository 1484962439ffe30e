// The interpreter's split of one DOS command line into program word, tail,
// arguments and redirections.
#include <cstdint>
#include <string>

#include "fuzz_world.h"
#include "platform/shell/interpreter.h"

namespace {

bool HasBlank(const std::string& s) { return s.find_first_of(" \t") != std::string::npos; }
bool HasRedirect(const std::string& s) { return s.find_first_of("<>") != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using sk::fuzz::Fail;
  const std::string line(reinterpret_cast<const char*>(data), size);
  const sk::shell::CommandLine cl = sk::shell::ParseCommandLine(line);

  if (HasBlank(cl.program) || HasRedirect(cl.program))
    Fail("program word holds a blank or < >", line);
  if (HasRedirect(cl.tail)) Fail("the tail kept a redirection", line);
  for (const std::string& a : cl.args)
    if (a.empty() || HasBlank(a) || HasRedirect(a))
      Fail("an argument is empty or holds a blank", line);
  for (const std::string* f : {&cl.input, &cl.output})
    if (HasBlank(*f) || HasRedirect(*f)) Fail("a redirection file holds a blank or < >", line);
  if (cl.append && cl.output.empty()) Fail(">> without an output file", line);
  if (cl.program.empty() && !cl.tail.empty()) Fail("a tail without a program word", line);
  if (line.find_first_of("<>") == std::string::npos) {
    // Without redirections nothing is taken out: the word and the tail are the line.
    if (line.find(cl.program) == std::string::npos) Fail("program word not from the line", line);
    if (line.size() < cl.tail.size() ||
        line.compare(line.size() - cl.tail.size(), cl.tail.size(), cl.tail) != 0)
      Fail("tail is not the end of the line", line);
  }
  // The split is stable: the word and tail joined again split the same way.
  if (!cl.program.empty()) {
    const std::string again = cl.program + (cl.tail.empty() ? "" : " " + cl.tail);
    const sk::shell::CommandLine cl2 = sk::shell::ParseCommandLine(again);
    if (cl2.program != cl.program || cl2.args != cl.args)
      Fail("re-joined line splits differently", line);
  }
  return 0;
}
