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

// `plain` in the ZIP64 form: the first member's offset in a ZIP64 extra field, the
// directory's size and offset in a ZIP64 end record found through its locator.
std::string AsZip64(const std::string& plain) {
  auto put = [](std::string& b, int bytes, std::uint64_t v) {
    for (int i = 0; i < bytes; ++i, v >>= 8) b += static_cast<char>(v & 0xff);
  };
  const size_t end = plain.rfind("PK\x05\x06");
  const size_t dir_at = Get32(plain, end + 16);
  const size_t entries = static_cast<unsigned char>(plain[end + 10]);
  std::string out = plain.substr(0, dir_at);
  size_t at = dir_at;
  for (size_t i = 0; i < entries; ++i) {
    const size_t name = static_cast<unsigned char>(plain[at + 28]) |
                        static_cast<unsigned char>(plain[at + 29]) << 8;
    const size_t extra = static_cast<unsigned char>(plain[at + 30]) |
                         static_cast<unsigned char>(plain[at + 31]) << 8;
    const size_t comment = static_cast<unsigned char>(plain[at + 32]) |
                           static_cast<unsigned char>(plain[at + 33]) << 8;
    std::string entry = plain.substr(at, 46 + name + extra + comment);
    if (i == 0) {
      const std::uint32_t offset = Get32(entry, 42);
      Put32(entry, 42, 0xffffffffu);
      std::string field;
      put(field, 2, 1);
      put(field, 2, 8);
      put(field, 8, offset);
      entry.insert(46 + name + extra, field);
      entry[30] = static_cast<char>(extra + field.size());
    }
    out += entry;
    at += 46 + name + extra + comment;
  }
  const size_t dir_size = out.size() - dir_at;
  const size_t end64_at = out.size();
  put(out, 4, 0x06064b50);
  put(out, 8, 44);
  put(out, 2, 45);
  put(out, 2, 45);
  put(out, 4, 0);
  put(out, 4, 0);
  put(out, 8, entries);
  put(out, 8, entries);
  put(out, 8, dir_size);
  put(out, 8, dir_at);
  put(out, 4, 0x07064b50);
  put(out, 4, 0);
  put(out, 8, end64_at);
  put(out, 4, 1);
  std::string record = plain.substr(end);
  Put32(record, 12, 0xffffffffu);
  Put32(record, 16, 0xffffffffu);
  return out + record;
}

TEST_F(ZipLayout, Zip64RecordsAreFoundAndMovedToo) {
  const std::string zip64 = AsZip64(plain);
  dir.Write("zip64.zip", zip64);
  ASSERT_EQ(ReadZip(dir / "zip64.zip").size(), 2u) << "the ZIP64 form does not read";
  const std::string stub(1000, 'S');
  std::string why;
  ASSERT_TRUE(ShiftOffsets(Open(stub + zip64), 1000, zip64.size(), why)) << why;
  tools::ZipLayout layout = ReadLayout(fd, stub.size() + zip64.size());
  EXPECT_TRUE(layout.ok) << layout.why;
  EXPECT_EQ(layout.prefix, 1000u);
  close(fd);
  fd = -1;
  dir.Write("moved.zip", dir.Read("t.zip"));
  auto members = ReadZip(dir / "moved.zip");
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].second, std::string(3000, 'a'));
  EXPECT_EQ(members[1].second, "bee");
}

}  // namespace
}  // namespace sk::test
