/*
 * Checks that a descriptor or callback tied to a scope is dealt with exactly once, whether the
 * scope ends by exception, by a move or after being let go. The descriptor tests keep the raw
 * number and probe it after its owner has changed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

#include "platform/scoped/scope_guard.h"
#include "platform/scoped/unique_fd.h"

namespace sk::scoped {
namespace {

// F_GETFD only reads the descriptor's flags, so probing changes nothing; it fails once the number
// is closed.
bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

int OpenNull() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(UniqueFd, ClosesOnEveryWayOutAndOnlyOnce) {
  int raw = -1;
  try {
    UniqueFd fd(OpenNull());
    raw = fd.get();
    ASSERT_TRUE(IsOpen(raw));
    throw std::runtime_error("leaving");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(IsOpen(raw));

  UniqueFd a(OpenNull());
  raw = a.get();
  UniqueFd b(std::move(a));  // the new owner closes it, the old one no longer does
  EXPECT_FALSE(a.valid());
  EXPECT_EQ(b.get(), raw);
  b = UniqueFd(OpenNull());  // taking another (opened while the first is) closes the first
  // Both files were open at once, so the numbers must differ; a reused number would make the next
  // check see the new file.
  EXPECT_NE(b.get(), raw);
  EXPECT_FALSE(IsOpen(raw));
  EXPECT_TRUE(IsOpen(b.get()));
}

TEST(UniqueFd, ReleaseKeepsItOpenAndCloseReportsTheResult) {
  UniqueFd fd(OpenNull());
  const int raw = fd.Release();
  EXPECT_FALSE(fd.valid());
  EXPECT_TRUE(IsOpen(raw));
  fd.Reset(raw);
  EXPECT_EQ(fd.Close(), 0);
  EXPECT_FALSE(IsOpen(raw));
  EXPECT_EQ(fd.Close(), 0);  // nothing held: nothing closed twice
}

TEST(ScopeGuard, RunsOnExceptionUnlessDismissed) {
  int runs = 0;
  try {
    ScopeGuard guard([&] { ++runs; });
    throw std::runtime_error("leaving");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(runs, 1);
  {
    ScopeGuard guard([&] { ++runs; });
    guard.Dismiss();
  }
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace sk::scoped
