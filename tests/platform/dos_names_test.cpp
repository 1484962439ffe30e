// The pure DOS name rules: wildcard matching, the plain 8.3 name test and the
// text helpers every screen uses.
#include "platform/dos/dos_names.h"

#include <gtest/gtest.h>

#include <string>

namespace sk::dos {
namespace {

TEST(DosNames, WildMatch) {
  const struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      // "*" alone matches every name, with or without an extension
      {"*", "DRAGONS.TIL", true},
      {"*", "NAME", true},
      {"*", "A.B.C", true},
      // "*.*" matches every name too, also one without an extension
      {"*.*", "NAME", true},
      {"*.*", "NAME.ARG", true},
      // a pattern without "." matches only names without an extension
      {"NAME", "NAME", true},
      {"NAME", "NAME.ARG", false},
      {"NAM*", "NAME.ARG", false},
      {"NAM*", "NAMES", true},
      // base and extension match separately, case-insensitively
      {"*.TIL", "dragons.til", true},
      {"*.TIL", "DRAGONS.ARG", false},
      {"*.TIL", "DRAGONS", false},
      {"NAME.*", "NAME", true},
      {"NAME.*", "name.Arg", true},
      {"NAME.*", "NAMES.ARG", false},
      {"D*S.T*", "DRAGONS.TIL", true},
      {"D*S.T*", "DRAGON.TIL", false},
      // "?" is one character, or nothing at the end of a part
      {"NAME?", "NAME", true},
      {"NAME?", "NAMES", true},
      {"NAME?", "NAMEST", false},
      {"????????", "DRAGONS", true},
      {"TS.LS?", "TS.LS", true},
      {"TS.LS?", "TS.LST", true},
      {"*.??", "A.B", true},
      {"*.??", "A", true},
      {"A?C", "AC", false},
      {"A?C", "ABC", true},
      {"?AME", "AME", false},
      // the extension starts at the last "."
      {"A.B.*", "A.B.C", true},
      {"*.C", "A.B.C", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WildMatch(c.pattern, c.name), c.match) << c.pattern << " against " << c.name;
}

TEST(DosNames, IsPlainDosName) {
  const struct {
    std::string name;
    bool plain;
  } cases[] = {
      {"A", true},
      {"DRAGONS.TIL", true},
      {"ABCDEFGH.TIL", true},
      {"tesstile.zip", true},
      {"A.B", true},
      {"A.BC", true},
      {"A_B-C!~1.$$$", true},
      // base of 1 to 8, extension of up to 3
      {"", false},
      {".TIL", false},
      {"ABCDEFGHI", false},
      {"ABCDEFGHI.TIL", false},
      {"A.TILE", false},
      {"DRAGONS.TILE", false},
      // one "." at most
      {"A.B.C", false},
      {"A..B", false},
      // blanks, control characters and bytes outside ASCII
      {"A B", false},
      {" A", false},
      {"A\tB", false},
      {std::string("A\0B", 3), false},
      {"A\x7F", false},
      {"A\x82", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsPlainDosName(c.name), c.plain) << testing::PrintToString(c.name);
  // every character DOS refuses in a name, in the base and in the extension
  for (char c : std::string("*?\\/:<>|\"+,;=[]")) {
    EXPECT_FALSE(IsPlainDosName(std::string("A") + c + "B")) << c;
    EXPECT_FALSE(IsPlainDosName(std::string("AB.T") + c)) << c;
  }
}

// Upper case touches the ASCII letters alone: code page bytes pass through as they
// are, also those that a Latin-1 host locale would take for small letters (CP437
// sharp s and theta).
TEST(DosNames, TextHelpers) {
  EXPECT_EQ(ToUpper("dragons.til a-z"), "DRAGONS.TIL A-Z");
  EXPECT_EQ(ToUpper("\xE1\xE9x"), "\xE1\xE9X");
  const struct {
    const char* text;
    const char* trimmed;
  } trims[] = {{"  C:\\GAMES\\  ", "C:\\GAMES\\"},
               {"   ", ""},
               {"", ""},
               {"a b", "a b"},
               {"\tTAB\t", "\tTAB\t"}};  // blanks only, not tabs
  for (const auto& c : trims) EXPECT_EQ(Trim(c.text), c.trimmed) << '"' << c.text << '"';
  const struct {
    const char* text;
    size_t width;
    const char* fitted;
  } fits[] = {{"NAME", 8, "NAME    "},
              {"LONGERNAME", 8, "LONGERNA"},
              {"EXACTLY8", 8, "EXACTLY8"},
              {"", 3, "   "},
              {"X", 0, ""}};
  for (const auto& c : fits) EXPECT_EQ(Fit(c.text, c.width), c.fitted) << '"' << c.text << '"';
}

}  // namespace
}  // namespace sk::dos
