#pragma once
// Archive command lines, running a command, and the operation log ZIP.LOG.
#include <string>
#include <string_view>
#include <vector>

#include "core/program.h"
#include "core/tools.h"

namespace sk::archive {

// Sets the logging flag and the redirection suffix; with logging on, writes the
// ZIP.LOG header (site 0 on failure).
void StartLogging(Program& p, bool on);

// Line 1 of ZIP.LOG for the clock `now`, rounded to the nearest second.
std::string LogHeader(const platform::DosDateTime& now);

// Hands one command line to the command interpreter and waits for it.
void RunCommand(Program& p, std::string_view command_line);

// How the last command ended, as far as it can be known. The stand-in programs
// end with 0 when all went well, 1 when something asked for was skipped or not
// there (nothing to add, a member not extracted), and 2 and up when they failed;
// a DOS program's status is not known and counts as 0.
bool CommandFailed(const Program& p);
int CommandStatus(const Program& p);
// The status of a stand-in that found no archive (or another file it was named).
inline constexpr int kStatusNotFound = 3;
// The error number of the last command's failure: the host's reason in the
// program's words where they name one, else by its status.
int CommandErrorNumber(const Program& p);
// The program's own words about the last command ("PKZIP failed" where it said
// nothing).
std::string CommandWords(const Program& p);
// Shows the last command's words on the message line for a few seconds.
void ShowCommandWords(Program& p);
// Shows the last command's words and raises its failure: the trap's ending names
// the program's words.
[[noreturn]] void FailCommand(Program& p);
// Runs an archive command and then the log append of `log_file`; true when the
// command failed (its words stay for CommandWords and FailCommand).
bool RunAndLog(Program& p, std::string_view command_line, std::string_view log_file = "zip.out");

// With logging on: appends the named file to ZIP.LOG and deletes it when its name
// is "ZIP.OUT" in any case (site 8099). With logging off: nothing.
void LogAppend(Program& p, std::string_view file_name);

// With logging on: appends one line of the platform's own (a notice about a DOS
// program that could not run) to ZIP.LOG (site 8099). With logging off: nothing.
void LogNotice(Program& p, std::string_view line);

// --- the command lines of the external programs, each from the tool path table ---

// The game's own tile set: no tile file check and no "-U" switch.
bool IsBuiltInSet(std::string_view name);

// The extraction of one tile set's files: PKUNZIP's path + "PKUNZIP " + options +
// the archive's path + "TESSTILE " + name + ".*" + the redirection suffix.
// `options` is empty or ends in a blank ("-O ").
std::string TileSetExtractCommand(const ToolTable& paths, std::string_view options,
                                  std::string_view name, std::string_view redirection_suffix);

// The extraction of the named members: PKUNZIP's path + "PKUNZIP " + options + the
// archive's path + "TESSTILE " + the names, blank-separated + the redirection suffix.
std::string MembersExtractCommand(const ToolTable& paths, std::string_view options,
                                  const std::vector<std::string>& members,
                                  std::string_view redirection_suffix);

// PKZIP's path + "PKZIP -D " + the archive's path + "TESSTILE " + pattern + suffix.
std::string TileSetDeleteCommand(const ToolTable& paths, std::string_view pattern,
                                 std::string_view redirection_suffix);

// The game's path + "TESSARIN " + active parameter line + " -U" + NAME (no switch for
// the built-in set); an empty parameter line leaves two blanks before "-U". The
// characters "<", ">" and "|" of the parameter line become blanks: they would
// redirect the game.
std::string GameCommand(const ToolTable& paths, std::string_view active_line,
                        std::string_view name);

// The game's path + "SCORVEX " + file + " " + mode switch.
std::string StatisticsCommand(const ToolTable& paths, std::string_view file,
                              std::string_view mode_switch);

// PKUNZIP's path + "PKUNZIP.EXE -V " + the archive's path + "TESSTILE.ZIP " + member +
// " > " + listing: the listing of one member.
std::string MemberListCommand(const ToolTable& paths, std::string_view member,
                              std::string_view listing);

// The argument file NAME.arg of one tile set: extracted over a file here ("-o"),
// added to or replaced in the archive ("-a", `file` is NAME.ARG), deleted from it ("-d").
std::string ArgumentExtractCommand(const ToolTable& paths, std::string_view name,
                                   std::string_view redirection_suffix);
std::string ArgumentAddCommand(const ToolTable& paths, std::string_view file,
                               std::string_view redirection_suffix);
std::string ArgumentDeleteCommand(const ToolTable& paths, std::string_view name,
                                  std::string_view redirection_suffix);

// The adding of a directory's tile and argument files, in one command so that
// PKZIP adds both or neither: PKZIP's path + "PKZIP -A " + the archive's path +
// `archive_name` + " " + the source directory + "*.TIL " + the source directory +
// "*.ARG" + the redirection suffix.
std::string AddFilesCommand(const ToolTable& paths, std::string_view archive_name,
                            std::string_view source_directory, std::string_view redirection_suffix);

// The command lines of one index rebuild, exactly as handed to the command interpreter.
struct RebuildCommands {
  std::string add;
  std::string list;
  std::string sort;
};
RebuildCommands MakeRebuildCommands(const ToolTable& paths, std::string_view source_directory,
                                    std::string_view redirection_suffix);

}  // namespace sk::archive
