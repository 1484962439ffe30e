#pragma once
// Our own DOS programs (assembled from tests/dos during the test build) and whether
// DOSBox can run them on this machine; a test that needs both skips with the
// reason when it cannot.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/shell/dos_program.h"
#include "platform/shell/spawn.h"

namespace sk::test {

// Host path of one of our DOS programs: TAILFILE.EXE, TAILFILE.COM, LISTER.EXE,
// QUICK.COM, WAITKEY.EXE.
inline std::string DosProgram(const std::string& name) {
  return std::string(SK_DOS_PROGRAMS_DIR) + "/" + name;
}

// Empty when DOSBox starts here and the DOS programs are built, else why not.
inline std::string WhyNoDosBox() {
  if (::access(DosProgram("TAILFILE.EXE").c_str(), R_OK) != 0)
    return "the DOS test programs are not built (nasm missing)";
  const char* path = std::getenv("PATH");
  const auto dosbox = shell::DosBoxCommand(std::getenv("SELKORAN_DOSBOX"), path ? path : "");
  if (dosbox.empty()) return "DOSBox is not installed";
  shell::SpawnRequest rq;
  rq.program = dosbox[0];
  rq.argv = dosbox;
  rq.argv.push_back("-version");
  rq.env = shell::EnvironmentWith({});
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  rq.in_fd = rq.out_fd = rq.err_fd = null;
  const pid_t pid = shell::Spawn(rq);
  const int status = pid < 0 ? -1 : shell::WaitFor(pid);
  ::close(null);
  if (status != 0) return "DOSBox does not start here (" + dosbox[0] + " -version failed)";
  return {};
}

}  // namespace sk::test

// Skips the running test, with the reason, where DOSBox cannot run our programs.
#define SK_NEED_DOSBOX()                                         \
  do {                                                           \
    const std::string why_no_dosbox = ::sk::test::WhyNoDosBox(); \
    if (!why_no_dosbox.empty()) GTEST_SKIP() << why_no_dosbox;   \
  } while (0)
