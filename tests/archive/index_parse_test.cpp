// Reading the sorted archive listing into TILE.TBL lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/index.h"

namespace sk::archive {
namespace {

// One member line laid out as the listing has it: date month, day and year in
// columns 31-38 (MM-DD-YY), the name from column 61.
std::string Member(const std::string& name, const std::string& mmddyy = "03-07-91") {
  std::string line = "    1234  Stored      1234   0%";  // columns 1-31 before the date
  // The text above is 31 characters long, so this cuts off the percent sign and the date starts
  // exactly in column 31.
  line.resize(30, ' ');
  line += mmddyy;               // columns 31-38
  line += "  12:34  1a2b3c4d";  // columns 39-55
  // Pads from column 55 to 60, so that the name starts in column 61.
  line.resize(60, ' ');
  return line + name;  // column 61 on
}

std::vector<std::string> Banner() {
  return {
      "PKUNZIP (R) stand-in listing of TESSTILE.ZIP",
      "",
      " Length  Method   Size  Ratio   Date    Time    CRC-32  Attr  Name",
      " ------  ------   ----  -----   ----    ----    ------  ----  ----",
  };
}

// Puts the banner before the members and a total after them. The members are not sorted here, so a
// test must pass them in name order, an .ARG before the .TIL of the same set. The total says 3
// files however many members are given, which ListingCount uses for its case of a lost line.
std::vector<std::string> Listing(std::vector<std::string> members) {
  std::vector<std::string> lines = Banner();
  lines.insert(lines.end(), members.begin(), members.end());
  lines.push_back(" ------          ------  ---                                  -------");
  lines.push_back("   4711            4711   0%                                  3 files");
  return lines;
}

TEST(ParseSortedListing, MemberLineLayout) {
  // Guard the helper itself: the columns the parser relies on.
  const std::string line = Member("DRAGONS.TIL", "12-31-99");
  // Offsets count from zero, so column 31 is offset 30. Month, day and year start at 30, 33 and
  // 36, with the hyphens between them.
  EXPECT_EQ(line.substr(30, 2), "12");
  EXPECT_EQ(line.substr(33, 2), "31");
  EXPECT_EQ(line.substr(36, 2), "99");
  EXPECT_EQ(line.substr(60), "DRAGONS.TIL");
}

// The members are listing names in sorted order; the table holds the exact lines expected from
// them, and builtin_arg tells whether TESSARIN.ARG was among them.
struct ParseCase {
  const char* what;
  std::vector<std::string> members;
  std::vector<std::string> table;
  bool builtin_arg;
};

class ParseTable : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, TableLinesAndFlag) {
  const ParseCase& c = GetParam();
  const ParsedListing parsed = ParseSortedListing(Listing(c.members));
  EXPECT_EQ(parsed.table_lines, c.table) << c.what;
  EXPECT_EQ(parsed.builtin_arg, c.builtin_arg) << c.what;
  // Each line is 14 characters of flag, name and padding plus a date of six, which is the layout
  // FillIndex reads by column.
  for (const std::string& row : parsed.table_lines) EXPECT_EQ(row.size(), 20u) << row;
}

// An .ARG member gives no line of its own; it only marks the .TIL of the same base name that comes
// after it. DRAGONS.ARG turns the flag of DRAGONS.TIL into a star, while LONELY.ARG leaves
// ZEBRA.TIL with a blank. The date is reordered, so 11-02-24 becomes 241102. The line that is too
// short ends in column 45, before the name column 61.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseTable,
    testing::Values(
        ParseCase{"no tile members", {Member("README.TXT"), Member("A.ARG")}, {}, false},
        ParseCase{"argument file without its tile file",
                  {Member("LONELY.ARG"), Member("ZEBRA.TIL")},
                  {" ZEBRA.TIL    910307"},
                  false},
        ParseCase{"tile file without argument file",
                  {Member("DRAGONS.TIL")},
                  {" DRAGONS.TIL  910307"},
                  false},
        ParseCase{"argument file just before its tile file",
                  {Member("DRAGONS.ARG"), Member("DRAGONS.TIL"), Member("EAGLES.TIL")},
                  {"*DRAGONS.TIL  910307", " EAGLES.TIL   910307"},
                  false},
        ParseCase{"a shorter base name is not the same set",
                  {Member("A.ARG"), Member("A.TIL"), Member("AB.TIL")},
                  {"*A.TIL        910307", " AB.TIL       910307"},
                  false},
        ParseCase{"TESSARIN.ARG sets the flag and gives no line",
                  {Member("DRAGONS.TIL"), Member("TESSARIN.ARG")},
                  {" DRAGONS.TIL  910307"},
                  true},
        ParseCase{"TESSARIN.TIL is written like any other set",
                  {Member("TESSARIN.ARG"), Member("TESSARIN.TIL")},
                  {"*TESSARIN.TIL 910307"},
                  true},
        ParseCase{"date YYMMDD from MM-DD-YY",
                  {Member("NEW.TIL", "11-02-24"), Member("OLD.TIL", "01-30-85")},
                  {" NEW.TIL      241102", " OLD.TIL      850130"},
                  false},
        ParseCase{"spaces around the name are removed",
                  {Member("  PADDED.TIL   ")},
                  {" PADDED.TIL   910307"},
                  false},
        ParseCase{"eight-character base name",
                  {Member("ABCDEFGH.ARG"), Member("ABCDEFGH.TIL")},
                  {"*ABCDEFGH.TIL 910307"},
                  false},
        ParseCase{"dollar names that are no command word",
                  {Member("$.TIL"), Member("$EA.TIL"), Member("E$.TIL")},
                  {" $.TIL        910307", " $EA.TIL      910307", " E$.TIL       910307"},
                  false},
        ParseCase{"a line too short for a name", {std::string(40, ' ') + "X.TIL"}, {}, false},
        ParseCase{
            "names are case-sensitive", {Member("lower.til"), Member("MIXED.Til")}, {}, false}));

// Names the rebuild must leave out: each would break a command line or a file name.
class RefusedName : public testing::TestWithParam<const char*> {};

TEST_P(RefusedName, NoLineAndNoMark) {
  const std::string name = GetParam();
  // GOOD.TIL follows the refused name to show that only the refused line is lost and that a
  // refused .ARG leaves no mark on the next set.
  const ParsedListing parsed = ParseSortedListing(Listing({Member(name), Member("GOOD.TIL")}));
  EXPECT_EQ(parsed.table_lines, (std::vector<std::string>{" GOOD.TIL     910307"})) << name;
  EXPECT_FALSE(UsableMemberName(name)) << name;
}

// The names hold blanks, redirection signs, wildcards, path and drive separators, a second dot, a
// base of more than eight characters or none, a control character, a byte above 127, a plus sign
// or a semicolon. The last four are a dollar sign with a single letter, refused in either case,
// while $EA and a bare dollar sign pass in ParseTable. "\x8E" is a literal of its own because B
// and C are hexadecimal digits and would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedName,
                         testing::Values("TWO WORD.TIL", "A<B.TIL", "A>B.TIL", "A|B.TIL", "*.TIL",
                                         "A?.TIL", "DIR\\X.TIL", "DIR/X.TIL", "C:X.TIL", "A.B.TIL",
                                         "ABCDEFGHI.TIL", "ABCDEFGHIJKLM.TIL", ".TIL", "A\x01.TIL",
                                         "\x8E"
                                         "BC.TIL",
                                         "A+B.TIL", "A;B.TIL", "$E.TIL", "$a.TIL", "$N.ARG",
                                         "$D.TIL"));

TEST(ParseSortedListing, RefusedArgumentFileGivesNoMark) {
  // "A B.ARG" is refused, so it neither marks "B.TIL" nor resets the last name.
  const ParsedListing parsed = ParseSortedListing(Listing(
      {Member("B.ARG"), Member("A B.ARG"), Member("B.TIL"), Member("*.ARG"), Member("C.TIL")}));
  // B.TIL keeps its star although a refused line stands between it and B.ARG. C.TIL stays blank
  // because "*.ARG" is refused too and is not matched as a wildcard.
  EXPECT_EQ(parsed.table_lines,
            (std::vector<std::string>{"*B.TIL        910307", " C.TIL        910307"}));
}

TEST(ParseSortedListing, RefusedTessarinArgumentDoesNotSetFlag) {
  // The second dot makes this name unusable. A plain search for TESSARIN.ARG in the line would
  // still find it and set the flag wrongly.
  const ParsedListing parsed =
      ParseSortedListing(Listing({Member("TESSARIN.ARG.ARG"), Member("X.TIL")}));
  EXPECT_FALSE(parsed.builtin_arg);
}

TEST(ParseSortedListing, EmptyListing) {
  // Without even a banner the result is simply empty, with no error to handle.
  const ParsedListing parsed = ParseSortedListing({});
  EXPECT_TRUE(parsed.table_lines.empty());
  EXPECT_FALSE(parsed.builtin_arg);
}

TEST(ParseSortedListing, StaleArgumentNameMarksOnlyItsOwnSet) {
  const ParsedListing parsed = ParseSortedListing(
      Listing({Member("A.ARG"), Member("A.TIL"), Member("B.TIL"), Member("C.TIL")}));
  // An assertion that stops the test, since the lines below index three elements.
  ASSERT_EQ(parsed.table_lines.size(), 3u);
  EXPECT_EQ(parsed.table_lines[0][0], '*');
  EXPECT_EQ(parsed.table_lines[1][0], ' ');
  EXPECT_EQ(parsed.table_lines[2][0], ' ');
}

// The name field is 30 characters from offset 60, with the blanks around it removed. A line that
// ends before the field, or has only blanks there, gives an empty name.
TEST(ListingMemberName, ColumnsSixtyOneToNinety) {
  EXPECT_EQ(ListingMemberName(""), "");
  EXPECT_EQ(ListingMemberName(std::string(60, ' ')), "");
  EXPECT_EQ(ListingMemberName(std::string(60, 'x') + "  NAME.TIL  "), "NAME.TIL");
  // Text past column 90 is not part of the name.
  EXPECT_EQ(ListingMemberName(std::string(60, 'x') + std::string(30, 'N') + "EXTRA"),
            std::string(30, 'N'));
}

}  // namespace
}  // namespace sk::archive

namespace sk::archive {
namespace {

// A listing is whole when it holds as many member lines as its total line counts;
// one cut short (a full disk, a lister that stopped) holds fewer, or no total.
TEST(ListingCount, MembersAgainstTheTotalLine) {
  // The two counts are taken separately, so a caller can compare them. A total of -1 means that no
  // total line was found, which differs from every possible member count.
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    int members;
    int total;
  };
  // A total that gives the number alone, without the word "files", must count as well.
  const std::string bare_total = "    4936         4936   0%                              2";
  const Case cases[] = {
      {"whole", Listing({Member("A.TIL"), Member("A.ARG"), Member("B.TIL")}), 3, 3},
      {"a member line lost", Listing({Member("A.TIL"), Member("B.TIL")}), 2, 3},
      {"cut before the total", Banner(), 0, -1},
      {"a bare count as the total", {Member("A.TIL"), Member("B.TIL"), bare_total}, 2, 2},
      {"one file", {Member("A.TIL"), std::string(60, ' ') + "1 file"}, 1, 1},
      {"nothing at all", {}, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CountMemberLines(c.lines), c.members);
    EXPECT_EQ(ListingTotal(c.lines), c.total);
  }
  // A heading or a banner line is no member line, whatever its columns hold.
  EXPECT_FALSE(IsMemberLine(Banner()[2]));
  // The same check accepts a real member line, so the refusal above does not come from refusing
  // everything.
  EXPECT_TRUE(IsMemberLine(Member("A.TIL")));
}

}  // namespace
}  // namespace sk::archive
