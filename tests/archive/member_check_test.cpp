// Looking one member up in a PKUNZIP -V listing: the columns read, and which
// lines count as members.
#include "archive/member_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace sk::archive {
namespace {

const std::vector<std::string> kListing = {
    "PKUNZIP  archive lister and extractor  1.0",
    "Archive:  C:\\TESSTILE.ZIP",
    "",
    " Length Method    Size Ratio  Date      Time   CRC-32       Name",
    " ------ ------  ------ -----  --------  -----  --------     ----",
    "      4 Defl         6   0%   12-23-26  19:34  5c639f66     BAR.ARG",
    "      1 Defl         3   0%   12-23-26  19:34  8cdc1683     A.TIL",
    " ------         ------ -----                                -------",
    "      5              9   0%                                 2 files",
};

TEST(MemberCheck, Crc32OfKnownTexts) {
  EXPECT_EQ(Crc32(""), 0u);
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32("-N\r\n"), 0x5C639F66u);
}

// A line of a lister that fills only the date (columns 31-38) and the name
// (from column 61), as a user's own PKUNZIP may.
std::string Promised(const std::string& date, const std::string& name) {
  return std::string(30, ' ') + date + std::string(22, ' ') + name;
}

TEST(MemberCheck, LinesAreReadByTheColumnsTheyFill) {
  struct Case {
    std::string line;
    const char* name;  // nullptr: no member
    std::optional<std::uint64_t> length;
    std::optional<std::uint32_t> crc;
  };
  const Case cases[] = {
      {kListing[0], nullptr, {}, {}},
      {kListing[2], nullptr, {}, {}},
      {kListing[5], "BAR.ARG", 4, 0x5C639F66u},
      // Upper-case hexadecimal reads the same.
      {"      4 Defl         6   0%   12-23-26  19:34  5C639F66     BAR.ARG", "BAR.ARG", 4,
       0x5C639F66u},
      // A length shown in K is no plain length; the CRC still counts.
      {"    12K Defl         6   0%   12-23-26  19:34  5c639f66     BAR.ARG",
       "BAR.ARG",
       {},
       0x5C639F66u},
      // Seven hexadecimal digits, or text in the CRC columns, are no CRC.
      {"      4 Defl         6   0%   12-23-26  19:34  5c639f6      BAR.ARG", "BAR.ARG", 4, {}},
      {"      4 Defl         6   0%   12-23-26  19:34  --------     BAR.ARG", "BAR.ARG", 4, {}},
      {Promised("12-23-26", "BAR.ARG"), "BAR.ARG", {}, {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const auto m = ParseMemberLine(cases[i].line);
    ASSERT_EQ(m.has_value(), cases[i].name != nullptr);
    if (!m) continue;
    EXPECT_EQ(m->name, cases[i].name);
    EXPECT_EQ(m->length, cases[i].length);
    EXPECT_EQ(m->crc, cases[i].crc);
  }
}

TEST(MemberCheck, LookUpTellsNameFromContent) {
  const std::vector<std::string> promised = {
      "Listing of TESSTILE.ZIP",
      Promised("12-23-26", "BAR.ARG"),
      Promised("12-23-26", "A.TIL"),
  };
  // Only the length column filled, then only the CRC columns.
  const std::vector<std::string> length_only = {"      4" +
                                                Promised("12-23-26", "BAR.ARG").substr(7)};
  std::string crc_line = Promised("12-23-26", "BAR.ARG");
  crc_line.replace(47, 8, "5c639f66");
  const std::vector<std::string> crc_only = {crc_line};
  struct Case {
    const std::vector<std::string>* listing;
    const char* name;
    const char* bytes;
    bool found;
    bool same;
  };
  const Case cases[] = {
      {&kListing, "BAR.ARG", "-N\r\n", true, true},
      {&kListing, "bar.arg", "-N\r\n", true, true},    // the name in any case
      {&kListing, "BAR.ARG", "-M\r\n", true, false},   // same length, other CRC
      {&kListing, "BAR.ARG", "-N \r\n", true, false},  // other length
      {&kListing, "FOO.ARG", "-N\r\n", false, false},
      {&kListing, "BAR", "-N\r\n", false, false},  // a whole name, not a part of one
      // A lister that shows neither length nor CRC: the name decides.
      {&promised, "BAR.ARG", "-M -H\r\n", true, true},
      {&promised, "FOO.ARG", "-N\r\n", false, false},
      {&length_only, "BAR.ARG", "-M\r\n", true, true},
      {&length_only, "BAR.ARG", "-M \r\n", true, false},
      {&crc_only, "BAR.ARG", "-N\r\n", true, true},
      {&crc_only, "BAR.ARG", "-M\r\n", true, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const MemberLook look = LookUpMember(*cases[i].listing, cases[i].name, cases[i].bytes);
    EXPECT_TRUE(look.listed);
    EXPECT_EQ(look.found, cases[i].found);
    EXPECT_EQ(look.same, cases[i].same);
  }
  const MemberLook none = LookUpMember({}, "BAR.ARG", "-N\r\n");
  EXPECT_FALSE(none.listed || none.found || none.same);
}

}  // namespace
}  // namespace sk::archive
