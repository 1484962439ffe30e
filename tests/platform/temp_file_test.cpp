// The guarded temporary file every writer uses: removed on failure, on the signals
// that end the program (with or without a handler of the program's own), kept when
// renamed into place, and told apart from an orphan by its lock.
#include "platform/dos/temp_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/host_io.h"

namespace fs = std::filesystem;
namespace host = sk::dos::host;

namespace {

class TempFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/sk-tempfile-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string At(const std::string& name) const { return dir_ + "/" + name; }
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(At(name), std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(At(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Runs `body` in a child process; returns its wait status.
  static int InChild(const std::function<void()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
      body();
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }
  std::string dir_;
};

void RaiseMidWrite(const std::string& target, int sig) {
  host::ReplaceAtomically(target, [sig](int fd) {
    host::WriteAll(fd, "half of the new");
    raise(sig);
    host::WriteAll(fd, " and the rest");
  });
}

TEST_F(TempFileTest, ASignalMidWriteRemovesTheTemporaryFileAndEndsTheProgram) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) {
    SCOPED_TRACE(strsignal(sig));
    Put("TILE.TBL", "old index");
    int status = InChild([&] { RaiseMidWrite(At("TILE.TBL"), sig); });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(Names(), std::vector<std::string>{"TILE.TBL"});
    EXPECT_EQ(Get("TILE.TBL"), "old index");
  }
}

TEST_F(TempFileTest, AHandlerOfTheProgramsOwnIsKeptAndRemovesTheFileThroughTheGuard) {
  Put("TILE.TBL", "old index");
  int status = InChild([&] {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = [](int) {
      host::RemoveGuardedTempNow();
      _exit(42);
    };
    sigaction(SIGTERM, &sa, nullptr);
    RaiseMidWrite(At("TILE.TBL"), SIGTERM);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 42);
  EXPECT_EQ(Names(), std::vector<std::string>{"TILE.TBL"});
  EXPECT_EQ(Get("TILE.TBL"), "old index");
}

TEST_F(TempFileTest, AnIgnoredSignalStaysIgnoredAndTheWriteCompletes) {
  Put("TILE.TBL", "old index");
  int status = InChild([&] {
    signal(SIGPIPE, SIG_IGN);
    RaiseMidWrite(At("TILE.TBL"), SIGPIPE);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"TILE.TBL"});
  EXPECT_EQ(Get("TILE.TBL"), "half of the new and the rest");
}

TEST_F(TempFileTest, OnlyARenamedFileOutlivesItsWriter) {
  Put("A.ZIP", "old");
  {
    host::TempFile t;
    ASSERT_TRUE(t.Create(At("A.ZIP.w-XXXXXX")));
    ASSERT_TRUE(host::WriteAllAt(t.fd(), "dropped", 0));
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"A.ZIP"});
  host::TempFile t;
  ASSERT_TRUE(t.Create(At("A.ZIP.w-XXXXXX")));
  ASSERT_TRUE(host::WriteAllAt(t.fd(), "xxw", 0));
  ASSERT_TRUE(host::WriteAllAt(t.fd(), "ne", 0));  // a write at an offset, as libzip seeks back
  ASSERT_TRUE(t.RenameOver(At("A.ZIP")));
  t.Abandon();  // nothing left to remove: it is the archive now
  EXPECT_EQ(Names(), std::vector<std::string>{"A.ZIP"});
  EXPECT_EQ(Get("A.ZIP"), "new");
}

TEST_F(TempFileTest, OrphansAreRemovedAndFilesInUseKept) {
  // an orphan: its writer ended without removing it
  int status = InChild([&] {
    auto* t = new host::TempFile;  // never destroyed: _exit leaves the file
    if (!t->Create(At("A.ZIP.w-XXXXXX"))) _exit(1);
    _exit(0);
  });
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(Names().size(), 1u);
  host::TempFile in_use;
  ASSERT_TRUE(in_use.Create(At("A.ZIP.w-XXXXXX")));
  Put("A.ZIP.w-1234567", "not one of ours: the name is longer");
  Put("B.ZIP.w-123456", "another file's");
  host::RemoveOrphanedTemps(dir_, "A.ZIP.w-");
  std::vector<std::string> kept{"A.ZIP.w-1234567", fs::path(in_use.path()).filename().string(),
                                "B.ZIP.w-123456"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Names(), kept);
}

}  // namespace
