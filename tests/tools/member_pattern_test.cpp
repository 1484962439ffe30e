// The one rule by which PKZIP -D and PKUNZIP pick archive members.
#include "common/member_pattern.h"

#include <gtest/gtest.h>

namespace sk::tools {
namespace {

// Puts a table of pattern and member pairs through PatternPicks, then tries AnyPatternPicks on
// lists of patterns. The pairs fall into three groups: patterns without a folder, the all-files
// patterns, and patterns with a folder.
TEST(MemberPattern, FolderlessPatternsPickOnlyPlainTopLevelNames) {
  struct Case {
    const char* pattern;
    const char* member;
    bool picked;
  };
  // PLAIN.LONGEXT has a seven-letter extension and LONGNAME1 nine letters, so neither fits a DOS
  // 8.3 name and a folderless pattern passes them by. In a folder pattern, "*.*" also reaches
  // deeper folders, while a plain name does not: BACKUP\DRAGON.TIL leaves BACKUP/OLD/DRAGON.TIL
  // alone.
  const Case cases[] = {
      {"DRAGON.*", "DRAGON.TIL", true},
      {"DRAGON.*", "dragon.arg", true},
      {"dragon.til", "DRAGON.TIL", true},
      {"DRAGON.*", "BACKUP/DRAGON.TIL", false},
      {"DRAGON.*", "BACKUP\\DRAGON.TIL", false},
      {"*.TIL", "BACKUP/DRAGON.TIL", false},
      {"PLAIN.*", "PLAIN.LONGEXT", false},
      {"LONGNAME1.*", "LONGNAME1.TIL", false},
      {"LEAD.TIL", " LEAD.TIL", false},
      {"TRAIL.TIL", "TRAIL.TIL ", false},
      {"TRAIL.*", "TRAIL.TIL ", false},
      {"UP.TIL", "../UP.TIL", false},
      {"*.TIL", "..", false},
      {"BACKUP", "BACKUP/", false},
      {"C:DRAGON.TIL", "DRAGON.TIL", true},
      {"\\DRAGON.TIL", "DRAGON.TIL", true},
      // the all-files patterns pick every member
      {"*.*", "BACKUP/DRAGON.TIL", true},
      {"*.*", "BACKUP/", true},
      {"*", " LEAD.TIL", true},
      {"*.*", "../UP.TIL", true},
      {"*.*", "PLAIN.LONGEXT", true},
      // a folder in the pattern picks inside that folder only
      {"BACKUP\\DRAGON.TIL", "BACKUP/DRAGON.TIL", true},
      {"backup/*.til", "BACKUP/DRAGON.TIL", true},
      {"BACKUP\\DRAGON.TIL", "DRAGON.TIL", false},
      {"BACKUP\\DRAGON.TIL", "BACKUP/OLD/DRAGON.TIL", false},
      {"BACKUP\\*.*", "BACKUP/OLD/DRAGON.TIL", true},
      {"BACKUP\\*.*", "DRAGON.TIL", false},
      {"BACKUP\\*.*", "BACKUPS/DRAGON.TIL", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PatternPicks(c.pattern, c.member), c.picked)
        << c.pattern << " / \"" << c.member << "\"";
  }
  EXPECT_TRUE(AnyPatternPicks({"NONE.*", "DRAGON.*"}, "DRAGON.ARG"));
  // An empty list picks nothing; it does not stand for all files.
  EXPECT_FALSE(AnyPatternPicks({}, "DRAGON.ARG"));
}

}  // namespace
}  // namespace sk::tools
