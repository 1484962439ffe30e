#include "startup/trap.h"

#include <exception>
#include <new>
#include <string>

#include "archive/set_aside.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "core/failure.h"
#include "core/sites.h"
#include "params/params.h"
#include "platform/dos/dos_names.h"
#include "platform/shell/interpreter.h"

namespace sk::startup {

namespace {

constexpr int kFailedExitStatus = 1;

// A number as the box writes it: the place of a sign, the digits, a blank.
std::string Signed(int n) {
  std::string digits = std::to_string(n < 0 ? -static_cast<long long>(n) : n);
  return (n < 0 ? "-" : " ") + digits + " ";
}

void WaitForKey(platform::Console& con) {
  for (;;) {
    if (con.PollKey()) return;
    con.WaitInput(-1);
  }
}

void Act(Program& p, const TrapRow& row, int error, int site, const std::string& told) {
  console::Ui& ui = p.ui;
  switch (row.action) {
    case TrapAction::kNone:
      break;
    case TrapAction::kUnableToFindTile:
      ui.mouse.Hide();
      console::ShowUnableToFind(ui, p.run.current_tile_set + ".TIL from TESSTILE.ZIP");
      break;
    case TrapAction::kCorruptSetupFile:
      ShowCorruptSetupFile(p);
      break;
    case TrapAction::kDriveNotReady:
      console::ShowMessage(ui, "Drive Not Ready!");
      break;
    case TrapAction::kPrinterNotReady:
      // The message has no room for why: the log says it, and so does the line
      // written when the program ends.
      if (p.log.enabled && !p.printer.LastFailure().empty())
        p.fs.Append("ZIP.LOG", "Printer Not Ready! " + p.printer.LastFailure() + "\r\n");
      console::ShowMessage(ui, "Printer Not Ready!");
      // Plain colour numbers here, not colour map entries.
      p.con.SetColours(7, 0);
      p.con.Locate(21, 38);
      p.con.Write(std::string(35, ' '));
      break;
    case TrapAction::kInvalidSubdirectory:
      console::ShowMessage(ui, "Invalid Subdirectory on Device!");
      break;
    case TrapAction::kResetOptions:
      params::ResetOptions(p);
      break;
    case TrapAction::kParamFileUnreadable: {
      const std::string cause = FailureCause(p, told);
      console::ShowToolWords(ui, cause.empty()
                                     ? "Unable to find: " + dos::ToUpper(p.params.tile_name) +
                                           params::Extension(p.params.file_kind) + " (" +
                                           dos::ErrorName(error) + ")"
                                     : cause);
      console::ClearMessageLine(ui);
      archive::PutBack(p);
      p.run.keep_index = true;  // the browser as it was
      break;
    }
    case TrapAction::kAccessDenied:
      ui.mouse.Hide();
      console::ShowAccessDenied(ui, ToolName(ToolOfField(p.setup.check_file)));
      p.setup.forced = true;
      break;
    case TrapAction::kFatalBox:
      ShowFatalErrorBox(p, error, site);
      break;
  }
}

}  // namespace

std::string FatalErrorLine(int error, int site) {
  return "Error: " + Signed(error) + ", @ Line " + Signed(site);
}

std::string FailureCause(const Program& p, const std::string& told) {
  // A command line that could not run may be the cause of a failure after it
  // (the file it could not write, read back), which carries its own words.
  std::string cause = told;
  const std::string& command = p.shell.LastFailure();
  if (!command.empty() && command != told)
    cause += (cause.empty() ? "" : "; before that, ") + command;
  return cause;
}

std::string EndingReport(const Program& p) {
  if (p.trap.ending_error == 0) return {};
  std::string line = "error " + std::to_string(p.trap.ending_error);
  const std::string name = dos::ErrorName(p.trap.ending_error);
  if (!name.empty()) line += " (" + name + ")";
  line += " at site " + std::to_string(p.trap.ending_site);
  if (!p.trap.ending_cause.empty()) line += ": " + p.trap.ending_cause;
  return line;
}

Entry Trap(Program& p, int error, int site, const std::string& cause) {
  const TrapRow& row = Decide(error, site);
  if (row.failed_exit) {
    // Taken before the trap acts, so that nothing it does can change the story.
    p.trap.ending_error = error;
    p.trap.ending_site = site;
    p.trap.ending_cause = FailureCause(p, cause);
  }
  try {
    SiteScope scope(p.site, kSiteTrap);
    Act(p, row, error, site, cause);
  } catch (const DosError& e) {
    // A failure while the trap works is not decided by the table: the program
    // ends, and the error number is reported once the terminal is restored.
    p.trap.failure = e.error();
    p.run.exit_status = kFailedExitStatus;
    return Entry::kProgramExit;
  } catch (const std::bad_alloc&) {
    p.trap.failure = dos::err::kOutOfMemory;
    p.run.exit_status = kFailedExitStatus;
    return Entry::kProgramExit;
  } catch (const std::exception&) {
    p.trap.failure = dos::err::kBadArgument;
    p.run.exit_status = kFailedExitStatus;
    return Entry::kProgramExit;
  }
  if (row.failed_exit) p.run.exit_status = kFailedExitStatus;
  return row.next;
}

void ShowFatalErrorBox(Program& p, int error, int site) {
  platform::Console& con = p.con;
  const console::ColourMap& cm = p.ui.cmap;
  p.ui.mouse.Hide();
  console::DrawBox(p.ui, 18, 5, 21, 40, console::kDoubleBox, cm[kLightGrey], cm[kBlack]);
  con.Locate(19, 7);
  con.Write(FatalErrorLine(error, site));
  con.Locate(20, 7);
  con.Write("Depress any key to exit: ");
  WaitForKey(con);
}

void ShowCorruptSetupFile(Program& p) {
  platform::Console& con = p.con;
  const console::ColourMap& cm = p.ui.cmap;
  p.ui.mouse.Hide();
  console::Sound(con, console::kToneError);
  int phase = 1;
  for (int pass = 0; pass < 8; ++pass) {
    phase = 1 - phase;
    con.SetColours(phase == 0 ? cm[kYellow] : cm[kLightRed], cm[kBlack]);
    con.Locate(22, 4);
    con.Write("Setup file corrupted!  Delete SELKORAN.PRM and re-run.");
    con.Pause(1);
  }
}

}  // namespace sk::startup
