// The setup file and TESSARIN.PRM as the program reads them at start: the five
// paths of SELKORAN.PRM, the first line of TESSARIN.PRM, and the five-file check
// on whatever paths came out. A setup file saved from those paths reads back to
// the same paths.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_world.h"
#include "startup/setup.h"

namespace {

// One world serves the whole run; both parameter files are overwritten at the start of each input.
sk::fuzz::ProgramWorld& World() {
  static sk::fuzz::ProgramWorld w("setup");
  return w;
}

// Looks for blanks at the ends and for the letters a to z. An empty path passes, and so does a
// blank inside.
bool TrimmedUpper(const std::string& s) {
  if (!s.empty() && (s.front() == ' ' || s.back() == ' ')) return false;
  for (char c : s)
    if (c >= 'a' && c <= 'z') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using sk::fuzz::Fail;
  using sk::startup::SetupFileReading;
  auto& w = World();
  sk::Program& p = *w.prog;
  sk::fuzz::WriteFile(w.root + "/SELKORAN.PRM", data, size);
  // The same bytes serve as both files, so one input drives both readers.
  sk::fuzz::WriteFile(w.root + "/TESSARIN.PRM", data, size);

  try {
    if (SetupFileReading(p) != sk::Entry::kPrmReading) Fail("setup file reading went elsewhere");
  } catch (const sk::dos::DosError& e) {
    // A file with fewer than five lines ends the input here, provided the failure was noted at
    // site 35.
    if (e.error() != sk::dos::err::kPastEnd)
      Fail("a setup file read failed with another error", e.what());
    if (p.site != 35) Fail("a short setup file was not reported at site 35");
    return 0;
  }
  // A copy, because the second reading below fills tool_paths again.
  const auto paths = p.setup.tool_paths;
  for (const std::string& path : paths)
    if (!TrimmedUpper(path)) Fail("a path is not trimmed and upper case", path);

  {
    sk::dos::TextWriter writer(p.fs, "SELKORAN.PRM");
    for (const std::string& path : paths) writer.WriteLine(path);
    // The file is replaced at Commit; without it the reading below would see the fuzz input again.
    writer.Commit();
  }
  // Outside any try block: five lines were just written, so a DosError here escapes and ends the
  // run as a finding.
  SetupFileReading(p);
  if (p.setup.tool_paths != paths) Fail("a saved setup file does not read back the same paths");

  try {
    if (sk::startup::PrmReading(p) != sk::Entry::kFiveFileCheck) Fail("PRM reading went elsewhere");
  } catch (const sk::dos::DosError& e) {
    // No return here, unlike above: the flag checks below must hold after a failed reading too.
    if (e.error() != sk::dos::err::kPastEnd)
      Fail("TESSARIN.PRM failed with another error", e.what());
  }
  // The line is active when it is not empty and has no "-U" anywhere in it, even inside another
  // switch's value.
  if (p.setup.prm_active !=
      (!p.setup.prm_line.empty() && p.setup.prm_line.find("-U") == std::string::npos))
    Fail("PRM active flag does not follow the line", p.setup.prm_line);
  if (p.setup.prm_active && p.setup.active_param_line != p.setup.prm_line)
    Fail("active line is not the PRM line");

  // Arbitrary paths may well lack their files, so a failure is fine as long as it names site 50
  // and a file number from 1 to kToolCount.
  try {
    sk::startup::FiveFileCheck(p);
  } catch (const sk::dos::DosError& e) {
    if (p.site != 50) Fail("the five-file check failed outside site 50", e.what());
    if (p.setup.check_file < 1 || p.setup.check_file > sk::kToolCount)
      Fail("check file number out of range");
  }
  return 0;
}
