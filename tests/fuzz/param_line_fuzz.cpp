// The parameter line: the first line of a parameter file read into the option
// table, written back as a line, and that line read again. Once written, a line
// must read back to the same table and write out unchanged.
#include <array>
#include <cstdint>
#include <string>

#include "fuzz_world.h"
#include "params/params.h"

namespace {

// Built at the first input and kept for the whole run, so the folder and the option table carry
// over from one input to the next. The checks must therefore hold whatever the previous input left
// behind.
sk::fuzz::ProgramWorld& World() {
  static sk::fuzz::ProgramWorld w("params");
  return w;
}

// The parts of the option state that a written line must bring back; the defaulted comparison
// covers all five fields.
struct Table {
  std::array<bool, 11> on{};
  std::array<std::string, 11> values;
  std::string colour_text;
  int background = 0;
  int mouse = 0;
  bool operator==(const Table&) const = default;
};

// The loop runs over the eleven rows of Table, so the option table must have at least that many.
Table Snapshot(const sk::Program& p) {
  Table t;
  for (size_t r = 0; r < t.values.size(); ++r) {
    t.on[r] = p.params.options[r].on;
    t.values[r] = p.params.options[r].value;
  }
  // The colour row keeps its text in the switch field, not in the value field, so it is copied
  // separately.
  t.colour_text = p.params.options[sk::params::kRowColour].sw;
  t.background = p.params.background_colour;
  t.mouse = p.params.mouse_colour;
  return t;
}

// Rules that hold after any reading, whatever the line said: rows 0 to 6 are plain switches, and
// at most one of rows 0 to 3 is on.
void CheckShape(const sk::Program& p, const std::string& line) {
  using sk::fuzz::Fail;
  int group = 0;
  for (size_t r = 0; r < 7; ++r) {
    const sk::OptionRow& row = p.params.options[r];
    if (!row.value.empty()) Fail("an on/off row holds a value", line);
    if (r < 4 && row.on) ++group;
  }
  if (group > 1) Fail("more than one display group member set", line);
  const sk::OptionRow& colour = p.params.options[sk::params::kRowColour];
  const std::string& text = colour.sw;
  if (!colour.value.empty()) Fail("the colour row holds a value", line);
  // The row is on exactly when there is colour text.
  if (colour.on != !text.empty()) Fail("colour row and colour switch text disagree", line);
  if (!text.empty() && text.compare(0, 2, "-C") != 0 && text.compare(0, 2, "-D") != 0)
    Fail("colour switch text does not start with -C or -D", text);
  for (size_t r : {sk::params::kRowBoard, sk::params::kRowTime, sk::params::kRowStatFile}) {
    const sk::OptionRow& row = p.params.options[r];
    // Equality catches both bad states at once: on with an empty value (true == true) and off with
    // a value left over (false == false).
    if (row.on == row.value.empty())
      Fail("a value row is on without a value or off with one", line);
    if (row.value == "0") Fail("a value row is on with the value 0", line);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using sk::fuzz::Fail;
  auto& w = World();
  sk::Program& p = *w.prog;
  // The comma expression loads the table once, when the static is first initialised; later inputs
  // skip it.
  static bool loaded = (sk::params::LoadOptionTable(p), true);
  (void)loaded;

  sk::fuzz::WriteFile(w.root + "/TESSARIN.PRM", data, size);
  std::string first;
  try {
    sk::dos::TextReader reader(p.fs, "TESSARIN.PRM");
    first = reader.ReadLine();
  } catch (const sk::dos::DosError& e) {
    // Running past the end is the one accepted failure, and then the input must be empty or hold
    // nothing but bytes of value 26, the end-of-file mark.
    if (e.error() != sk::dos::err::kPastEnd) Fail("reading the first line failed oddly", e.what());
    for (size_t i = 0; i < size; ++i)
      if (data[i] != 26) Fail("a file with more than end-of-file marks had no first line");
    return 0;
  }

  // This first reading may drop or reorder parts of arbitrary input, so its table is checked for
  // shape but not compared. The comparison starts from the written form.
  sk::params::ReadParameterLine(p, first);
  CheckShape(p, first);
  const std::string written = sk::params::WriteParameterLine(p);
  if (!written.empty() && (written.front() == ' ' || written.back() == ' '))
    Fail("written line has blanks at an end", written);

  sk::params::ReadParameterLine(p, written);
  CheckShape(p, written);
  // Taken before the next reading, which overwrites the table in place.
  const Table again = Snapshot(p);
  const std::string rewritten = sk::params::WriteParameterLine(p);
  if (rewritten != written)
    Fail("a written line does not write back unchanged", written + " => " + rewritten);

  sk::params::ReadParameterLine(p, rewritten);
  if (!(Snapshot(p) == again)) Fail("a written line does not read back to the same table", written);
  return 0;
}
