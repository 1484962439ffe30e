// The printer device: a file, a printer command, or lp; errors 24 and 25.
#include "platform/printer/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/signals/endings.h"

namespace fs = std::filesystem;
using sk::platform::Printer;
namespace err = sk::dos::err;

namespace {

// The dispositions the manager has: a printer command that stops reading makes
// the write fail (EPIPE) instead of ending the program.
[[maybe_unused]] const bool kEndingsInstalled =
    (sk::signals::InstallEndings(sk::signals::Role::kManager), true);

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/sk-printer-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    fs::create_directories(root_ + "/bin");
    // A printer command that keeps what it reads in the file named by its argument.
    Script("bin/keep", "cat > \"$1\"\n");
    Script("bin/broken", "cat > /dev/null\nexit 3\n");
    Script("bin/deaf", "exit 0\n");
    Script("bin/lp", "cat > \"$LP_OUT\"\n");
  }
  void TearDown() override { fs::remove_all(root_); }
  void Script(const std::string& rel, const std::string& body) {
    std::ofstream(root_ + "/" + rel) << "#!/bin/sh\n" << body;
    fs::permissions(root_ + "/" + rel, fs::perms::owner_all);
  }
  std::string Get(const std::string& rel) {
    std::ifstream in(root_ + "/" + rel, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  int ErrorOf(Printer& p, std::string_view job) {
    try {
      p.Print(job);
    } catch (const sk::dos::DosError& e) {
      return e.error();
    }
    return 0;
  }
  std::string root_;
};

TEST_F(PrinterTest, FileSettingAppendsEachJob) {
  std::string setting = "file:" + root_ + "/printer.out";
  Printer p(setting.c_str(), "");
  p.Print("page one\r\n\f");
  p.Print("page two\r\n\f");
  EXPECT_EQ(Get("printer.out"), "page one\r\n\fpage two\r\n\f");
}

TEST_F(PrinterTest, CommandReadsTheJobOnItsInput) {
  std::string setting = "keep " + root_ + "/job.txt";
  Printer p(setting.c_str(), "/nonexistent:" + root_ + "/bin");
  p.Print("listing\r\n");
  EXPECT_EQ(Get("job.txt"), "listing\r\n");
  // Without a setting, lp on the host PATH is the printer.
  setenv("LP_OUT", (root_ + "/lp.txt").c_str(), 1);
  Printer lp(nullptr, root_ + "/bin");
  lp.Print("via lp");
  unsetenv("LP_OUT");
  EXPECT_EQ(Get("lp.txt"), "via lp");
}

// The hook before the hand-over runs before the printer has anything of the job.
TEST_F(PrinterTest, BeforeWaitRunsBeforeTheJobIsHandedOver) {
  std::string setting = "keep " + root_ + "/job.txt";
  Printer p(setting.c_str(), root_ + "/bin");
  std::vector<bool> printed_at_hook;
  p.SetBeforeWait([&] { printed_at_hook.push_back(fs::exists(root_ + "/job.txt")); });
  p.Print("listing\r\n");
  EXPECT_EQ(Get("job.txt"), "listing\r\n");
  EXPECT_EQ(printed_at_hook, std::vector<bool>{false});
}

TEST_F(PrinterTest, Failures) {
  const std::string bin = root_ + "/bin";
  const std::string big(1 << 20, 'x');  // more than a pipe holds
  struct Case {
    std::string setting;  // "-" for none
    std::string host_path;
    std::string job;
    int error;
  } cases[] = {
      {"-", "/nonexistent", "x", err::kDeviceTimeout},             // no lp anywhere
      {"nosuchprinter -d office", bin, "x", err::kDeviceTimeout},  // command not found
      {"file:" + root_ + "/missing/dir/out", "", "x", err::kDeviceTimeout},
      {"file:", "", "x", err::kDeviceTimeout},
      {"broken", bin, "x", err::kDeviceFault},         // ends with a failure
      {"deaf", bin, big, err::kDeviceFault},           // stops reading
      {"file:/dev/full", "", "x", err::kDeviceFault},  // the write fails
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    Printer p(c.setting == "-" ? nullptr : c.setting.c_str(), c.host_path);
    EXPECT_EQ(ErrorOf(p, c.job), c.error);
  }
}

// A printer that never answers (a command that neither reads nor ends, a FIFO no
// one reads) is "not ready" after the wait, never a program that hangs for good.
TEST_F(PrinterTest, APrinterThatNeverAnswersIsATimeout) {
  alarm(60);  // a guard: a hang would otherwise stop the run, not fail it
  Script("bin/stuck", "exec sleep 1000\n");
  Script("bin/slowreader", "read line\nexec sleep 1000\n");
  ASSERT_EQ(mkfifo((root_ + "/fifo").c_str(), 0644), 0);
  const std::string bin = root_ + "/bin";
  const std::string big(1 << 20, 'x');  // more than a pipe holds
  const struct {
    std::string setting, job;
  } cases[] = {
      {"stuck", "x"},
      {"stuck", big},
      {"slowreader", "one line\n"},
      {"file:" + root_ + "/fifo", "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting + " " + std::to_string(c.job.size()));
    Printer p(c.setting.c_str(), bin, 300);
    EXPECT_EQ(ErrorOf(p, c.job), err::kDeviceTimeout);
  }
  alarm(0);
}

}  // namespace
