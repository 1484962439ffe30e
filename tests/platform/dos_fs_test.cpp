// DOS names on a real temporary folder: resolution, drives, errors, file operations.
#include "platform/dos/dos_fs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/dos/dos_error.h"
#include "platform/dos/host_io.h"

namespace fs = std::filesystem;
using sk::dos::Device;
using sk::dos::DosError;
using sk::dos::DosFs;
namespace err = sk::dos::err;

namespace {

// Builds a small host tree with one folder per drive and a DosFs over it. The names mix upper and
// lower case, so a DOS name in capitals finds its file only if the lookup ignores case.
class Tree : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this array, so it cannot be a pointer to a literal.
    char tmpl[] = "/tmp/sk-dosfs-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    // The working directory belongs to the whole process, so it has to be put back for the tests
    // that follow.
    old_cwd_ = fs::current_path();
    fs::create_directories(root_ + "/c/Games/Tiles");
    fs::create_directories(root_ + "/a/Floppy");
    fs::create_directories(root_ + "/z");
    Put("c/tesstile.zip", "zip");
    Put("c/Games/Tiles/dragons.til", "dragons");
    Put("c/Games/Tiles/DRAGONS.ARG", "-B\r\n");
    Put("c/Games/readme", "r");
    Put("a/Floppy/disk.txt", "floppy");
    // DosFs takes the process's directory as that of C:, so relative names in the tests start at
    // the root of C:.
    fs::current_path(root_ + "/c");
    sk::dos::DriveMap drives;
    drives['C'] = root_ + "/c";
    drives['A'] = root_ + "/a";
    drives['Z'] = root_ + "/z";
    // Mapped to a folder that is not created, to test a drive that exists in the map but is not
    // ready.
    drives['D'] = root_ + "/missing";
    dos_ = std::make_unique<DosFs>(drives, "/usr/bin:/bin");
  }
  void TearDown() override {
    // Leaves the tree before it is deleted; a test may have ended anywhere inside it.
    fs::current_path(old_cwd_);
    std::error_code ec;
    // Restores rights on the top folder alone. A test that narrows a folder further down must
    // widen it again itself, or remove_all could not empty it.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }
  // Writes straight to the host, not through DosFs, so the setup does not depend on the code under
  // test. Names are relative to the root, as in "c/readme".
  void Put(const std::string& rel, const std::string& bytes) {
    std::ofstream out(root_ + "/" + rel, std::ios::binary);
    out << bytes;
  }
  // A file that is missing also gives "", so an expected empty text would not prove that the file
  // exists.
  std::string Get(const std::string& rel) {
    std::ifstream in(root_ + "/" + rel, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // C("") is the folder of C: itself, without a slash at the end, which the expected messages rely
  // on.
  std::string C(const std::string& rel) { return root_ + "/c" + (rel.empty() ? "" : "/" + rel); }
  // Gives 0 when nothing was raised, so a missing failure shows up as a wrong number. An exception
  // of another type passes through and fails the test.
  int ErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const DosError& e) {
      return e.error();
    }
    return 0;
  }

  // The failure `f` raised (error 0 when it raised none).
  DosError FailureOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const DosError& e) {
      return e;
    }
    return DosError(0);
  }

  std::string root_;
  fs::path old_cwd_;
  std::unique_ptr<DosFs> dos_;
};

TEST(DriveMap, DefaultsAndSetting) {
  // Without a setting there are two drives: C: on the host's root and Z: on the folder given.
  auto m = sk::dos::MakeDriveMap("/opt/z", nullptr);
  EXPECT_EQ(m.at('C'), "/");
  EXPECT_EQ(m.at('Z'), "/opt/z");
  EXPECT_EQ(m.size(), 2u);
  // Drive letters may be small, blanks around an entry are dropped, and "bogus", having no "=", is
  // skipped. C and Z replace their defaults, so A, D, C and Z make four.
  m = sk::dos::MakeDriveMap("/opt/z", "a=/media/floppy; D=/srv;bogus;C=/home/u;Z=/other");
  EXPECT_EQ(m.at('A'), "/media/floppy");
  EXPECT_EQ(m.at('D'), "/srv");
  EXPECT_EQ(m.at('C'), "/home/u");
  EXPECT_EQ(m.at('Z'), "/other");
  EXPECT_EQ(m.size(), 4u);
}

// What exists is returned in its host spelling, while a missing last part, as NEW.TIL, keeps the
// typed one and is no error. Going up from a drive's root stays at the root.
TEST_F(Tree, ResolvesNamesTheDosWay) {
  struct Case {
    const char* name;
    std::string host;
    bool exists, is_dir;
  } cases[] = {
      {"TESSTILE.ZIP", C("tesstile.zip"), true, false},
      {"C:\\GAMES\\TILES\\Dragons.Til", C("Games/Tiles/dragons.til"), true, false},
      {"c:/games/tiles/dragons.arg", C("Games/Tiles/DRAGONS.ARG"), true, false},
      {"\\GAMES\\.\\TILES\\..\\README", C("Games/readme"), true, false},
      {"GAMES\\TILES\\NEW.TIL", C("Games/Tiles/NEW.TIL"), false, false},
      {"GAMES", C("Games"), true, true},
      {"\\GAMES\\TILES\\", C("Games/Tiles"), true, true},
      {"\\..\\..\\tesstile.zip", C("tesstile.zip"), true, false},
      {"A:\\FLOPPY\\DISK.TXT", root_ + "/a/Floppy/disk.txt", true, false},
      {"A:FLOPPY", root_ + "/a/Floppy", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = dos_->Resolve(c.name);
    EXPECT_EQ(r.host, c.host);
    EXPECT_EQ(r.exists, c.exists);
    EXPECT_EQ(r.is_dir, c.is_dir);
    EXPECT_EQ(r.device, Device::kNone);
  }
}

TEST_F(Tree, ExactCaseWinsOverOtherVariants) {
  // The host now holds two files whose names differ in case alone. "D" sorts before "d" in byte
  // order, so the capitalised one is the first variant.
  Put("c/Games/Tiles/Dragons.til", "other");
  EXPECT_EQ(dos_->Resolve("\\GAMES\\TILES\\dragons.til").host, C("Games/Tiles/dragons.til"));
  EXPECT_EQ(dos_->Resolve("\\GAMES\\TILES\\Dragons.til").host, C("Games/Tiles/Dragons.til"));
  // No exact match: the first variant in byte order, every time.
  EXPECT_EQ(dos_->Resolve("\\GAMES\\TILES\\DRAGONS.TIL").host, C("Games/Tiles/Dragons.til"));
}

// "NOPE\..\TESSTILE.ZIP" shows that ".." is not simply struck out of the text: the folder before
// it must exist. Wildcards are refused because Resolve stands for a single file.
TEST_F(Tree, ResolutionErrors) {
  struct Case {
    const char* name;
    int error;
  } cases[] = {
      {"NOPE\\FILE.TXT", err::kPathNotFound},   // a folder on the way is missing
      {"TESSTILE.ZIP\\X", err::kPathNotFound},  // a file used as a folder
      {"NOPE\\..\\TESSTILE.ZIP", err::kPathNotFound},
      {"Q:\\X", err::kDiskNotReady},  // unmapped drive
      {"D:\\X", err::kDiskNotReady},  // mapped to a folder that is missing
      {"A<B", err::kBadFileName},
      {"", err::kBadFileName},
      {"*.TIL", err::kBadFileName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf([&] { dos_->Resolve(c.name); }), c.error);
  }
}

TEST_F(Tree, UnsearchableFolderIs76) {
  if (geteuid() == 0) GTEST_SKIP() << "root searches every folder";
  // Without search rights the folder's entries cannot be reached, which is reported like a missing
  // folder.
  fs::permissions(C("Games"), fs::perms::owner_all, fs::perm_options::remove);
  EXPECT_EQ(ErrorOf([&] { dos_->Resolve("GAMES\\README"); }), err::kPathNotFound);
  // Given back here because TearDown widens the top folder alone.
  fs::permissions(C("Games"), fs::perms::owner_all, fs::perm_options::add);
}

// A device name counts in any case, with or without its colon, and behind any folder, even one
// that does not exist. A longer word such as NULL, or LPT2, is an ordinary file name.
TEST_F(Tree, Devices) {
  struct Case {
    const char* name;
    Device device;
  } cases[] = {
      {"NUL", Device::kNul},     {"nul:", Device::kNul},      {"C:\\GAMES\\NUL", Device::kNul},
      {"PRN", Device::kPrinter}, {"lpt1:", Device::kPrinter}, {"\\NOWHERE\\LPT1", Device::kPrinter},
      {"NULL", Device::kNone},   {"LPT2", Device::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dos_->DeviceOf(c.name), c.device);
    EXPECT_EQ(dos_->Resolve(c.name).device, c.device);
  }
  // Reading NUL gives nothing and writing to it is discarded; the check after it makes sure no
  // host file called "nul" appeared.
  EXPECT_EQ(dos_->ReadAll("NUL"), "");
  dos_->WriteAtomic("nul", "discarded");
  EXPECT_FALSE(fs::exists(C("nul")));
}

TEST_F(Tree, DrivesAndCurrentDirectories) {
  EXPECT_EQ(dos_->CurrentDrive(), 'C');
  EXPECT_EQ(dos_->CurrentDirectory('C'), "\\");
  // Typed in small letters, but reported below with the host's capitals.
  dos_->ChangeDirectory("games\\tiles");
  EXPECT_EQ(dos_->CurrentDirectory('C'), "\\Games\\Tiles");
  EXPECT_EQ(fs::current_path().string(), C("Games/Tiles"));  // C:'s is the process's
  EXPECT_TRUE(dos_->Exists("DRAGONS.TIL"));
  dos_->ChangeDirectory("..");
  EXPECT_EQ(dos_->CurrentDirectory('C'), "\\Games");

  // Another drive's directory changes without changing the current drive.
  dos_->ChangeDirectory("A:\\floppy");
  EXPECT_EQ(dos_->CurrentDrive(), 'C');
  EXPECT_EQ(dos_->CurrentDirectory('A'), "\\Floppy");
  EXPECT_TRUE(dos_->Exists("A:DISK.TXT"));
  // From here on names without a drive belong to A:, while C: keeps its own directory.
  dos_->SetCurrentDrive('a');
  EXPECT_EQ(dos_->CurrentDrive(), 'A');
  EXPECT_EQ(dos_->HostCurrentDir(), root_ + "/a/Floppy");
  EXPECT_TRUE(dos_->Exists("DISK.TXT"));
  EXPECT_TRUE(dos_->Exists("C:README"));  // C: is still in \Games

  // These refusals must change nothing, so the current drive is checked again after them.
  EXPECT_EQ(ErrorOf([&] { dos_->SetCurrentDrive('Q'); }), err::kDiskNotReady);
  EXPECT_EQ(ErrorOf([&] { dos_->SetCurrentDrive('D'); }), err::kDiskNotReady);
  EXPECT_EQ(ErrorOf([&] { dos_->CurrentDirectory('Q'); }), err::kDiskNotReady);
  EXPECT_EQ(ErrorOf([&] { dos_->ChangeDirectory("C:\\NOPE"); }), err::kPathNotFound);
  EXPECT_EQ(ErrorOf([&] { dos_->ChangeDirectory("C:\\TESSTILE.ZIP"); }), err::kPathNotFound);
  EXPECT_EQ(dos_->CurrentDrive(), 'A');
  // Being in the map is not enough: D: is listed, but its folder is missing.
  EXPECT_TRUE(dos_->DriveMapped('z'));
  EXPECT_FALSE(dos_->DriveMapped('D'));
}

TEST_F(Tree, HostToDosAndPathVariable) {
  EXPECT_EQ(dos_->HostToDos(C("Games/Tiles")), "C:\\Games\\Tiles");
  EXPECT_EQ(dos_->HostToDos(C("")), "C:\\");
  // The slash at the end is dropped before the name is turned round.
  EXPECT_EQ(dos_->HostToDos(root_ + "/a/Floppy/"), "A:\\Floppy");
  EXPECT_EQ(dos_->HostToDos("/usr/bin"), "");  // on no drive here

  DosFs plain(sk::dos::MakeDriveMap(root_ + "/z", nullptr),
              "/usr/local/bin:/usr/bin::relative:/opt/my tools/bin:/odd;dir:" + root_ + "/z/sub");
  EXPECT_EQ(plain.HostToDos("/usr/bin"), "C:\\usr\\bin");
  EXPECT_EQ(plain.HostToDos(root_ + "/z/sub"), "Z:\\sub");  // the longest root holding it
  EXPECT_EQ(plain.DosPathVariable(), "Z:\\;C:\\usr\\local\\bin;C:\\usr\\bin;Z:\\sub");

  // A path list already in DOS form is taken over as it is, again behind Z:\.
  DosFs dosish(sk::dos::MakeDriveMap(root_ + "/z", nullptr), "C:\\UTIL;C:\\DOS");
  EXPECT_EQ(dosish.DosPathVariable(), "Z:\\;C:\\UTIL;C:\\DOS");
}

TEST_F(Tree, ReadsTextWithEitherLineEnd) {
  // Mixes CR LF with a bare LF, has an empty line in the middle, and ends in the end-of-file byte,
  // which must not become part of "last".
  Put("c/mixed.txt", "one\r\ntwo\nthree\r\n\r\nlast\x1a");
  EXPECT_EQ(dos_->ReadLines("MIXED.TXT"),
            (std::vector<std::string>{"one", "two", "three", "", "last"}));
  Put("c/empty.txt", "");
  EXPECT_TRUE(dos_->ReadLines("empty.txt").empty());

  // Reading line by line must agree with ReadLines, but past the last line it raises an error,
  // where ReadLines simply ends. An empty file raises it at once.
  sk::dos::TextReader r(*dos_, "MIXED.TXT");
  for (const char* want : {"one", "two", "three", "", "last"}) EXPECT_EQ(r.ReadLine(), want);
  EXPECT_EQ(ErrorOf([&] { r.ReadLine(); }), err::kPastEnd);
  sk::dos::TextReader e(*dos_, "EMPTY.TXT");
  EXPECT_EQ(ErrorOf([&] { e.ReadLine(); }), err::kPastEnd);
}

TEST_F(Tree, FileOperationErrors) {
  EXPECT_EQ(ErrorOf([&] { dos_->ReadAll("MISSING.TXT"); }), err::kFileNotFound);
  EXPECT_EQ(ErrorOf([&] { dos_->ProbeRead("MISSING.TXT"); }), err::kFileNotFound);
  EXPECT_EQ(ErrorOf([&] { dos_->ProbeRead("NOPE\\MISSING.TXT"); }), err::kPathNotFound);
  EXPECT_EQ(ErrorOf([&] { dos_->ReadAll("GAMES"); }), err::kPathFileAccess);
  EXPECT_EQ(ErrorOf([&] { dos_->Delete("MISSING.TXT"); }), err::kFileNotFound);
  EXPECT_EQ(ErrorOf([&] { dos_->Delete("GAMES"); }), err::kPathFileAccess);
  EXPECT_EQ(ErrorOf([&] { dos_->WriteAtomic("GAMES", "x"); }), err::kPathFileAccess);
  EXPECT_EQ(ErrorOf([&] { dos_->Append("NOPE\\LOG", "x"); }), err::kPathNotFound);
  EXPECT_EQ(ErrorOf([&] { sk::dos::TextReader r(*dos_, "MISSING.TXT"); }), err::kFileNotFound);
  EXPECT_NO_THROW(dos_->ProbeRead("tesstile.ZIP"));
  EXPECT_TRUE(dos_->Exists("TESSTILE.ZIP"));
  // Exists asks for a file: a folder gives false, and an unmapped drive gives false too instead of
  // an error.
  EXPECT_FALSE(dos_->Exists("GAMES"));
  EXPECT_FALSE(dos_->Exists("Q:\\X"));
  // File modes do not hold root back, so this part would fail when run as root.
  if (geteuid() != 0) {
    Put("c/locked.txt", "secret");
    fs::permissions(C("locked.txt"), fs::perms::none);
    EXPECT_EQ(ErrorOf([&] { dos_->ReadAll("LOCKED.TXT"); }), err::kPermissionDenied);
  }
}

// Only a plain file is read as a file: a FIFO of that name would block the
// program until some writer came, and a link to a device like /dev/zero would be
// read without end.
TEST_F(Tree, OnlyPlainFilesAreReadAsFiles) {
  alarm(20);  // a guard: a blocking open would otherwise hang the run, not fail it
  // No writer ever opens this FIFO, so a plain open for reading would wait without end.
  ASSERT_EQ(mkfifo(C("TESSARIN.PRM").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", C("ZERO.ARG"));
  fs::create_symlink("/dev/null", C("EMPTY.ARG"));
  for (const char* name : {"TESSARIN.PRM", "ZERO.ARG", "EMPTY.ARG"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ErrorOf([&] { dos_->ProbeRead(name); }), err::kPathFileAccess);
    EXPECT_EQ(ErrorOf([&] { dos_->ReadAll(name); }), err::kPathFileAccess);
    EXPECT_EQ(ErrorOf([&] { sk::dos::TextReader r(*dos_, name); }), err::kPathFileAccess);
    EXPECT_EQ(ErrorOf([&] { dos_->Copy(name, "COPY.TXT"); }), err::kPathFileAccess);
  }
  // The copy must be refused before its target is created.
  EXPECT_FALSE(fs::exists(C("COPY.TXT")));
  // Cancels the guard, or the signal would end a later test.
  alarm(0);
}

// A work file is the program's own: a link of its name is replaced by the file,
// so it cannot overwrite a file elsewhere; a settings file keeps its link and the
// file it points to is what gets replaced.
TEST_F(Tree, WorkFilesReplaceALinkSettingsFilesFollowIt) {
  fs::create_directories(root_ + "/outside");
  Put("outside/a.txt", "precious a");
  Put("outside/b.txt", "precious b");
  // Three links: a work file's with an existing target, a work file's whose target is missing, and
  // a settings file's.
  fs::create_symlink(root_ + "/outside/a.txt", C("TILE.TBL"));
  fs::create_symlink(root_ + "/outside/gone.txt", C("TS.WRK"));  // dangling
  fs::create_symlink(root_ + "/outside/b.txt", C("TESSARIN.PRM"));
  dos_->WriteWorkFile("TILE.TBL", "index");
  // Typed in small letters, so the link TS.WRK must first be found as a case variant; the new file
  // keeps that name.
  dos_->WriteWorkFile("ts.wrk", "sorted");
  dos_->WriteAtomic("TESSARIN.PRM", "-M\r\n");
  EXPECT_EQ(Get("outside/a.txt"), "precious a");
  // Had the write followed the dangling link, this file would now exist.
  EXPECT_FALSE(fs::exists(root_ + "/outside/gone.txt"));
  EXPECT_FALSE(fs::is_symlink(C("TILE.TBL")));
  EXPECT_EQ(Get("c/TILE.TBL"), "index");
  EXPECT_FALSE(fs::is_symlink(C("TS.WRK")));
  EXPECT_EQ(Get("c/TS.WRK"), "sorted");
  EXPECT_TRUE(fs::is_symlink(C("TESSARIN.PRM")));
  EXPECT_EQ(Get("outside/b.txt"), "-M\r\n");
}

// The working folder removed under the program (from the shell escape): names in
// the current directory are not found, instead of landing at the root of C:.
TEST_F(Tree, ACurrentDirectoryThatIsGoneIsPathNotFound) {
  fs::create_directories(C("Gone"));
  // The process must stand in the folder while it is removed, which leaves it with a working
  // directory that has no name any more.
  fs::current_path(C("Gone"));
  fs::remove(C("Gone"));
  EXPECT_EQ(ErrorOf([&] { dos_->WriteAtomic("SELKORAN.PRM", "x"); }), err::kPathNotFound);
  EXPECT_EQ(ErrorOf([&] { dos_->ProbeRead("TESSTILE.ZIP"); }), err::kPathNotFound);
  EXPECT_EQ(ErrorOf([&] { dos_->CurrentDirectory('C'); }), err::kPathNotFound);
  EXPECT_FALSE(fs::exists(C("SELKORAN.PRM")));
  // Names from the root of C: still work.
  EXPECT_NO_THROW(dos_->ProbeRead("\\tesstile.zip"));
}

TEST_F(Tree, WritesActOnTheExistingCaseVariant) {
  Put("c/TESSARIN.PRM", "old\r\n");
  dos_->WriteAtomic("Tessarin.PRM", "new\r\n");
  EXPECT_EQ(Get("c/TESSARIN.PRM"), "new\r\n");
  // Append and Delete must find the same file under yet other spellings instead of making a second
  // one beside it.
  dos_->Append("tessarin.prm", "more\r\n");
  EXPECT_EQ(Get("c/TESSARIN.PRM"), "new\r\nmore\r\n");
  dos_->Delete("tEsSaRiN.pRm");
  EXPECT_FALSE(fs::exists(C("TESSARIN.PRM")));
  // Only a name that matches nothing is created, as written.
  dos_->Append("New.Log", "a");
  EXPECT_TRUE(fs::exists(C("New.Log")));
  // Games, tesstile.zip and New.Log. A stray variant of the deleted file would make it four.
  EXPECT_EQ(std::distance(fs::directory_iterator(C("")), fs::directory_iterator{}), 3);
}

TEST_F(Tree, AtomicWriteLeavesNoTemporaryFile) {
  sk::dos::TextWriter w(*dos_, "SELKORAN.PRM");
  w.WriteLine("Z:\\");
  // Write adds no line end, so the empty WriteLine after it completes the line "C:\".
  w.Write("C:\\");
  w.WriteLine("");
  EXPECT_FALSE(fs::exists(C("SELKORAN.PRM")));  // nothing before Commit
  w.Commit();
  EXPECT_EQ(Get("c/SELKORAN.PRM"), "Z:\\\r\nC:\\\r\n");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(C(""))) names.push_back(e.path().filename().string());
  // Directory order is not defined, so the names are sorted. Comparing the full list also reveals
  // a temporary file left behind under whatever name.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Games", "SELKORAN.PRM", "tesstile.zip"}));
  {
    // A writer that goes away without Commit must leave the file as it was.
    sk::dos::TextWriter dropped(*dos_, "SELKORAN.PRM");
    dropped.WriteLine("never");
  }
  EXPECT_EQ(Get("c/SELKORAN.PRM"), "Z:\\\r\nC:\\\r\n");
}

TEST_F(Tree, FailedReplaceKeepsTheOldContent) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  Put("c/Games/SETTINGS.PRM", "old");
  // A replacement needs a new file in the same folder, which a folder without write rights does
  // not allow.
  fs::permissions(C("Games"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(ErrorOf([&] { dos_->WriteAtomic("GAMES\\SETTINGS.PRM", "new"); }),
            err::kPermissionDenied);
  // Write rights come back now, so the next refusal can be due to the file's own mode alone.
  fs::permissions(C("Games"), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(Get("c/Games/SETTINGS.PRM"), "old");
  // A read-only file refuses to be replaced even in a writable folder.
  fs::permissions(C("Games/SETTINGS.PRM"), fs::perms::owner_read);
  EXPECT_EQ(ErrorOf([&] { dos_->WriteAtomic("GAMES\\SETTINGS.PRM", "new"); }),
            err::kPermissionDenied);
  EXPECT_EQ(Get("c/Games/SETTINGS.PRM"), "old");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(C("Games")))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"SETTINGS.PRM", "Tiles", "readme"}));
}

TEST_F(Tree, ReplacementThatFailsMidwayLeavesTheOldFileAlone) {
  Put("c/TILE.TBL", "old index");
  EXPECT_EQ(ErrorOf([&] {
              // The callback writes into the new file through the descriptor and then fails
              // halfway. The error must reach the caller unchanged, the partial file must go, and
              // the old one must not have been touched.
              sk::dos::host::ReplaceAtomically(C("TILE.TBL"), [](int fd) {
                ASSERT_TRUE(sk::dos::host::WriteAll(fd, "half of the new"));
                throw DosError(err::kDiskFull);
              });
            }),
            err::kDiskFull);
  EXPECT_EQ(Get("c/TILE.TBL"), "old index");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(C(""))) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Games", "TILE.TBL", "tesstile.zip"}));
}

TEST_F(Tree, DiskFullDuringReplaceKeepsTheOldContent) {
  Put("c/TESSARIN.PRM", "-B3 -M4\r\n");
  // A file size limit makes the write fail as a full disk would, even for root.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct sigaction ign {
  }, old{};
  ign.sa_handler = SIG_IGN;
  // Crossing the limit sends SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write return an error instead.
  sigaction(SIGXFSZ, &ign, &old);
  rlimit small = saved;
  // The soft limit alone is lowered, so it can be raised again without special rights. The 100000
  // bytes written below are well past 4096.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const DosError full =
      FailureOf([&] { dos_->WriteAtomic("tessarin.prm", std::string(100000, 'x')); });
  // Limit and signal handling are restored before the first expectation, since both hold for the
  // whole process.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &old, nullptr);
  EXPECT_EQ(full.error(), err::kDiskFull);
  // The number is that of a full disk, but the words keep the host's own reason.
  EXPECT_EQ(full.cause(), "TESSARIN.PRM could not be written in " + C("") + ": File too large");
  EXPECT_EQ(Get("c/TESSARIN.PRM"), "-B3 -M4\r\n");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(C(""))) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Games", "TESSARIN.PRM", "tesstile.zip"}));
}

// The exact words matter here. "in <folder>" appears once the folder is known and is missing when
// the way to it already failed. An existing folder that is read is named as on the host, "Games",
// and one that is written as typed, "games".
TEST_F(Tree, AFailureTellsItsCauseInWords) {
  struct Case {
    const char* name;
    std::function<void(DosFs&)> op;
    int error;
    std::string text;
  };
  const std::string c = C("");
  const Case cases[] = {
      {"missing file", [](DosFs& d) { d.ProbeRead("NOTHERE.TIL"); }, err::kFileNotFound,
       "NOTHERE.TIL could not be opened in " + c + ": No such file or directory"},
      {"folder read", [](DosFs& d) { d.ReadAll("GAMES"); }, err::kPathFileAccess,
       "Games could not be opened in " + c + ": it is a folder or no plain file"},
      {"folder written", [](DosFs& d) { d.WriteAtomic("games", "x"); }, err::kPathFileAccess,
       "games could not be written in " + c + ": it is a folder or no plain file"},
      {"missing folder", [](DosFs& d) { d.Append("NOPE\\ZIP.LOG", "x"); }, err::kPathNotFound,
       "NOPE\\ZIP.LOG could not be written: a folder on the way is missing or is no folder"},
      {"unmapped drive", [](DosFs& d) { d.Delete("D:X.ARG"); }, err::kDiskNotReady,
       "D:X.ARG could not be deleted: the drive is not mapped to a folder, or its folder is "
       "missing"},
      {"copy of nothing", [](DosFs& d) { d.Copy("NONE.ARG", "GAMES"); }, err::kFileNotFound,
       "NONE.ARG could not be copied in " + c + ": No such file or directory"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const DosError e = FailureOf([&] { k.op(*dos_); });
    EXPECT_EQ(e.error(), k.error);
    EXPECT_EQ(e.cause(), k.text);
  }
  // A text file read past its end names the first missing line.
  Put("c/SETUP.TXT", "a\r\nb\r\n");
  // The two good readings move the reader to the end, so the message can name both the count, 2,
  // and the line asked for, 3.
  sk::dos::TextReader reader(*dos_, "SETUP.TXT");
  reader.ReadLine();
  reader.ReadLine();
  const DosError past = FailureOf([&] { reader.ReadLine(); });
  EXPECT_EQ(past.error(), err::kPastEnd);
  EXPECT_EQ(past.cause(), "SETUP.TXT in " + c + " has 2 lines: line 3 is missing");
}

TEST_F(Tree, FullDiskIs61) {
  if (!fs::exists("/dev/full")) GTEST_SKIP();
  // /dev/full stands in for a disk that has no room left.
  sk::dos::DriveMap drives;
  drives['C'] = C("");
  // F:\FULL becomes /dev/full through the search that ignores case. Every write there fails for
  // lack of room.
  drives['F'] = "/dev";
  DosFs dev(drives, "");
  EXPECT_EQ(ErrorOf([&] { dev.Append("F:\\FULL", "x"); }), err::kDiskFull);
}

// A target that exists keeps its host spelling, so OLD.TIL lands in old.til. A folder as target
// takes the file under its source's host name.
TEST_F(Tree, CopyReplacesAtomicallyAndIntoFolders) {
  Put("c/Games/old.til", "previous");
  dos_->Copy("GAMES\\TILES\\DRAGONS.TIL", "GAMES\\OLD.TIL");
  EXPECT_EQ(Get("c/Games/old.til"), "dragons");
  dos_->Copy("TESSTILE.ZIP", "A:\\FLOPPY");
  EXPECT_EQ(Get("a/Floppy/tesstile.zip"), "zip");
  // Opening the target for writing first would empty the source, so a copy onto itself needs its
  // own care.
  dos_->Copy("TESSTILE.ZIP", "TESSTILE.ZIP");  // onto itself: unchanged
  EXPECT_EQ(Get("c/tesstile.zip"), "zip");
  EXPECT_EQ(ErrorOf([&] { dos_->Copy("NOPE.TIL", "X.TIL"); }), err::kFileNotFound);
  // A missing source must not leave an empty target.
  EXPECT_FALSE(fs::exists(C("X.TIL")));
}

TEST_F(Tree, RenameKeepsOneFileOfAName) {
  dos_->Rename("TESSTILE.ZIP", "GAMES\\Backup.Zip");
  EXPECT_EQ(Get("c/Games/Backup.Zip"), "zip");
  EXPECT_FALSE(fs::exists(C("tesstile.zip")));
  // The new name finds the file being renamed itself, as a case variant, and that must not count
  // as a target already there.
  dos_->Rename("games\\backup.zip", "GAMES\\BACKUP.ZIP");  // a change of case alone
  EXPECT_EQ(Get("c/Games/BACKUP.ZIP"), "zip");
  EXPECT_FALSE(fs::exists(C("Games/Backup.Zip")));
  // Here the target is another file, readme under a different spelling, so the rename is refused
  // and both files stay.
  EXPECT_EQ(ErrorOf([&] { dos_->Rename("GAMES\\BACKUP.ZIP", "games\\README"); }),
            err::kFileAlreadyExists);
  EXPECT_EQ(Get("c/Games/readme"), "r");
  EXPECT_EQ(ErrorOf([&] { dos_->Rename("MISSING", "X"); }), err::kFileNotFound);
  EXPECT_EQ(ErrorOf([&] { dos_->Rename("GAMES\\BACKUP.ZIP", "NOPE\\X"); }), err::kPathNotFound);
}

TEST_F(Tree, ListsFilesMatchingWildcards) {
  // One more match, a dot file and a folder with a matching name; the last two must not be listed.
  Put("c/Games/Tiles/castle.TIL", "c");
  Put("c/Games/Tiles/.hidden.til", "h");
  fs::create_directories(C("Games/Tiles/folder.til"));
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"GAMES\\TILES\\*.TIL", {"castle.TIL", "dragons.til"}},
      {"games/tiles/*.*", {"castle.TIL", "DRAGONS.ARG", "dragons.til"}},
      {"C:\\GAMES\\TILES\\DRAGONS.*", {"DRAGONS.ARG", "dragons.til"}},
      {"\\GAMES\\TILES\\?????.TIL", {}},
      {"\\GAMES\\TILES\\??????.TIL", {"castle.TIL"}},
      {"\\GAMES\\*", {"readme"}},
      {"\\GAMES\\*.", {"readme"}},
      {"\\GAMES\\TILES\\", {"castle.TIL", "DRAGONS.ARG", "dragons.til"}},
      {"A:FLOPPY\\*.TXT", {"disk.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(dos_->List(c.pattern), c.names);
  }
  // A missing folder or drive is an error, unlike a pattern that fits nothing.
  EXPECT_EQ(ErrorOf([&] { dos_->List("\\NOPE\\*.*"); }), err::kPathNotFound);
  EXPECT_EQ(ErrorOf([&] { dos_->List("Q:*.*"); }), err::kDiskNotReady);
}

}  // namespace

namespace {

// An empty answer means that the working directory lies in the folder of C: or below it; otherwise
// the host path comes back. The parent of that folder counts as outside.
TEST_F(Tree, AWorkingFolderOutsideARemappedCIsSaid) {
  struct Case {
    std::string cwd;
    bool off;
  } cases[] = {
      {root_ + "/c", false},
      {root_ + "/c/Games/Tiles", false},
      {root_ + "/a/Floppy", true},  // on another drive's folder, not on C:
      {root_, true},
      {"/", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cwd);
    fs::current_path(c.cwd);
    // Compared with what the system reports, not with c.cwd, because the two spellings differ when
    // the temporary folder is reached through a link.
    EXPECT_EQ(dos_->WorkingFolderOffC(), c.off ? fs::current_path().string() : "");
  }
  // The process still stands in "/", the last case above, which was outside C: there and is inside
  // it under this map.
  sk::dos::DriveMap host_root{{'C', "/"}};
  EXPECT_EQ(DosFs(host_root, "").WorkingFolderOffC(), "");  // everything is on C: = /
}

}  // namespace
