// The parameter line: reading it into the option table and writing the table
// back as a line, and the small number readers the parameter screens share.
#include <climits>
#include <cstdint>

#include "core/failure.h"
#include "core/sites.h"
#include "params/params.h"
#include "platform/dos/dos_names.h"

namespace sk::params {

namespace {

int Saturate(int64_t v) {
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

size_t FindSwitch(std::string_view line, std::string_view sw) {
  if (sw.empty()) return std::string_view::npos;
  size_t at = line.find(sw);
  if (sw == "-L") {
    // An "-L" that goes on with "I" is the Laptop switch, not Mono EGA.
    while (at != std::string_view::npos && at + 2 < line.size() && line[at + 2] == 'I')
      at = line.find(sw, at + 1);
  }
  return at;
}

// The value of the switch whose "-" is at `position`: the text after the
// switch's two characters up to the next "-" (or the end), trimmed.
std::string SwitchValue(size_t position, std::string_view line) {
  std::string text(line);
  text += '-';
  size_t start = position + 2;
  if (start >= text.size()) return {};
  size_t end = text.find('-', position + 1);
  if (end == std::string::npos || end < start) return {};
  return dos::Trim(std::string_view(text).substr(start, end - start));
}

bool IsIntegerText(std::string_view text) {
  std::string t = dos::Trim(text);
  size_t i = 0;
  if (i < t.size() && t[i] == '-') ++i;
  if (i == t.size()) return false;
  for (; i < t.size(); ++i)
    if (!IsDigit(t[i])) return false;
  return true;
}

int IntegerValue(std::string_view text) {
  std::string t = dos::Trim(text);
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && t[i] == '-') {
    negative = true;
    ++i;
  }
  int64_t v = 0;
  for (; i < t.size() && IsDigit(t[i]); ++i) {
    v = v * 10 + (t[i] - '0');
    if (v > int64_t{INT_MAX} + 1) v = int64_t{INT_MAX} + 1;
  }
  return Saturate(negative ? -v : v);
}

int LeadingNumber(std::string_view text) {
  std::string t = dos::Trim(text);
  size_t i = 0;
  if (i < t.size() && t[i] == '+') ++i;
  int64_t whole = 0;
  bool any = false;
  for (; i < t.size() && IsDigit(t[i]); ++i) {
    any = true;
    whole = whole * 10 + (t[i] - '0');
    if (whole > INT_MAX) whole = INT_MAX;
  }
  // A fraction only matters for rounding: .5 and more rounds up.
  if (i < t.size() && t[i] == '.' && i + 1 < t.size() && IsDigit(t[i + 1])) {
    any = true;
    if (t[i + 1] >= '5') ++whole;
  }
  return any ? Saturate(whole) : 0;
}

void ReadParameterLine(Program& p, std::string_view raw) {
  ResetOptions(p);
  const std::string line = dos::ToUpper(dos::Trim(raw));
  auto& opt = p.params.options;
  {
    SiteScope scope(p.site, kSiteOptionsDisplay);
    // The display group: the first member found, in table order, wins.
    for (size_t r = 0; r < 4; ++r) {
      if (FindSwitch(line, opt[r].sw) != std::string::npos) {
        opt[r].on = true;
        break;
      }
    }
    for (size_t r = 4; r < 7; ++r)
      if (FindSwitch(line, opt[r].sw) != std::string::npos) opt[r].on = true;
    for (size_t r : {kRowBoard, kRowTime}) {
      size_t at = FindSwitch(line, opt[r].sw);
      if (at == std::string::npos) continue;
      std::string v = SwitchValue(at, line);
      SetValue(opt[r], v);
    }
  }
  SiteScope scope(p.site, kSiteOptionsSwitches);
  for (const char* sw : {"-C", "-D"}) {
    size_t at = FindSwitch(line, sw);
    if (at == std::string::npos) continue;
    std::string v = SwitchValue(at, line);
    if (v.empty()) continue;
    opt[kRowColour].on = true;
    opt[kRowColour].sw += std::string(sw) + v + " ";
    (sw[1] == 'C' ? p.params.background_colour : p.params.mouse_colour) = LeadingNumber(v);
  }
  size_t at = FindSwitch(line, opt[kRowStatFile].sw);
  if (at != std::string::npos) {
    std::string v = SwitchValue(at, line);
    SetValue(opt[kRowStatFile], v);
  }
}

std::string WriteParameterLine(const Program& p) {
  std::string out;
  for (size_t r = 0; r < p.params.options.size(); ++r) {
    const OptionRow& row = p.params.options[r];
    if (!row.on) continue;
    out += dos::Trim(row.sw);
    if (r == kRowBoard || r == kRowTime || r == kRowStatFile) out += dos::Trim(row.value);
    out += ' ';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace sk::params
