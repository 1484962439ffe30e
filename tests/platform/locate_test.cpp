// Finding Z: beside the executable in the build tree and the installed layouts.
#include "platform/dos/locate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(FindZDrive, BuildTreeAndInstalledLayouts) {
  char tmpl[] = "/tmp/sk-locate-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string root = tmpl;
  struct Case {
    std::string zdrive;  // relative to the layout's root; empty: none
    std::string exe_dir;
  } cases[] = {
      {"build/zdrive", "build"},
      {"usr/lib/selkoran/zdrive", "usr/bin"},
      {"usr/lib/x86_64-linux-gnu/selkoran/zdrive", "usr/bin"},
      {"opt/sk/libexec/selkoran/zdrive", "opt/sk/bin"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zdrive);
    const std::string layout = root + "/" + std::to_string(n++);
    fs::create_directories(layout + "/" + c.exe_dir);
    fs::create_directories(layout + "/" + c.zdrive);
    EXPECT_EQ(sk::platform::FindZDriveFrom(layout + "/" + c.exe_dir), layout + "/" + c.zdrive);
  }
  // Nothing there: the build-tree place, which then reads as a drive not ready.
  fs::create_directories(root + "/empty/bin");
  EXPECT_EQ(sk::platform::FindZDriveFrom(root + "/empty/bin"), root + "/empty/bin/zdrive");
  fs::remove_all(root);
}

TEST(FindZDrive, OwnExecutableDirIsThisTestsFolder) {
  EXPECT_EQ(sk::platform::OwnExecutableDir(nullptr),
            fs::canonical("/proc/self/exe").parent_path().string());
}

}  // namespace
