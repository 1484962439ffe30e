#include "archive/commands.h"

#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "console/prompts.h"
#include "core/failure.h"
#include "core/sites.h"
#include "platform/dos/dos_names.h"
#include "platform/shell/interpreter.h"

namespace sk::archive {

namespace {

// The clock rounded to the nearest second; the carry may cross minutes, hours,
// midnight, the end of a month and of a year.
platform::DosDateTime RoundToSecond(platform::DosDateTime t) {
  if (t.hundredths < 50) {
    t.hundredths = 0;
    return t;
  }
  using namespace std::chrono;
  const sys_days day = year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)},
                                      std::chrono::day{static_cast<unsigned>(t.day)}};
  sys_seconds s = day + hours{t.hour} + minutes{t.minute} + seconds{t.second} + seconds{1};
  const sys_days new_day = floor<days>(s);
  const year_month_day ymd{new_day};
  const hh_mm_ss<seconds> hms{s - new_day};
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.hour = static_cast<int>(hms.hours().count());
  t.minute = static_cast<int>(hms.minutes().count());
  t.second = static_cast<int>(hms.seconds().count());
  t.hundredths = 0;
  return t;
}

// An archive command line: the program's path entry and its word with the switch,
// the archive's path entry and name, then the operand pieces and the redirection,
// joined with no separator but the blanks the pieces hold.
std::string ArchiveCommand(const ToolTable& paths, Tool program, std::string_view word,
                           std::string_view archive_name,
                           std::initializer_list<std::string_view> rest) {
  std::string line(paths[program]);
  line += word;
  line += paths[Tool::kArchive];
  line += archive_name;
  for (std::string_view piece : rest) line += piece;
  return line;
}

}  // namespace

std::string LogHeader(const platform::DosDateTime& now) {
  const platform::DosDateTime t = RoundToSecond(now);
  char date[16];
  char time[16];
  std::snprintf(date, sizeof date, "%02d-%02d-%04d", t.month % 100, t.day % 100, t.year % 10000);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return std::string("PKZIP/UNZIP log for ") + date + std::string(12, ' ') + time;
}

void StartLogging(Program& p, bool on) {
  p.log.enabled = on;
  if (!on) {
    p.log.redirection_suffix = " > nul";
    return;
  }
  dos::TextWriter log(p.fs, "ZIP.LOG");
  log.WriteLine(LogHeader(p.con.Now()));
  log.WriteLine("");
  log.Commit();
  p.log.redirection_suffix = " > zip.out";
  // What DOSBox prints while it runs a DOS program goes beside the log.
  p.shell.SetDosBoxLog("DOSBOX.LOG");
}

void RunCommand(Program& p, std::string_view command_line) {
  p.shell.Run(command_line);
  p.run.last_command = dos::Trim(command_line);
}

bool CommandFailed(const Program& p) {
  const int status = p.shell.LastStatus();
  return status == shell::Interpreter::kNotRun || status >= 2;
}

int CommandStatus(const Program& p) { return p.shell.LastStatus(); }

int CommandErrorNumber(const Program& p) {
  if (const int e = dos::ErrorFromHostWords(p.shell.LastMessage()); e != 0) return e;
  const std::string words = dos::ToUpper(p.shell.LastMessage());
  if (words.find("IN USE") != std::string::npos) return dos::err::kPermissionDenied;  // locked
  if (words.find("IS A FOLDER") != std::string::npos) return dos::err::kPathFileAccess;
  if (p.shell.LastStatus() == shell::Interpreter::kNotRun) {  // no program, or a redirection
    if (const int e = dos::ErrorFromHostWords(p.shell.LastFailure()); e != 0) return e;
    return p.shell.LastMessage() == "File creation error" ? dos::err::kPathFileAccess
                                                          : dos::err::kFileNotFound;
  }
  switch (p.shell.LastStatus()) {
    case kStatusNotFound:  // the archive or a named file is not there
      return dos::err::kFileNotFound;
    case 2:  // the command line was refused
      return dos::err::kBadArgument;
    case 4:       // no archive, or a damaged one
    case 6:       // a member's data is damaged
      return 72;  // disk-media error
    case 5:       // could not write
      return dos::err::kPathFileAccess;
    default:  // ended by a signal, or a status of its own
      return dos::err::kIoError;
  }
}

std::string CommandWords(const Program& p) {
  const std::string& words = p.shell.LastMessage();
  if (!words.empty()) return words;
  const std::string& line = p.run.last_command;
  std::string program = line.substr(0, line.find(' '));
  const size_t sep = program.find_last_of("\\:/");
  if (sep != std::string::npos) program = program.substr(sep + 1);
  return program + " failed (exit status " + std::to_string(p.shell.LastStatus()) + ")";
}

void ShowCommandWords(Program& p) { console::ShowToolWords(p.ui, CommandWords(p)); }

void FailCommand(Program& p) {
  const int error = CommandErrorNumber(p);
  const std::string words = CommandWords(p);
  ShowCommandWords(p);
  // The failure is told in the program's words, or, for a line that could not
  // run at all, in the interpreter's.
  const std::string& not_run = p.shell.LastFailure();
  throw DosError(error, words)
      .WithCause(not_run.empty() ? "\"" + p.run.last_command + "\" failed: " + words : not_run);
}

bool RunAndLog(Program& p, std::string_view command_line, std::string_view log_file) {
  RunCommand(p, command_line);
  const bool failed = CommandFailed(p);
  LogAppend(p, log_file);
  return failed;
}

void LogAppend(Program& p, std::string_view file_name) {
  if (!p.log.enabled) return;
  SiteScope scope(p.site, kSiteSharedRoutine);
  // The bytes of the file go onto the end of the log as they are, as a binary
  // concatenation would put them.
  const std::string bytes = p.fs.ReadAll(file_name);
  if (!bytes.empty()) p.fs.Append("ZIP.LOG", bytes);
  if (dos::ToUpper(file_name) == "ZIP.OUT") p.fs.Delete(file_name);
}

void LogNotice(Program& p, std::string_view line) {
  if (!p.log.enabled) return;
  SiteScope scope(p.site, kSiteSharedRoutine);
  p.fs.Append("ZIP.LOG", std::string(line) + "\r\n");
}

bool IsBuiltInSet(std::string_view name) { return name == "TESSARIN"; }

std::string TileSetExtractCommand(const ToolTable& paths, std::string_view options,
                                  std::string_view name, std::string_view redirection_suffix) {
  const std::string word = "PKUNZIP " + std::string(options);
  return ArchiveCommand(paths, Tool::kUnzip, word, "TESSTILE ", {name, ".*", redirection_suffix});
}

std::string MembersExtractCommand(const ToolTable& paths, std::string_view options,
                                  const std::vector<std::string>& members,
                                  std::string_view redirection_suffix) {
  std::string names;
  for (const std::string& m : members) names += (names.empty() ? "" : " ") + m;
  const std::string word = "PKUNZIP " + std::string(options);
  return ArchiveCommand(paths, Tool::kUnzip, word, "TESSTILE ", {names, redirection_suffix});
}

std::string TileSetDeleteCommand(const ToolTable& paths, std::string_view pattern,
                                 std::string_view redirection_suffix) {
  return ArchiveCommand(paths, Tool::kZip, "PKZIP -D ", "TESSTILE ", {pattern, redirection_suffix});
}

std::string GameCommand(const ToolTable& paths, std::string_view active_line,
                        std::string_view name) {
  std::string line(paths[Tool::kGame]);
  line += "TESSARIN ";
  // The parameter line comes from a file (an argument file may come with a tile
  // archive): its "<", ">" and "|" go to the game as blanks, so that they cannot
  // redirect the game's input or output and overwrite a file of the user's.
  for (char c : active_line) line += c == '<' || c == '>' || c == '|' ? ' ' : c;
  if (!IsBuiltInSet(name)) {
    line += " -U";
    line += name;
  }
  return line;
}

std::string StatisticsCommand(const ToolTable& paths, std::string_view file,
                              std::string_view mode_switch) {
  std::string line(paths[Tool::kGame]);
  line += "SCORVEX ";
  line += file;
  line += ' ';
  line += mode_switch;
  return line;
}

std::string MemberListCommand(const ToolTable& paths, std::string_view member,
                              std::string_view listing) {
  return ArchiveCommand(paths, Tool::kUnzip, "PKUNZIP.EXE -V ", "TESSTILE.ZIP ",
                        {member, " > ", listing});
}

std::string ArgumentExtractCommand(const ToolTable& paths, std::string_view name,
                                   std::string_view redirection_suffix) {
  return ArchiveCommand(paths, Tool::kUnzip, "PKUNZIP.EXE -o ", "TESSTILE.ZIP ",
                        {name, ".arg", redirection_suffix});
}

std::string ArgumentAddCommand(const ToolTable& paths, std::string_view file,
                               std::string_view redirection_suffix) {
  return ArchiveCommand(paths, Tool::kZip, "PKZIP.EXE -a ", "TESSTILE.ZIP ",
                        {file, redirection_suffix});
}

std::string ArgumentDeleteCommand(const ToolTable& paths, std::string_view name,
                                  std::string_view redirection_suffix) {
  return ArchiveCommand(paths, Tool::kZip, "PKZIP.EXE -d ", "TESSTILE.ZIP ",
                        {name, ".arg", redirection_suffix});
}

std::string AddFilesCommand(const ToolTable& paths, std::string_view archive_name,
                            std::string_view source_directory,
                            std::string_view redirection_suffix) {
  const std::string archive = std::string(archive_name) + " ";
  return ArchiveCommand(
      paths, Tool::kZip, "PKZIP -A ", archive,
      {source_directory, "*.TIL ", source_directory, "*.ARG", redirection_suffix});
}

RebuildCommands MakeRebuildCommands(const ToolTable& paths, std::string_view source_directory,
                                    std::string_view redirection_suffix) {
  return RebuildCommands{
      AddFilesCommand(paths, "TESSTILE", source_directory, redirection_suffix),
      ArchiveCommand(paths, Tool::kUnzip, "PKUNZIP -V ", "TESSTILE ", {" > TS.LST"}),
      paths[Tool::kSort] + "SORT /+61 < TS.LST > TS.WRK",
  };
}

}  // namespace sk::archive
