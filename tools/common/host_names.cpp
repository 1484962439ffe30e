/*
 * Maps DOS names to host paths and lists the files a DOS pattern picks. MakeDrives builds the
 * table of drive letters and host folders that the resolving functions take. ResolveDosName picks
 * a starting folder from it and walks the name one component at a time, matching each through
 * FindCaseVariant. SplitSpec uses both to part a pattern into a host folder and a last component,
 * the two arguments that MatchFiles takes. Relative names depend on the process's current
 * directory, which is read afresh at each call.
 */
#include "common/host_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "common/tool_error.h"
#include "platform/dos/dos_names.h"

namespace sk::tools {

namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Join(const std::string& folder, std::string_view name) {
  std::string r = folder;
  // The test keeps the root folder from giving "//NAME".
  if (r.empty() || r.back() != '/') r += '/';
  r += name;
  return r;
}

// Goes up one folder but stays put at `floor` or "/". With the floor "/srv/d", "/srv/d/a" gives
// "/srv/d", and a second step stays there.
std::string Parent(const std::string& path, const std::string& floor) {
  if (path == floor || path == "/") return path;
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  std::string up = path.substr(0, slash);
  // never climb above the drive's root
  if (floor.size() > 1 && up.size() < floor.size()) return floor;
  return up;
}

std::string CurrentDirectory() {
  std::string buf(4096, '\0');
  if (!getcwd(buf.data(), buf.size())) throw ToolError(status::kUsage, "Cannot read the current directory");
  // getcwd ends its text with a NUL inside the larger buffer; without the cut the string would
  // keep its padding.
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return buf;
}

std::string StripTrailingSlashes(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// The drive the program was started on: the one whose folder holds the current
// directory most closely (C: when none does).
char CurrentDriveOf(const Drives& drives, const std::string& cwd) {
  char best = 'C';
  size_t best_len = 0;
  for (const auto& [letter, root] : drives) {
    // The "/" after the prefix is required so that "/srv/tiles2" is not taken to lie in
    // "/srv/tiles". The root "/" is tested by itself, as the character after it is no separator.
    bool holds = root == "/" || cwd == root || (cwd.size() > root.size() && cwd.compare(0, root.size(), root) == 0 &&
                                                cwd[root.size()] == '/');
    if (holds && root.size() > best_len) {
      best = letter;
      best_len = root.size();
    }
  }
  return best;
}

}  // namespace

Drives MakeDrives(const std::string& zdrive, const char* selkoran_drives) {
  Drives d;
  // C and Z are set before the list is read, so an entry for either letter in it replaces the
  // default.
  d['C'] = "/";
  if (!zdrive.empty()) d['Z'] = zdrive;
  if (!selkoran_drives) return d;
  std::string_view rest(selkoran_drives);
  while (!rest.empty()) {
    size_t semi = rest.find(';');
    // Without a ";" the count is npos, which takes the whole rest as the last item.
    std::string_view item = rest.substr(0, semi);
    rest = semi == std::string_view::npos ? std::string_view{} : rest.substr(semi + 1);
    // An item needs a letter, "=" and at least one character of path; others, such as "D=", are
    // passed over without an error.
    if (item.size() < 3 || item[1] != '=' || !std::isalpha(static_cast<unsigned char>(item[0]))) continue;
    d[Upper(item[0])] = StripTrailingSlashes(std::string(item.substr(2)));
  }
  return d;
}

Drives DrivesFromEnvironment() {
  std::string self(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
  std::string zdrive;
  if (n > 0) {
    // readlink writes no ending NUL, so its count alone sets the length. When it fails, zdrive
    // stays empty and no Z: is added.
    self.resize(static_cast<size_t>(n));
    size_t slash = self.find_last_of('/');
    zdrive = slash == 0 ? "/" : self.substr(0, slash);
  }
  return MakeDrives(zdrive, std::getenv("SELKORAN_DRIVES"));
}

// Returns the name as the folder spells it, or an empty string when nothing matches or the folder
// cannot be opened. An exact match wins.
std::string FindCaseVariant(const std::string& folder, std::string_view name) {
  std::string exact = Join(folder, name);
  struct stat st;
  // lstat does not follow links, so a link to nothing still counts as a name that is there.
  if (lstat(exact.c_str(), &st) == 0) return std::string(name);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return {};
  std::string best;
  while (dirent* e = readdir(dir)) {
    std::string_view entry(e->d_name);
    if (entry == "." || entry == "..") continue;
    // Taking the smallest name in byte order makes the choice independent of the order readdir
    // gives: "TILES.DAT" wins over "Tiles.dat".
    if (SameIgnoringCase(entry, name) && (best.empty() || entry < best)) best = std::string(entry);
  }
  closedir(dir);
  return best;
}

// Finds the host path for a DOS name. The last component may be missing, which is reported in
// `exists`, but each one before it must be a folder, or ToolError is thrown.
HostPath ResolveDosName(const Drives& drives, std::string_view dos_name) {
  std::string_view rest = dos_name;
  char drive = 0;
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    drive = Upper(rest[0]);
    rest.remove_prefix(2);
  }
  bool absolute = !rest.empty() && IsSeparator(rest[0]);
  std::string floor = "/";
  std::string path;
  if (drive == 0 && !absolute) {
    path = CurrentDirectory();
  } else {
    char letter = drive == 0 ? CurrentDriveOf(drives, CurrentDirectory()) : drive;
    auto it = drives.find(letter);
    struct stat st;
    // The drive's folder is looked at on each call, so a mapped drive whose folder has gone is
    // reported as not ready.
    if (it == drives.end() || stat(it->second.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      throw ToolError(status::kUsage, std::string("Drive ") + letter + ": is not ready");
    floor = it->second;
    // the current drive's current directory is the process's; another drive's
    // relative names start at its root
    bool current = letter == CurrentDriveOf(drives, CurrentDirectory());
    path = (current && !absolute) ? CurrentDirectory() : it->second;
  }

  // split into components
  std::vector<std::string_view> parts;
  size_t i = 0;
  // The "<=" lets a closing separator add an empty last part. "TILES\" becomes "TILES" and "", so
  // TILES is no longer last and has to be an existing folder.
  while (i <= rest.size()) {
    size_t j = i;
    while (j < rest.size() && !IsSeparator(rest[j])) ++j;
    parts.push_back(rest.substr(i, j - i));
    i = j + 1;
  }

  HostPath out;
  // These values stand when the last part is empty, "." or "..", since the loop then skips the
  // code that sets them.
  out.exists = true;
  out.is_dir = true;
  for (size_t k = 0; k < parts.size(); ++k) {
    std::string_view part = parts[k];
    bool last = k + 1 == parts.size();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      path = Parent(path, floor);
      continue;
    }
    std::string found = FindCaseVariant(path, part);
    // A name not found keeps the spelling given, so the result can still serve as the path of a
    // new file.
    std::string next = Join(path, found.empty() ? part : std::string_view(found));
    struct stat st;
    // stat follows links, so a link to nothing is found by name and yet not present.
    bool present = !found.empty() && stat(next.c_str(), &st) == 0;
    if (!last) {
      if (!present || !S_ISDIR(st.st_mode))
        throw ToolError(status::kNoArchive, "Path not found: " + std::string(dos_name));
    } else {
      out.exists = present;
      out.is_dir = present && S_ISDIR(st.st_mode);
    }
    path = next;
  }
  out.path = path;
  return out;
}

std::string_view LastComponent(std::string_view path) {
  // Dropping the drive makes "D:A.TIL" give "A.TIL" and "D:" give an empty component.
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
    path.remove_prefix(2);
  size_t sep = path.find_last_of("\\/");
  return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

SpecParts SplitSpec(const Drives& drives, std::string_view dos_spec) {
  std::string_view last = LastComponent(dos_spec);
  // The subtraction works because LastComponent returns the tail end of its argument: for
  // "D:\TILES\*.TIL" it leaves "D:\TILES\".
  std::string_view folder_part = dos_spec.substr(0, dos_spec.size() - last.size());
  SpecParts parts;
  if (last.empty() || last == "." || last == "..") {
    // a folder named on its own means every file in it
    HostPath p = ResolveDosName(drives, dos_spec);
    if (!p.is_dir) throw ToolError(status::kNoArchive, "Path not found: " + std::string(dos_spec));
    parts.folder = p.path;
    parts.pattern = "*.*";
    return parts;
  }
  std::string folder_name(folder_part);
  if (folder_name.empty()) folder_name = ".";
  else if (folder_name.size() == 2 && folder_name[1] == ':') folder_name += ".";
  HostPath p = ResolveDosName(drives, folder_name);
  if (!p.is_dir) throw ToolError(status::kNoArchive, "Path not found: " + std::string(dos_spec));
  parts.folder = p.path;
  parts.pattern = std::string(last);
  // a plain name that is a folder means every file in it
  if (!dos::HasWildcards(last)) {
    // With wildcards ruled out, the name can be looked up. The folder is joined in its host
    // spelling, as host names may differ in case.
    std::string found = FindCaseVariant(parts.folder, last);
    struct stat st;
    if (!found.empty() && stat(Join(parts.folder, found).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      parts.folder = Join(parts.folder, found);
      parts.pattern = "*.*";
    }
  }
  return parts;
}

std::vector<std::string> MatchFiles(const std::string& folder, std::string_view pattern) {
  std::vector<std::string> names;
  // A plain name gives one file at most, even when other files differ from it only in case.
  if (!dos::HasWildcards(pattern)) {
    std::string found = FindCaseVariant(folder, pattern);
    struct stat st;
    if (!found.empty() && stat(Join(folder, found).c_str(), &st) == 0 && S_ISREG(st.st_mode))
      names.push_back(found);
    return names;
  }
  DIR* dir = opendir(folder.c_str());
  // A folder that cannot be opened gives an empty list, the same as one without matches.
  if (!dir) return names;
  while (dirent* e = readdir(dir)) {
    std::string_view entry(e->d_name);
    if (entry == "." || entry == "..") continue;
    if (!dos::WildMatch(pattern, entry)) continue;
    struct stat st;
    // stat follows links, so a link to a regular file is listed, while folders and links to
    // nothing are left out.
    if (stat(Join(folder, entry).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.emplace_back(entry);
  }
  closedir(dir);
  // readdir promises no order, so sorting by bytes makes the list repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string WithZipExtension(std::string_view dos_name) {
  std::string name(dos_name);
  std::string_view last = LastComponent(dos_name);
  // The dot is sought in the last component only: "..\TILES" becomes "..\TILES.ZIP", while
  // "TILES." and "D:" stay as they are.
  if (!last.empty() && last.find('.') == std::string_view::npos) name += ".ZIP";
  return name;
}

}  // namespace sk::tools
