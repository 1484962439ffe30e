/*
 * Handles DOS names purely as text, never touching the disk. Upper-casing and wildcard matching
 * share one ASCII-only fold, so both agree on which letters are equal. A wildcard match cuts
 * pattern and name at their last dot, then runs the same glob over the two bases and the two
 * extensions, and both must succeed.
 */
#include "platform/dos/dos_names.h"

namespace sk::dos {

namespace {

char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string ToUpper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = Fold(c);
  return r;
}

std::string Trim(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

std::string Fit(std::string_view s, size_t width) {
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

namespace {

// Glob of one name part: '*' any run, '?' one character or nothing at the end.
bool PartMatch(std::string_view p, std::string_view n) {
  size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (pi < p.size() && (p[pi] == '?' || Fold(p[pi]) == Fold(n[ni]))) {
      ++pi;
      ++ni;
    } else if (star != std::string_view::npos) {
      // A mismatch after a star lets the latest star take one more character and retries behind
      // it. With A*BC on ABXBC, C fails against X, so mark moves from 1 to 2, then 3, where BC
      // fits.
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && (p[pi] == '*' || p[pi] == '?')) ++pi;
  return pi == p.size();
}

void Split(std::string_view s, std::string_view& base, std::string_view& ext) {
  size_t dot = s.rfind('.');
  if (dot == std::string_view::npos) {
    base = s;
    ext = {};
  } else {
    base = s.substr(0, dot);
    ext = s.substr(dot + 1);
  }
}

}  // namespace

bool WildMatch(std::string_view pattern, std::string_view name) {
  // Split would give "*" an empty extension pattern, which refuses a name such as A.TIL.
  if (pattern == "*") return true;
  std::string_view pb, pe, nb, ne;
  Split(pattern, pb, pe);
  Split(name, nb, ne);
  return PartMatch(pb, nb) && PartMatch(pe, ne);
}

std::string_view LastComponent(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
    path.remove_prefix(2);
  size_t sep = path.find_last_of("\\/");
  return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

bool HasWildcards(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

bool IsPlainDosName(std::string_view name) {
  static constexpr std::string_view kRefused = "*?\\/:<>|\"+,;=[] ";
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  // The cut was at the first dot, so a second one lands in ext: A.B.C leaves "B.C", which passes
  // the length test above.
  if (ext.find('.') != std::string_view::npos) return false;
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (u < 33 || u > 126 || kRefused.find(c) != std::string_view::npos) return false;
  }
  return true;
}

}  // namespace sk::dos
