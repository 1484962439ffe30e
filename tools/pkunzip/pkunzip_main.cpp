// PKUNZIP.EXE: lists an archive or extracts members into the current directory.
//   PKUNZIP -V archive[.ZIP] [name...]      list the members (all when no name is given)
//   PKUNZIP [-O] archive[.ZIP] [name...]    extract; -O replaces files that already exist
// A member is written to a temporary file, checked against its CRC and only then
// renamed into place, with the member's date; a second member that would land on a
// file this run already wrote is not written. Flushing to disk is left to the caller
// that needs it (the manager flushes the copies before it deletes members), so that
// the everyday extraction for a game does not wait for the disk. Members whose names would leave
// the current directory, links and encrypted members are never written. The archive is read under a
// shared lock, so that no PKZIP replaces it meanwhile.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/dos_args.h"
#include "common/dos_files.h"
#include "common/listing.h"
#include "common/member_pattern.h"
#include "common/text_out.h"
#include "common/tool_error.h"
#include "common/tool_main.h"
#include "common/zip_archive.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/host_io.h"
#include "platform/dos/temp_file.h"

namespace sk::tools {
namespace {

void Usage() {
  Report("Usage: PKUNZIP -V archive[.ZIP] [name ...]      list members");
  Report("       PKUNZIP [-O] archive[.ZIP] [name ...]    extract (-O overwrites)");
}

// True when writing the member under its stored name could leave the current
// directory: an absolute name, a drive, or a ".." component.
bool LeavesFolder(const std::string& name) {
  if (name.empty()) return true;
  if (name[0] == '/' || name[0] == '\\') return true;
  if (name.find(':') != std::string::npos) return true;
  size_t i = 0;
  while (i <= name.size()) {
    size_t j = name.find_first_of("/\\", i);
    if (j == std::string::npos) j = name.size();
    if (name.compare(i, j - i, "..") == 0 && j - i == 2) return true;
    i = j + 1;
  }
  return false;
}

// A member is written under this name and six more characters in the current
// directory first; a PKUNZIP that was killed leaves one, which the next one removes.
constexpr std::string_view kPartialPrefix = ".pkunzip-";

// Extracts one member to `target` (a name in the current directory). Throws
// ToolError on failure, leaving no partial file behind.
void ExtractMember(zip_t* za, const Member& m, const std::string& target) {
  dos::host::TempFile partial;  // removed on every way out but the rename
  if (!partial.Create(std::string(kPartialPrefix) + "XXXXXX"))
    throw ToolError(status::kWriteFailed, "Cannot write " + target + ": " + std::strerror(errno));
  auto fail = [&](int code, const std::string& why) {
    partial.Abandon();
    throw ToolError(code, "  Not extracted: " + target + " (" + why + ")");
  };
  zip_file_t* zf = zip_fopen_index(za, m.index, 0);
  if (!zf) fail(status::kDataError, zip_strerror(za));
  static char buf[1 << 16];
  uLong crc = crc32(0L, Z_NULL, 0);
  std::uint64_t total = 0;
  for (;;) {
    zip_int64_t n = zip_fread(zf, buf, sizeof buf);
    if (n < 0) {
      std::string why = zip_file_strerror(zf);
      zip_fclose(zf);
      fail(status::kDataError, why);
    }
    if (n == 0) break;
    crc = crc32(crc, reinterpret_cast<const Bytef*>(buf), static_cast<uInt>(n));
    total += static_cast<std::uint64_t>(n);
    if (!dos::host::WriteAll(partial.fd(), {buf, static_cast<size_t>(n)})) {
      int e = errno;
      zip_fclose(zf);
      fail(status::kWriteFailed, std::strerror(e));
    }
  }
  if (zip_fclose(zf) != 0) fail(status::kDataError, "damaged data");
  if (crc != m.crc || total != m.size) fail(status::kDataError, "CRC error");
  mode_t mask = umask(0);
  umask(mask);
  fchmod(partial.fd(), 0666 & ~mask);
  struct timespec times[2];
  times[0].tv_sec = m.mtime;
  times[0].tv_nsec = 0;
  times[1] = times[0];
  futimens(partial.fd(), times);
  if (!partial.Close() || !partial.RenameOver(target))
    fail(status::kWriteFailed, std::strerror(errno));
}

int Extract(const dos::DosFs& fs, zip_t* za, const std::vector<Member>& selected, bool overwrite,
            const std::string& archive_path) {
  struct stat archive_st;
  const bool archive_known = stat(archive_path.c_str(), &archive_st) == 0;
  // Members are looked for, and written, in the current directory: the DOS names
  // must name that folder too.
  struct stat cwd_st, dos_cwd_st;
  if (stat(".", &cwd_st) != 0 || stat(fs.HostCurrentDir().c_str(), &dos_cwd_st) != 0 ||
      cwd_st.st_dev != dos_cwd_st.st_dev || cwd_st.st_ino != dos_cwd_st.st_ino)
    throw ToolError(status::kUsage, "The current directory is on no drive: nothing extracted");
  int result = status::kOk;
  auto worse = [&](int code) {
    if (code > result) result = code;
  };
  // A member in a folder lands under its last name; never over a member of the
  // archive's top level. No member lands on a file another member was written to in
  // this run (a second member of the same name, one that differs only in case, a
  // folder's member of that name): the first one written stays.
  dos::host::RemoveOrphanedTemps(".", kPartialPrefix);
  std::set<std::string> top_level, written;
  for (const Member& m : selected)
    if (FolderPart(m.name).empty()) top_level.insert(dos::ToUpper(m.name));
  std::vector<std::string> extracted;
  for (const Member& m : selected) {
    std::string shown = ListedName(m.name);
    if (m.is_dir) continue;  // folders are never made: members land in the current directory
    if (LeavesFolder(m.name)) {
      Complain("  Skipping: " + shown + " (its name leads outside the current directory)");
      worse(status::kWarning);
      continue;
    }
    if (m.is_link) {
      Complain("  Skipping: " + shown + " (a link, not a file)");
      worse(status::kWarning);
      continue;
    }
    if (m.encrypted) {
      Complain("  Skipping: " + shown + " (encrypted)");
      worse(status::kWarning);
      continue;
    }
    std::string target(dos::LastComponent(shown));
    if (!dos::IsPlainDosName(target)) {
      Complain("  Skipping: " + shown + " (not a DOS file name)");
      worse(status::kWarning);
      continue;
    }
    const std::string key = dos::ToUpper(target);
    if (written.count(key) || (!FolderPart(m.name).empty() && top_level.count(key))) {
      Complain("  Skipping: " + shown + " (another member extracts to " + target + ")");
      worse(status::kWarning);
      continue;
    }
    const dos::Resolved here = fs.Resolve(target);
    if (here.device != dos::Device::kNone) {
      Complain("  Skipping: " + shown + " (" + target + " is a device)");
      worse(status::kWarning);
      continue;
    }
    struct stat lst;
    if (here.exists || lstat(here.host.c_str(), &lst) == 0) {
      const std::string existing = dos::host::BaseName(here.host);
      struct stat st;
      if (stat(existing.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        Complain("  Skipping: " + shown + " (a folder of that name exists)");
        worse(status::kWarning);
        continue;
      }
      // Never over the archive being read, not even with -O: the whole archive
      // would be replaced by one of its members.
      if (archive_known && stat(existing.c_str(), &st) == 0 && st.st_dev == archive_st.st_dev &&
          st.st_ino == archive_st.st_ino) {
        Complain("  Skipping: " + shown + " (the archive being read)");
        worse(status::kWarning);
        continue;
      }
      if (!overwrite) {
        Complain("  Skipping: " + shown + " (the file exists; -O replaces it)");
        worse(status::kWarning);
        continue;
      }
      target = existing;
    }
    try {
      ExtractMember(za, m, target);
      written.insert(key);
      extracted.push_back("  Extracting: " + shown);
    } catch (const ToolError& e) {
      Complain(e.what());
      worse(e.status());
    }
  }
  for (const std::string& line : extracted) Report(line);
  return result;
}

int Run(int argc, char** argv) {
  ArchiveCommand cmd = ParseArchiveCommand(argc, argv, "VO");
  if (cmd.archive.empty()) {
    Report("PKUNZIP  archive lister and extractor  1.0");
    Usage();
    return status::kUsage;
  }
  std::string dos_archive = WithZipExtension(cmd.archive);
  bool list = HasOption(cmd, 'V');
  const dos::DosFs fs = FilesFromEnvironment();
  dos::Resolved host;
  try {
    host = ResolveName(fs, dos_archive);
  } catch (const ToolError&) {
    Report("PKUNZIP  archive lister and extractor  1.0");
    throw;
  }
  if (list) {
    for (const std::string& line : ListingHead(dos_archive)) SayOrFail(line, "the listing");
  } else {
    Report("PKUNZIP  archive lister and extractor  1.0");
    Report("Archive:  " + ListedName(dos_archive));
  }
  Archive archive = OpenArchive(host.host, dos_archive, false, false);
  std::vector<std::string> patterns = cmd.patterns;
  if (patterns.empty()) patterns.push_back("*.*");
  std::vector<Member> selected =
      archive.Members([&](const char* name) { return AnyPatternPicks(patterns, name); });

  if (list) {
    for (const Member& m : selected) SayOrFail(MemberLine(m), "the listing");
    for (const std::string& line : ListingTail(selected)) SayOrFail(line, "the listing");
    FinishOutput("the listing");
    return selected.empty() && !cmd.patterns.empty() ? status::kWarning : status::kOk;
  }
  if (selected.empty()) {
    Complain("No members match");
    return status::kWarning;
  }
  return Extract(fs, archive.get(), selected, HasOption(cmd, 'O'), host.host);
}

}  // namespace
}  // namespace sk::tools

int main(int argc, char** argv) {
  return sk::tools::ToolMain("PKUNZIP", argc, argv, sk::tools::Run, sk::tools::status::kDataError);
}
