// "A" and "N" through the real main loop and archive tools: "N" ends with either
// the old archive untouched or the complete new one, and a failed step of either
// stops there with the archiver's own words on the message line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "flows/maintenance_flow.h"

namespace sk::test {
namespace {

// Another program at work on the archive: its lock held for the life of the object.
class ArchiveBusy {
 public:
  explicit ArchiveBusy(const std::string& host) : fd_(::open(host.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ >= 0) held_ = ::flock(fd_, LOCK_EX) == 0;
  }
  ~ArchiveBusy() {
    if (fd_ >= 0) ::close(fd_);
  }
  ArchiveBusy(const ArchiveBusy&) = delete;
  ArchiveBusy& operator=(const ArchiveBusy&) = delete;
  bool held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

struct ReplaceFlow : MaintenanceFlow {
  void SetUp() override {
    setenv("SELKORAN_LOCK_WAIT", "0", 1);  // a busy archive is refused at once
    MaintenanceFlow::SetUp();
    w.Write("NEW/NEW.TIL", "new tiles");
    w.Write("NEW/NEW.ARG", "-M\r\n");
    w.MakeDir("EMPTY");
  }
  void TearDown() override { unsetenv("SELKORAN_LOCK_WAIT"); }

  // The archiver's words were shown on the message line (their tone sounded).
  bool WordsShown() const {
    for (const auto& t : NewTones())
      if (t.hz == 440) return true;
    return false;
  }
};

TEST_F(ReplaceFlow, NewIsAllOrNothing) {
  struct Case {
    const char* what;
    MaintOperation operation;
    const char* typed;
    bool busy;
    std::vector<std::string> members_after;  // empty: the old archive, byte for byte
    std::vector<std::string> index_after;
    bool words;  // the archiver's words shown
  };
  const std::vector<std::string> kOldIndex{"Tessarin", "DRAGONS", "KNIGHTS"};
  constexpr MaintOperation kNew = MaintOperation::kReplace, kAdd = MaintOperation::kAppend;
  // clang-format off
  const Case cases[] = {
      {"new archive of a directory", kNew, "C:\\NEW", false,
       {"NEW.ARG", "NEW.TIL"}, {"Tessarin", "NEW"}, false},
      {"new archive of an empty directory", kNew, "C:\\EMPTY", false,
       {}, {"Tessarin"}, false},
      {"new archive while another program holds the archive", kNew, "C:\\NEW", true,
       {}, kOldIndex, true},
      {"append while another program holds the archive", kAdd, "C:\\NEW", true,
       {}, kOldIndex, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.MakeArchive(
        {{"DRAGONS.TIL", "dragon tiles"}, {"DRAGONS.ARG", "-E\r\n"}, {"KNIGHTS.TIL", "knights"}});
    Load();
    const std::string before = w.Read("TESSTILE.ZIP");
    {
      std::optional<ArchiveBusy> busy;
      if (c.busy) {
        busy.emplace(w.Host("TESSTILE.ZIP"));
        ASSERT_TRUE(busy->held());
      }
      w.con.Type("Y").Type(c.typed).Enter();
      if (c.operation == kAdd && c.busy) w.con.At(w.con.NowMs() + 60000).Key('x');
      Run(c.operation, 1);
    }
    if (c.operation == kAdd && c.busy) {
      // The list after the refused add cannot be read either while it is held:
      // the lister's words end the program; the archive is as it was.
      EXPECT_EQ(w.Read("TESSTILE.ZIP"), before);
      EXPECT_TRUE(WordsShown());
      w.prog->run.exit_status = 0;
      continue;
    }
    ASSERT_TRUE(Rec().reached_browser);
    EXPECT_EQ(w.prog->run.exit_status, 0);
    if (c.members_after.empty() && c.index_after != std::vector<std::string>{"Tessarin"})
      EXPECT_EQ(w.Read("TESSTILE.ZIP"), before) << "the old archive changed";
    else
      EXPECT_EQ(w.ArchiveMembers(), c.members_after);
    EXPECT_EQ(IndexNames(), c.index_after);
    EXPECT_EQ(WordsShown(), c.words);
    EXPECT_FALSE(w.Exists("~SKNEW.ZIP")) << "the new archive's work file stayed";
  }
}

}  // namespace
}  // namespace sk::test
