#include "platform/shell/builtins.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_names.h"

namespace sk::shell {

namespace {

using dos::DosError;
using dos::DosFs;
using dos::Resolved;

constexpr char kCtrlZ = 26;

bool IsSep(char c) { return c == '\\' || c == '/'; }

bool IsDriveOnly(std::string_view s) {
  return s.size() == 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0]));
}

// A switch such as /A, /B, /V, /Y, /-Y or /P.
bool IsSwitch(std::string_view s) {
  if (s.size() < 2 || s[0] != '/') return false;
  std::string_view rest = s.substr(1);
  if (rest.front() == '-') rest.remove_prefix(1);
  return rest.size() == 1 && std::isalpha(static_cast<unsigned char>(rest[0]));
}

std::string CountLine(int n) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%9d file(s) copied", n);
  return buf;
}

// The folder part of a DOS name, as text to put in front of an entry name
// ("C:\TILES\", "A:", or empty for the current directory).
std::string FolderPrefix(std::string_view name) {
  size_t sep = name.find_last_of("\\/");
  if (sep != std::string_view::npos) return std::string(name.substr(0, sep + 1));
  if (name.size() >= 2 && name[1] == ':') return std::string(name.substr(0, 2));
  return {};
}

std::string InFolder(std::string_view folder, std::string_view entry) {
  std::string f(folder);
  if (!f.empty() && !IsSep(f.back()) && !IsDriveOnly(f)) f += "\\";
  return f + std::string(entry);
}

std::string HostBase(const std::string& host) {
  size_t slash = host.rfind('/');
  return slash == std::string::npos ? host : host.substr(slash + 1);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The DOS names a source operand stands for: the matches of a wildcard
// pattern, or the name itself. Throws as List/Resolve would.
std::vector<std::string> Expand(const DosFs& fs, const std::string& operand) {
  std::vector<std::string> names;
  if (dos::HasWildcards(operand)) {
    std::string prefix = FolderPrefix(operand);
    for (const auto& host_name : fs.List(operand)) names.push_back(prefix + host_name);
  } else {
    Resolved r = fs.Resolve(operand);
    if (r.device != dos::Device::kNone || (r.exists && !r.is_dir)) names.push_back(operand);
  }
  return names;
}

bool NamesFolder(const DosFs& fs, const std::string& name) {
  if (name.empty() || IsDriveOnly(name) || IsSep(name.back())) return true;
  try {
    Resolved r = fs.Resolve(name);
    return r.device == dos::Device::kNone && r.is_dir;
  } catch (const DosError&) {
    // Safe: a name that cannot be resolved is taken as a file, whose copy then
    // fails and says so.
    return false;
  }
}

// The text of a file as COPY's concatenation reads it: up to its first Ctrl-Z.
std::string TextOf(const DosFs& fs, const std::string& name) {
  std::string data = fs.ReadAll(name);
  size_t z = data.find(kCtrlZ);
  if (z != std::string::npos) data.resize(z);
  return data;
}

// Whether a COPY target is the printer.
bool ToPrinter(DosFs& fs, const std::string& target) {
  try {
    return fs.DeviceOf(target) == dos::Device::kPrinter;
  } catch (const DosError&) {
    // Safe: no printer then; writing the target raises its own failure.
    return false;
  }
}

// Hands a whole job to the printer.
void HandOver(const PrintFn& print, std::string_view job) {
  if (!print) throw DosError(dos::err::kDeviceTimeout, "no printer");
  print(job);
}

// The pieces of `text` between the `sep` characters, empty ones left out.
std::vector<std::string> SplitOn(const std::string& text, char sep) {
  std::vector<std::string> parts;
  for (size_t i = 0; i < text.size();) {
    size_t j = text.find(sep, i);
    if (j == std::string::npos) j = text.size();
    if (j > i) parts.push_back(text.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

// COPY's operands: the arguments without switches, with "+" glued to its
// neighbours ("a + b" is "a+b"), split on blanks.
std::vector<std::string> CopyOperands(const CommandLine& cl) {
  std::string joined;
  for (const auto& a : cl.args) {
    if (IsSwitch(a)) continue;
    if (!joined.empty()) joined += ' ';
    joined += a;
  }
  std::string expr;
  for (size_t i = 0; i < joined.size(); ++i) {
    if (joined[i] == '+') {
      while (!expr.empty() && expr.back() == ' ') expr.pop_back();
      expr += '+';
      while (i + 1 < joined.size() && joined[i + 1] == ' ') ++i;
    } else {
      expr += joined[i];
    }
  }
  return SplitOn(expr, ' ');
}

// The files the sources name, in order; a source that names none is said.
std::vector<std::string> ExpandSources(DosFs& fs, const std::vector<std::string>& sources,
                                       const SayFn& say) {
  std::vector<std::string> files;
  for (const auto& s : sources) {
    std::vector<std::string> got;
    try {
      got = Expand(fs, s);
    } catch (const DosError& e) {
      // Safe: a source that is not there is said below, as COPY says it.
      if (e.error() != dos::err::kFileNotFound) throw;
    }
    if (got.empty()) say("File not found - " + s);
    files.insert(files.end(), got.begin(), got.end());
  }
  return files;
}

// "COPY a+b [dest]": the text of every file, one after the other, into the
// destination, which is the first source when none is named ("COPY LOG + OUT"
// appends OUT to LOG); every source is read before the destination is replaced.
void Concatenate(DosFs& fs, const std::vector<std::string>& files, const std::string& dest,
                 const PrintFn& print) {
  std::string target = dest.empty() ? files[0] : dest;
  if (NamesFolder(fs, target)) target = InFolder(target, HostBase(fs.Resolve(files[0]).host));
  std::string data;
  for (const auto& f : files) data += TextOf(fs, f);
  if (ToPrinter(fs, target))
    HandOver(print, data);
  else
    fs.WriteAtomic(target, data);
}

// Each file to the destination (a file, a folder or, with none, the current
// folder); a file that fails is said and the next one goes on. Returns how many
// were copied.
int CopyEach(DosFs& fs, const std::vector<std::string>& files, const std::string& dest,
             const SayFn& say, const PrintFn& print) {
  int copied = 0;
  for (const auto& f : files) {
    Resolved src = fs.Resolve(f);
    std::string base = src.device == dos::Device::kNone ? HostBase(src.host) : std::string("NUL");
    std::string target = !dest.empty() && !NamesFolder(fs, dest) ? dest : InFolder(dest, base);
    Resolved dst = fs.Resolve(target);
    if (src.device == dos::Device::kNone && dst.device == dos::Device::kNone &&
        SameFile(src.host, dst.host)) {
      say("File cannot be copied onto itself");
      continue;
    }
    try {
      if (dst.device == dos::Device::kPrinter)
        HandOver(print, fs.ReadAll(f));
      else
        fs.Copy(f, target);
      ++copied;
    } catch (const DosError& e) {
      // Safe: COPY says it in its own words and goes on with the next file.
      say(BuiltinMessage(e.error()));
    }
  }
  return copied;
}

// COPY source [destination], where source may be "a + b + c" (blanks around "+"
// optional) or a wildcard pattern.
void Copy(DosFs& fs, const CommandLine& cl, const SayFn& say, const PrintFn& print) {
  const std::vector<std::string> operands = CopyOperands(cl);
  if (operands.empty()) {
    say("Required parameter missing");
    return;
  }
  if (operands.size() > 2) {
    say("Too many parameters");
    return;
  }
  const std::vector<std::string> sources = SplitOn(operands[0], '+');
  if (sources.empty()) {
    say("Required parameter missing");
    return;
  }
  const bool has_dest = operands.size() == 2;
  const std::string dest = has_dest ? operands[1] : std::string();

  try {
    const std::vector<std::string> files = ExpandSources(fs, sources, say);
    if (files.empty()) {
      say(CountLine(0));
      return;
    }
    if (sources.size() > 1 ||
        (dos::HasWildcards(sources[0]) && has_dest && !NamesFolder(fs, dest))) {
      Concatenate(fs, files, dest, print);
      say(CountLine(1));
      return;
    }
    say(CountLine(CopyEach(fs, files, dest, say, print)));
  } catch (const DosError& e) {
    // Safe: COPY says it in its own words, and nothing was copied.
    say(BuiltinMessage(e.error()));
    say(CountLine(0));
  }
}

void Del(DosFs& fs, const CommandLine& cl, const SayFn& say) {
  std::vector<std::string> names;
  for (const auto& a : cl.args)
    if (!IsSwitch(a)) names.push_back(a);
  if (names.empty()) {
    say("Required parameter missing");
    return;
  }
  if (names.size() > 1) {
    say("Too many parameters");
    return;
  }
  const std::string& target = names[0];
  try {
    if (dos::HasWildcards(target)) {
      std::vector<std::string> found = fs.List(target);
      if (found.empty()) {
        say("File not found");
        return;
      }
      std::string prefix = FolderPrefix(target);
      bool denied = false;
      for (const auto& f : found) {
        try {
          fs.Delete(prefix + f);
        } catch (const DosError&) {
          // Safe: said once as "Access denied" when all were tried.
          denied = true;
        }
      }
      if (denied) say("Access denied");
      return;
    }
    Resolved r = fs.Resolve(target);
    // A folder is never emptied by naming it: nothing here could ask "Are you sure?".
    if (r.is_dir) {
      say("Access denied");
      return;
    }
    fs.Delete(target);
  } catch (const DosError& e) {
    // Safe: DEL says it in its own words.
    say(BuiltinMessage(e.error()));
  }
}

void ChangeDir(DosFs& fs, const CommandLine& cl, const SayFn& say) {
  std::string arg = dos::Trim(cl.tail);
  while (!arg.empty() && (arg.back() == '\t')) arg.pop_back();
  try {
    if (arg.empty() || IsDriveOnly(arg)) {
      char drive = arg.empty()
                       ? fs.CurrentDrive()
                       : static_cast<char>(std::toupper(static_cast<unsigned char>(arg[0])));
      say(std::string(1, drive) + ":" + fs.CurrentDirectory(drive));
      return;
    }
    fs.ChangeDirectory(arg);
  } catch (const DosError& e) {
    // Safe: CD says it in its own words, and the directory stays as it was.
    say(e.error() == dos::err::kDiskNotReady ? "Invalid drive specification" : "Invalid directory");
  }
}

}  // namespace

std::string BuiltinMessage(int dos_error) {
  switch (dos_error) {
    case dos::err::kFileNotFound:
      return "File not found";
    case dos::err::kPathNotFound:
      return "Path not found";
    case dos::err::kDiskNotReady:
      return "Invalid drive specification";
    case dos::err::kPermissionDenied:
    case dos::err::kPathFileAccess:
      return "Access denied";
    case dos::err::kDiskFull:
      return "Insufficient disk space";
    case dos::err::kBadFileName:
      return "Invalid filename";
    case dos::err::kDeviceTimeout:
    case dos::err::kDeviceFault:
      return "Write fault error writing device PRN";
    default:
      return "File creation error";
  }
}

bool RunBuiltin(DosFs& fs, const CommandLine& cl, const SayFn& say, const PrintFn& print) {
  const std::string word = dos::ToUpper(cl.program);
  if (IsDriveOnly(word)) {
    try {
      fs.SetCurrentDrive(word[0]);
    } catch (const DosError&) {
      // Safe: the drive stays as it was, and DOS's words say so.
      say("Invalid drive specification");
    }
    return true;
  }
  if (word == "CD" || word == "CHDIR") {
    ChangeDir(fs, cl, say);
    return true;
  }
  if (word == "COPY") {
    Copy(fs, cl, say, print);
    return true;
  }
  if (word == "DEL" || word == "ERASE") {
    Del(fs, cl, say);
    return true;
  }
  return false;
}

}  // namespace sk::shell
