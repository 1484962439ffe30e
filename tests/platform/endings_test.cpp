// The ending list, in child processes of the test: an ending signal ends the
// registered children's whole process groups, removes the registered files and
// folders, restores the terminal after both, and dies by the same signal; Ctrl-C
// meant for a child ends only the child; SIGPIPE and SIGXFSZ turn into failed
// writes; a program stopped by SIGTSTP ends on an ending signal sent to its group.
#include "platform/signals/endings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "support/in_child.h"

namespace fs = std::filesystem;
namespace sig = sk::signals;

namespace {

using sk::test::InChild;

// Starts `sleep 100` as a child of this process.
pid_t StartSleep() {
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sleep", "sleep", "100", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// True once the process is gone or a zombie (its parent ended it and was ended
// itself), within a few seconds.
bool GoneSoon(pid_t pid) {
  for (int i = 0; i < 300; ++i) {
    if (kill(pid, 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close != std::string::npos && text.size() > close + 2 && text[close + 2] == 'Z')
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A process group of its own, led by a shell that started a second process in it
// (its pid in `*grandchild`) and waits; made by fork so the group is set at once.
pid_t StartGroup(int report_fd) {
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    const pid_t inner = StartSleep();
    (void)!write(report_fd, &inner, sizeof inner);
    execl("/bin/sleep", "sleep", "100", static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(pid, pid);
  return pid;
}

class EndingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/sk-endings-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_EQ(pipe(report_), 0);
  }
  void TearDown() override {
    close(report_[0]);
    close(report_[1]);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string At(const std::string& name) const { return dir_ + "/" + name; }
  template <typename T>
  T Read() {
    T value{};
    EXPECT_EQ(read(report_[0], &value, sizeof value), static_cast<ssize_t>(sizeof value));
    return value;
  }

  std::string dir_;
  int report_[2] = {-1, -1};
};

// What the terminal hook saw when it ran: the children were gone and the files
// removed before the terminal was restored.
int g_hook_fd = -1;
pid_t g_hook_watch[2] = {0, 0};
char g_hook_file[256];

void RecordingRestore(bool) noexcept {
  char seen[3];
  seen[0] = (kill(g_hook_watch[0], 0) != 0) ? 'g' : 'a';  // the leader, reaped
  struct stat st {};
  seen[1] = stat(g_hook_file, &st) != 0 ? 'g' : 'a';
  seen[2] = '!';
  (void)!write(g_hook_fd, seen, sizeof seen);
}

TEST_F(EndingsTest, AnEndingSignalUndoesTheListInOrderAndDiesByTheSameSignal) {
  for (int signo : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signo));
    std::ofstream(At("half.tmp")) << "half";
    fs::create_directories(At("run/deeper"));
    std::ofstream(At("run/dosbox.conf")) << "[autoexec]";
    std::ofstream(At("run/deeper/marker")) << "0";
    const int status = InChild([&] {
      sig::InstallEndings(sig::Role::kManager);
      const pid_t leader = StartGroup(report_[1]);
      pid_t inner = 0;
      (void)!read(report_[0], &inner, sizeof inner);
      (void)!write(report_[1], &leader, sizeof leader);
      (void)!write(report_[1], &inner, sizeof inner);
      sig::Child child(leader, sig::kChildPlain);
      sig::RemovedOnEnding file, folder;
      if (!folder.Set(At("run"), true) || !file.Set(At("half.tmp"), false)) _exit(3);
      g_hook_fd = report_[1];
      g_hook_watch[0] = leader;
      std::snprintf(g_hook_file, sizeof g_hook_file, "%s", At("half.tmp").c_str());
      sig::SetTerminalHooks({-1, RecordingRestore, nullptr, nullptr});
      raise(signo);
      _exit(0);  // not reached
    });
    const pid_t leader = Read<pid_t>();
    const pid_t inner = Read<pid_t>();
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signo);
    char seen[3] = {};
    ASSERT_EQ(read(report_[0], seen, sizeof seen), 3);
    EXPECT_EQ(std::string(seen, 3), "gg!") << "the leader was alive (a) or the file there (a)";
    EXPECT_TRUE(GoneSoon(leader));
    EXPECT_TRUE(GoneSoon(inner)) << "the rest of the child's process group lived on";
    EXPECT_FALSE(fs::exists(At("half.tmp")));
    EXPECT_FALSE(fs::exists(At("run")));
  }
}

TEST_F(EndingsTest, InterruptsEndAnInterruptibleChildAndTheProgramGoesOn) {
  const int status = InChild([&] {
    sig::InstallEndings(sig::Role::kManager);
    const pid_t pid = StartSleep();
    sig::Child child(pid, sig::kChildInterruptible);
    raise(SIGINT);
    const int st = child.Wait();
    _exit(WIFSIGNALED(st) && WTERMSIG(st) == SIGTERM ? 7 : 1);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST_F(EndingsTest, WaitingForAChildEndsWhatItLeftInItsGroup) {
  const int status = InChild([&] {
    sig::InstallEndings(sig::Role::kManager);
    const pid_t pid = fork();
    if (pid == 0) {
      setpgid(0, 0);
      const pid_t inner = StartSleep();
      (void)!write(report_[1], &inner, sizeof inner);
      _exit(0);  // the leader ends, its background process stays
    }
    setpgid(pid, pid);
    sig::Child child(pid, sig::kChildPlain);
    pid_t inner = 0;
    (void)!read(report_[0], &inner, sizeof inner);
    child.Wait();
    _exit(GoneSoon(inner) ? 7 : 1);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST_F(EndingsTest, WritesIntoAClosedPipeOrPastTheSizeLimitFail) {
  const int status = InChild([&] {
    sig::InstallEndings(sig::Role::kTool);
    int fds[2];
    if (pipe(fds) != 0) _exit(2);
    close(fds[0]);
    const bool epipe = write(fds[1], "x", 1) < 0 && errno == EPIPE;
    rlimit limit{1, 1};
    setrlimit(RLIMIT_FSIZE, &limit);
    const int fd = open(At("big").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool efbig =
        fd >= 0 && write(fd, "xx", 2) == 1 && write(fd, "x", 1) < 0 && errno == EFBIG;
    _exit(epipe && efbig ? 7 : 1);
  });
  ASSERT_TRUE(WIFEXITED(status)) << "ended by " << strsignal(WTERMSIG(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST_F(EndingsTest, AStoppedProgramEndsOnASignalSentToItsGroup) {
  for (int signo : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signo));
    std::ofstream(At("half.tmp")) << "half";
    const pid_t pid = fork();
    if (pid == 0) {
      setpgid(0, 0);
      sig::InstallEndings(sig::Role::kManager);
      sig::RemovedOnEnding file;
      file.Set(At("half.tmp"), false);
      raise(SIGTSTP);
      _exit(0);  // continued without an ending: not what this test does
    }
    setpgid(pid, pid);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
    kill(-pid, signo);  // as `kill %1` does; no SIGCONT follows
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signo);
    EXPECT_FALSE(fs::exists(At("half.tmp")));
  }
}

}  // namespace
