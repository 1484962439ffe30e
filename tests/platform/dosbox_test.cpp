// DOS programs through DOSBox: which files are DOS programs, the names DOSBox gives
// host folders, and what the interpreter hands DOSBox. Most cases use a recording
// stand-in for the DOSBox command (SELKORAN_DOSBOX), so they need no DOSBox; a few
// run our own DOS programs in the real one and skip where it cannot start.
#include "support/dosbox.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "platform/dos/dos_fs.h"
#include "platform/shell/dos_program.h"
#include "platform/shell/interpreter.h"
#include "platform/signals/endings.h"

namespace fs = std::filesystem;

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
      {"IMAGE.EXE", "\xb8\x00\x4c\xcd\x21", true},  // DOS loads it as a .COM image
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

TEST(DosBoxDrivesTest, EachFolderOnceUnderALetterOfItsOwn) {
  sk::shell::DosBoxDrives d;
  EXPECT_EQ(d.Add("/work", 'C'), 'C');
  EXPECT_EQ(d.Add("/work", 'A'), 'C');        // a folder keeps its letter
  EXPECT_EQ(d.Add("/usr/bin", 'C'), 'D');     // taken: the next free one
  EXPECT_EQ(d.Add("/srv", 'a'), 'A');         // the wanted one when it is free
  EXPECT_EQ(d.Add("/opt/zdrive", 'Z'), 'E');  // Z: is DOSBox's own
  EXPECT_EQ(d.AddLast("/tmp/run"), 'Y');
  for (int i = 0; i < 20; ++i) EXPECT_NE(d.Add("/f" + std::to_string(i), 'C'), 0) << i;
  EXPECT_EQ(d.Add("/one-too-many", 'C'), 0);  // A: to Y: all taken
  EXPECT_EQ(d.mounts().size(), 25u);
}

TEST(DosBoxConfigTest, StopsAtTheFirstFailingStepAndMarksTheErrorlevel) {
  sk::shell::DosBoxSetup s;
  s.mounts = {{'C', "/work/100%"}, {'D', "/usr/bin"}, {'Y', "/tmp/run"}};
  s.run_drive = 'Y';
  s.current_drive = 'C';
  s.program = "D:\\PROG.EXE";
  s.command_line = "D:\\PROG 5% > OUT.TXT < NUL";
  const std::string c = sk::shell::DosBoxConfig(s);
  EXPECT_NE(c.find("\ncycles=max\n"), std::string::npos);
  EXPECT_EQ(c.substr(c.find("[autoexec]")),
            "[autoexec]\n"
            "@echo off\n"
            "mount Y \"/tmp/run\" > NUL\n"
            "if not exist Y:\\NUL exit\n"
            "Y:\\RUN.BAT\n"
            "exit\n");
  std::string b = sk::shell::DosBoxBatch(s);
  EXPECT_EQ(b.find('\n'), b.find("\r\n") + 1);  // DOS line ends
  b.erase(std::remove(b.begin(), b.end(), '\r'), b.end());
  EXPECT_EQ(b.substr(0, b.find(":el\n")),
            "@echo off\n"
            "mount C \"/work/100%%\" > NUL\n"
            "if not exist C:\\NUL goto mC\n"
            "mount D \"/usr/bin\" > NUL\n"
            "if not exist D:\\NUL goto mD\n"
            "C:\n"
            "if not exist D:\\PROG.EXE goto np\n"
            "D:\\PROG 5%% > OUT.TXT < NUL\n"
            "if errorlevel 1 goto el\n"
            "echo 0 >Y:\\RAN.TXT\n"
            "exit\n");
  for (const char* piece :
       {"\nif errorlevel 255 goto e255\n", "\nif errorlevel 1 goto e1\nexit\n",
        "\n:e3\necho 3 >Y:\\RAN.TXT\nexit\n", "\n:e255\necho 255 >Y:\\RAN.TXT\nexit\n",
        "\n:mC\necho C >Y:\\FAILED.TXT\nexit\n", "\n:mD\necho D >Y:\\FAILED.TXT\nexit\n",
        "\n:np\necho P >Y:\\FAILED.TXT\nexit\n"})
    EXPECT_NE(b.find(piece), std::string::npos) << piece;
  // DOSBox applies a redirection to a whole "if" line: no marker is written on one.
  std::stringstream lines(b);
  for (std::string l; std::getline(lines, l);)
    EXPECT_FALSE(l.rfind("if ", 0) == 0 && l.find('>') != std::string::npos) << l;

  s.headless = false;  // the window: the user's own mounts undone, the banner cleared
  const std::string w = sk::shell::DosBoxConfig(s);
  EXPECT_EQ(w.find("cycles=max"), std::string::npos);
  EXPECT_NE(w.find("mount -u Y > NUL\nmount Y "), std::string::npos);
  const std::string wb = sk::shell::DosBoxBatch(s);
  EXPECT_NE(wb.find("mount -u C > NUL\r\nmount C "), std::string::npos);
  EXPECT_NE(wb.find("goto np\r\ncls\r\nD:\\PROG 5%%"), std::string::npos);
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
  // Ctrl-C typed while a program runs without the terminal, when `ctrl_c`.
  bool WaitWhileRunning(pollfd* fds, nfds_t count) override {
    if (ctrl_c) return false;
    return TerminalHandover::WaitWhileRunning(fds, count);
  }
  bool real = false, ctrl_c = false;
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
         "tr -d '\\r' < \"$(dirname \"$last\")/RUN.BAT\" > \"$FAKE_OUT/batch\"\n"
         "printf 'video=%s audio=%s\\n' \"$SDL_VIDEODRIVER\" \"$SDL_AUDIODRIVER\" > "
         "\"$FAKE_OUT/env\"\n"
         "echo 'DOSBox version 0.74-3'\n"
         "echo 'ALSA lib seq_hw.c: cannot open' >&2\n"
         // What DOSBox's autoexec leaves in the run folder: the program ran, or a
         // step failed, or nothing at all.
         "run=$(dirname \"$last\")\n"
         "for l in \"$run\"/?; do [ -L \"$l\" ] && printf '%s %s\\n' \"${l##*/}\" "
         "\"$(readlink \"$l\")\"; done > \"$FAKE_OUT/links\"\n"
         "case \"$FAKE_MODE\" in\n"
         "  none) ;;\n"
         "  failed=*) echo \"${FAKE_MODE#failed=} \" > \"$run/FAILED.TXT\" ;;\n"
         "  *) echo '0 ' > \"$run/RAN.TXT\" ;;\n"
         "esac\n");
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
    for (const char* v :
         {"FAKE_OUT", "FAKE_MODE", "SELKORAN_DOSBOX", "TMPDIR", "SELKORAN_DOSBOX_CONF"})
      unsetenv(v);
  }
  void MakeShell(const std::string& host_path) {
    sk::dos::DriveMap drives;
    drives['C'] = root_ + "/c";
    drives['A'] = root_ + "/a";
    drives['Z'] = root_ + "/z";
    dos_ = std::make_unique<sk::dos::DosFs>(drives, host_path);
    shell_ = std::make_unique<sk::shell::Interpreter>(*dos_, term_);
    shell_->SetNoticeSink([this](const std::string& line) { notices_.push_back(line); });
  }
  // The folders DOSBox was told to mount, by letter, the run folder left out: each
  // through the link of its letter in the run folder.
  std::map<char, std::string> Mounts() {
    std::map<char, std::string> links;
    std::stringstream ls(Fake("links"));
    for (std::string l; std::getline(ls, l);) links[l[0]] = l.substr(2);
    std::map<char, std::string> m;
    std::stringstream ss(Fake("batch"));
    for (std::string l; std::getline(ss, l);) {
      if (l.rfind("mount ", 0) != 0 || l.rfind("mount -u", 0) == 0) continue;
      const std::string folder = l.substr(9, l.rfind('"') - 9);
      EXPECT_EQ(folder.substr(folder.size() - 2), std::string("/") + l[6]) << l;
      m[l[6]] = links[l[6]];
    }
    return m;
  }
  // The command line DOSBox's shell was given.
  std::string Handed() {
    const std::string conf = Fake("batch");
    size_t at = conf.find(" goto np\n") + 9;
    if (conf.compare(at, 4, "cls\n") == 0) at += 4;
    return conf.substr(at, conf.find("\nif errorlevel 1 goto el") - at);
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
  std::vector<std::string> notices_;
};

TEST_F(DosBoxRun, RedirectedCommandRunsHeadlessOnTheFoldersItNeedsAndNothingElse) {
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
  EXPECT_EQ(args[2].rfind(root_ + "/tmp/selkoran-dosbox-" + std::to_string(getpid()) + "-", 0), 0u)
      << args[2];
  // The current folder keeps its letter; the program's folder gets one of its own;
  // no drive root, no other drive of the manager's.
  EXPECT_EQ(Mounts(),
            (std::map<char, std::string>{{'C', root_ + "/c/Games"}, {'D', root_ + "/c/bin"}}));
  EXPECT_EQ(Handed(), "D:\\PROG.EXE  one  100%% > OUT.TXT < Y:\\NOINPUT.TXT");
  EXPECT_NE(Fake("batch").find("\nC:\nif not exist D:\\PROG.EXE goto np\n"), std::string::npos);
  EXPECT_NE(Fake("conf").find("\ncycles=max\n"), std::string::npos);
  EXPECT_EQ(shell_->LastFailure(), "");
  EXPECT_TRUE(TempEmpty());  // the run folder and its files are gone
}

TEST_F(DosBoxRun, EveryFolderTheLineNamesIsMountedAndItsPathsRewritten) {
  for (const char* d : {"c/Long-Folder", "c/tmp/new", "c/Sätze, ;=[x]", "a/sets"})
    fs::create_directories(root_ + "/" + d);
  Spit(root_ + "/c/Long-Folder/PROG.EXE", "MZ\x10\x01");
  Spit(root_ + "/z/PKZIP.EXE", "MZ\x10\x01");
  Spit(root_ + "/c/tmp/new/IN", "");
  MakeShell(root_ + "/c/bin");
  struct Case {
    const char* line;
    const char* handed;
    std::map<char, std::string> mounts;  // below root_
  } cases[] = {
      {"C:\\Long-Folder\\PROG x",
       "D:\\PROG.EXE x < Y:\\NOINPUT.TXT",
       {{'C', "/c/Games"}, {'D', "/c/Long-Folder"}}},
      // "/" and "\" are one separator; a "/" that starts a word is a switch.
      {"PROG -A TESSTILE C:/TMP/NEW/*.TIL /+61 -UDRAGONS > nul",
       "D:\\PROG.EXE -A TESSTILE E:\\*.TIL /+61 -UDRAGONS > nul < Y:\\NOINPUT.TXT",
       {{'C', "/c/Games"}, {'D', "/c/bin"}, {'E', "/c/tmp/new"}}},
      {"\\bin\\PROG ..\\long-folder\\*.TIL >..\\Long-Folder\\out.txt <C:\\TMP\\NEW\\IN",
       "D:\\PROG.EXE E:\\*.TIL >E:\\out.txt <F:\\IN",
       {{'C', "/c/Games"}, {'D', "/c/bin"}, {'E', "/c/Long-Folder"}, {'F', "/c/tmp/new"}}},
      // Another drive keeps its letter where it is free; Z: is never DOSBox's Z:.
      {"PROG A:\\SETS\\*.ARG Z:\\PKZIP.EXE .. C:\\ c:DRAGONS.TIL",
       "D:\\PROG.EXE A:\\*.ARG E:\\PKZIP.EXE F:\\ F:\\ C:\\DRAGONS.TIL < Y:\\NOINPUT.TXT",
       {{'A', "/a/sets"}, {'C', "/c/Games"}, {'D', "/c/bin"}, {'E', "/z"}, {'F', "/c"}}},
      // A folder name no DOS shell could enter is only a letter now.
      {"PROG \"C:\\SÄTZE, ;=[X]\\*.TIL\"",
       "D:\\PROG.EXE \"C:\\SÄTZE, ;=[X]\\*.TIL\" < Y:\\NOINPUT.TXT",
       {{'C', "/c/Games"}, {'D', "/c/bin"}}},
      // Below the current folder a missing folder means the same on C:.
      {"PROG new/x.til",
       "D:\\PROG.EXE new\\x.til < Y:\\NOINPUT.TXT",
       {{'C', "/c/Games"}, {'D', "/c/bin"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    fs::remove(root_ + "/fake/args");
    shell_->Run(c.line);
    ASSERT_TRUE(FakeRan());
    EXPECT_EQ(Handed(), c.handed);
    std::map<char, std::string> mounts;
    for (const auto& [letter, folder] : c.mounts) mounts[letter] = root_ + folder;
    EXPECT_EQ(Mounts(), mounts);
  }
}

TEST_F(DosBoxRun, ACommandDosBoxCannotBeGivenDoesNotRunAndSaysWhy) {
  Spit(root_ + "/c/bin/long-name.exe", "MZ\x10\x01");
  std::string many = "C:\\BIN\\PROG";
  for (int i = 0; i < 24; ++i) {
    fs::create_directories(root_ + "/c/d" + std::to_string(i));
    many += " \\D" + std::to_string(i) + "\\X";
  }
  struct Case {
    std::string line;
    const char* why;
  } cases[] = {
      {"C:\\BIN\\PROG \\nowhere\\x > OUT.TXT", "the folder \\nowhere\\ it names is not there"},
      {"C:\\BIN\\PROG ..\\nowhere\\x > OUT.TXT", "the folder ..\\nowhere\\ it names is not there"},
      {"C:\\BIN\\long-name > OUT.TXT", "has no DOS name"},
      {"C:\\BIN\\PROG " + std::string(126, 'x') + " > OUT.TXT", "longer than the 126 characters"},
      {many + " > OUT.TXT", "more folders than DOSBox has drive letters"},
      {"C:\\BIN\\PROG a\nmount d / > OUT.TXT", "control character"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    fs::remove(root_ + "/fake/args");
    shell_->Run("CD .");  // ran whole: no earlier failure is kept
    shell_->Run(c.line);
    EXPECT_FALSE(FakeRan());
    EXPECT_EQ(Slurp(root_ + "/c/Games/OUT.TXT"), "Bad command or file name\r\n");
    EXPECT_NE(shell_->LastFailure().find(c.why), std::string::npos) << shell_->LastFailure();
    EXPECT_TRUE(TempEmpty());
  }
}

TEST_F(DosBoxRun, AProgramThatDidNotRunIsReportedWithTheReason) {
  struct Case {
    const char* mode;
    std::string why;
  } cases[] = {
      {"none", "did not run: DOSBox ended before it (exit status 0)"},
      {"failed=D", "did not run: DOSBox could not mount " + root_ + "/c/bin"},
      {"failed=P", "did not run: DOSBox did not find D:\\PROG.EXE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    setenv("FAKE_MODE", c.mode, 1);
    shell_->Run("CD .");
    shell_->Run("C:\\BIN\\PROG > OUT.TXT");
    ASSERT_TRUE(FakeRan());
    EXPECT_EQ(Slurp(root_ + "/c/Games/OUT.TXT"), "Bad command or file name\r\n");
    EXPECT_NE(shell_->LastFailure().find(root_ + "/c/bin/PROG.EXE " + c.why), std::string::npos)
        << shell_->LastFailure();
    EXPECT_TRUE(TempEmpty());
  }
  setenv("FAKE_MODE", "ran", 1);
  shell_->Run("C:\\BIN\\PROG > OUT.TXT");
  EXPECT_EQ(Slurp(root_ + "/c/Games/OUT.TXT"), "");
  EXPECT_EQ(shell_->LastFailure(), "");
}

TEST_F(DosBoxRun, ProgramThatTakesTheTerminalGetsAWindowAndTheUsersConfiguration) {
  term_.real = true;
  Spit(root_ + "/mine.conf", "[cpu]\ncycles=3000\n");
  setenv("SELKORAN_DOSBOX_CONF", (root_ + "/mine.conf").c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);  // the user's own choice: no display check
  shell_->Run("C:\\BIN\\PROG -E");
  unsetenv("SDL_VIDEODRIVER");
  ASSERT_TRUE(FakeRan());
  EXPECT_EQ(term_.suspends, 1);
  EXPECT_EQ(term_.resumes, 1);
  EXPECT_EQ(Fake("env"), "video=x11 audio=\n");
  const std::string args = Fake("args");
  EXPECT_EQ(args.find("--fake-flag\n-conf\n" + root_ + "/mine.conf\n-conf\n" + root_ + "/tmp/"), 0u)
      << args;
  EXPECT_EQ(Fake("conf").find("cycles=max"), std::string::npos);  // the user's own settings hold
  EXPECT_NE(Fake("batch").find("mount -u C > NUL\nmount C \""), std::string::npos);
  EXPECT_EQ(Handed(), "D:\\PROG.EXE -E");  // the window's keyboard is its input
  EXPECT_TRUE(TempEmpty());
}

// Sets environment variables for as long as it lives, and puts them back.
class EnvScope {
 public:
  EnvScope(std::initializer_list<std::pair<const char*, const char*>> vars) {
    for (const auto& [name, value] : vars) {
      const char* old = std::getenv(name);
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      if (value)
        setenv(name, value, 1);
      else
        unsetenv(name);
    }
  }
  ~EnvScope() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DosBoxRun, NoDisplayForAWindowIsANoticeInsteadOfDosBox) {
  term_.real = true;
  struct Case {
    const char* display;
    const char* wayland;
    const char* notice;
    const char* why;
  } cases[] = {
      {nullptr, nullptr, "PROG.EXE is a DOS program: DOSBox needs a graphical display",
       "there is no display for DOSBox's window"},
      {":99", nullptr, "PROG.EXE is a DOS program: the display :99 does not answer",
       "the display :99 for DOSBox's window does not answer"},
      {nullptr, "wayland-99", "PROG.EXE is a DOS program: the display wayland-99 does not answer",
       "the display wayland-99 for"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notice);
    MakeShell(root_ + "/path");
    EnvScope env{{"DISPLAY", c.display},
                 {"WAYLAND_DISPLAY", c.wayland},
                 {"XDG_RUNTIME_DIR", (root_ + "/tmp").c_str()},
                 {"SDL_VIDEODRIVER", nullptr}};
    shell_->Run("C:\\BIN\\PROG -E");
    shell_->Run("C:\\BIN\\PROG -E");
    EXPECT_FALSE(FakeRan());
    EXPECT_EQ(notices_, std::vector<std::string>{c.notice});  // once, on the manager's line
    EXPECT_LE(notices_[0].size(), 74u);
    EXPECT_NE(shell_->LastFailure().find(c.why), std::string::npos) << shell_->LastFailure();
    EXPECT_EQ(term_.suspends, term_.resumes);
    EXPECT_TRUE(TempEmpty());
    notices_.clear();
  }
}

TEST_F(DosBoxRun, NoDosBoxFailsLikeAMissingProgramAndSaysWhichAndHowToGetIt) {
  struct Case {
    const char* setting;
    const char* notice;
    const char* why;
  } cases[] = {
      {nullptr, "PROG.EXE is a DOS program: install DOSBox (sudo apt install dosbox)",
       "is a DOS program, and DOSBox is not installed (sudo apt install dosbox)"},
      {"/nowhere/dosbox -x", "PROG.EXE is a DOS program: SELKORAN_DOSBOX names nothing runnable",
       "is a DOS program, and SELKORAN_DOSBOX (/nowhere/dosbox -x) names no program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notice);
    MakeShell(root_ + "/path");
    EnvScope env{{"SELKORAN_DOSBOX", c.setting}, {"PATH", (root_ + "/path").c_str()}};
    Spit(root_ + "/c/Games/OUT.TXT", "");
    shell_->Run("C:\\BIN\\PROG a > OUT.TXT");
    shell_->Run("C:\\BIN\\PROG b >> OUT.TXT");
    EXPECT_EQ(Slurp(root_ + "/c/Games/OUT.TXT"),
              "Bad command or file name\r\nBad command or file name\r\n");
    EXPECT_EQ(notices_, std::vector<std::string>{c.notice});
    EXPECT_LE(notices_[0].size(), 74u);
    // Kept for the words of a fatal ending that may follow (a tile set never extracted).
    EXPECT_NE(shell_->LastFailure().find(root_ + "/c/bin/PROG.EXE " + c.why), std::string::npos)
        << shell_->LastFailure();
    EXPECT_TRUE(TempEmpty());
    notices_.clear();
  }
}

TEST_F(DosBoxRun, DosBoxMessagesGoToTheLogWhenOneIsSet) {
  Spit(root_ + "/c/Games/DOSBOX.LOG", "from an earlier run\n");
  shell_->SetDosBoxLog("DOSBOX.LOG");
  shell_->Run("C:\\BIN\\PROG a > nul");
  shell_->Run("C:\\BIN\\PROG b > nul");
  const std::string chatter =
      "DOSBox version 0.74-3\nALSA lib seq_hw.c: cannot open\nPROG.EXE ended with errorlevel 0\r\n";
  EXPECT_EQ(Slurp(root_ + "/c/Games/DOSBOX.LOG"), chatter + chatter);
}

TEST_F(DosBoxRun, RunFoldersOfManagersThatAreGoneAreRemovedAtTheNextRun) {
  // A process that has ended for sure: our own child, waited for.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string stale = root_ + "/tmp/selkoran-dosbox-" + std::to_string(gone) + "-AbCdEf";
  const std::string alive = root_ + "/tmp/selkoran-dosbox-" + std::to_string(getppid()) + "-XyZ";
  const std::string other = root_ + "/tmp/selkoran-dosboxes";
  for (const auto& d : {stale, alive, other}) Spit(d + "/DOSBOX.CFG", "[autoexec]\n");
  shell_->Run("C:\\BIN\\PROG > nul");
  ASSERT_TRUE(FakeRan());
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(alive + "/DOSBOX.CFG"));
  EXPECT_TRUE(fs::exists(other + "/DOSBOX.CFG"));
}

TEST_F(DosBoxRun, AWrapperThatDoesNotExecLeavesNothingOfItsGroup) {
  // Starts a child of its own that would outlive it, and ends without waiting.
  Spit(root_ + "/fake/wrapper",
       "#!/bin/sh\n"
       "sleep 300 &\n"
       "echo $! > \"$FAKE_OUT/child\"\n"
       "exec \"$FAKE_OUT/box\" \"$@\"\n");
  ::chmod((root_ + "/fake/wrapper").c_str(), 0755);
  EnvScope env{{"SELKORAN_DOSBOX", (root_ + "/fake/wrapper").c_str()}};
  shell_->Run("C:\\BIN\\PROG > nul");
  ASSERT_TRUE(FakeRan());
  const pid_t child = static_cast<pid_t>(std::stol(Fake("child")));
  // Killed with its group; once init has reaped it, its number names nothing.
  for (int i = 0; i < 2000 && ::kill(child, 0) == 0; ++i) usleep(5000);
  EXPECT_NE(::kill(child, 0), 0) << "the wrapper's child " << child << " still runs";
}

// --- the real DOSBox ---

class RealDosBox : public DosBoxRun {
 protected:
  void SetUp() override {
    DosBoxRun::SetUp();
    unsetenv("SELKORAN_DOSBOX");
  }
  void Install(const std::string& program, const std::string& as) {
    fs::copy_file(sk::test::DosProgram(program), root_ + "/" + as,
                  fs::copy_options::overwrite_existing);
  }
};

TEST_F(RealDosBox, ListsInAFolderNoDosShellCouldEnterWhileItsNeighboursComeAndGo) {
  SK_NEED_DOSBOX();
  const std::string work = "c/Sätze, ;=[tiles] long name";
  fs::create_directories(root_ + "/" + work);
  Install("TAILFILE.COM", "c/bin/TAIL.COM");
  Install("LISTER.EXE", "c/bin/LISTER.EXE");
  dos_->ChangeDirectory("\\Sätze, ;=[tiles] long name");
  // Folders of alike long names appear and vanish beside it the whole time.
  std::atomic<bool> stop{false};
  std::thread churn([&] {
    for (int i = 0; !stop; ++i) {
      std::error_code ec;
      fs::create_directories(root_ + "/c/Sätze, ;=[tiles] long nam" + std::to_string(i % 7), ec);
      fs::remove(root_ + "/c/Sätze, ;=[tiles] long nam" + std::to_string((i + 3) % 7), ec);
    }
  });
  for (int run = 1; run <= 2; ++run) {
    shell_->Run("\\BIN\\TAIL  -E  -UDRAGONS > nul");
    shell_->Run("C:\\BIN\\LISTER > TS.LST");
  }
  stop = true;
  churn.join();
  EXPECT_EQ(Slurp(root_ + "/" + work + "/DOSTAIL.TXT"),
            "  -E  -UDRAGONS\r\nC:\\\r\n  -E  -UDRAGONS\r\nC:\\\r\n");
  EXPECT_NE(Slurp(root_ + "/" + work + "/TS.LST").find("ALPHA.TIL\r\n"), std::string::npos);
  // Nothing anywhere else: no file at the drive's root, nothing of DOSBox's own.
  std::set<std::string> names;
  for (const auto& n : Names(work)) names.insert(n);
  EXPECT_EQ(names, (std::set<std::string>{"DOSTAIL.TXT", "TS.LST"}));
  for (const char* n : {"DOSTAIL.TXT", "TS.LST"}) EXPECT_FALSE(fs::exists(root_ + "/c/" + n));
  EXPECT_EQ(shell_->LastFailure(), "");
  EXPECT_TRUE(TempEmpty());
}

TEST_F(RealDosBox, FolderDepthDoesNotMatter) {
  SK_NEED_DOSBOX();
  // Far deeper than any DOS path could reach (DOS's own limit is 64 characters).
  std::string deep = "c";
  std::string dos;
  for (int i = 1; i <= 12; ++i) {
    deep += "/a rather long folder name " + std::to_string(i);
    dos += "\\a rather long folder name " + std::to_string(i);
  }
  fs::create_directories(root_ + "/" + deep + "/tools");
  Install("TAILFILE.COM", deep + "/tools/TAIL.COM");
  dos_->ChangeDirectory(dos);
  shell_->Run("TOOLS\\TAIL -X > nul");  // the program below the current folder
  EXPECT_EQ(Slurp(root_ + "/" + deep + "/DOSTAIL.TXT"), " -X\r\nC:\\\r\n");
  EXPECT_EQ(shell_->LastFailure(), "");
  EXPECT_TRUE(TempEmpty());
}

TEST_F(RealDosBox, AProgramOnZRunsFromItsOwnFolder) {
  SK_NEED_DOSBOX();
  // Z: is remapped (the fixture's z folder), and DOSBox keeps a Z: of its own.
  Install("TAILFILE.COM", "z/TAIL.COM");
  shell_->Run("Z:\\TAIL -Z > nul");
  EXPECT_EQ(Slurp(root_ + "/c/Games/DOSTAIL.TXT"), " -Z\r\nC:\\\r\n");
  dos_->SetCurrentDrive('Z');  // run on Z: itself: its folder is the current one
  shell_->Run("TAIL -Y > nul");
  EXPECT_EQ(Slurp(root_ + "/z/DOSTAIL.TXT"), " -Y\r\nC:\\\r\n");
  EXPECT_EQ(shell_->LastFailure(), "");
}

TEST_F(RealDosBox, ForwardSlashesInATypedPathFindTheFiles) {
  SK_NEED_DOSBOX();
  Install("DIRLIST.COM", "c/bin/DIRLIST.COM");
  for (const char* f : {"SEA.TIL", "SKY.TIL", "SEA.ARG"}) Spit(root_ + "/c/tmp/new/" + f, "x");
  shell_->Run("C:\\BIN\\DIRLIST C:/TMP/NEW/*.TIL > FOUND.TXT");
  const std::string found = Slurp(root_ + "/c/Games/FOUND.TXT");
  EXPECT_NE(found.find("SEA.TIL\r\n"), std::string::npos) << found;
  EXPECT_NE(found.find("SKY.TIL\r\n"), std::string::npos) << found;
  EXPECT_EQ(found.find("SEA.ARG"), std::string::npos) << found;
}

TEST_F(RealDosBox, AComImageNamedExeRunsAndItsErrorlevelIsKept) {
  SK_NEED_DOSBOX();
  Spit(root_ + "/c/bin/TESSARIN.EXE", "\xb8\x03\x4c\xcd\x21");  // mov ax,4C03h; int 21h
  shell_->SetDosBoxLog("DOSBOX.LOG");
  shell_->Run("C:\\BIN\\TESSARIN -E > nul");
  EXPECT_NE(Slurp(root_ + "/c/Games/DOSBOX.LOG").find("TESSARIN.EXE ended with errorlevel 3\r\n"),
            std::string::npos);
  EXPECT_EQ(shell_->LastFailure(), "");
}

TEST_F(RealDosBox, ARedirectedCommandReadsNulNotTheKeyboard) {
  SK_NEED_DOSBOX();
  Install("READIN.COM", "c/bin/READIN.COM");
  shell_->Run("C:\\BIN\\READIN > OUT.TXT");
  EXPECT_EQ(Slurp(root_ + "/c/Games/OUT.TXT"), "EOF\r\n");
  shell_->Run("C:\\BIN\\READIN < NUL > OUT.TXT");  // DOSBox's own NUL, as written
  EXPECT_EQ(Slurp(root_ + "/c/Games/OUT.TXT"), "MORE\r\n");
  Spit(root_ + "/c/Games/IN.TXT", "some input\r\n");
  shell_->Run("C:\\BIN\\READIN < IN.TXT > OUT.TXT");  // its own input stays its own
  EXPECT_EQ(Slurp(root_ + "/c/Games/OUT.TXT"), "EOF\r\n");
}

// The children of this process's main thread.
std::vector<pid_t> Children() {
  std::ifstream in("/proc/self/task/" + std::to_string(getpid()) + "/children");
  std::vector<pid_t> pids;
  for (long pid; in >> pid;) pids.push_back(static_cast<pid_t>(pid));
  return pids;
}

TEST_F(RealDosBox, CtrlCEndsAHeadlessProgramThatNeverEnds) {
  SK_NEED_DOSBOX();
  Install("FOREVER.COM", "c/bin/FOREVER.COM");
  term_.real = true;
  term_.ctrl_c = true;  // typed at the manager's screen while the program runs
  shell_->Run("C:\\BIN\\FOREVER > OUT.TXT");
  EXPECT_NE(shell_->LastFailure().find("FOREVER.COM was ended by Ctrl-C"), std::string::npos)
      << shell_->LastFailure();
  EXPECT_EQ(shell_->LastStatus(), 128 + SIGINT);
  EXPECT_TRUE(Children().empty());
  EXPECT_TRUE(TempEmpty());
}

TEST_F(RealDosBox, CtrlCInTheTerminalHandedToTheWindowEndsTheProgram) {
  SK_NEED_DOSBOX();
  Install("FOREVER.COM", "c/bin/FOREVER.COM");
  term_.real = true;  // no redirection: the program gets DOSBox's window
  sk::signals::InstallEndings(sk::signals::Role::kManager);  // as the manager does at start
  EnvScope env{{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
  // To the interpreter's thread, as the terminal's Ctrl-C reaches the manager.
  const pthread_t manager = pthread_self();
  std::thread ctrl_c([manager] {
    while (Children().empty()) usleep(10000);
    pthread_kill(manager, SIGINT);
  });
  shell_->Run("C:\\BIN\\FOREVER");
  ctrl_c.join();
  EXPECT_NE(shell_->LastFailure().find("FOREVER.COM was ended by Ctrl-C"), std::string::npos)
      << shell_->LastFailure();
  EXPECT_TRUE(Children().empty());
  EXPECT_TRUE(TempEmpty());
}

}  // namespace
