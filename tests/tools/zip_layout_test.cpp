// Finding the bytes before an archive's members and moving a new copy's offsets
// past them, on archives written by libzip and then edited byte by byte.
#include "common/zip_layout.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tools/tool_runner.h"

namespace sk::test {
namespace {

using tools::PrefixOf;
using tools::ReadLayout;
using tools::ShiftOffsets;

std::uint32_t Get32(const std::string& b, size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

void Put32(std::string& b, size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i, v >>= 8) b[at + i] = static_cast<char>(v & 0xff);
}

class ZipLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteZip(dir / "plain.zip", {{"A.TIL", std::string(3000, 'a')}, {"B.TIL", "bee"}});
    plain = dir.Read("plain.zip");
  }
  // Writes `bytes` and opens them for reading and writing.
  int Open(const std::string& bytes) {
    dir.Write("t.zip", bytes);
    fd = open((dir / "t.zip").c_str(), O_RDWR);
    return fd;
  }
  void TearDown() override {
    if (fd >= 0) close(fd);
  }
  size_t EndAt(const std::string& bytes) const { return bytes.rfind("PK\x05\x06"); }

  TempDir dir;
  std::string plain;
  int fd = -1;
};

TEST_F(ZipLayout, APrefixIsFoundOnlyWhereTheOffsetsCountIt) {
  const std::string stub(1000, 'S');
  // the offsets moved by hand, as `zip -A` moves them
  std::string fixed = stub + plain;
  std::string why;
  ASSERT_TRUE(ShiftOffsets(Open(fixed), 1000, plain.size(), why)) << why;
  close(fd);
  fixed = dir.Read("t.zip");
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
    std::uint64_t prefix;
  } cases[] = {
      {"no prefix", plain, true, 0},
      {"a prefix the offsets count", fixed, true, 1000},
      {"a prefix the offsets do not count", stub + plain, false, 0},
      {"no end record", plain.substr(0, EndAt(plain)), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.bytes);
    tools::ZipLayout layout = ReadLayout(fd, c.bytes.size());
    EXPECT_EQ(layout.ok, c.ok) << layout.why;
    if (c.ok) {
      EXPECT_EQ(layout.prefix, c.prefix);
    }
    // a member at the very start needs no look at the directory
    const bool member_first = c.bytes.compare(0, 4, "PK\x03\x04") == 0;
    std::uint64_t prefix = 99;
    EXPECT_EQ(PrefixOf(fd, c.bytes.size(), prefix, why), c.ok || member_first) << why;
    if (c.ok) {
      EXPECT_EQ(prefix, c.prefix);
    }
    close(fd);
    fd = -1;
  }
  // the moved copy reads as an archive, members and all
  dir.Write("fixed.zip", fixed);
  EXPECT_EQ(ReadZip(dir / "fixed.zip").size(), 2u);
}

TEST_F(ZipLayout, AnOffsetThatWouldNotFitItsFieldIsRefusedUnchanged) {
  // the second member as if it lay just short of 4 GiB: moved, no 32-bit field holds it
  std::string far = plain;
  const size_t dir_at = Get32(far, EndAt(far) + 16);
  const size_t second = far.find("PK\x01\x02", dir_at + 4);
  ASSERT_NE(second, std::string::npos);
  Put32(far, second + 42, 0xffffff00u);
  const std::string bytes = std::string(0x200, 'S') + far;
  Open(bytes);
  std::string why;
  EXPECT_FALSE(ShiftOffsets(fd, 0x200, far.size(), why));
  EXPECT_EQ(why, "a member's offset would not fit its field");
  EXPECT_TRUE(dir.Read("t.zip") == bytes) << "a refused shift changed the file";
}

}  // namespace
}  // namespace sk::test
