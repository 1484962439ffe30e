#pragma once
// A member's time as PKZIP writes it: the DOS date and time fields (local time,
// two-second steps), clamped to the years DOS can hold, and no other time field,
// so that every ZIP tool reads back the same time.
#include <zip.h>

#include <cstdint>
#include <ctime>

namespace sk::tools {

struct DosStamp {
  std::uint16_t time = 0;  // hour << 11 | minute << 5 | second / 2
  std::uint16_t date = 0;  // (year - 1980) << 9 | month << 5 | day
};

// The DOS stamp of a local time; times before 1980-01-01 become 1980-01-01 00:00:00,
// times after 2107-12-31 become 2107-12-31 23:59:58.
DosStamp DosStampOf(std::time_t t);

// Gives member `index` the DOS stamp of `t` and removes the extended time fields
// that other tools would read instead of it (Info-ZIP's, NTFS's and PKWARE Unix's).
// Returns false on a libzip failure (zip_strerror tells why).
bool SetMemberTime(zip_t* za, zip_uint64_t index, std::time_t t);

}  // namespace sk::tools
