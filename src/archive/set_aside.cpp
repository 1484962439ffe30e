#include "archive/set_aside.h"

#include <string>
#include <vector>

#include "core/failure.h"
#include "platform/dos/dos_names.h"

namespace sk::archive {

namespace {

// One line of the journal: "C ~SK00001.TIL DRAGONS.TIL" (C a copy of the
// archive's stands under the own name while the file waits, K a file to keep).
struct Moved {
  AsideKind kind = AsideKind::kArchiveCopy;
  std::string aside;
  std::string name;
};

std::vector<Moved> ReadJournal(const Program& p) {
  std::vector<Moved> moved;
  if (!p.fs.Exists(kJournal)) return moved;
  for (const std::string& line : p.fs.ReadLines(kJournal)) {
    const size_t a = line.find(' ');
    const size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
    if (b == std::string::npos) continue;
    Moved m{line.substr(0, a) == "K" ? AsideKind::kKeep : AsideKind::kArchiveCopy,
            line.substr(a + 1, b - a - 1), line.substr(b + 1)};
    // Only what MoveAside writes: a ~SK name and a plain name, both in this folder.
    if (m.aside.rfind("~SK", 0) != 0 || !dos::IsPlainDosName(m.aside) ||
        !dos::IsPlainDosName(m.name))
      continue;
    moved.push_back(std::move(m));
  }
  return moved;
}

// The journal is on disk before the move it records is made.
void WriteJournal(Program& p, const std::vector<Moved>& moved) {
  if (moved.empty()) {
    if (p.fs.Exists(kJournal)) p.fs.Delete(kJournal);
    return;
  }
  std::string text;
  for (const Moved& m : moved)
    text += std::string(m.kind == AsideKind::kKeep ? "K " : "C ") + m.aside + " " + m.name + "\r\n";
  p.fs.WriteAtomic(kJournal, text);
}

// A free name in the current directory that NAME.* does not match, so that the
// extraction neither writes over it nor counts it among its own files. The
// extension stays, so that the file can be told for what it is.
std::string AsideName(const Program& p, std::string_view set_name, const std::string& file,
                      const std::vector<Moved>& taken) {
  const size_t dot = file.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : file.substr(dot);
  for (int n = 1; n <= 99999; ++n) {
    const std::string number = std::to_string(n);
    const std::string candidate = "~SK" + std::string(5 - number.size(), '0') + number + ext;
    if (dos::WildMatch(std::string(set_name) + ".*", candidate)) continue;
    bool used = false;
    for (const Moved& m : taken) used = used || dos::ToUpper(m.aside) == candidate;
    if (!used && !p.fs.Resolve(candidate).exists) return candidate;
  }
  throw DosError(dos::err::kTooManyFiles, file);
}

}  // namespace

bool IsOwnFile(std::string_view name) {
  static constexpr std::string_view kOwn[] = {
      "TESSTILE.ZIP", "SELKORAN.PRM", "TESSARIN.PRM", "ZIP.LOG",    "ZIP.OUT",
      "TS.LST",       "TS.WRK",       "TILE.TBL",     "DOSBOX.LOG", "SELKORAN.JNL",
      "TESSARIN.EXE", "PKZIP.EXE",    "PKUNZIP.EXE",  "SORT.EXE",   "SELKORAN.EXE"};
  const std::string upper = dos::ToUpper(name);
  for (std::string_view own : kOwn)
    if (upper == own) return true;
  return false;
}

void MoveAside(Program& p, const std::vector<std::string>& names, std::string_view set_name,
               AsideKind kind) {
  std::vector<Moved> journal = ReadJournal(p);
  try {
    for (const std::string& name : names) {
      if (IsOwnFile(name) || !p.fs.Exists(name)) continue;
      Moved m{kind, AsideName(p, set_name, name, journal), name};
      journal.push_back(m);
      WriteJournal(p, journal);
      try {
        p.fs.Rename(m.name, m.aside);
      } catch (const DosError&) {
        journal.pop_back();
        WriteJournal(p, journal);
        throw;
      }
    }
  } catch (const DosError&) {
    PutBack(p);
    throw;
  }
}

std::vector<std::pair<std::string, std::string>> PutBack(Program& p) {
  std::vector<std::pair<std::string, std::string>> kept;
  std::vector<Moved> journal;
  try {
    journal = ReadJournal(p);
  } catch (const DosError&) {
    return kept;  // safe: unreadable now, the journal stays for the next try
  }
  if (journal.empty()) {
    if (p.fs.Exists(kJournal)) p.fs.Delete(kJournal);
    return kept;
  }
  std::vector<Moved> left;
  for (const Moved& m : journal) {
    if (!p.fs.Exists(m.aside)) continue;  // the move was never made, or undone
    try {
      if (p.fs.Exists(m.name)) {
        if (m.kind == AsideKind::kKeep) {
          kept.emplace_back(m.aside, m.name);
          continue;
        }
        p.fs.Delete(m.name);
      }
      p.fs.Rename(m.aside, m.name);
    } catch (const DosError&) {
      // Safe: the move stays in the journal, and the next put-back tries again.
      left.push_back(m);
    }
  }
  WriteJournal(p, left);
  return kept;
}

}  // namespace sk::archive
