// The archive maintenance dialog's screens, its refusals and the directory probe,
// through the real main loop, trap, console input and archive tools.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "flows/maintenance_flow.h"

namespace sk::test {
namespace {

// Grid cells hold single character codes, so the box corner is compared by its code page 437
// number and not as UTF-8 text.
constexpr uint8_t kTopLeft = 218;  // ┌

using DialogFlow = MaintenanceFlow;

// Snapshots are filed under the entry being reached, so each shows what the step before it drew:
// the one at kMaintenancePathStep holds the question already answered, and the one at
// kMaintenanceWork holds the path box.
TEST_F(DialogFlow, ConfirmationAndPathBoxesForRemove) {
  // All keys are queued before Run starts; Enter with nothing typed takes the current directory
  // the box offers.
  w.con.Type("Y").Enter();
  Run(MaintOperation::kRemove, EntryOf("DRAGONS"));

  // The count is asserted before the element is read, because indexing an empty list would be
  // undefined.
  ASSERT_EQ(Rec().seen[Entry::kMaintenancePathStep].size(), 1u);
  const Snapshot& ask = Rec().seen[Entry::kMaintenancePathStep][0];
  EXPECT_EQ(ask.grid.At(18, 35).ch, kTopLeft);
  EXPECT_EQ(RowOf(ask, 19, 38, 34), "This will remove from TESSTILE.ZIP");
  EXPECT_EQ(RowOf(ask, 20, 38, 26), "         Tilename: DRAGONS");
  // The question, with the answer written over the blank at column 59.
  EXPECT_EQ(RowOf(ask, 21, 43, 22), "Continue: {Y}es,Y{N}o ");
  // The row text starts at column 43, so the ten characters of "Continue: " put the first brace at
  // 53, Y at 54 and N at 61.
  EXPECT_EQ(ask.grid.At(21, 54).fg, 30);  // Y highlighted
  EXPECT_EQ(ask.grid.At(21, 53).fg, 7);
  EXPECT_EQ(ask.grid.At(21, 61).fg, 30);  // N highlighted
  EXPECT_EQ(ask.grid.At(21, 43).bg, 4);

  ASSERT_EQ(Rec().seen[Entry::kMaintenanceWork].size(), 1u);
  const Snapshot& path = Rec().seen[Entry::kMaintenanceWork][0];
  EXPECT_EQ(path.grid.At(17, 35).ch, kTopLeft);  // a removal has its path box from row 17
  EXPECT_EQ(RowOf(path, 19, 38, 34), "Enter Drive & Path to copy DRAGONS");
  EXPECT_EQ(RowOf(path, 20, 38, 29), "  {Enter} = Current Directory");
  EXPECT_EQ(path.grid.At(20, 41).fg, 30);  // "E" of Enter highlighted
  // The empty field is 35 underscores in columns 38 to 72, which makes column 73 the first blank
  // after it.
  EXPECT_EQ(RowOf(path, 21, 38, 35), std::string(35, '_'));
  EXPECT_EQ(path.grid.At(21, 73).ch, ' ');

  ASSERT_TRUE(Rec().reached_browser);
  ExpectDialogBlank(Rec().at_browser);
}

TEST_F(DialogFlow, PathBoxForAppendStartsOnRow18) {
  // The folder does not exist, so Enter leads back to the path step and Esc is needed to end the
  // dialog there.
  w.con.Type("y").Type("c:\\nope").Enter().Esc();
  Run(MaintOperation::kAppend, 1);
  ASSERT_GE(Rec().seen[Entry::kMaintenancePathStep].size(), 1u);
  const Snapshot& ask = Rec().seen[Entry::kMaintenancePathStep][0];
  EXPECT_EQ(RowOf(ask, 19, 38, 29), "This will append TESSTILE.ZIP");
  EXPECT_EQ(RowOf(ask, 20, 38, 35), "with current *.TIL & *.ARG files...");
  // The second visit (after the probe's message) shows the path box again.
  ASSERT_EQ(Rec().seen[Entry::kMaintenancePathStep].size(), 2u);
  const Snapshot& again = Rec().seen[Entry::kMaintenancePathStep][1];
  EXPECT_EQ(again.grid.At(18, 35).ch, kTopLeft);
  // Row 17 must hold no corner, since only the removal's box starts one row higher.
  EXPECT_NE(again.grid.At(17, 35).ch, kTopLeft);
  EXPECT_EQ(RowOf(again, 19, 38, 31), "Enter Drive & Path to *.TIL/ARG");
}

TEST_F(DialogFlow, AnswerNInEitherCaseLeavesEverythingAsItWas) {
  // Both answers run in one world, which works because a declined dialog must leave the archive
  // and index unchanged for the next round.
  for (const char* answer : {"n", "N"}) {
    SCOPED_TRACE(answer);
    w.con.Type(answer);
    Run(MaintOperation::kReplace, EntryOf("DRAGONS"));
    ASSERT_TRUE(Rec().reached_browser);
    EXPECT_TRUE(Rec().seen[Entry::kMaintenanceWork].empty());
    ExpectDialogBlank(Rec().at_browser);
    EXPECT_EQ(w.ArchiveMembers(), kOriginal);
    EXPECT_EQ(Beeps(), 0);
  }
}

// A refused key leaves the question open, so the N queued after each case's keys is what ends the
// dialog.
TEST_F(DialogFlow, ConfirmationRefusesAnythingButYOrN) {
  struct Case {
    const char* name;
    std::function<void(platform::VirtualConsole&)> keys;
    // Exact number of refusal tones, so a key that is silently ignored and a key that is refused
    // are told apart.
    int beeps;
  };
  const Case cases[] = {
      {"Esc", [](auto& c) { c.Esc(); }, 1},
      {"Enter", [](auto& c) { c.Enter(); }, 1},
      {"a letter", [](auto& c) { c.Type("x"); }, 1},
      {"a function key", [](auto& c) { c.Scan(platform::scan::kF1); }, 1},
      {"two refusals", [](auto& c) { c.Type("1").Esc(); }, 2},
      {"a click beside the zones is no key at all", [](auto& c) { c.Click(21, 45); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The console keeps the tones of earlier cases; moving the mark forward makes Beeps count this
    // case alone.
    tones_before_ = w.con.Tones().size();
    c.keys(w.con);
    w.con.Type("N");
    Run(MaintOperation::kAppend, 1);
    ASSERT_TRUE(Rec().reached_browser);
    EXPECT_EQ(Beeps(), c.beeps);
    EXPECT_FALSE(w.prog->maint.confirmed);
    EXPECT_TRUE(Rec().seen[Entry::kMaintenanceWork].empty());
  }
}

TEST_F(DialogFlow, ClickOnYesAnswersY) {
  // Column 55 is the closing brace after the Y at 54, so the clickable zone is wider than the
  // letter; column 45, inside "Continue", belongs to no zone.
  w.con.Click(21, 55).Esc();
  Run(MaintOperation::kAppend, 1);
  ASSERT_EQ(Rec().seen[Entry::kMaintenancePathStep].size(), 1u);
  // Column 59 is where the answer is echoed, so a click leaves the same trace there as a typed Y.
  EXPECT_EQ(RowOf(Rec().seen[Entry::kMaintenancePathStep][0], 21, 59, 1), "Y");
  // Esc at the path takes the answer "N": nothing is done.
  EXPECT_FALSE(w.prog->maint.confirmed);
  EXPECT_TRUE(Rec().seen[Entry::kMaintenanceWork].empty());
  EXPECT_EQ(w.ArchiveMembers(), kOriginal);
  ExpectDialogBlank(Rec().at_browser);
}

TEST_F(DialogFlow, BuiltInSetCannotBeRemoved) {
  // The refusal must time out by itself: it is over after 3330 ms, so the key due at 10000 ms is
  // still pending at the end. A dialog that waited for a key would consume it.
  w.con.At(start_ms_ + 10000).Type("Y");  // a key long after: must stay unread
  Run(MaintOperation::kRemove, 1);
  ASSERT_EQ(Rec().seen[Entry::kMaintenancePathStep].size(), 1u);
  const Snapshot& s = Rec().seen[Entry::kMaintenancePathStep][0];
  EXPECT_EQ(RowOf(s, 20, 38, 30), "        Cannot Remove TESSARIN");
  EXPECT_EQ(RowOf(s, 21, 43, 8), "        ");  // no question
  // The tone lasts 6 timer ticks of about 55 ms, which gives the 330 ms added to the 3000 ms
  // pause.
  EXPECT_EQ(s.ms - start_ms_, 3000 + 330);     // the beep, then 3 seconds
  EXPECT_EQ(Beeps(), 1);
  ASSERT_TRUE(Rec().reached_browser);
  ExpectDialogBlank(Rec().at_browser);
  EXPECT_EQ(w.con.Pending(), 1u);
  EXPECT_EQ(w.ArchiveMembers(), kOriginal);
}

// Each entry must sound one beep and keep the path box open, so that the Esc queued after it is
// what leaves. The total of one also shows that Esc itself is silent.
TEST_F(DialogFlow, PathEntriesThatAreRefused) {
  struct Case {
    const char* name;
    std::function<void(platform::VirtualConsole&)> keys;
  };
  const Case cases[] = {
      {"greater than", [](auto& c) { c.Type("C:\\X>Y").Enter(); }},
      {"less than", [](auto& c) { c.Type("<").Enter(); }},
      {"pipe", [](auto& c) { c.Type("C:\\A|B").Enter(); }},
      {"blank inside", [](auto& c) { c.Type("C:\\MY TILES").Enter(); }},
      {"a wildcard, no directory name", [](auto& c) { c.Type("C:\\TILES*").Enter(); }},
      {"a colon inside", [](auto& c) { c.Type("C:\\A:B").Enter(); }},
      {"Tab", [](auto& c) { c.Key(9); }},
      {"Tab after typing", [](auto& c) { c.Type("C:").Key(9); }},
      {"Backspace on the empty field", [](auto& c) { c.Key(8); }},
      {"a function key", [](auto& c) { c.Scan(platform::scan::kF1); }},
      // Extended keys whose scan codes are the numbers of Esc, Enter and typed text.
      {"scan code 27", [](auto& c) { c.Scan(27); }},
      {"scan code 13", [](auto& c) { c.Scan(13); }},
      {"scan code 1", [](auto& c) { c.Scan(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tones_before_ = w.con.Tones().size();
    // A marker value, set again for each case, shows that refused text never reaches the stored
    // source directory.
    w.prog->index.source_directory = "UNCHANGED\\";
    w.con.Type("Y");
    c.keys(w.con);
    w.con.Esc();
    Run(MaintOperation::kAppend, 1);
    ASSERT_TRUE(Rec().reached_browser);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_TRUE(Rec().seen[Entry::kMaintenanceWork].empty());
    EXPECT_EQ(w.prog->index.source_directory, "UNCHANGED\\");
    EXPECT_EQ(w.ArchiveMembers(), kOriginal);
    ExpectDialogBlank(Rec().at_browser);
  }
}

class ProbeFlow : public MaintenanceFlow {
 protected:
  // D is mapped to a folder the test never creates and E to one it does, while Q has no mapping;
  // this separates a missing drive folder from an unknown drive.
  ProbeFlow() : MaintenanceFlow("D=nowhere;E=there") {}
};

TEST_F(ProbeFlow, DirectoryProbeAnswers) {
  struct Case {
    const char* typed;
    const char* message;  // empty: the work goes on
  };
  w.MakeDir("there");
  w.MakeDir("OUT");
  w.MakeDir("WITHNULL");
  // A directory that really contains something called NULL must still be accepted, whether that is
  // a file, a directory or a FIFO.
  w.Write("WITHNULL/NULL", "a file named NULL");
  // A NULL there that is no plain file: the directory exists all the same.
  w.MakeDir("NULLDIR/NULL");
  w.MakeDir("NULLFIFO");
  // Opening a FIFO for reading normally blocks until a writer appears, so a probe that simply
  // opened this one would hang the test.
  ASSERT_EQ(mkfifo(w.Host("NULLFIFO/NULL").c_str(), 0644), 0);
  // The refused paths come before the accepted ones, so the check for an unchanged archive never
  // follows a run whose work went on.
  const Case cases[] = {
      {"C:\\NOPE", " Invalid Subdirectory on Device!"},
      {"G", " Invalid Subdirectory on Device!"},  // G\, a folder that is not there
      {"Q:\\", " Drive Not Ready!"},              // a drive that is not mapped
      {"d", " Drive Not Ready!"},                 // mapped to a folder that is missing
      {"e", ""},
      {"C:\\OUT", ""},
      {"C:\\WITHNULL", ""},
      {"C:\\NULLDIR", ""},
      {"C:\\NULLFIFO", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    tones_before_ = w.con.Tones().size();
    const bool goes_on = std::string(c.message).empty();
    // A refused path is answered with Esc at the second path box.
    w.con.Type("Y").Type(c.typed).Enter();
    // Esc is queued only for a refused path; after an accepted one it would stay unread and spill
    // into the next case.
    if (!goes_on) w.con.Esc();
    Run(MaintOperation::kAppend, 1);
    ASSERT_TRUE(Rec().reached_browser);
    if (goes_on) {
      EXPECT_EQ(Rec().seen[Entry::kMaintenancePathStep].size(), 1u);
      EXPECT_EQ(Rec().seen[Entry::kMaintenanceWork].size(), 1u);
      EXPECT_EQ(Beeps(), 0);
    } else {
      EXPECT_TRUE(Rec().seen[Entry::kMaintenanceWork].empty());
      // The refusal returns to the path step, so the second snapshot is the one that holds the
      // message.
      ASSERT_EQ(Rec().seen[Entry::kMaintenancePathStep].size(), 2u);
      const Snapshot& s = Rec().seen[Entry::kMaintenancePathStep][1];
      std::string shown = c.message;
      // The message replaces the whole field: the 17 characters of " Drive Not Ready!" are
      // followed by 18 blanks, with no underscores left.
      shown.resize(35, ' ');
      EXPECT_EQ(RowOf(s, 21, 38, 35), shown);
      // Column 39 is the first letter of the message, because its leading blank takes column 38.
      EXPECT_EQ(s.grid.At(21, 39).fg, 14);
      EXPECT_EQ(s.grid.At(21, 39).bg, 4);
      EXPECT_EQ(Beeps(), 1);  // ShowMessage's tone
      EXPECT_EQ(w.ArchiveMembers(), kOriginal);
    }
  }
}

}  // namespace
}  // namespace sk::test
