/*
 * Decides whether a command-line pattern picks a stored member. PatternPicks strips the drive and
 * leading separators, splits both names with FolderPart, compares the folders with InFolder and
 * then the last components by DOS wildcards, a step the all-files patterns skip. The functions
 * keep no state; FolderPart returns a view into its argument's characters, which must outlive it.
 */
#include "common/member_pattern.h"

#include <cctype>

#include "platform/dos/dos_names.h"

namespace sk::tools {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAllFiles(std::string_view p) { return p == "*" || p == "*.*"; }

char Fold(char c) {
  if (c == '\\') return '/';
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// `folder` and `within` are folder parts ending in a separator (or empty);
// true when `folder` is `within` or lies below it, ignoring case and with "\"
// and "/" alike.
bool InFolder(std::string_view folder, std::string_view within, bool exactly) {
  // The length test also keeps folder[i] in range below. Since `within` ends in a separator,
  // "BACKUP2/" is not taken to lie in "BACKUP\".
  if (folder.size() < within.size() || (exactly && folder.size() != within.size())) return false;
  for (size_t i = 0; i < within.size(); ++i)
    if (Fold(folder[i]) != Fold(within[i])) return false;
  return true;
}

}  // namespace

std::string_view FolderPart(std::string_view stored_name) {
  size_t sep = stored_name.find_last_of("\\/");
  return sep == std::string_view::npos ? std::string_view{} : stored_name.substr(0, sep + 1);
}

bool PatternPicks(std::string_view pattern, std::string_view stored_name) {
  if (pattern.size() >= 2 && pattern[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(pattern[0])))
    pattern.remove_prefix(2);
  while (!pattern.empty() && IsSeparator(pattern[0]))
    pattern.remove_prefix(1);  // "\A.TIL": the top
  std::string_view pattern_folder = FolderPart(pattern);
  std::string_view pattern_last = pattern.substr(pattern_folder.size());
  std::string_view member_folder = FolderPart(stored_name);
  std::string_view member_last = stored_name.substr(member_folder.size());
  // "BACKUP\*.*" also picks "BACKUP/OLD/A.TIL", a prefix match, while "BACKUP\*.TIL" does not, as
  // the folder lengths 7 and 11 differ.
  if (IsAllFiles(pattern_last)) return InFolder(member_folder, pattern_folder, false);
  if (!InFolder(member_folder, pattern_folder, true)) return false;
  return dos::IsPlainDosName(member_last) && dos::WildMatch(pattern_last, member_last);
}

bool AnyPatternPicks(const std::vector<std::string>& patterns, std::string_view stored_name) {
  for (const std::string& p : patterns)
    if (PatternPicks(p, stored_name)) return true;
  return false;
}

}  // namespace sk::tools
