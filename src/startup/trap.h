#pragma once
// The one error trap: decides from (error number, site number) alone what follows.
#include <string>
#include <vector>

#include "core/entry.h"
#include "core/program.h"

namespace sk::startup {

enum class TrapAction {
  kNone,
  kUnableToFindTile,  // hide the mouse; "Unable to find: " NAME.TIL from TESSTILE.ZIP
  kCorruptSetupFile,  // the flashing message
  kDriveNotReady,     // ShowMessage("Drive Not Ready!")
  kPrinterNotReady,   // ShowMessage("Printer Not Ready!"), then blank the message
  kInvalidSubdirectory,
  kResetOptions,
  kParamFileUnreadable,  // the cause on the message line; back to the browser
  kAccessDenied,         // "Access denied: " and the file of the five-file check; the setup screen
  kFatalBox,
};

struct TrapRow {
  int site;   // -1: any other site
  int error;  // -1: any error
  TrapAction action;
  Entry next;
  bool failed_exit;  // true when the program ends after a failure (non-zero status)
};

// The decision table, first match wins.
const std::vector<TrapRow>& TrapTable();
const TrapRow& Decide(int error, int site);

// Handles one failure and names the entry point where the program goes on;
// `cause` is the failure told in words (`DosError::cause`), empty when untold.
Entry Trap(Program& p, int error, int site, const std::string& cause = {});

// The box at rows 18 to 21 with both numbers; waits for a key.
void ShowFatalErrorBox(Program& p, int error, int site);
// The tone and the eight alternating passes of the corrupt setup file message.
void ShowCorruptSetupFile(Program& p);
// Row 19 of the fatal error box: "Error:  61 , @ Line  6400 ".
std::string FatalErrorLine(int error, int site);

// Why a failure happened: its own `cause`, then what the command interpreter
// kept of a command line that could not run; empty when neither knows.
std::string FailureCause(const Program& p, const std::string& cause);
// The line for standard error after a failure ended the program: "error 53 (file
// not found) at site 9000: TS.WRK could not be opened in /w: ...". Empty when no
// failure ended it.
std::string EndingReport(const Program& p);

}  // namespace sk::startup
