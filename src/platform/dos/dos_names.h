#pragma once
// Pure helpers for DOS names: case folding, wildcards and the plain 8.3 name test.
#include <string>
#include <string_view>

namespace sk::dos {

// Upper case of the ASCII letters only: a byte above 127 is a code page character
// and stays as it is, whatever the host's locale.
std::string ToUpper(std::string_view s);
std::string Trim(std::string_view s);  // spaces at both ends
// The text cut, or padded with blanks, to exactly `width` characters.
std::string Fit(std::string_view s, size_t width);

// DOS wildcard match, case-insensitive. The name and the pattern are each split
// at their last "." into base and extension, matched separately: "*" matches any
// run of characters, "?" one character or nothing at the end of a part. So
// "*.TIL" matches "dragons.til", "NAME.*" matches "NAME" and "NAME.ARG", and
// "*.*" matches every name. A pattern without "." matches names without an
// extension, except "*" alone, which matches every name.
bool WildMatch(std::string_view pattern, std::string_view name);

bool HasWildcards(std::string_view s);

// The last component of a DOS or host path: "\\" and "/" both separate, and a
// drive prefix is dropped ("A:\\TILES\\SEA.TIL" -> "SEA.TIL", "A:" -> "").
std::string_view LastComponent(std::string_view path);

// A plain DOS file name: a base of 1 to 8 characters and an optional extension of
// up to 3, printable ASCII without blanks and without any of * ? \ / : < > | " + , ; = [ ]
// and with at most one ".".
bool IsPlainDosName(std::string_view name);

}  // namespace sk::dos
