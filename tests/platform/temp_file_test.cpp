// The guarded temporary file every writer uses: removed on failure and by the
// signals that end the program, kept when renamed into place, and told apart from
// an orphan by its lock; a write past the file-size limit is a failure, not a death.
#include "platform/dos/temp_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/host_io.h"
#include "platform/signals/endings.h"
#include "support/in_child.h"

namespace fs = std::filesystem;
namespace host = sk::dos::host;
using sk::test::InChild;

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
  std::string dir_;
};

void RaiseMidWrite(const std::string& target, int sig) {
  host::ReplaceAtomically(target, [sig](int fd) {
    host::WriteAll(fd, "half of the new");
    raise(sig);
    host::WriteAll(fd, " and the rest");
  });
}

TEST_F(TempFileTest, AnEndingSignalMidWriteRemovesTheTemporaryFileAndEndsTheProgram) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(sig));
    Put("TILE.TBL", "old index");
    int status = InChild([&] {
      sk::signals::InstallEndings(sk::signals::Role::kTool);
      RaiseMidWrite(At("TILE.TBL"), sig);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(Names(), std::vector<std::string>{"TILE.TBL"});
    EXPECT_EQ(Get("TILE.TBL"), "old index");
  }
}

TEST_F(TempFileTest, SigpipeAndSigxfszAreIgnoredAndTheWriteCompletes) {
  for (int sig : {SIGPIPE, SIGXFSZ}) {
    SCOPED_TRACE(strsignal(sig));
    Put("TILE.TBL", "old index");
    int status = InChild([&] {
      sk::signals::InstallEndings(sk::signals::Role::kTool);
      RaiseMidWrite(At("TILE.TBL"), sig);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"TILE.TBL"});
    EXPECT_EQ(Get("TILE.TBL"), "half of the new and the rest");
  }
}

// A write past the file-size limit fails as a full disk does: the old file stays,
// the temporary one goes, and the program lives on to say so.
TEST_F(TempFileTest, AWritePastTheFileSizeLimitFailsWithDiskFullAndLeavesTheOldFile) {
  Put("TILE.TBL", "old index");
  int status = InChild([&] {
    sk::signals::InstallEndings(sk::signals::Role::kTool);
    rlimit limit{4, 4};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      host::ReplaceAtomically(At("TILE.TBL"), [](int fd) {
        if (!host::WriteAll(fd, "longer than four bytes")) sk::dos::ThrowErrno(errno, "TILE.TBL");
      });
    } catch (const sk::dos::DosError& e) {
      _exit(e.error());
    }
    _exit(0);
  });
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), sk::dos::err::kDiskFull);
  EXPECT_EQ(Names(), std::vector<std::string>{"TILE.TBL"});
  EXPECT_EQ(Get("TILE.TBL"), "old index");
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
