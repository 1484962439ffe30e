#include "startup/run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archive/commands.h"
#include "console/prompts.h"
#include "core/program.h"
#include "platform/dos/dos_fs.h"
#include "platform/dos/folder_lock.h"
#include "platform/dos/locate.h"
#include "platform/printer/printer.h"
#include "platform/shell/interpreter.h"
#include "platform/signals/endings.h"
#include "platform/term/terminal_console.h"
#include "startup/command_words.h"
#include "startup/main_loop.h"
#include "startup/trap.h"

namespace sk::startup {

namespace {

void PrintUsage() {
  std::fputs(
      "Usage: selkoran [/Z] [/M]\n"
      "Tessarin tile file manager.\n"
      "  /Z               log every archive command in ZIP.LOG\n"
      "  /M               use the monochrome colours\n"
      "  --help, -h, /?   show this text and exit\n"
      "  --version        show the version and exit\n"
      "Each switch is a word of its own, in either case (/z, /Z/M).\n"
      "Environment:\n"
      "  SELKORAN_DRIVES       more drives, e.g. A=/media/floppy;D=/srv\n"
      "  SELKORAN_PRINTER      where F2 prints: file:PATH or a printer command\n"
      "  SELKORAN_LOCK_WAIT    seconds PKZIP and PKUNZIP wait for a busy archive\n"
      "  SELKORAN_DOSBOX       the DOSBox command for DOS programs\n"
      "  SELKORAN_DOSBOX_CONF  DOSBox settings of your own for the game and SCORVEX\n"
      "  NO_COLOR              when set and not empty, draw without colours\n"
      "See selkoran(1).\n",
      stdout);
}

void PrintVersion() { std::printf("selkoran %s\n", SELKORAN_VERSION); }

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// A word as it may be shown on the terminal: control characters (an escape
// sequence typed or pasted into the command line) become "?".
std::string Printable(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return text;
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

void ConnectNotices(Program& p) {
  p.shell.SetNoticeSink([&p](const std::string& line) {
    console::ShowNotice(p.ui, line);
    archive::LogNotice(p, line);
  });
}

int RunSelkoran(int argc, char** argv) {
  // Refused or answered before the terminal is taken, so a mistyped word leaves
  // the user's screen as it is.
  const CommandWords words =
      ReadCommandWords(std::vector<std::string_view>(argv + std::min(argc, 1), argv + argc));
  switch (words.action) {
    case CommandWords::Action::kHelp:
      PrintUsage();
      return 0;
    case CommandWords::Action::kVersion:
      PrintVersion();
      return 0;
    case CommandWords::Action::kRefuse:
      std::fprintf(stderr,
                   "selkoran: unknown word '%s' on the command line; try 'selkoran --help'\n",
                   Printable(words.refused).c_str());
      return 2;
    case CommandWords::Action::kRun:
      break;
  }

  // Every signal's disposition is set before anything else runs: a write that
  // fails (a closed pipe, the file-size limit) is a failure like any other, and a
  // signal that ends the program undoes what it must.
  signals::InstallEndings(signals::Role::kManager);
  int status = 0;
  int trap_failure = 0;
  std::string ending;
  std::vector<std::string> notices;
  try {
    const std::string zdrive = platform::FindZDrive(argc > 0 ? argv[0] : "selkoran");
    dos::DosFs fs(dos::MakeDriveMap(zdrive, std::getenv("SELKORAN_DRIVES")), Env("PATH"));
    // The work files live in the current folder: outside C: there is none, and C:'s
    // root is no folder the user chose.
    if (const std::string off = fs.WorkingFolderOffC(); !off.empty()) {
      std::fprintf(stderr,
                   "selkoran: the current folder %s is not on drive C: (%s); start the program "
                   "in a folder on C: or map C: to a folder that holds it\n",
                   Printable(off).c_str(), Printable(fs.Resolve("C:\\").host).c_str());
      return 1;
    }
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
    p.run.command_line = words.switches;
    ConnectNotices(p);
    RunFrom(p, Entry::kStartUp, DefaultHandlers());
    status = p.run.exit_status;
    trap_failure = p.trap.failure;
    ending = EndingReport(p);
    notices = interpreter.Notices();
    if (!printer.LastFailure().empty())
      notices.push_back("the list was not printed (Printer Not Ready!): " + printer.LastFailure());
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
  for (const std::string& line : notices) std::fprintf(stderr, "selkoran: %s\n", line.c_str());
  if (!ending.empty()) std::fprintf(stderr, "selkoran: %s\n", ending.c_str());
  if (trap_failure != 0)
    std::fprintf(stderr, "selkoran: error %d while handling a failure\n", trap_failure);
  return status;
}

}  // namespace sk::startup
