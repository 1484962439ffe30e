// The manager's operations for the fault sweep: runs one of A, N, D or F4 on the
// work folder it is started in, through the real main loop, trap and stand-ins,
// with the keys a user would type (on the virtual console), and says on standard
// output what the user was told. "start" runs the start sequence only (what puts
// a half-done run's files back).
//   sk_fault_manager A|N|D|F4|start
// Output: "told" when a message was shown (its tone sounded), the ending report
// when a failure ended the program, then "status N" (the program's exit status).
// The work folder holds TESSTILE.ZIP with a set B, SRC\ with the files to add and
// OUT\ for the copy-out.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "archive/index.h"
#include "core/program.h"
#include "params/params.h"
#include "platform/dos/dos_fs.h"
#include "platform/printer/printer.h"
#include "platform/shell/interpreter.h"
#include "platform/signals/endings.h"
#include "startup/main_loop.h"
#include "startup/trap.h"
#include "support/virtual_console.h"

namespace {

using namespace sk;

// The driver's own report: written again when a write fails, since the fault the
// sweep makes may hit this very write and the report is what the sweep reads.
void Report(const std::string& text) {
  for (int attempt = 0; attempt < 3; ++attempt)
    if (::write(STDOUT_FILENO, text.data(), text.size()) == static_cast<ssize_t>(text.size()))
      return;
}

Entry Leave(Program&) { return Entry::kProgramExit; }

int RunOperation(const std::string& op) {
  signals::InstallEndings(signals::Role::kManager);
  const std::string here = std::filesystem::current_path().string();
  dos::DriveMap drives;
  drives['C'] = here;
  drives['Z'] = SK_ZDRIVE_DIR;
  const char* host_path = std::getenv("PATH");
  dos::DosFs fs(drives, host_path ? host_path : "");
  platform::VirtualConsole con;
  shell::Interpreter interpreter(fs, con);
  platform::Printer printer("file:/dev/null", host_path ? host_path : "");
  Program p(con, fs, interpreter, printer);
  p.setup.tool_paths = {"Z:\\", "", "Z:\\", "Z:\\", "Z:\\"};
  params::LoadOptionTable(p);
  con.SetMouseInstalled(true);
  p.ui.mouse.Reset();

  startup::HandlerTable t = startup::DefaultHandlers();
  t[static_cast<size_t>(Entry::kTileBrowser)] = Leave;  // the operation is over
  Entry first = Entry::kMaintenance;
  if (op == "start") {
    t[static_cast<size_t>(Entry::kSetupFileReading)] = Leave;
    first = Entry::kStartUp;
  } else {
    try {
      archive::LoadIndex(p);
    } catch (const dos::DosError& e) {
      // The program's main screen: the trap's fatal ending says why.
      Report("error " + std::to_string(e.error()) +
             " at the index load before the operation: " + e.what() + "\nstatus 1\n");
      return 1;
    }
    int b = 0;
    for (int n = 1; n <= p.index.tiles.count; ++n)
      if (p.index.tiles.At(n).name == "B") b = n;
    p.index.current_entry = op == "D" || op == "F4" ? b : 1;
    p.params.tile_name = "B";
    p.maint.operation = op == "A"   ? MaintOperation::kAppend
                        : op == "N" ? MaintOperation::kReplace
                                    : MaintOperation::kRemove;
    if (op == "F4") {
      first = Entry::kSetupForParams;
      con.Type("e").Scan(67);  // option E on, then F9: save
    } else {
      con.Type("Y").Type(op == "D" ? "C:\\OUT" : "C:\\SRC").Enter();
    }
  }
  con.At(1000000).Key('x');  // closes a fatal error box
  const size_t tones_before = con.Tones().size();
  std::string out;
  try {
    startup::RunFrom(p, first, t);
  } catch (const std::exception& e) {
    out += std::string("stopped: ") + e.what() + "\n";
  }
  for (size_t i = tones_before; i < con.Tones().size(); ++i) {
    const int hz = con.Tones()[i].hz;
    if (hz == 440 || hz == 60 || hz == 1000) {
      out += "told\n";
      break;
    }
  }
  const std::string ending = startup::EndingReport(p);
  if (!ending.empty()) out += ending + "\n";
  out += "status " + std::to_string(p.run.exit_status) + "\n";
  Report(out);
  return p.run.exit_status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sk_fault_manager A|N|D|F4|start\n");
    return 2;
  }
  return RunOperation(argv[1]);
}
