#pragma once
// The DOS command interpreter: runs one command line in process, with > >> <
// redirection, the built-ins CD/CHDIR, drive change, COPY (with +) and DEL, and
// external programs found as .COM/.EXE. No command line ever reaches a host shell.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_fs.h"
#include "platform/scoped/unique_fd.h"
#include "platform/shell/dos_program.h"
#include "platform/shell/terminal_handover.h"

namespace sk::signals {
class Child;
}

namespace sk::shell {

struct CommandLine {
  std::string program;  // the program word as written ("PKZIP", "C:\UTIL\PKZIP", "cd")
  std::string tail;  // as written: one blank after the program word removed, redirections taken out
  std::vector<std::string> args;  // tail split on blanks
  std::string input;              // "< file", empty when none
  std::string output;             // "> file" or ">> file", empty when none
  bool append = false;            // ">>"
};

// Splits a command line. The program word ends at a blank; a built-in name (CD,
// CHDIR, COPY, DEL, ERASE) also ends at a "\" right after it, and CD/CHDIR at a
// "." (so "cd\GAMES" is "cd" with "\GAMES", "cd.." is "cd" with ".."), while a
// program path such as "C:\UTIL\PKZIP" stays one word. Redirections may stand
// anywhere; the last of each kind counts.
CommandLine ParseCommandLine(std::string_view line);

class Interpreter {
 public:
  Interpreter(dos::DosFs& fs, TerminalHandover& terminal);

  // Runs one command line and waits for it; an empty line starts the user's own
  // shell ($SHELL, else /bin/sh) interactively on the terminal. The screen is
  // brought up to date first (UpdateScreen). The exit status
  // is not examined. A program that cannot be found prints
  // "Bad command or file name" where its output would have gone.
  void Run(std::string_view command_line);

  // Where output redirected to PRN or LPT1 goes: the whole output of the command,
  // handed over when it has ended. Without one, such a redirection is error 24.
  void SetPrinter(std::function<void(std::string_view job)> print) { printer_ = std::move(print); }

  // A DOS program (an "MZ" header, or a .COM or .EXE that is no host executable)
  // runs through DOSBox. What DOSBox itself prints goes to the null device, or, once
  // this names a file (resolved now), to that file: made anew by the first DOSBox
  // run, appended to by the others; it also says which errorlevel each program left.
  void SetDosBoxLog(std::string_view dos_name);

  // Where the notices about DOSBox go (not installed, no display, ...): one line
  // each, at most 74 characters, each said once a run. Without a sink they are
  // written on the real terminal.
  void SetNoticeSink(std::function<void(const std::string& line)> sink) {
    notice_sink_ = std::move(sink);
  }

  // Why a command line could not run whole (a redirection that could not be
  // opened, a program not found or not started), in words: the first such
  // failure since the last command line that ran whole, so that a later one
  // failing for the same cause (reading the file the first could not write) does
  // not hide it. Empty when the last command line ran whole.
  const std::string& LastFailure() const { return failure_; }
  // The lines Notice said this run, in order: the terminal they were written on is
  // the manager's own screen, gone at the exit, so the program repeats them after it.
  const std::vector<std::string>& Notices() const { return notices_; }

  // How the last command line ended: the program's exit status (DOS's errorlevel
  // for a DOS program in DOSBox, 0 for a built-in), or kNotRun when the line could
  // not run (a program not found, a redirection that could not be opened, a DOS
  // program DOSBox could not be given or did not run).
  static constexpr int kNotRun = -1;
  int LastStatus() const { return status_; }
  // The program's own words about it: the first line it wrote on its error
  // output, else, when it failed, the last line of its output ("Bad command or
  // file name" and the like for a line that could not run). Empty when it said
  // nothing.
  const std::string& LastMessage() const { return message_; }

 private:
  // Keeps `what` went wrong with the current command line, unless an earlier
  // failure is kept.
  void NoteFailure(const std::string& what);
  void NoteSpawnFailure(const std::string& host, int host_errno);
  void RunUserShell();
  void RunProgram(std::string_view line, const CommandLine& cl, int in_fd, int out_fd);
  // Reads a spawned program's output and error output from their pipes (either
  // may be -1) until it ends, error output passed on to `out_fd` (-1: nowhere);
  // keeps its first error line in message_ and its last output line in
  // `last_line`; returns its wait status.
  int Collect(signals::Child& child, int out_pipe, int err_pipe, int out_fd,
              std::string& last_line);
  // Notes a line that could not run, with the words said for it.
  void NotRun(std::string_view said);
  void RunDosProgram(std::string_view line, const CommandLine& cl, const std::string& host,
                     int out_fd);
  // The steps of a DOS program's run through DOSBox: a line that could not be
  // run (with why, said where its output goes); whether a window can be opened
  // (false, noted, when there is no display); DOSBox's own messages (the log, else
  // the null device; `logged` says which); the wait, with Ctrl-C ending DOSBox.
  void DosProgramNotRun(int out_fd, const std::string& why);
  bool DosBoxWindowPossible(const std::string& host);
  scoped::UniqueFd OpenDosBoxChatter(bool& logged);
  int WaitForDosBoxRun(signals::Child& child, bool windowed, bool& interrupted);
  // The drives, program and command line of one DOSBox run; false with the
  // reason when the command cannot be given to DOSBox.
  bool PlanDosBoxRun(std::string_view line, const CommandLine& cl, const std::string& host,
                     const std::string& run_folder, DosBoxSetup& setup, std::string& why) const;
  // One word of the command line as DOSBox gets it: a name with a folder on the
  // drive mounted at that folder ("C:\TMP\NEW\*.TIL" -> "D:\*.TIL").
  bool WordOnDosBoxDrives(std::string_view word, DosBoxDrives& drives, std::string& handed,
                          std::string& why) const;
  // One notice for the user (see SetNoticeSink).
  void Notice(const std::string& line);
  // Host file a program word names (.COM, then .EXE; own folder, else the
  // current directory and then the DOS PATH); empty when there is none.
  std::string FindProgram(std::string_view word) const;
  // Writes one message line where the command's output goes (out_fd, else the
  // real terminal, else nowhere).
  void Say(int out_fd, std::string_view line);

  dos::DosFs& fs_;
  TerminalHandover& terminal_;
  std::function<void(std::string_view)> printer_;
  std::string dosbox_log_;  // host file, empty: DOSBox's messages go to the null device
  bool dosbox_log_started_ = false;
  std::function<void(const std::string&)> notice_sink_;
  std::vector<std::string> notices_;  // each said once a run
  bool stale_checked_ = false;        // run folders of managers that are gone, removed once
  std::string failure_;
  std::string line_;       // the command line that runs
  bool ran_whole_ = true;  // no failure noted while the current command line ran
  int status_ = 0;
  std::string message_;
};

}  // namespace sk::shell
