#include "archive/commands.h"

#include <chrono>
#include <cstdio>
#include <string>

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

void RunCommand(Program& p, std::string_view command_line) { p.shell.Run(command_line); }

void LogAppend(Program& p, std::string_view file_name) {
  if (!p.log.enabled) return;
  SiteScope scope(p.site, kSiteSharedRoutine);
  // The bytes of the file go onto the end of the log as they are, as a binary
  // concatenation would put them.
  const std::string bytes = p.fs.ReadAll(file_name);
  if (!bytes.empty()) p.fs.Append("ZIP.LOG", bytes);
  if (dos::ToUpper(file_name) == "ZIP.OUT") p.fs.Delete(file_name);
}

bool IsBuiltInSet(std::string_view name) { return name == "TESSARIN"; }

std::string TileSetExtractCommand(const ToolTable& paths, std::string_view options,
                                  std::string_view name, std::string_view redirection_suffix) {
  std::string line(paths[Tool::kUnzip]);
  line += "PKUNZIP ";
  line += options;
  line += paths[Tool::kArchive];
  line += "TESSTILE ";
  line += name;
  line += ".*";
  line += redirection_suffix;
  return line;
}

std::string TileSetDeleteCommand(const ToolTable& paths, std::string_view pattern,
                                 std::string_view redirection_suffix) {
  std::string line(paths[Tool::kZip]);
  line += "PKZIP -D ";
  line += paths[Tool::kArchive];
  line += "TESSTILE ";
  line += pattern;
  line += redirection_suffix;
  return line;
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
  std::string line(paths[Tool::kUnzip]);
  line += "PKUNZIP.EXE -V ";
  line += paths[Tool::kArchive];
  line += "TESSTILE.ZIP ";
  line += member;
  line += " > ";
  line += listing;
  return line;
}

std::string ArgumentExtractCommand(const ToolTable& paths, std::string_view name,
                                   std::string_view redirection_suffix) {
  std::string line(paths[Tool::kUnzip]);
  line += "PKUNZIP.EXE -o ";
  line += paths[Tool::kArchive];
  line += "TESSTILE.ZIP ";
  line += name;
  line += ".arg";
  line += redirection_suffix;
  return line;
}

std::string ArgumentAddCommand(const ToolTable& paths, std::string_view file,
                               std::string_view redirection_suffix) {
  std::string line(paths[Tool::kZip]);
  line += "PKZIP.EXE -a ";
  line += paths[Tool::kArchive];
  line += "TESSTILE.ZIP ";
  line += file;
  line += redirection_suffix;
  return line;
}

std::string ArgumentDeleteCommand(const ToolTable& paths, std::string_view name,
                                  std::string_view redirection_suffix) {
  std::string line(paths[Tool::kZip]);
  line += "PKZIP.EXE -d ";
  line += paths[Tool::kArchive];
  line += "TESSTILE.ZIP ";
  line += name;
  line += ".arg";
  line += redirection_suffix;
  return line;
}

RebuildCommands MakeRebuildCommands(const ToolTable& paths, std::string_view source_directory,
                                    std::string_view redirection_suffix) {
  const std::string archive = paths[Tool::kArchive] + "TESSTILE ";
  const std::string add = paths[Tool::kZip] + "PKZIP -A " + archive + std::string(source_directory);
  const std::string suffix(redirection_suffix);
  return RebuildCommands{
      add + "*.TIL" + suffix,
      add + "*.ARG" + suffix,
      paths[Tool::kUnzip] + "PKUNZIP -V " + paths[Tool::kArchive] + "TESSTILE  > TS.LST",
      paths[Tool::kSort] + "SORT /+61 < TS.LST > TS.WRK",
  };
}

}  // namespace sk::archive
