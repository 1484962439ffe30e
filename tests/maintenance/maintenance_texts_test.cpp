// The pure pieces of archive maintenance: texts per operation, the typed path's
// rules and normalisation.
#include "maintenance/maintenance_texts.h"

#include <gtest/gtest.h>

#include "maintenance/maintenance.h"

namespace sk::maintenance {
namespace {

TEST(NormaliseSourceDirectory, Table) {
  struct Case {
    const char* typed;
    const char* dir;
  };
  const Case cases[] = {
      {"", ""},  // the current directory
      {"   ", ""},
      {"c", "C:\\"},  // a drive letter A to F takes ":"
      {"f", "F:\\"},
      {"C:", "C:\\"},
      {"G", "G\\"},  // only A to F count as drives
      {"C:\\TILES", "C:\\TILES\\"},
      {" a:\\x\\ ", "A:\\X\\"},
      {"tiles\\new", "TILES\\NEW\\"},
      {"\\", "\\"},
      {"AB", "AB\\"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NormaliseSourceDirectory(c.typed), c.dir) << '"' << c.typed << '"';
}

TEST(PathRefused, Table) {
  struct Case {
    const char* typed;
    bool refused;
  };
  const Case cases[] = {
      {"C:\\TILES", false},
      {" a:\\x\\ ", false},  // blanks at the ends are trimmed
      {"C:\\T>X", true},
      {"C:\\T<X", true},
      {"C:\\T|X", true},
      {">", true},
      {"C:\\MY TILES", true},  // a blank inside would split the command line
      {" C:\\A B ", true},
      {"", false},
      {"C:\\TILES*", true},  // what no directory name holds: asked again
      {"C:\\T?", true},
      {"\"C:\\X\"", true},
      {"C:\\A\tB", true},
      {"1:\\X", true},
      {"C:\\A:B", true},
      {":", true},
      {"c:", false},
      {"C:\\A+B;C", false},  // odd but harmless: the probe says the folder is not there
  };
  for (const Case& c : cases) EXPECT_EQ(PathRefused(c.typed), c.refused) << '"' << c.typed << '"';
}

TEST(TextsFor, EachOperation) {
  OperationTexts a = TextsFor(MaintOperation::kAppend, "DRAGONS", false);
  EXPECT_EQ(a.verb, "append");
  EXPECT_EQ(a.second_line, "with current *.TIL & *.ARG files...");
  EXPECT_EQ(a.path_target, "*.TIL/ARG");
  EXPECT_EQ(a.removal_subject, "");
  EXPECT_EQ(a.path_top, 18);
  EXPECT_FALSE(a.refused);

  OperationTexts n =
      TextsFor(MaintOperation::kReplace, "DRAGONS", true);  // entry 1 matters only for a removal
  EXPECT_EQ(n.verb, "replace");
  EXPECT_EQ(n.second_line, "with current *.TIL & *.ARG files...");
  EXPECT_EQ(n.path_target, "*.TIL/ARG");
  EXPECT_EQ(n.removal_subject, "all files");
  EXPECT_EQ(n.path_top, 17);
  EXPECT_FALSE(n.refused);

  OperationTexts d = TextsFor(MaintOperation::kRemove, "DRAGONS", false);
  EXPECT_EQ(d.verb, "remove from");
  EXPECT_EQ(d.second_line, "         Tilename: DRAGONS");
  EXPECT_EQ(d.path_target, "copy DRAGONS");
  EXPECT_EQ(d.removal_subject, "DRAGONS");
  EXPECT_EQ(d.path_top, 17);
  EXPECT_FALSE(d.refused);

  OperationTexts builtin = TextsFor(MaintOperation::kRemove, "Tessarin", true);
  EXPECT_TRUE(builtin.refused);
  EXPECT_EQ(builtin.second_line, "        Cannot Remove TESSARIN");
}

}  // namespace
}  // namespace sk::maintenance
