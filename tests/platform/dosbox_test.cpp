// DOS programs through DOSBox: which files are DOS programs, the names DOSBox gives
// host folders, and what the interpreter hands DOSBox. Most cases use a recording
// stand-in for the DOSBox command (SELKORAN_DOSBOX), so they need no DOSBox; a few
// run our own DOS programs in the real one and skip where it cannot start.
#include "support/dosbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "platform/dos/dos_fs.h"
#include "platform/shell/dos_program.h"
#include "platform/shell/interpreter.h"

namespace fs = std::filesystem;
using sk::shell::DosBoxPath;
using sk::shell::DosBoxShortName;

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Spit(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A fresh folder, removed afterwards.
struct TempDir {
  TempDir() {
    char tmpl[] = "/tmp/sk-dosbox-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
    path = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string path;
};

TEST(DosExecutable, ByHeaderOrByComExtension) {
  struct Case {
    const char* name;
    std::string bytes;
    bool dos;
  } cases[] = {
      {"GAME.EXE", "MZ\x90\x00rest", true},
      {"OLD.EXE", "ZM\x90\x00rest", true},
      {"TINY.COM", "\xb8\x00\x4c\xcd\x21", true},  // mov ax,4C00h; int 21h
      {"lower.com", "\xb8\x00\x4c\xcd\x21", true},
      {"MZ.COM", "MZ", true},
      {"HOST.COM",
       "\x7f"
       "ELF\x02\x01\x01",
       false},
      {"SCRIPT.COM", "#!/bin/sh\necho\n", false},
      {"SCRIPT.EXE", "#!/bin/sh\necho\n", false},
      {"IMAGE.EXE", "\xb8\x00\x4c\xcd\x21", false},  // a bare image named .EXE: no header
      {"EMPTY.EXE", "", false},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path + "/" + c.name;
    Spit(path, c.bytes);
    EXPECT_EQ(sk::shell::IsDosExecutable(path), c.dos);
  }
  EXPECT_FALSE(sk::shell::IsDosExecutable(dir.path + "/MISSING.COM"));
  EXPECT_FALSE(sk::shell::IsDosExecutable(dir.path));  // a folder
}

TEST(DosBoxNames, ShortFormsOfHostNames) {
  struct Case {
    const char* host;
    const char* dosbox;
  } cases[] = {
      {"work", "WORK"},
      {"Games", "GAMES"},
      {"abcdefgh.ij", "ABCDEFGH.IJ"},
      {"long-folder-name", "LONG-F~1"},
      {"john.smith", "JOHN~1.SMI"},
      {"inner folder", "INNERF~1"},
      {"x.y z", "X~1.YZ"},
      {"db.conf", "DB~1.CON"},
      {".local", "LOCAL~1"},
      {"tmp.AbCdEfGhIj", "TMP~1.ABC"},
      {"ab.cdef.gh", "AB~1.GH"},
  };
  TempDir dir;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    // Each in a folder of its own, so that no other entry shares its short form.
    const std::string parent = dir.path + "/" + std::to_string(n++);
    fs::create_directories(parent + "/" + c.host);
    EXPECT_EQ(DosBoxShortName(parent, c.host), c.dosbox);
  }
}

TEST(DosBoxNames, EntriesSharingAShortFormAreNumberedApart) {
  struct Case {
    std::vector<std::string> hosts;
    std::set<std::string> dosbox;
  };
  std::vector<Case> cases = {
      {{"long-folder-a", "long-folder-b", "long-foxes"}, {"LONG-F~1", "LONG-F~2", "LONG-F~3"}},
      {{"WORK2", "work2"}, {"WORK2", "WORK2~1"}},  // case alone tells them apart on the host
      {{"ab.cdef.gh", "a b"}, {"AB~1.GH", "AB~2"}},
  };
  Case many;  // from the tenth on, the number takes a letter of the name
  for (int i = 1; i <= 12; ++i) {
    many.hosts.push_back("longfolder-" + std::to_string(100 + i));
    many.dosbox.insert((i < 10 ? "LONGFO~" : "LONGF~") + std::to_string(i));
  }
  cases.push_back(many);
  TempDir dir;
  int n = 0;
  for (const auto& c : cases) {
    const std::string parent = dir.path + "/" + std::to_string(n++);
    std::set<std::string> got;
    for (const auto& h : c.hosts) fs::create_directories(parent + "/" + h);
    for (const auto& h : c.hosts) got.insert(DosBoxShortName(parent, h));
    EXPECT_EQ(got, c.dosbox) << c.hosts[0];
  }
}

TEST(DosBoxNames, PathsFromADriveRoot) {
  TempDir dir;
  fs::create_directories(dir.path + "/srv/Tile Sets/work");
  EXPECT_EQ(DosBoxPath(dir.path + "/srv", dir.path + "/srv"), "\\");
  EXPECT_EQ(DosBoxPath(dir.path + "/srv", dir.path + "/srv/Tile Sets/work"), "\\TILESE~1\\WORK");
  EXPECT_EQ(DosBoxPath("/", "/"), "\\");
  EXPECT_EQ(DosBoxPath("/", "/usr/bin"), "\\USR\\BIN");
}

TEST(DosBoxCommand, FromSelkoranDosboxOrThePath) {
  TempDir dir;
  for (const char* name : {"dosbox", "mybox"}) {
    Spit(dir.path + "/bin/" + name, "#!/bin/sh\n");
    ::chmod((dir.path + "/bin/" + name).c_str(), 0755);
  }
  const std::string bin = dir.path + "/bin";
  using V = std::vector<std::string>;
  EXPECT_EQ(sk::shell::DosBoxCommand(nullptr, bin), V{bin + "/dosbox"});
  EXPECT_EQ(sk::shell::DosBoxCommand("", bin), V{bin + "/dosbox"});
  EXPECT_EQ(sk::shell::DosBoxCommand("  mybox  -noconsole\t-x ", bin),
            (V{bin + "/mybox", "-noconsole", "-x"}));
  EXPECT_EQ(sk::shell::DosBoxCommand((bin + "/mybox -a;b").c_str(), "/nowhere"),
            (V{bin + "/mybox", "-a;b"}));  // no shell: ";" is a plain character
  EXPECT_EQ(sk::shell::DosBoxCommand(nullptr, "/nowhere"), V{});
  EXPECT_EQ(sk::shell::DosBoxCommand("nobox", bin), V{});
}

class FakeTerminal : public sk::shell::TerminalHandover {
 public:
  bool HasRealTerminal() const override { return real; }
  void Suspend() override { ++suspends; }
  void Resume() override { ++resumes; }
  void UpdateScreen() override {}
  bool real = false;
  int suspends = 0, resumes = 0;
};

// What the process writes on its standard output while it lives (the real
// terminal, for the interpreter).
class StdoutCapture {
 public:
  explicit StdoutCapture(const std::string& file) : file_(file) {
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
  }
  ~StdoutCapture() { Stop(); }
  std::string Stop() {
    if (saved_ >= 0) {
      std::fflush(stdout);
      ::dup2(saved_, STDOUT_FILENO);
      ::close(saved_);
      saved_ = -1;
    }
    return Slurp(file_);
  }

 private:
  std::string file_;
  int saved_ = -1;
};

// An interpreter on a temporary folder: C: and A: mapped, Z: the stand-ins' place,
// the current directory C:\GAMES, and a DOS program C:\BIN\PROG.EXE.
class DosBoxRun : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = dir_.path;
    for (const char* d : {"c/Games", "c/bin", "a", "z", "tmp", "fake", "path"})
      fs::create_directories(root_ + "/" + d);
    old_cwd_ = fs::current_path();
    fs::current_path(root_ + "/c/Games");
    Spit(root_ + "/c/bin/PROG.EXE", "MZ\x10\x01");  // a DOS header is all the interpreter looks at
    // Stands in for DOSBox: keeps its arguments, its configuration file and the SDL
    // drivers it was given, and talks on both outputs as DOSBox does.
    Spit(root_ + "/fake/box",
         "#!/bin/sh\n"
         "printf '%s\\n' \"$@\" > \"$FAKE_OUT/args\"\n"
         "for a; do last=$a; done\n"
         "cp \"$last\" \"$FAKE_OUT/conf\"\n"
         "printf 'video=%s audio=%s\\n' \"$SDL_VIDEODRIVER\" \"$SDL_AUDIODRIVER\" > "
         "\"$FAKE_OUT/env\"\n"
         "echo 'DOSBox version 0.74-3'\n"
         "echo 'ALSA lib seq_hw.c: cannot open' >&2\n");
    ::chmod((root_ + "/fake/box").c_str(), 0755);
    setenv("FAKE_OUT", (root_ + "/fake").c_str(), 1);
    setenv("SELKORAN_DOSBOX", (root_ + "/fake/box --fake-flag").c_str(), 1);
    setenv("TMPDIR", (root_ + "/tmp").c_str(), 1);
    unsetenv("SELKORAN_DOSBOX_CONF");
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
    MakeShell(root_ + "/path");
  }
  void TearDown() override {
    fs::current_path(old_cwd_);
    for (const char* v : {"FAKE_OUT", "SELKORAN_DOSBOX", "TMPDIR", "SELKORAN_DOSBOX_CONF"})
      unsetenv(v);
  }
  void MakeShell(const std::string& host_path) {
    sk::dos::DriveMap drives;
    drives['C'] = root_ + "/c";
    drives['A'] = root_ + "/a";
    drives['Z'] = root_ + "/z";
    dos_ = std::make_unique<sk::dos::DosFs>(drives, host_path);
    shell_ = std::make_unique<sk::shell::Interpreter>(*dos_, term_);
  }
  std::string Fake(const std::string& what) { return Slurp(root_ + "/fake/" + what); }
  bool FakeRan() { return fs::exists(root_ + "/fake/args"); }
  bool TempEmpty() { return fs::is_empty(root_ + "/tmp"); }
  std::vector<std::string> Names(const std::string& rel) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root_ + "/" + rel))
      names.push_back(e.path().filename().string());
    return names;
  }

  TempDir dir_;
  std::string root_;
  fs::path old_cwd_;
  FakeTerminal term_;
  std::unique_ptr<sk::dos::DosFs> dos_;
  std::unique_ptr<sk::shell::Interpreter> shell_;
};

TEST_F(DosBoxRun, RedirectedCommandRunsHeadlessWithTheDrivesAndTheLineAsWritten) {
  shell_->Run("C:\\BIN\\PROG  one  100% > OUT.TXT");
  ASSERT_TRUE(FakeRan());
  EXPECT_EQ(Slurp(root_ + "/c/Games/OUT.TXT"), "");  // none of DOSBox's own messages
  EXPECT_EQ(Fake("env"), "video=dummy audio=dummy\n");

  std::vector<std::string> args;
  std::stringstream ss(Fake("args"));
  for (std::string a; std::getline(ss, a);) args.push_back(a);
  ASSERT_EQ(args.size(), 3u);
  EXPECT_EQ(args[0], "--fake-flag");
  EXPECT_EQ(args[1], "-conf");
  EXPECT_EQ(args[2].rfind(root_ + "/tmp/", 0), 0u) << args[2];

  const std::string conf = Fake("conf");
  const std::string autoexec = conf.substr(conf.find("[autoexec]"));
  EXPECT_EQ(autoexec,
            "[autoexec]\n"
            "@echo off\n"
            "mount A \"" +
                root_ +
                "/a\"\n"
                "mount C \"" +
                root_ +
                "/c\"\n"
                "cd A:\\\n"
                "cd C:\\GAMES\n"
                "C:\n"
                "C:\\BIN\\PROG  one  100%% > OUT.TXT\n"
                "exit\n");
  EXPECT_NE(conf.find("cycles=max\n"), std::string::npos);
  EXPECT_NE(conf.find("nosound=true\n"), std::string::npos);
  EXPECT_TRUE(TempEmpty());  // the configuration and its folder are gone
}

TEST_F(DosBoxRun, ProgramFoundOnThePathGivesDosBoxThatFolder) {
  MakeShell(root_ + "/c/bin");
  shell_->Run("PROG x > nul");
  ASSERT_TRUE(FakeRan());
  EXPECT_NE(Fake("conf").find("\nset PATH=C:\\BIN\nPROG x > nul\nexit\n"), std::string::npos);
}

TEST_F(DosBoxRun, FoldersInTheLineAreSpelledAsDosBoxNamesThem) {
  fs::create_directories(root_ + "/c/Long-Folder");
  Spit(root_ + "/c/Long-Folder/PROG.EXE", "MZ\x10\x01");
  struct Case {
    const char* line;
    const char* handed;
  } cases[] = {
      {"C:\\Long-Folder\\PROG x", "C:\\LONG-F~1\\PROG x"},
      {"\\bin\\PROG ..\\long-folder\\*.TIL >..\\Long-Folder\\out.txt",
       "\\BIN\\PROG ..\\LONG-F~1\\*.TIL >..\\LONG-F~1\\out.txt"},
      {"C:\\BIN\\PROG /+61 -UDRAGONS \\nowhere\\x Z:\\PKZIP.EXE  < nul",
       "C:\\BIN\\PROG /+61 -UDRAGONS \\nowhere\\x Z:\\PKZIP.EXE  < nul"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    fs::remove(root_ + "/fake/args");
    shell_->Run(c.line);
    ASSERT_TRUE(FakeRan());
    EXPECT_NE(Fake("conf").find(std::string("\n") + c.handed + "\nexit\n"), std::string::npos)
        << Fake("conf");
  }
}

TEST_F(DosBoxRun, ProgramThatTakesTheTerminalGetsAWindowAndTheUsersConfiguration) {
  term_.real = true;
  Spit(root_ + "/mine.conf", "[cpu]\ncycles=3000\n");
  setenv("SELKORAN_DOSBOX_CONF", (root_ + "/mine.conf").c_str(), 1);
  setenv("DISPLAY", ":7", 1);
  shell_->Run("C:\\BIN\\PROG -E");
  ASSERT_TRUE(FakeRan());
  EXPECT_EQ(term_.suspends, 1);
  EXPECT_EQ(term_.resumes, 1);
  EXPECT_EQ(Fake("env"), "video= audio=\n");
  const std::string args = Fake("args");
  EXPECT_EQ(args.find("--fake-flag\n-conf\n" + root_ + "/mine.conf\n-conf\n" + root_ + "/tmp/"), 0u)
      << args;
  const std::string conf = Fake("conf");
  EXPECT_EQ(conf.find("cycles=max"), std::string::npos);  // the user's own settings hold
  EXPECT_NE(conf.find("mount -u C\nmount C \""), std::string::npos);
  EXPECT_TRUE(TempEmpty());
  unsetenv("DISPLAY");
}

TEST_F(DosBoxRun, NoDisplayForAWindowSaysSoInsteadOfStartingDosBox) {
  term_.real = true;
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  StdoutCapture out(root_ + "/stdout");
  shell_->Run("C:\\BIN\\PROG -E");
  const std::string said = out.Stop();
  if (display) setenv("DISPLAY", saved.c_str(), 1);
  EXPECT_FALSE(FakeRan());
  EXPECT_EQ(said,
            "PROG.EXE is a DOS program: DOSBox needs a graphical display (DISPLAY) to show it\r\n");
  EXPECT_NE(shell_->LastFailure().find("there is no display for DOSBox's window"),
            std::string::npos);
  EXPECT_EQ(term_.suspends, term_.resumes);
  EXPECT_TRUE(TempEmpty());
}

TEST_F(DosBoxRun, NoDosBoxFailsLikeAMissingProgramAndSaysHowToGetIt) {
  const std::string missing[] = {"", root_ + "/fake/none"};
  for (const std::string& setting : missing) {
    SCOPED_TRACE(setting);
    MakeShell(root_ + "/path");
    if (setting.empty())
      unsetenv("SELKORAN_DOSBOX");
    else
      setenv("SELKORAN_DOSBOX", setting.c_str(), 1);
    const char* host_path = std::getenv("PATH");
    const std::string saved = host_path ? host_path : "";
    setenv("PATH", (root_ + "/path").c_str(), 1);  // no dosbox on it
    term_.real = true;
    StdoutCapture out(root_ + "/stdout");
    shell_->Run("C:\\BIN\\PROG a > OUT.TXT");
    shell_->Run("C:\\BIN\\PROG b >> OUT.TXT");
    const std::string said = out.Stop();
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(Slurp(root_ + "/c/Games/OUT.TXT"),
              "Bad command or file name\r\nBad command or file name\r\n");
    EXPECT_EQ(said,
              "PROG.EXE is a DOS program: install DOSBox (sudo apt install dosbox) to run it\r\n");
    // Kept for the words of a fatal ending that may follow (a tile set never extracted).
    EXPECT_NE(shell_->LastFailure().find(root_ + "/c/bin/PROG.EXE is a DOS program, and DOSBox is "
                                                 "not installed (sudo apt install dosbox)"),
              std::string::npos)
        << shell_->LastFailure();
    EXPECT_TRUE(TempEmpty());
  }
}

TEST_F(DosBoxRun, DosBoxMessagesGoToTheLogWhenOneIsSet) {
  Spit(root_ + "/c/Games/DOSBOX.LOG", "from an earlier run\n");
  shell_->SetDosBoxLog("DOSBOX.LOG");
  shell_->Run("C:\\BIN\\PROG a > nul");
  shell_->Run("C:\\BIN\\PROG b > nul");
  const std::string chatter = "DOSBox version 0.74-3\nALSA lib seq_hw.c: cannot open\n";
  EXPECT_EQ(Slurp(root_ + "/c/Games/DOSBOX.LOG"), chatter + chatter);
}

TEST_F(DosBoxRun, ACurrentFolderTooDeepForDosBoxRunsNothing) {
  // "\FOLDER01\...\FOLDER07" is 63 characters, one level more 72: DOSBox enters
  // folders of up to 68.
  std::string deep = root_ + "/c";
  std::string dos;
  for (int i = 1; i <= 8; ++i) {
    const std::string name = "FOLDER0" + std::to_string(i);
    deep += "/" + name;
    dos += "\\" + name;
    fs::create_directories(deep);
    if (i == 7) {
      dos_->ChangeDirectory(dos);
      shell_->Run("C:\\BIN\\PROG > OUT.TXT");
      EXPECT_TRUE(FakeRan());
      fs::remove(root_ + "/fake/args");
    }
  }
  dos_->ChangeDirectory(dos);
  shell_->Run("C:\\BIN\\PROG > OUT.TXT");
  EXPECT_FALSE(FakeRan());
  EXPECT_EQ(Slurp(deep + "/OUT.TXT"), "Bad command or file name\r\n");
  EXPECT_NE(shell_->LastFailure().find("too deep for DOSBox"), std::string::npos);
  // Another drive's folder that deep is only left out: that drive stays at its root.
  dos_->ChangeDirectory("\\");
  std::string a_deep = root_ + "/a";
  for (int i = 1; i <= 8; ++i) fs::create_directories(a_deep += "/FOLDER0" + std::to_string(i));
  dos_->ChangeDirectory("A:" + dos);
  shell_->Run("C:\\BIN\\PROG > OUT.TXT");
  ASSERT_TRUE(FakeRan());
  EXPECT_EQ(Fake("conf").find("cd A:"), std::string::npos);
  EXPECT_NE(Fake("conf").find("\ncd C:\\\n"), std::string::npos);
}

TEST_F(DosBoxRun, ALineBreakInTheCommandLineIsNeverHandedOn) {
  shell_->Run("C:\\BIN\\PROG a\nmount d / > OUT.TXT");
  EXPECT_FALSE(FakeRan());
  EXPECT_EQ(Slurp(root_ + "/c/Games/OUT.TXT"), "Bad command or file name\r\n");
}

// --- the real DOSBox ---

TEST_F(DosBoxRun, RealDosBoxRunsAComProgramInAFolderOfLongNamesWithOutputToNul) {
  SK_NEED_DOSBOX();
  unsetenv("SELKORAN_DOSBOX");
  // The current folder has a long name, beside others that share its short form.
  for (const char* d : {"c/long-folder-a", "c/long-folder-b", "c/long-folder-c/inner"})
    fs::create_directories(root_ + "/" + d);
  fs::copy_file(sk::test::DosProgram("TAILFILE.COM"), root_ + "/c/bin/TAIL.COM");
  dos_->ChangeDirectory("\\long-folder-b");
  const std::string expected_dir = "C:" + DosBoxPath(root_ + "/c", root_ + "/c/long-folder-b");
  shell_->Run("\\BIN\\TAIL  -E  -UDRAGONS > nul");
  EXPECT_EQ(Slurp(root_ + "/c/long-folder-b/DOSTAIL.TXT"),
            "  -E  -UDRAGONS\r\n" + expected_dir + "\r\n");
  // Nothing else in the folder: no file for NUL, nothing of DOSBox's own.
  EXPECT_EQ(Names("c/long-folder-b"), std::vector<std::string>{"DOSTAIL.TXT"});
  EXPECT_EQ(Names("c/long-folder-a"), std::vector<std::string>{});
  EXPECT_TRUE(TempEmpty());
}

}  // namespace
