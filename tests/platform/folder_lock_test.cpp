// One holder of a folder's lock at a time; the lock ends with its holder and is
// not passed on to programs the holder starts.
#include "platform/dos/folder_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

extern char** environ;

namespace sk::platform {
namespace {

using State = FolderLock::State;

class FolderLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/sk-lock-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string dir;
};

TEST_F(FolderLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  auto first = std::make_unique<FolderLock>(dir);
  EXPECT_EQ(first->state(), State::kHeld);
  EXPECT_EQ(FolderLock(dir).state(), State::kTaken);
  EXPECT_EQ(FolderLock(dir + "/.").state(), State::kTaken);  // the same folder by another name
  first.reset();
  EXPECT_EQ(FolderLock(dir).state(), State::kHeld);
  EXPECT_TRUE(std::filesystem::is_empty(dir)) << "the lock leaves no file behind";
}

TEST_F(FolderLockTest, AProgramStartedByTheHolderDoesNotKeepTheFolderLocked) {
  auto holder = std::make_unique<FolderLock>(dir);
  ASSERT_EQ(holder->state(), State::kHeld);
  // A child that outlives its parent's hold, as a program left running from the
  // shell escape would.
  pid_t child = 0;
  char sleep_word[] = "sleep";
  char seconds[] = "600";
  char* argv[] = {sleep_word, seconds, nullptr};
  ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
  holder.reset();
  const State after = FolderLock(dir).state();
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(after, State::kHeld);
}

TEST_F(FolderLockTest, AFolderThatIsNotThereGuardsNothing) {
  EXPECT_EQ(FolderLock(dir + "/missing").state(), State::kNotLockable);
}

}  // namespace
}  // namespace sk::platform
