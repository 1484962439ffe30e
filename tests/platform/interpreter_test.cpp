// The command interpreter on a real temporary folder, with small script programs
// standing in for DOS programs on Z:.
#include "platform/shell/interpreter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/dos/dos_error.h"

namespace fs = std::filesystem;
using sk::shell::CommandLine;
using sk::shell::ParseCommandLine;

namespace {

// Each row pins one splitting rule. Leading blanks go, the program word ends at a blank, a
// redirection sign, or, for cd and chdir, at the "\" or ".." stuck to it. Exactly one separating
// blank is dropped before the tail, so "TESSARIN  -X" leaves " -X". Redirections are cut out
// wherever they stand: "PROG a>>out.txt b" gives the tail "a b". With two outputs the last one
// wins.
TEST(ParseCommandLine, SplitsWordTailAndRedirections) {
  struct Case {
    const char* line;
    std::string program, tail;
    std::vector<std::string> args;
    std::string input, output;
    bool append;
  } cases[] = {
      {"Z:\\PKZIP -A TESSTILE *.TIL > nul",
       "Z:\\PKZIP",
       "-A TESSTILE *.TIL",
       {"-A", "TESSTILE", "*.TIL"},
       "",
       "nul",
       false},
      {"C:\\UTIL\\PKUNZIP C:\\GAMES\\TESSTILE DRAGONS.* > nul",
       "C:\\UTIL\\PKUNZIP",
       "C:\\GAMES\\TESSTILE DRAGONS.*",
       {"C:\\GAMES\\TESSTILE", "DRAGONS.*"},
       "",
       "nul",
       false},
      {"cd\\GAMES", "cd", "\\GAMES", {"\\GAMES"}, "", "", false},
      {"CD..", "CD", "..", {".."}, "", "", false},
      {"chdir\\A\\B", "chdir", "\\A\\B", {"\\A\\B"}, "", "", false},
      {"C:", "C:", "", {}, "", "", false},
      {"  SORT /+61 < TS.LST > TS.WRK", "SORT", "/+61", {"/+61"}, "TS.LST", "TS.WRK", false},
      {"SORT<TS.LST>TS.WRK", "SORT", "", {}, "TS.LST", "TS.WRK", false},
      {"Copy ZIP.LOG + zip.out > nul",
       "Copy",
       "ZIP.LOG + zip.out",
       {"ZIP.LOG", "+", "zip.out"},
       "",
       "nul",
       false},
      {"PROG a>>out.txt b", "PROG", "a b", {"a", "b"}, "", "out.txt", true},
      {"TESSARIN  -X  -UDRAGONS", "TESSARIN", " -X  -UDRAGONS", {"-X", "-UDRAGONS"}, "", "", false},
      {"PROG ;rm&$(x)`y`|z", "PROG", ";rm&$(x)`y`|z", {";rm&$(x)`y`|z"}, "", "", false},
      {"PROG > a > b", "PROG", "", {}, "", "b", false},
      {"", "", "", {}, "", "", false},
  };
  for (const auto& c : cases) {
    // The rows share one set of expectations, so the trace is what tells which command line a
    // failure belongs to.
    SCOPED_TRACE(c.line);
    CommandLine cl = ParseCommandLine(c.line);
    EXPECT_EQ(cl.program, c.program);
    EXPECT_EQ(cl.tail, c.tail);
    EXPECT_EQ(cl.args, c.args);
    EXPECT_EQ(cl.input, c.input);
    EXPECT_EQ(cl.output, c.output);
    EXPECT_EQ(cl.append, c.append);
  }
}

// Stands in for the terminal side of the interpreter: tests set whether a real terminal exists and
// read back how often it was handed over. The counters are never reset here, so a test that runs
// several commands compares running totals.
class FakeTerminal : public sk::shell::TerminalHandover {
 public:
  bool HasRealTerminal() const override { return real; }
  void Suspend() override { ++suspends; }
  void Resume() override { ++resumes; }
  void UpdateScreen() override {
    ++updates;
    // Calling an empty std::function throws, and most tests leave this hook unset.
    if (on_update) on_update();
  }
  bool real = false;
  int suspends = 0, resumes = 0, updates = 0;
  std::function<void()> on_update;
};

// Every test gets its own temporary root whose folders c, a and z become the drives C:, A: and Z:.
// The working directory of the whole test process moves into c, which is why a plain name in a
// command line such as "> out.txt" is later looked for as c/out.txt.
class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array, not
    // a pointer to a literal.
    char tmpl[] = "/tmp/sk-shell-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    // Saved before the move below, because TearDown has to go back there.
    old_cwd_ = fs::current_path();
    // The mixed case matters: tests type GAMES and expect the spelling on disk, Games, in paths
    // and messages.
    fs::create_directories(root_ + "/c/Games");
    fs::create_directories(root_ + "/c/bin");
    fs::create_directories(root_ + "/a");
    fs::create_directories(root_ + "/z");
    fs::current_path(root_ + "/c");
    // Prints what it received, one item a line, and where it ran.
    Script("z/SHOWARGS.EXE",
           "printf 'argc=%s\\n' \"$#\"\n"
           "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n"
           "printf 'tail=[%s]\\n' \"$DOS_TAIL\"\n"
           "printf 'cwd=%s\\n' \"$(pwd)\"\n"
           "echo on-stderr >&2\n");
    Script("z/UPCASE.COM", "tr a-z A-Z\n");
    Script("z/DRIVES.EXE", "printf '%s\\n' \"$SELKORAN_DRIVES\"\n");
    // One name in several places, each script printing which copy ran, makes the lookup order
    // readable from the output. Z: has both extensions, c/bin only the .EXE.
    Script("z/WHICH.EXE", "echo z-exe\n");
    Script("z/WHICH.COM", "echo z-com\n");
    Script("c/bin/WHICH.EXE", "echo bin-exe\n");
    // Leaves a file behind as proof that it ran. That works even where the output is discarded or
    // its redirection is refused.
    Script("z/MARK.EXE", "echo ran > \"$1\"\n");
    sk::dos::DriveMap drives;
    drives['C'] = root_ + "/c";
    drives['A'] = root_ + "/a";
    drives['Z'] = root_ + "/z";
    // Neither host folder lies on one of the three drives, so this path adds no place to find DOS
    // programs. The test of host path folders builds its own DosFs for that.
    dos_ = std::make_unique<sk::dos::DosFs>(drives, "/usr/bin:/bin");
    shell_ = std::make_unique<sk::shell::Interpreter>(*dos_, term_);
  }
  void TearDown() override {
    // The process must leave the tree before it is deleted, or later tests would start in a
    // directory that no longer exists.
    fs::current_path(old_cwd_);
    fs::remove_all(root_);
  }
  // Unlike Put alone, this yields something the host can start: a "#!/bin/sh" line and execute
  // permission. Tests that need a script which may not be executed call Put directly. The folder
  // must already exist.
  void Script(const std::string& rel, const std::string& body) {
    Put(rel, "#!/bin/sh\n" + body);
    fs::permissions(root_ + "/" + rel,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  }
  void Put(const std::string& rel, const std::string& bytes) {
    std::ofstream out(root_ + "/" + rel, std::ios::binary);
    out << bytes;
  }
  // A missing file reads as "", just like an empty one, so tests that care about the difference
  // also use Has or Names.
  std::string Get(const std::string& rel) {
    std::ifstream in(root_ + "/" + rel, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool Has(const std::string& rel) { return fs::exists(root_ + "/" + rel); }
  // Directory order is unspecified, hence the sort. It compares bytes, so capitals come first:
  // "Games", "Out.Txt", "bin", "in.txt". Folders are listed too, but not what is in them.
  std::vector<std::string> Names(const std::string& rel) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root_ + "/" + rel))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string root_;
  fs::path old_cwd_;
  FakeTerminal term_;
  // Members are destroyed in reverse order, so the interpreter declared below goes before the
  // DosFs and the terminal it was built on.
  std::unique_ptr<sk::dos::DosFs> dos_;
  std::unique_ptr<sk::shell::Interpreter> shell_;
};

TEST_F(Shell, RunsAProgramWithArgumentsTailAndDirectory) {
  // The directory change has to outlast its own command line: the program started by the next Run
  // reports c/Games as its directory.
  shell_->Run("cd\\GAMES");
  shell_->Run("SHOWARGS  -A  C:\\X;Y *.TIL > C:\\OUT.TXT");
  // Three things show here: *.TIL arrives unexpanded, the tail keeps its inner and leading blanks
  // while the arguments lose them, and the error output lands in the same file as the normal
  // output.
  EXPECT_EQ(Get("c/OUT.TXT"), "argc=3\n[-A]\n[C:\\X;Y]\n[*.TIL]\ntail=[ -A  C:\\X;Y *.TIL]\ncwd=" +
                                  root_ + "/c/Games\non-stderr\n");
  EXPECT_EQ(term_.suspends, 0);
}

TEST_F(Shell, ShellCharactersStayInert) {
  // Only blanks separate words, which gives nine arguments. Had a host shell read the line, the
  // touch commands would have run and left their files behind.
  shell_->Run("SHOWARGS ;touch pwned1 & $(touch pwned2) `touch pwned3` | x > out.txt");
  std::string out = Get("c/out.txt");
  // Compared only up to "cwd=", since what follows contains the random folder name.
  EXPECT_EQ(out.substr(0, out.find("cwd=")),
            "argc=9\n[;touch]\n[pwned1]\n[&]\n[$(touch]\n[pwned2)]\n[`touch]\n[pwned3`]\n[|]\n[x]\n"
            "tail=[;touch pwned1 & $(touch pwned2) `touch pwned3` | x]\n");
  EXPECT_FALSE(Has("c/pwned1"));
  EXPECT_FALSE(Has("c/pwned2"));
  EXPECT_FALSE(Has("c/pwned3"));
}

TEST_F(Shell, LookupOrder) {
  struct Case {
    const char* command;
    std::string out;
  } cases[] = {
      {"WHICH > w.txt", "z-com\n"},             // .COM before .EXE
      {"Z:\\WHICH.EXE > w.txt", "z-exe\n"},     // an extension named
      {"C:\\BIN\\WHICH > w.txt", "bin-exe\n"},  // its own folder only
      {"bin\\which > w.txt", "bin-exe\n"},
      {"BIN\\SHOWARGS > w.txt", "Bad command or file name\r\n"},  // not looked for on PATH
      {"NOSUCH > w.txt", "Bad command or file name\r\n"},
      {"WHICH.BAT > w.txt", "Bad command or file name\r\n"},
      {"Q:\\WHICH > w.txt", "Bad command or file name\r\n"},
  };
  // Each row overwrites w.txt, so nothing of the previous row can satisfy the next. The
  // interpreter's own error text follows the redirection as well, which lets a failed lookup be
  // checked like program output.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    shell_->Run(c.command);
    EXPECT_EQ(Get("c/w.txt"), c.out);
  }
  // The current directory comes before the PATH.
  Script("c/WHICH.COM", "echo here\n");
  // The copy in the current directory is made only now; present earlier, it would have answered
  // the first row in place of Z:.
  shell_->Run("which > w.txt");
  EXPECT_EQ(Get("c/w.txt"), "here\n");
}

TEST_F(Shell, HostPathFoldersOnADriveAreSearchedAfterZ) {
  fs::create_directories(root_ + "/c/my tools");
  Script("c/my tools/SPACED.EXE", "echo spaced\n");
  Script("c/bin/ONLYBIN.EXE", "echo only-bin\n");
  sk::dos::DriveMap drives;
  drives['C'] = root_ + "/c";
  drives['Z'] = root_ + "/z";
  // Both folders lie under C:, so they can be expressed as DOS paths. The first differs in having
  // a blank in its name, which would end the program word on a command line.
  sk::dos::DosFs with_path(drives, root_ + "/c/my tools:" + root_ + "/c/bin");
  sk::shell::Interpreter sh(with_path, term_);
  sh.Run("ONLYBIN > o.txt");
  EXPECT_EQ(Get("c/o.txt"), "only-bin\n");
  sh.Run("WHICH > o.txt");  // Z:\ comes first
  EXPECT_EQ(Get("c/o.txt"), "z-com\n");
  sh.Run("SPACED > o.txt");  // a folder no DOS command line could name is left out
  EXPECT_EQ(Get("c/o.txt"), "Bad command or file name\r\n");
}

TEST_F(Shell, MissingProgramReportsWithoutRaising) {
  EXPECT_NO_THROW(shell_->Run("NOSUCH ARG"));
  // Both this line and the next append, so log.txt must end up with two messages, one for a
  // missing folder and one for a plain unknown name.
  EXPECT_NO_THROW(shell_->Run("C:\\NOPE\\NOSUCH ARG >> log.txt"));
  EXPECT_NO_THROW(shell_->Run("NOSUCH ARG >> log.txt"));
  EXPECT_EQ(Get("c/log.txt"), "Bad command or file name\r\nBad command or file name\r\n");
  // A host script that may not be executed is no program either (a file that is
  // neither a host program nor a script is a DOS .COM image, whatever its name).
  Put("z/PLAIN.EXE", "#!/bin/sh\necho plain\n");
  // PLAIN.EXE was written with Put, so it lacks execute permission; the lookup's usual message is
  // expected, not a different one.
  shell_->Run("PLAIN > p.txt");
  EXPECT_EQ(Get("c/p.txt"), "Bad command or file name\r\n");
}

// The rows are one sequence and depend on their order: a failure is kept until a line runs whole.
// Row two therefore still reports row one's missing.txt, and only after "SHOWARGS > NUL" has
// cleared it can the same failing line report itself.
TEST_F(Shell, KeepsWhyACommandLineCouldNotRunWhole) {
  Put("z/PLAIN.EXE", "#!/bin/sh\necho plain\n");  // may not be executed
  // Messages name host folders, not DOS ones. For "> .." the row before has moved to c/Games, so
  // the target is c itself and the folder named is its parent, the root.
  const std::string c = root_ + "/c";
  // In order: each line, and what the interpreter keeps after it ("" once a line
  // ran whole). A later failure does not hide the first one.
  const std::pair<const char*, std::string> steps[] = {
      {"UPCASE < missing.txt > never.txt",
       "the command line \"UPCASE < missing.txt > never.txt\" failed: missing.txt could not be "
       "opened in " +
           c + ": No such file or directory"},
      {"SHOWARGS > C:\\NOPE\\OUT.TXT",
       "the command line \"UPCASE < missing.txt > never.txt\" failed: missing.txt could not be "
       "opened in " +
           c + ": No such file or directory"},
      {"SHOWARGS > NUL", ""},
      {"SHOWARGS > C:\\NOPE\\OUT.TXT",
       "the command line \"SHOWARGS > C:\\NOPE\\OUT.TXT\" failed: C:\\NOPE\\OUT.TXT could not "
       "be created: a folder on the way is missing or is no folder"},
      {"cd\\GAMES", ""},
      {"SHOWARGS > ..", "the command line \"SHOWARGS > ..\" failed: .. could not be created in " +
                            root_ + ": it is a folder or no plain file"},
      {"cd ..", ""},
      {"NOSUCH ARG > nul",
       "the command line \"NOSUCH ARG > nul\" failed: no program NOSUCH was found"},
      {"UPCASE < NUL > NUL", ""},
      {"PLAIN > p.txt", "the command line \"PLAIN > p.txt\" failed: " + root_ +
                            "/z/PLAIN.EXE could not be started: Permission denied"},
  };
  for (const auto& [line, kept] : steps) {
    SCOPED_TRACE(line);
    shell_->Run(line);
    EXPECT_EQ(shell_->LastFailure(), kept);
  }
}

TEST_F(Shell, RedirectionBothWaysAndAppend) {
  Put("c/in.txt", "tile sets\n");
  // Input names match regardless of case, while a newly created output keeps the spelling typed.
  shell_->Run("UPCASE < IN.TXT > Out.Txt");
  EXPECT_EQ(Get("c/Out.Txt"), "TILE SETS\n");
  shell_->Run("upcase < in.txt >> OUT.TXT");  // the existing case variant, appended to
  EXPECT_EQ(Get("c/Out.Txt"), "TILE SETS\nTILE SETS\n");
  // A single ">" empties the existing file first: two lines shrink back to one.
  shell_->Run("UPCASE < in.txt > out.txt");
  EXPECT_EQ(Get("c/Out.Txt"), "TILE SETS\n");
  // Proves that OUT.TXT and out.txt reused Out.Txt and made no second file beside it.
  EXPECT_EQ(Names("c"), (std::vector<std::string>{"Games", "Out.Txt", "bin", "in.txt"}));
  // No redirected input: the program reads /dev/null and ends.
  shell_->Run("UPCASE > empty.txt");
  // Get alone could not tell this from a missing file; the listing at the end of the test shows
  // that empty.txt was created.
  EXPECT_EQ(Get("c/empty.txt"), "");
  shell_->Run("UPCASE < missing.txt > never.txt");
  // Input is checked before the output is created, so a failed line leaves no empty file behind.
  EXPECT_FALSE(Has("c/never.txt"));
  shell_->Run("SHOWARGS > NUL");
  shell_->Run("SHOWARGS > C:\\NOPE\\OUT.TXT");
  EXPECT_EQ(Names("c"),
            (std::vector<std::string>{"Games", "Out.Txt", "bin", "empty.txt", "in.txt"}));
}

// Output goes to the program's own work files: a link of that name is replaced by
// the file, never written through (append alone follows it); a FIFO is refused
// either way instead of blocking until someone opens its other end.
TEST_F(Shell, RedirectionReplacesLinksAndRefusesFifos) {
  alarm(20);  // a guard: a blocking open would otherwise hang the run, not fail it
  // This folder belongs to no drive, so changes in it can only come through the links made below.
  fs::create_directories(root_ + "/outside");
  Put("outside/precious.txt", "precious");
  Put("outside/log.txt", "log\n");
  Put("c/in.txt", "tile sets\n");
  fs::create_symlink(root_ + "/outside/precious.txt", root_ + "/c/TS.LST");
  fs::create_symlink(root_ + "/outside/new.txt", root_ + "/c/zip.out");  // dangling
  fs::create_symlink(root_ + "/outside/log.txt", root_ + "/c/MORE.LOG");
  shell_->Run("UPCASE < IN.TXT > ts.lst");
  shell_->Run("UPCASE < IN.TXT > ZIP.OUT");
  shell_->Run("UPCASE < IN.TXT >> MORE.LOG");
  EXPECT_EQ(Get("outside/precious.txt"), "precious");
  EXPECT_FALSE(Has("outside/new.txt"));
  EXPECT_FALSE(fs::is_symlink(root_ + "/c/TS.LST"));
  EXPECT_EQ(Get("c/TS.LST"), "TILE SETS\n");
  EXPECT_EQ(Get("c/zip.out"), "TILE SETS\n");
  EXPECT_EQ(Get("outside/log.txt"), "log\nTILE SETS\n");

  ASSERT_EQ(mkfifo((root_ + "/c/fifo.out").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((root_ + "/c/fifo.in").c_str(), 0644), 0);
  // MARK would create ran1 if it started at all, so the missing file shows that a refused
  // redirection stops the line before the program runs. The same holds for appending and for
  // input.
  shell_->Run("MARK ran1 > FIFO.OUT");
  shell_->Run("MARK ran2 >> FIFO.OUT");
  shell_->Run("MARK ran3 < FIFO.IN");
  EXPECT_FALSE(Has("c/ran1"));
  EXPECT_FALSE(Has("c/ran2"));
  EXPECT_FALSE(Has("c/ran3"));
  // Cancelled because the alarm belongs to the process and would otherwise end a later test.
  alarm(0);
}

TEST_F(Shell, ProgramsSeeTheDriveMap) {
  shell_->Run("DRIVES > d.txt");
  // Letter order, not the order in which SetUp filled the map (C, A, Z).
  EXPECT_EQ(Get("c/d.txt"), "A=" + root_ + "/a;C=" + root_ + "/c;Z=" + root_ + "/z\n");
  // The list is fed back through MakeDriveMap to show that it can read this format. The last
  // character is cut off because the newline comes from the DRIVES script, not from the list.
  EXPECT_EQ(sk::dos::MakeDriveMap("", Get("c/d.txt").substr(0, Get("c/d.txt").size() - 1).c_str())
                .at('C'),
            root_ + "/c");
}

TEST_F(Shell, TerminalHandedOverOnlyWhenOutputIsNotRedirected) {
  term_.real = true;
  shell_->Run("MARK one.txt");
  EXPECT_EQ(term_.suspends, 1);
  EXPECT_EQ(term_.resumes, 1);
  EXPECT_TRUE(Has("c/one.txt"));
  // The total stays at 1: a redirected program leaves the terminal alone even when a real one
  // exists.
  shell_->Run("MARK two.txt > NUL");
  EXPECT_EQ(term_.suspends, 1);
  EXPECT_TRUE(Has("c/two.txt"));
  term_.real = false;
  shell_->Run("MARK three.txt");
  EXPECT_EQ(term_.suspends, 1);
  EXPECT_TRUE(Has("c/three.txt"));
}

// The screen is brought up to date before anything of a command has run: seen
// here as the marker file a command writes not yet being there.
TEST_F(Shell, ScreenUpdatedBeforeEveryCommandStarts) {
  struct Case {
    const char* line;
    bool real_terminal;
  } cases[] = {
      {"MARK mark.txt > NUL", true},    // redirected: the terminal stays ours
      {"MARK mark.txt", true},          // takes the terminal
      {"MARK mark.txt", false},         // no terminal at all
      {"COPY src.txt mark.txt", true},  // a built-in
  };
  Put("c/src.txt", "x");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // A marker left by the previous row would make the hook see true.
    fs::remove(root_ + "/c/mark.txt");
    term_.real = c.real_terminal;
    term_.updates = 0;
    std::vector<bool> marked_at_update;
    term_.on_update = [&] { marked_at_update.push_back(Has("c/mark.txt")); };
    shell_->Run(c.line);
    EXPECT_TRUE(Has("c/mark.txt"));
    // One element equal to false checks two things: the screen was updated exactly once, and at
    // that moment the command had not yet written its file.
    EXPECT_EQ(marked_at_update, std::vector<bool>{false});
  }
  // The lambda refers to a vector local to the loop body, which is gone by now.
  term_.on_update = nullptr;
}

TEST_F(Shell, EmptyLineStartsTheUsersShell) {
  Script("myshell", "pwd > \"$HOME_MARK\"\n");
  const char* old_shell = std::getenv("SHELL");
  // Copied because setenv may invalidate the pointer getenv returned.
  std::string saved = old_shell ? old_shell : "";
  setenv("SHELL", (root_ + "/myshell").c_str(), 1);
  setenv("HOME_MARK", (root_ + "/mark.txt").c_str(), 1);
  shell_->Run("cd\\GAMES");
  shell_->Run("   ");
  // Unset and empty are different states, so a variable that was not there is removed again. This
  // happens before the expectation, as the environment is shared by all tests in the process.
  if (old_shell)
    setenv("SHELL", saved.c_str(), 1);
  else
    unsetenv("SHELL");
  unsetenv("HOME_MARK");
  EXPECT_EQ(Get("mark.txt"), root_ + "/c/Games\n");
}

TEST_F(Shell, ChangesDirectoryAndDrive) {
  shell_->Run("cd\\GAMES");
  EXPECT_EQ(dos_->CurrentDirectory('C'), "\\Games");
  // Full path, because the current directory is now Games and a plain name would land there.
  shell_->Run("CD > C:\\where.txt");
  EXPECT_EQ(Get("c/where.txt"), "C:\\Games\r\n");
  shell_->Run("cd..");
  EXPECT_EQ(dos_->CurrentDirectory('C'), "\\");
  shell_->Run("CHDIR \\NOPE > msg.txt");
  EXPECT_EQ(Get("c/msg.txt"), "Invalid directory\r\n");
  // A failed change leaves the directory as it was; the unknown drive Q: below likewise leaves the
  // current drive at A:.
  EXPECT_EQ(dos_->CurrentDirectory('C'), "\\");

  shell_->Run("a:");
  EXPECT_EQ(dos_->CurrentDrive(), 'A');
  shell_->Run("MARK here.txt");
  EXPECT_TRUE(Has("a/here.txt"));
  shell_->Run("Q: > C:\\msg.txt");
  EXPECT_EQ(Get("c/msg.txt"), "Invalid drive specification\r\n");
  EXPECT_EQ(dos_->CurrentDrive(), 'A');
  shell_->Run("C:");
  EXPECT_EQ(dos_->CurrentDrive(), 'C');
}

TEST_F(Shell, CopyFilesAndConcatenation) {
  Put("c/a.txt", "alpha\r\n");
  Put("c/b.txt", "beta\r\n\x1a");
  Put("c/ZIP.LOG", "header\r\n\r\n");
  Put("c/zip.out", "listing\r\n");
  // Without a destination the joined text goes into the first source, so ZIP.LOG grows by the
  // contents of zip.out.
  shell_->Run("Copy ZIP.LOG + zip.out > nul");
  EXPECT_EQ(Get("c/ZIP.LOG"), "header\r\n\r\nlisting\r\n");
  // A missing source is reported and skipped while the others are still joined. The count is of
  // files written, hence 1 for two sources read.
  shell_->Run("COPY a.txt+B.TXT + missing.txt both.txt > msg.txt");
  EXPECT_EQ(Get("c/both.txt"), "alpha\r\nbeta\r\n");  // text: cut at Ctrl-Z
  EXPECT_EQ(Get("c/msg.txt"), "File not found - missing.txt\r\n        1 file(s) copied\r\n");
  shell_->Run("COPY B.TXT GAMES > msg.txt");
  EXPECT_EQ(Get("c/Games/b.txt"), "beta\r\n\x1a");  // a plain copy keeps every byte
  EXPECT_EQ(Get("c/msg.txt"), "        1 file(s) copied\r\n");
  // msg.txt, left by the earlier lines, matches the pattern too, which makes four files with
  // a.txt, b.txt and both.txt.
  shell_->Run("COPY *.TXT A:\\ > msg.txt");
  EXPECT_EQ(Names("a"), (std::vector<std::string>{"a.txt", "b.txt", "both.txt", "msg.txt"}));
  EXPECT_EQ(Get("c/msg.txt"), "        4 file(s) copied\r\n");
  shell_->Run("COPY a.txt A.TXT > msg.txt");
  EXPECT_EQ(Get("c/msg.txt"), "File cannot be copied onto itself\r\n        0 file(s) copied\r\n");
  shell_->Run("COPY nothing.txt x.txt > msg.txt");
  EXPECT_EQ(Get("c/msg.txt"), "File not found - nothing.txt\r\n        0 file(s) copied\r\n");
  EXPECT_FALSE(Has("c/x.txt"));
  shell_->Run("COPY a.txt > msg.txt");  // no destination: the current directory
  EXPECT_EQ(Get("c/msg.txt"), "File cannot be copied onto itself\r\n        0 file(s) copied\r\n");
  // Different contents on A: make the overwriting of c/a.txt visible.
  Put("a/a.txt", "from a");
  shell_->Run("COPY A:A.TXT > msg.txt");
  EXPECT_EQ(Get("c/a.txt"), "from a");
}

TEST_F(Shell, CopyToThePrinter) {
  std::vector<std::string> jobs;
  // The view does not own its bytes, so each job is copied into a string. One command must arrive
  // as one job, whether it comes from COPY or from a redirection.
  shell_->SetPrinter([&](std::string_view job) { jobs.emplace_back(job); });
  Put("c/list.txt", "page\r\n");
  shell_->Run("COPY LIST.TXT PRN > nul");
  shell_->Run("SHOWARGS X > LPT1:");
  // Fatal on purpose: the lines below index into the vector.
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0], "page\r\n");
  // The first 11 characters are the two fixed lines; the working directory further on varies from
  // run to run.
  EXPECT_EQ(jobs[1].substr(0, 11), "argc=1\n[X]\n");
}

TEST_F(Shell, PrinterRedirectionWithoutPrinterIsDeviceTimeout) {
  try {
    shell_->Run("SHOWARGS > PRN");
    // Reached only if Run returns normally. Unlike a missing program, which is merely reported, a
    // missing printer has to come out of Run as an exception.
    FAIL() << "no error";
  } catch (const sk::dos::DosError& e) {
    EXPECT_EQ(e.error(), sk::dos::err::kDeviceTimeout);
  }
}

TEST_F(Shell, DeleteWithWildcards) {
  for (const char* n :
       {"c/DRAGONS.TIL", "c/dragons.arg", "c/castle.til", "c/keep.txt", "c/Games/inner.til"})
    Put(n, "x");
  // Matches in either case but only in the current directory: DRAGONS.TIL and castle.til go,
  // Games/inner.til stays.
  shell_->Run("DEL *.til");
  EXPECT_EQ(Names("c"), (std::vector<std::string>{"Games", "bin", "dragons.arg", "keep.txt"}));
  EXPECT_TRUE(Has("c/Games/inner.til"));
  shell_->Run("del DRAGONS.*");
  shell_->Run("DEL GAMES\\*.TIL");
  EXPECT_EQ(Names("c"), (std::vector<std::string>{"Games", "bin", "keep.txt"}));
  EXPECT_FALSE(Has("c/Games/inner.til"));
  shell_->Run("DEL *.TIL > msg.txt");
  EXPECT_EQ(Get("c/msg.txt"), "File not found\r\n");
  shell_->Run("DEL GAMES > msg.txt");  // a folder is never emptied by naming it
  EXPECT_EQ(Get("c/msg.txt"), "Access denied\r\n");
  shell_->Run("DEL KEEP.TXT");
  EXPECT_FALSE(Has("c/keep.txt"));
}

}  // namespace

// The message is the program's own line about its trouble, without surrounding blanks. Error
// output is preferred, so WARNS gives "first problem", not "banner". In normal output neither the
// first nor the last line is simply taken: FAILS opens with a banner and SKIPS ends with an
// ordinary line. A program that ends with 0 leaves no message, whatever it printed.
TEST_F(Shell, KeepsHowTheProgramEndedAndItsOwnWords) {
  Script("z/FAILS.EXE", "echo banner\necho \"Disk full: A.TIL\"\nexit 5\n");
  Script("z/WARNS.EXE", "echo banner\necho \"  first problem\" >&2\necho second >&2\nexit 1\n");
  Script("z/QUIET.EXE", "echo all fine\n");
  Script("z/SKIPS.EXE",
         "echo banner\necho \"  Not extracted: A.ARG (No space left on device)\"\n"
         "echo \"  Extracting: A.TIL\"\nexit 5\n");
  // $$ is the script's own process, so it dies by signal 9 and the status becomes 128 + 9 = 137.
  Script("z/KILLED.EXE", "kill -9 $$\n");
  struct Step {
    const char* line;
    int status;
    const char* message;
  };
  // FAILS is run with its output discarded, sent to a file and not redirected, because the message
  // has to be picked up in all three cases. kNotRun marks lines whose program never started, and a
  // built-in that finds nothing, such as DEL, still counts as 0.
  const Step steps[] = {
      {"FAILS > NUL", 5, "Disk full: A.TIL"},
      {"FAILS > out.txt", 5, "Disk full: A.TIL"},
      {"FAILS", 5, "Disk full: A.TIL"},
      {"WARNS > NUL", 1, "first problem"},
      {"WARNS > out.txt", 1, "first problem"},
      {"QUIET > NUL", 0, ""},
      {"SKIPS > NUL", 5, "Not extracted: A.ARG (No space left on device)"},
      {"SKIPS > out.txt", 5, "Not extracted: A.ARG (No space left on device)"},
      {"KILLED > NUL", 128 + 9, ""},
      {"NOSUCH > NUL", sk::shell::Interpreter::kNotRun, "Bad command or file name"},
      {"QUIET < missing.txt", sk::shell::Interpreter::kNotRun, "File not found"},
      {"QUIET > C:\\NOPE\\OUT.TXT", sk::shell::Interpreter::kNotRun, "File creation error"},
      {"DEL NOSUCH.TXT", 0, ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    shell_->Run(s.line);
    EXPECT_EQ(shell_->LastStatus(), s.status);
    EXPECT_EQ(shell_->LastMessage(), s.message);
  }
  // The error output still goes where the output goes, after what was written there.
  shell_->Run("WARNS > out.txt");
  // The blanks trimmed from the kept message are still in the file: watching the output must not
  // change it.
  EXPECT_EQ(Get("c/out.txt"), "banner\n  first problem\nsecond\n");
}
