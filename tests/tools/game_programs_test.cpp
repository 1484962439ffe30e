// TESSARIN and SCORVEX: the option words, and the real executables.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/game_options.h"
#include "tools/tool_runner.h"

namespace sk::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Checks the option parsing by direct calls, then runs the two real executables and judges them by
// exit code, output and log files. The first tests hand word lists to ReadGameOptions and compare
// the meanings and the tile set that come back. The later tests share a fixture whose Game and
// Stats run a program inside one temporary folder, so a file written there before a run is what
// the program finds. The test that waits for a key starts the game itself, as it must hold the
// input pipe open while the game runs.
TEST(GameOptions, EachSwitchInWords) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> meanings;
  };
  // One word may hold several options: "-H-M" gives two meanings. "-LI" must not be taken for "-L"
  // with something after it, and 16 is the first colour number past the range. Letters in a bad
  // value come back in upper case, so "-Dx" reports X.
  const Case cases[] = {
      {{"-H", "-e", "-L", "-LI"},
       {"Hercules display", "EGA display", "Mono EGA display", "Laptop display"}},
      {{"-N", "-M", "-Y"}, {"No title screen", "Use mouse", "No Y/N prompt"}},
      {{"-B12", "-T20"}, {"Play board #12", "Time limit: 20 (30 max)"}},
      {{"-C1", "-D14", "-C16", "-Dx"},
       {"Background colour: 1 (Blue)", "Mouse colour: 14 (Yellow)",
        "Background colour: 16 (not a colour number 0-15)",
        "Mouse colour: X (not a colour number 0-15)"}},
      {{"-FSTATS", "-B"}, {"Statistics file: STATS", "Play board #not given"}},
      {{"-H-M"}, {"Hercules display", "Use mouse"}},
      {{"/Y", "-Q", "word"}, {"No Y/N prompt", "Unknown option", "Not an option"}},
  };
  for (const Case& c : cases) {
    tools::GameRequest req = tools::ReadGameOptions(c.words);
    std::vector<std::string> meanings;
    for (const auto& o : req.options) meanings.push_back(o.meaning);
    // Whole lists are compared, so a missing, extra or misplaced option fails as well as a wrong
    // text.
    EXPECT_EQ(meanings, c.meanings) << ::testing::PrintToString(c.words);
    // No case above names a tile set with -U, so the field must stay empty.
    EXPECT_EQ(req.tile_set, "");
  }
}

TEST(GameOptions, TheLastTileSetCounts) {
  EXPECT_EQ(tools::ReadGameOptions({"-H", "-Ufoo"}).tile_set, "FOO");
  EXPECT_EQ(tools::ReadGameOptions({"-UFOO", "-M", "-UBAR"}).tile_set, "BAR");
}

TEST(GameOptions, StatisticsFileNameGetsStaOnlyWithoutAnExtension) {
  // The extension is looked for after the last separator: OLD.DIR\STATS has a dot in its folder
  // but still gets .STA. A bare dot at the end counts as an extension, so "SCORES." stays as it
  // is. Letters are raised to upper case, while the kind of slash is kept.
  const struct {
    const char* given;
    const char* file;
  } cases[] = {
      {"TESSTATS", "TESSTATS.STA"},
      {"tesstats", "TESSTATS.STA"},
      {"TESSTATS.STA", "TESSTATS.STA"},
      {"scores.txt", "SCORES.TXT"},
      {"SCORES.", "SCORES."},
      {"GAMES\\TESSTATS", "GAMES\\TESSTATS.STA"},
      {"OLD.DIR\\STATS", "OLD.DIR\\STATS.STA"},
      {"C:STATS", "C:STATS.STA"},
      {"D:\\GAMES\\STATS.DAT", "D:\\GAMES\\STATS.DAT"},
      {"old.dir/stats", "OLD.DIR/STATS.STA"},
  };
  for (const auto& c : cases) EXPECT_EQ(tools::StatisticsFileName(c.given), c.file) << c.given;
}

TEST(GameOptions, ATileSetNameMayHoldAHyphen) {
  // The hyphen after -H starts a new option, but once -U has begun, the hyphen belongs to the
  // name. Splitting there would give "SCI" and a stray option.
  tools::GameRequest req = tools::ReadGameOptions({"-H-Usci-fi"});
  EXPECT_EQ(req.tile_set, "SCI-FI");
  // ASSERT rather than EXPECT, because the next lines index into the list.
  ASSERT_EQ(req.options.size(), 2u);
  EXPECT_EQ(req.options[0].meaning, "Hercules display");
  EXPECT_EQ(req.options[1].meaning, "Tile set: SCI-FI");
}

class GamePrograms : public ::testing::Test {
 protected:
  // The arguments and the tail are given separately because the program gets them by two ways: the
  // arguments as its argv, the tail as DOS_TAIL with its blanks intact. The log lies in the test's
  // own folder and is shared by the runs of one test.
  ToolRun Game(const std::vector<std::string>& args, const std::string& tail) {
    ToolOptions opt;
    opt.cwd = dir.path;
    opt.env = {{"TESSARIN_LOG", dir / "game.log"}, {"DOS_TAIL", tail}};
    return RunTool("TESSARIN.EXE", args, opt);
  }
  // Takes `env` by value so that the log's path can be added to the caller's variables. DOS_TAIL
  // is not set here, which is why the log then shows the joined arguments.
  ToolRun Stats(const std::vector<std::string>& args,
                std::vector<std::pair<std::string, std::string>> env = {}) {
    ToolOptions opt;
    opt.cwd = dir.path;
    env.emplace_back("SCORVEX_LOG", dir / "stats.log");
    opt.env = env;
    return RunTool("SCORVEX.EXE", args, opt);
  }
  // GoogleTest builds a new fixture for each test, so files and logs never carry over from one
  // test to the next.
  TempDir dir;
};

TEST_F(GamePrograms, GameShowsItsOptionsAndWhetherTheTileSetIsHere) {
  // The file is written in lower case but reported as DRAGONS.TIL, so the lookup must ignore case.
  // The size of 1234 bytes is there to be found again in the message.
  dir.Write("dragons.til", std::string(1234, 't'));
  ToolRun r = Game({"-H", "-M", "-B12", "-UDRAGONS"}, "-H -M -B12 -UDRAGONS");
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_THAT(r.out, HasSubstr("Hercules display"));
  EXPECT_THAT(r.out, HasSubstr("Use mouse"));
  EXPECT_THAT(r.out, HasSubstr("Play board #12"));
  EXPECT_THAT(r.out, HasSubstr("Tile set:  DRAGONS"));
  EXPECT_THAT(r.out, HasSubstr("DRAGONS.TIL is in the current directory (1234 bytes)"));
  EXPECT_THAT(r.out, HasSubstr("Press any key to return."));

  r = Game({"-UMISSING"}, "-UMISSING");
  // A tile set that is asked for and missing gives status 1; naming none at all, as in the next
  // run, is no error.
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_THAT(r.out, HasSubstr("MISSING.TIL is NOT in the current directory"));

  r = Game({}, "");
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_THAT(r.out, HasSubstr("Tile set:  the game's own"));
  EXPECT_THAT(r.out, HasSubstr("(none: the game's defaults)"));
}

// Control characters in the options (an argument file's first line comes from the
// archive) are shown as "?", never sent to the terminal as they are: escape
// sequences there could leave the terminal in another mode.
TEST_F(GamePrograms, GameShowsControlCharactersOfItsOptionsAsQuestionMarks) {
  const std::string tail = "-M \x1b[?1049h\x0e -X\r\x1b(0 -UDRAGONS";
  ToolRun r = Game({"-M", "\x1b[?1049h\x0e", "-X\r\x1b(0", "-UDRAGONS"}, tail);
  EXPECT_THAT(r.out, HasSubstr("Command tail: -M ?[?1049h? -X?"
                               "?(0 -UDRAGONS"));
  // A failure prints the character as a number, so the message itself sends no control character
  // to the terminal.
  for (char c : {'\x1b', '\x0e'}) EXPECT_EQ(r.out.find(c), std::string::npos) << int(c);
  EXPECT_THAT(r.out, HasSubstr("Tile set:  DRAGONS"));
}

TEST_F(GamePrograms, EachRunLogsItsCommandTailAsWritten) {
  Game({"-H", "-UFOO"}, "-H  -UFOO");  // two blanks, as the tail was written
  Game({}, "");
  Game({"-m"}, "-m");
  // Runs append to the log, one CR LF line each: the second run's empty tail leaves the bare
  // "\r\n" in the middle.
  EXPECT_EQ(dir.Read("game.log"), "-H  -UFOO\r\n\r\n-m\r\n");
  Stats({"TESSTATS", "-D"});
  EXPECT_EQ(dir.Read("stats.log"), "TESSTATS -D\r\n");  // no DOS_TAIL: the arguments joined
}

TEST_F(GamePrograms, GameWaitsForAKeyOnItsInput) {
  // stdin is a pipe we hold: the game must not end before a key arrives
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  std::string exe = ZDrive("TESSARIN.EXE");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    // The child drops its copies of the parent's ends; a write end of its own input left open here
    // would keep the game from ever seeing end of file.
    close(in[1]);
    close(out[0]);
    char* argv[] = {exe.data(), nullptr};
    execv(exe.c_str(), argv);
    // _exit, not exit: if execv fails, the child must not flush the test program's buffers or run
    // its exit handlers.
    _exit(127);
  }
  close(in[0]);
  // Without this close the parent itself would hold the pipe's write end, and the read below would
  // block instead of returning 0 when the game ends early.
  close(out[1]);
  std::string text;
  char buf[512];
  // The screen may arrive in pieces, so the prompt is looked for in all the text so far, not in
  // the last piece.
  while (text.find("Press any key to return.") == std::string::npos) {
    ssize_t n = read(out[0], buf, sizeof buf);
    ASSERT_GT(n, 0) << text;
    text.append(buf, static_cast<size_t>(n));
  }
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child is still running; the process id here would
  // mean that it had ended.
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "ended without a key";
  ASSERT_EQ(write(in[1], "x", 1), 1);
  close(in[1]);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  close(out[0]);
}

TEST_F(GamePrograms, StatisticsAreShownOrEditedInTheEditor) {
  dir.Write("TESSTATS.STA", "Games played: 3\r\nBest time: 4:12\r\n");
  ToolRun r = Stats({"tesstats", "-D"});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_THAT(r.out, HasSubstr("Statistics file: TESSTATS.STA"));
  EXPECT_THAT(r.out, HasSubstr("Games played: 3\r\nBest time: 4:12\r\n"));

  // -E without an editor, or without a terminal to edit on, shows the file
  r = Stats({"TESSTATS", "-E"}, {{"VISUAL", ""}, {"EDITOR", ""}});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_THAT(r.out, HasSubstr("No editor is set"));
  EXPECT_THAT(r.out, HasSubstr("Games played: 3"));
  // An editor is set this time, so the message must come from the missing terminal and not from
  // the missing editor.
  r = Stats({"TESSTATS", "-e"}, {{"VISUAL", "/bin/false"}});
  EXPECT_THAT(r.out, HasSubstr("No terminal to edit on"));
  EXPECT_THAT(r.out, HasSubstr("Best time: 4:12"));

  r = Stats({"NOSTATS", "-D"});
  EXPECT_EQ(r.exit_code, 3) << r.out;
  EXPECT_THAT(r.out, HasSubstr("No statistics recorded yet: NOSTATS.STA does not exist"));
}

// A statistics file name that is a FIFO or a link to a device is refused at once:
// a FIFO blocked the program until a writer came, /dev/zero was read without end.
TEST_F(GamePrograms, StatisticsFileMustBeAPlainFile) {
  alarm(30);  // a guard: a blocking read would otherwise hang the run, not fail it
  ASSERT_EQ(mkfifo((dir / "PIPE.STA").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "ZERO.STA");
  for (const char* name : {"PIPE", "ZERO"})
    for (const char* mode : {"-D", "-E"}) {
      ToolRun r = Stats({name, mode}, {{"VISUAL", "/bin/true"}});
      // The names are given without an extension, so this also needs .STA to be added before the
      // check. An editor is set so that -E is refused for the file and not for want of an editor.
      EXPECT_EQ(r.exit_code, 2) << name << mode << r.out;
      EXPECT_THAT(r.out, HasSubstr("is no plain file, not a statistics file"));
    }
  // Cancels the guard; left pending, SIGALRM would end the test program in some later test.
  alarm(0);
}

TEST_F(GamePrograms, StatisticsCommandLineMistakes) {
  // In order: nothing, no mode, no file, an unknown mode, and two files.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"TESSTATS"}, {"-D"}, {"TESSTATS", "-X"}, {"ONE", "TWO", "-D"}}) {
    ToolRun r = Stats(args);
    EXPECT_EQ(r.exit_code, 2) << ::testing::PrintToString(args) << r.out;
    EXPECT_THAT(r.out, HasSubstr("Usage: SCORVEX"));
    // The heading of a normal display must be absent: the command line is refused before a file is
    // shown.
    EXPECT_THAT(r.out, Not(HasSubstr("Statistics file:")));
  }
}

}  // namespace
}  // namespace sk::test
