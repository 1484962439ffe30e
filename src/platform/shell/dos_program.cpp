#include "platform/shell/dos_program.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

#include "platform/dos/dos_names.h"
#include "platform/shell/spawn.h"

namespace sk::shell {

bool IsDosExecutable(const std::string& host_path) {
  const int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  char head[4] = {};
  ssize_t n = ::read(fd, head, sizeof head);
  ::close(fd);
  if (n < 0) return false;
  const std::string_view h(head, static_cast<size_t>(n));
  if (h.substr(0, 2) == "MZ" || h.substr(0, 2) == "ZM") return true;
  const size_t dot = host_path.rfind('.');
  const size_t slash = host_path.rfind('/');
  const bool com = dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
                   dos::ToUpper(host_path.substr(dot + 1)) == "COM";
  const bool elf = h.size() == 4 && h[0] == '\x7f' && h.substr(1) == "ELF";
  return com && !elf && h.substr(0, 2) != "#!";
}

namespace {

// DOSBox compares a long name with a short name it made by the short name's text
// before "~" (or as many characters of the long name as the number leaves room
// for, when that is more).
int CompareWithShort(const std::string& name, const std::string& short_name) {
  const size_t tilde = short_name.find('~');
  if (tilde == std::string::npos) return std::strcmp(name.c_str(), short_name.c_str());
  size_t count = tilde;
  const size_t number_size = std::strcspn(short_name.c_str() + tilde, ".");
  const size_t name_base = std::min<size_t>(std::strcspn(name.c_str(), "."), 8);
  if (name_base > count + number_size) count = name_base - number_size;
  return std::strncmp(name.c_str(), short_name.c_str(), count);
}

struct MadeShort {
  std::string short_name;
  int number = 0;
};

// The names DOSBox has given the entries of one folder so far, in its reading order.
class FolderNames {
 public:
  std::string Add(const std::string& host_name) {
    std::string name = dos::ToUpper(host_name);
    bool make_short = false;
    if (name.find(' ') != std::string::npos) {
      name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
      make_short = true;
    }
    size_t dot = name.find('.');
    size_t base_len = name.size();
    if (dot != std::string::npos) {
      if (name.size() - dot > 4) {  // an extension longer than 3: leading dots go
        const size_t first = name.find_first_not_of('.');
        name.erase(0, first == std::string::npos ? name.size() : first);
        make_short = true;
      }
      dot = name.find('.');
      base_len = dot == std::string::npos ? name.size() : dot;
    }
    make_short = make_short || base_len > 8 || taken_.count(name) > 0;
    std::string short_name = name;
    if (make_short) {
      const int number = NextNumber(name);
      const std::string digits = std::to_string(number);
      const size_t keep = base_len + digits.size() + 1 > 8 ? 8 - digits.size() - 1 : base_len;
      short_name = name.substr(0, keep) + "~" + digits;
      if (dot != std::string::npos) short_name += name.substr(name.rfind('.'), 4);
      if (short_name.size() > 12) short_name.resize(12);
      MadeShort made{short_name, number};
      auto at = std::upper_bound(
          made_.begin(), made_.end(), made,
          [](const MadeShort& a, const MadeShort& b) { return a.short_name < b.short_name; });
      made_.insert(at, made);
    }
    if (!short_name.empty() && short_name.back() == '.') short_name.pop_back();
    taken_.insert(short_name);
    return short_name;
  }

 private:
  // One more than the number of the last short name this long name matches.
  int NextNumber(const std::string& name) const {
    int found = 0;
    ptrdiff_t low = 0, high = static_cast<ptrdiff_t>(made_.size()) - 1;
    while (low <= high) {
      ptrdiff_t mid = (low + high) / 2;
      const int res = CompareWithShort(name, made_[static_cast<size_t>(mid)].short_name);
      if (res > 0) {
        low = mid + 1;
      } else if (res < 0) {
        high = mid - 1;
      } else {
        do {
          found = made_[static_cast<size_t>(mid)].number;
          ++mid;
        } while (static_cast<size_t>(mid) < made_.size() &&
                 CompareWithShort(name, made_[static_cast<size_t>(mid)].short_name) == 0);
        break;
      }
    }
    return found + 1;
  }

  std::vector<MadeShort> made_;  // sorted by short name
  std::set<std::string> taken_;
};

}  // namespace

std::string DosBoxShortName(const std::string& dir, const std::string& name) {
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
  FolderNames names;
  if (d) {
    while (const dirent* e = ::readdir(d.get())) {
      const std::string entry = e->d_name;
      if (entry == "." || entry == "..") continue;
      std::string given = names.Add(entry);
      if (entry == name) return given;
    }
  }
  return dos::ToUpper(name);
}

std::string DosBoxPath(const std::string& root, const std::string& host) {
  std::string dir = root;
  std::string rest = host.size() > root.size() ? host.substr(root.size()) : "";
  std::string out;
  size_t i = 0;
  while (i < rest.size()) {
    size_t slash = rest.find('/', i);
    if (slash == std::string::npos) slash = rest.size();
    const std::string comp = rest.substr(i, slash - i);
    i = slash + 1;
    if (comp.empty() || comp == ".") continue;
    out += "\\" + DosBoxShortName(dir, comp);
    dir += (dir.empty() || dir.back() != '/') ? "/" + comp : comp;
  }
  return out.empty() ? "\\" : out;
}

std::string DosBoxConfig(const DosBoxSetup& s) {
  std::string c;
  if (s.headless) {
    c += "[sdl]\n"
         "fullscreen=false\n"
         "output=surface\n"
         "[dosbox]\n"
         "memsize=16\n"
         "[render]\n"
         "frameskip=0\n"
         "[cpu]\n"
         "cycles=max\n"
         "[mixer]\n"
         "nosound=true\n"
         "[midi]\n"
         "mpu401=none\n"
         "mididevice=none\n"
         "[sblaster]\n"
         "sbtype=none\n"
         "oplmode=none\n"
         "[gus]\n"
         "gus=false\n"
         "[speaker]\n"
         "pcspeaker=false\n"
         "tandy=off\n"
         "disney=false\n"
         "[joystick]\n"
         "joysticktype=none\n"
         "[serial]\n"
         "serial1=disabled\n"
         "serial2=disabled\n"
         "serial3=disabled\n"
         "serial4=disabled\n"
         "[ipx]\n"
         "ipx=false\n";
  }
  auto batch = [](std::string_view text) {
    std::string out;
    for (char ch : text) {
      out += ch;
      if (ch == '%') out += '%';
    }
    return out;
  };
  c += "[autoexec]\n@echo off\n";
  for (const auto& [letter, folder] : s.mounts) {
    // A configuration of the user's own may have mounted the letter already.
    if (!s.headless) c += std::string("mount -u ") + letter + "\n";
    c += std::string("mount ") + letter + " \"" + batch(folder) + "\"\n";
  }
  for (const auto& [letter, dir] : s.dirs)
    c += std::string("cd ") + letter + ":" + batch(dir) + "\n";
  c += std::string(1, s.current_drive) + ":\n";
  if (!s.path.empty()) c += "set PATH=" + batch(s.path) + "\n";
  c += batch(s.command_line) + "\n";
  c += "exit\n";
  return c;
}

std::vector<std::string> DosBoxCommand(const char* selkoran_dosbox, std::string_view host_path) {
  std::vector<std::string> words;
  if (selkoran_dosbox) words = SplitBlankWords(selkoran_dosbox);
  if (words.empty()) words.push_back("dosbox");
  std::optional<std::string> program = FindOnHostPath(words[0], host_path);
  if (!program) return {};
  words[0] = *program;
  return words;
}

}  // namespace sk::shell
