// Looking one member up in a PKUNZIP -V listing: the columns read, and which
// lines count as members.
#include "archive/member_check.h"

#include <gtest/gtest.h>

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

TEST(MemberCheck, OnlyMemberLinesAreRead) {
  size_t members = 0;
  for (const std::string& line : kListing) members += ParseMemberLine(line).has_value();
  EXPECT_EQ(members, 2u);
  const auto m = ParseMemberLine(kListing[5]);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->name, "BAR.ARG");
  EXPECT_EQ(m->length, 4u);
  EXPECT_EQ(m->crc, 0x5C639F66u);
  // Upper-case hexadecimal reads the same; a length shown in K is no plain length.
  EXPECT_EQ(ParseMemberLine("      4 Defl         6   0%   12-23-26  19:34  5C639F66     BAR.ARG")->crc,
            0x5C639F66u);
  EXPECT_FALSE(ParseMemberLine("    12K Defl         6   0%   12-23-26  19:34  5c639f66     BAR.ARG"));
}

TEST(MemberCheck, LookUpTellsNameFromContent) {
  struct Case {
    const char* name;
    const char* bytes;
    bool found;
    bool same;
  };
  const Case cases[] = {
      {"BAR.ARG", "-N\r\n", true, true},
      {"bar.arg", "-N\r\n", true, true},   // the name in any case
      {"BAR.ARG", "-M\r\n", true, false},  // same length, other CRC
      {"BAR.ARG", "-N \r\n", true, false},  // other length
      {"FOO.ARG", "-N\r\n", false, false},
      {"BAR", "-N\r\n", false, false},  // a whole name, not a part of one
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const MemberLook look = LookUpMember(kListing, cases[i].name, cases[i].bytes);
    EXPECT_TRUE(look.listed);
    EXPECT_EQ(look.found, cases[i].found);
    EXPECT_EQ(look.same, cases[i].same);
  }
  const MemberLook none = LookUpMember({}, "BAR.ARG", "-N\r\n");
  EXPECT_FALSE(none.listed || none.found || none.same);
}

}  // namespace
}  // namespace sk::archive
