#include "common/member_time.h"

namespace sk::tools {

namespace {

DosStamp Stamp(int year, int month, int day, int hour, int minute, int second) {
  DosStamp s;
  s.time = static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2);
  s.date = static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
  return s;
}

// Extra fields that carry a time of their own.
constexpr zip_uint16_t kTimeFields[] = {
    0x5455,  // Info-ZIP extended timestamp
    0x5855,  // Info-ZIP Unix, old form (access and modification time)
    0x000a,  // NTFS times
    0x000d,  // PKWARE Unix (access and modification time)
};

}  // namespace

DosStamp DosStampOf(std::time_t t) {
  std::tm tm{};
  if (!localtime_r(&t, &tm))
    return t < 0 ? Stamp(1980, 1, 1, 0, 0, 0) : Stamp(2107, 12, 31, 23, 59, 58);
  int year = tm.tm_year + 1900;
  if (year < 1980) return Stamp(1980, 1, 1, 0, 0, 0);
  if (year > 2107) return Stamp(2107, 12, 31, 23, 59, 58);
  return Stamp(year, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
               tm.tm_sec > 59 ? 59 : tm.tm_sec);
}

bool SetMemberTime(zip_t* za, zip_uint64_t index, std::time_t t) {
  for (zip_uint16_t id : kTimeFields) {
    // every instance, central and local; a missing field is no failure
    zip_int16_t n = zip_file_extra_fields_count_by_id(za, index, id, ZIP_FL_CENTRAL | ZIP_FL_LOCAL);
    if (n > 0 && zip_file_extra_field_delete_by_id(za, index, id, ZIP_EXTRA_FIELD_ALL,
                                                   ZIP_FL_CENTRAL | ZIP_FL_LOCAL) != 0)
      return false;
  }
  DosStamp s = DosStampOf(t);
  return zip_file_set_dostime(za, index, s.time, s.date, 0) == 0;
}

}  // namespace sk::tools
