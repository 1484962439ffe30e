// The parameter line: reading into the option table, writing it back, and the
// small readers behind them.
#include <gtest/gtest.h>

#include <string>

#include "params/params.h"
#include "support/world.h"

namespace sk::params {
namespace {

// Each test gets a new fixture, and with it a fresh world and a newly loaded option table.
struct ParamLine : ::testing::Test {
  ParamLine() : p(*world.prog) { LoadOptionTable(p); }
  // The eleven values as one text, "|" between: "." for an option off, "1" for a
  // switch on, the value of a row that takes one.
  std::string Values() const {
    // "-B 12 -T20" comes out as ".|.|.|.|.|.|.|12|20|.|.": seven rows off, the two values, two
    // rows off.
    std::string out;
    for (size_t r = 0; r < p.params.options.size(); ++r) {
      if (r) out += '|';
      const OptionRow& row = p.params.options[r];
      // The on flag is asked first, so a value left behind in a row that is off does not show
      // here; the written line would not show it either way.
      out += !row.on ? "." : row.value.empty() ? "1" : row.value;
    }
    return out;
  }
  // Must stay declared before p: members are initialised in this order, and p refers into the
  // world.
  test::World world;
  Program& p;
};

TEST_F(ParamLine, ReadsLinesIntoTheTable) {
  struct Case {
    const char* line;
    const char* values;  // rows A..K
    const char* colour_text;
    int background, mouse;
  };
  // The colour text keeps the typed digits plus a blank after each switch, while the two numbers
  // are worked out from it: "-C2.6 -DX" keeps its text but gives 3 (rounded) and 0 (no number). A
  // switch without its value, as "-F", leaves its row off, and an unknown one, as "-X", is passed
  // over.
  const Case cases[] = {
      {" -h -m -b5 ", "1|.|.|.|.|1|.|5|.|.|.", "", 0, 0},
      {"-B 12 -T20", ".|.|.|.|.|.|.|12|20|.|.", "", 0, 0},
      {"-C -D3", ".|.|.|.|.|.|.|.|.|1|.", "-D3 ", 0, 3},
      {"-H -E", "1|.|.|.|.|.|.|.|.|.|.", "", 0, 0},
      {"-X -U FOO -N", ".|.|.|.|1|.|.|.|.|.|.", "", 0, 0},
      {"-B-T5", ".|.|.|.|.|.|.|.|5|.|.", "", 0, 0},
      // Laptop and Mono EGA: "-LI" is never taken for "-L".
      {"-LI", ".|.|.|1|.|.|.|.|.|.|.", "", 0, 0},
      {"-li -n", ".|.|.|1|1|.|.|.|.|.|.", "", 0, 0},
      {"-L", ".|.|1|.|.|.|.|.|.|.|.", "", 0, 0},
      {"-LI -L", ".|.|1|.|.|.|.|.|.|.|.", "", 0, 0},  // both there: table order
      {"-E -LI", ".|1|.|.|.|.|.|.|.|.|.", "", 0, 0},
      // No delimiters needed; values keep their text unchecked.
      {"-N-M-Y-B65536-T99", ".|.|.|.|1|1|1|65536|99|.|.", "", 0, 0},
      {"-fstats -c1 -d14", ".|.|.|.|.|.|.|.|.|1|STATS", "-C1 -D14 ", 1, 14},
      {"-C05", ".|.|.|.|.|.|.|.|.|1|.", "-C05 ", 5, 0},
      {"-C2.6 -DX", ".|.|.|.|.|.|.|.|.|1|.", "-C2.6 -DX ", 3, 0},
      {"-C99", ".|.|.|.|.|.|.|.|.|1|.", "-C99 ", 99, 0},
      {"-C99999999999999999999", ".|.|.|.|.|.|.|.|.|1|.", "-C99999999999999999999 ", 2147483647, 0},
      {"-F", ".|.|.|.|.|.|.|.|.|.|.", "", 0, 0},
      {"", ".|.|.|.|.|.|.|.|.|.|.", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Leftovers of an earlier line must not survive.
    ReadParameterLine(p, "-H -M -B7 -C4 -D4 -FOLD");
    // Every row, the colour text and both colour numbers must come from this line alone, even when
    // it is empty.
    ReadParameterLine(p, c.line);
    EXPECT_EQ(Values(), c.values);
    EXPECT_EQ(p.params.options[kRowColour].sw, c.colour_text);
    EXPECT_EQ(p.params.background_colour, c.background);
    EXPECT_EQ(p.params.mouse_colour, c.mouse);
  }
}

// The table is filled by hand here, so writing is tested without help from the reader. Padded
// values such as "20      " must lose their trailing blanks in the line.
TEST_F(ParamLine, WritesTheSetOptionsInTableOrder) {
  struct Case {
    const char* values;  // rows A..K as in the reading test, "." for "0"
    const char* colour_text;
    const char* line;
  };
  const Case cases[] = {
      {"1|.|.|.|1|.|.|12|.|1|.", "-C1 -D14 ", "-H -N -B12 -C1 -D14"},
      {".|.|.|.|.|.|.|.|.|.|.", "", ""},
      {".|.|.|1|.|1|.|.|20      |.|stats   ", "", "-LI -M -T20 -Fstats"},
      {".|.|.|.|.|.|1|5       |.|1|.", "-C7", "-Y -B5 -C7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Clears the rows and colours the previous case left.
    ResetOptions(p);
    std::string values = c.values;
    size_t r = 0, start = 0;
    // Runs one step past the end so that the last piece, which has no "|" after it, is stored as
    // well. Each case needs exactly eleven pieces, because r moves on to the next row with each
    // one.
    for (size_t i = 0; i <= values.size(); ++i) {
      if (i < values.size() && values[i] != '|') continue;
      std::string v = values.substr(start, i - start);
      OptionRow& row = p.params.options[r++];
      row.on = v != ".";
      // "1" stands for a switch without a value, so this notation cannot give a value row the
      // value 1.
      row.value = v == "." || v == "1" ? "" : v;
      start = i + 1;
    }
    p.params.options[kRowColour].sw = c.colour_text;
    EXPECT_EQ(WriteParameterLine(p), c.line);
  }
}

// The written line is not compared with the typed one, since reading normalises: "-H -E -L -LI"
// keeps a single display switch, and "-li-t5" is written with capitals and a blank between. What
// must stay the same is the table, and the line from the first writing on.
TEST_F(ParamLine, WrittenLinesReadBackToTheSameTable) {
  const char* lines[] = {"-LI",          "-L -M",  "-LI -N -B12 -T20 -C1 -D14 -FSTATS",
                         "-H -E -L -LI", "-li-t5", "-D5",
                         "-C0 -D5"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    ReadParameterLine(p, line);
    const std::string values = Values();
    const std::string colours = p.params.options[kRowColour].sw;
    const std::string written = WriteParameterLine(p);
    ReadParameterLine(p, written);
    EXPECT_EQ(Values(), values);
    EXPECT_EQ(p.params.options[kRowColour].sw, colours);
    EXPECT_EQ(WriteParameterLine(p), written);
  }
  // "-L" is the beginning of "-LI", so a reader that merely looked for "-L" would turn on the
  // wrong row.
  ReadParameterLine(p, "-LI");
  EXPECT_TRUE(p.params.options[3].on);   // Laptop
  EXPECT_FALSE(p.params.options[2].on);  // not Mono EGA
}

TEST(SwitchValueReader, TakesTheTextUpToTheNextDash) {
  struct Case {
    // Zero-based place of the switch's dash. In "-B 12 -T20" the "-T" starts at 6 and gives "20";
    // the value begins after the letter, ends before the next dash and loses its outer blanks.
    size_t position;
    const char* line;
    const char* value;
  };
  const Case cases[] = {
      {0, "-B12", "12"}, {0, "-B 12 -T20", "12"},       {6, "-B 12 -T20", "20"}, {0, "-B-T5", ""},
      {0, "-B", ""},     {3, "-N -FSTATS -M", "STATS"}, {0, "-CBLUE  ", "BLUE"}, {0, "-D", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SwitchValue(c.position, c.line), c.value);
  }
}

TEST(NumberReaders, IntegerTextAndLeadingNumbers) {
  struct IntCase {
    const char* text;
    bool integer;
    int value;
  };
  // Integer text is an optional minus and digits, with blanks allowed around it. Numbers too large
  // for int stop at its limits; the lowest is written as a difference because 2147483648 itself
  // does not fit an int.
  const IntCase ints[] = {
      {"12", true, 12},
      {" 05 ", true, 5},
      {"-1", true, -1},
      {"-", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"1 2", false, 0},
      {"+3", false, 0},
      {"x", false, 0},
      {"65536", true, 65536},
      {"3-", false, 0},
      {"--1", false, 0},
      {"99999999999", true, 2147483647},
      // Past what 64 bits hold: the reading stops growing instead of overflowing.
      {"99999999999999999999", true, 2147483647},
      {"-99999999999999999999", true, -2147483647 - 1},
  };
  for (const IntCase& c : ints) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsIntegerText(c.text), c.integer);
    // Text that is no integer has no defined value here, so IntegerValue is not asked for one.
    if (c.integer) {
      EXPECT_EQ(IntegerValue(c.text), c.value);
    }
  }
  struct LeadCase {
    const char* text;
    int value;
  };
  // LeadingNumber is more lenient than the integer test: it takes a plus sign, ignores what
  // follows the number, gives 0 when there is none and rounds, so "2.4" is 2 and "2.5" is 3.
  const LeadCase leads[] = {{"14", 14}, {"3X", 3},  {"X3", 0}, {"", 0},
                            {"2.4", 2}, {"2.5", 3}, {"07", 7}, {"+4", 4}};
  for (const LeadCase& c : leads) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LeadingNumber(c.text), c.value);
  }
}

TEST_F(ParamLine, BuiltInTablesAndReset) {
  EXPECT_STREQ(kOptions[0].label, "Hercules");
  EXPECT_EQ(p.params.options[3].sw, "-LI");
  EXPECT_STREQ(kOptions[8].label, "Time (30 Max)");
  EXPECT_EQ(p.params.options[kRowColour].sw, "");
  for (const auto& row : p.params.options) EXPECT_FALSE(row.on);
  // Names are filled up to 16 characters with the byte 0xFA: "Black" has 5 and takes 11 more. A
  // number past the table gives 16 fill bytes.
  EXPECT_EQ(ColourName(0), "Black" + std::string(11, '\xFA'));
  EXPECT_EQ(ColourName(1), "Blue" + std::string(12, '\xFA'));
  EXPECT_EQ(ColourName(13), "Light Magenta\xFA\xFA\xFA");
  EXPECT_EQ(ColourName(15), "Bright White\xFA\xFA\xFA\xFA");
  EXPECT_EQ(ColourName(16), std::string(16, '\xFA'));
  // Three colours change: 2 and 8 become 0, and 10 becomes 2. Numbers outside 0 to 15 also give 0.
  const int shown[16] = {0, 1, 0, 3, 4, 5, 6, 7, 0, 9, 2, 11, 12, 13, 14, 15};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(RemapColour(i), shown[i]) << i;
  EXPECT_EQ(RemapColour(-1), 0);
  EXPECT_EQ(RemapColour(16), 0);
  EXPECT_EQ(RemapColour(99), 0);

  // Sets a display switch, a value, both colours and the file name, so the reset has something of
  // each kind to clear.
  ReadParameterLine(p, "-H -B3 -C4 -D5 -FX");
  ResetOptions(p);
  for (const auto& row : p.params.options) EXPECT_FALSE(row.on);
  EXPECT_EQ(p.params.options[kRowColour].sw, "");
  EXPECT_EQ(p.params.options[0].sw, "-H");  // fixed switches stay
  EXPECT_EQ(p.params.background_colour, 0);
  EXPECT_EQ(p.params.mouse_colour, 0);
}

}  // namespace
}  // namespace sk::params
