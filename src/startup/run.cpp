#include "startup/run.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "core/program.h"
#include "platform/dos/dos_fs.h"
#include "platform/folder_lock.h"
#include "platform/locate.h"
#include "platform/printer.h"
#include "platform/shell/interpreter.h"
#include "platform/signals/endings.h"
#include "platform/term/terminal_console.h"
#include "startup/main_loop.h"
#include "startup/trap.h"

namespace sk::startup {

namespace {

void PrintUsage() {
  std::fputs(
      "Usage: selkoran [/Z] [/M]\n"
      "Tessarin tile file manager.\n"
      "  /Z         log every archive command in ZIP.LOG\n"
      "  /M         use the monochrome colours\n"
      "  --help     show this text and exit\n"
      "  --version  show the version and exit\n"
      "The switches may be written in any case and anywhere in the command line.\n"
      "Environment: SELKORAN_DRIVES (extra drives, e.g. A=/media/floppy;D=/srv),\n"
      "SELKORAN_PRINTER (file:PATH or a printer command), SELKORAN_DOSBOX (the DOSBox\n"
      "command for DOS programs) and SELKORAN_DOSBOX_CONF (DOSBox settings for the game).\n",
      stdout);
}

void PrintVersion() { std::printf("selkoran %s\n", SELKORAN_VERSION); }

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The host folder of the current directory, where the work files are kept.
std::string WorkFolder(const dos::DosFs& fs) {
  try {
    return fs.HostCurrentDir();
  } catch (const std::exception&) {
    return ".";
  }
}

}  // namespace

int RunSelkoran(int argc, char** argv) {
  std::string command_line;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      PrintUsage();
      return 0;
    }
    if (arg == "--version") {
      PrintVersion();
      return 0;
    }
    if (!command_line.empty()) command_line += ' ';
    command_line += arg;
  }

  // Every signal's disposition is set before anything else runs: a write that
  // fails (a closed pipe, the file-size limit) is a failure like any other, and a
  // signal that ends the program undoes what it must.
  signals::InstallEndings(signals::Role::kManager);
  int status = 0;
  int trap_failure = 0;
  std::string ending;
  try {
    const std::string zdrive = platform::FindZDrive(argc > 0 ? argv[0] : "selkoran");
    dos::DosFs fs(dos::MakeDriveMap(zdrive, std::getenv("SELKORAN_DRIVES")), Env("PATH"));
    // Two managers in one folder would share its work files; the second one says
    // so and ends before it takes the terminal.
    const platform::FolderLock lock(WorkFolder(fs));
    if (lock.state() == platform::FolderLock::State::kTaken) {
      std::fputs("another SELKORAN is running in this folder\n", stderr);
      return 1;
    }
    std::unique_ptr<platform::Console> con = platform::OpenTerminalConsole();
    shell::Interpreter interpreter(fs, *con);
    platform::Printer printer(std::getenv("SELKORAN_PRINTER"), Env("PATH"));
    printer.SetBeforeWait([c = con.get()] { c->UpdateScreen(); });
    // Output a command sends to PRN goes to the same printer as the listing.
    interpreter.SetPrinter([&printer](std::string_view job) { printer.Print(job); });
    Program p(*con, fs, interpreter, printer);
    p.run.command_line = command_line;
    RunFrom(p, Entry::kStartUp, DefaultHandlers());
    status = p.run.exit_status;
    trap_failure = p.trap.failure;
    ending = EndingReport(p);
  } catch (const platform::LeaveRequested&) {
    platform::RestoreTerminal();
    std::fputs("selkoran: ended while the window was smaller than 80 x 25\n", stderr);
    return 1;
  } catch (const std::exception& e) {
    platform::RestoreTerminal();
    std::fprintf(stderr, "selkoran: %s\n", e.what());
    return 1;
  }
  platform::RestoreTerminal();
  if (!ending.empty()) std::fprintf(stderr, "selkoran: %s\n", ending.c_str());
  if (trap_failure != 0)
    std::fprintf(stderr, "selkoran: error %d while handling a failure\n", trap_failure);
  return status;
}

}  // namespace sk::startup
