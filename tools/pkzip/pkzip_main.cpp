// PKZIP.EXE: adds files to an archive or deletes members from it.
//   PKZIP -A archive[.ZIP] filespec...   add new files, replace members of the same name
//   PKZIP -D archive[.ZIP] name...       delete the members matching the names
// Members are stored under their DOS names in upper case, without folders. The
// archive is only ever replaced by a complete new copy, by one PKZIP at a time
// (see common/archive_lock.h), never when it is write-protected or has other names
// (hard links), and never before every file to add has been opened. The copy keeps
// the archive's comment, the bytes before its members, its mode, group and (as
// root) owner.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/dos_args.h"
#include "common/dos_files.h"
#include "common/member_pattern.h"
#include "common/member_time.h"
#include "common/source_file.h"
#include "common/text_out.h"
#include "common/tool_error.h"
#include "common/tool_main.h"
#include "common/zip_archive.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/host_io.h"

namespace sk::tools {
namespace {

void Usage() {
  Report("Usage: PKZIP -A archive[.ZIP] filespec ...   add or replace files");
  Report("       PKZIP -D archive[.ZIP] name ...       delete members");
}

struct Source {
  std::string host;   // host path of the file
  std::string shown;  // the file's name as found
  struct stat st;
};

// "Cannot read NAME: reason (the archive was not changed)"
std::string CannotRead(const std::string& shown, int error) {
  return "Cannot read " + shown + ": " + std::strerror(error) + " (the archive was not changed)";
}

int Add(const dos::DosFs& fs, const ArchiveCommand& cmd, const std::string& host_archive,
        const std::string& dos_archive) {
  int result = status::kOk;
  struct stat archive_st;
  bool archive_exists = stat(host_archive.c_str(), &archive_st) == 0;

  // member name -> source file; the first file found for a name wins. Every file
  // is looked at and opened before the archive is touched: one that cannot be read
  // changes nothing.
  std::map<std::string, Source> sources;
  std::vector<std::string> order;
  std::vector<std::string> unreadable;
  for (const std::string& pattern : cmd.patterns) {
    const FileSet files = FilesNamedBy(fs, pattern);
    if (files.names.empty()) {
      Complain("No files match: " + pattern);
      result = status::kWarning;
      continue;
    }
    for (const std::string& file : files.names) {
      Source src;
      src.host = dos::host::Join(files.folder, file);
      src.shown = file;
      if (stat(src.host.c_str(), &src.st) != 0) {
        unreadable.push_back(CannotRead(file, errno));
        continue;
      }
      if (archive_exists && src.st.st_dev == archive_st.st_dev &&
          src.st.st_ino == archive_st.st_ino)
        continue;  // never the archive into itself
      if (!dos::IsPlainDosName(file)) {
        Complain("Skipping " + file + ": not a DOS file name");
        result = status::kWarning;
        continue;
      }
      std::string member = dos::ToUpper(file);
      auto found = sources.find(member);
      if (found != sources.end()) {
        if (found->second.st.st_dev != src.st.st_dev || found->second.st.st_ino != src.st.st_ino) {
          Complain("Skipping " + file + ": same DOS name as " + found->second.shown);
          result = status::kWarning;
        }
        continue;
      }
      if (!CheckReadable(src.host)) {
        unreadable.push_back(CannotRead(file, errno));
        continue;
      }
      order.push_back(member);
      sources.emplace(member, std::move(src));
    }
  }
  if (!unreadable.empty()) {
    for (const std::string& line : unreadable) Complain(line);
    throw ToolError(status::kWriteFailed, "Nothing added: " + dos_archive + " was not changed");
  }
  if (order.empty()) {
    Complain("Nothing to add: " + dos_archive + " was not changed");
    return status::kWarning;
  }

  Archive archive = OpenArchive(host_archive, dos_archive, true, true);
  zip_t* za = archive.get();
  SourceFailure failure;
  std::vector<std::string> done;
  for (const std::string& member : order) {
    const Source& src = sources.at(member);
    zip_source_t* zs = SourceFile(za, src.host, src.shown, &failure);
    if (!zs)
      throw ToolError(status::kWriteFailed, "Cannot read " + src.shown + ": " + archive.Error());
    // the member of exactly this name, else one of another case
    zip_int64_t existing = zip_name_locate(za, member.c_str(), ZIP_FL_ENC_RAW);
    if (existing < 0) existing = zip_name_locate(za, member.c_str(), ZIP_FL_NOCASE);
    zip_uint64_t idx;
    if (existing >= 0) {
      idx = static_cast<zip_uint64_t>(existing);
      if (zip_file_replace(za, idx, zs, 0) != 0) {
        zip_source_free(zs);
        throw ToolError(status::kWriteFailed, "Cannot replace " + member + ": " + archive.Error());
      }
      // the new data is stored as it is: an encrypted member's password is not ours
      if (zip_file_set_encryption(za, idx, ZIP_EM_NONE, nullptr) != 0)
        throw ToolError(status::kWriteFailed, "Cannot replace " + member + ": " + archive.Error());
      const char* old = zip_get_name(za, idx, ZIP_FL_ENC_RAW);
      if (old && member != old && zip_file_rename(za, idx, member.c_str(), 0) != 0)
        throw ToolError(status::kWriteFailed,
                        "Cannot rename " + std::string(old) + ": " + archive.Error());
      done.push_back("  Updating: " + member);
    } else {
      zip_int64_t added = zip_file_add(za, member.c_str(), zs, ZIP_FL_ENC_CP437);
      if (added < 0) {
        zip_source_free(zs);
        throw ToolError(status::kWriteFailed, "Cannot add " + member + ": " + archive.Error());
      }
      idx = static_cast<zip_uint64_t>(added);
      done.push_back("    Adding: " + member);
    }
    // deflate at zlib's usual level: libzip's own default is the slowest, best level
    zip_set_file_compression(za, idx, ZIP_CM_DEFLATE, 6);
    if (!SetMemberTime(za, idx, src.st.st_mtime))
      throw ToolError(status::kWriteFailed, "Cannot date " + member + ": " + archive.Error());
  }
  try {
    archive.Commit(host_archive, dos_archive);
  } catch (const ToolError&) {
    if (failure.shown.empty()) throw;
    throw ToolError(status::kWriteFailed, CannotRead(failure.shown, failure.error));
  }
  for (const std::string& line : done) Report(line);
  return result;
}

int Delete(const ArchiveCommand& cmd, const std::string& host_archive,
           const std::string& dos_archive) {
  Archive archive = OpenArchive(host_archive, dos_archive, true, false);
  zip_t* za = archive.get();
  std::vector<Member> members = archive.Members();
  std::vector<std::string> done;
  for (const Member& m : members) {
    if (!AnyPatternPicks(cmd.patterns, m.name)) continue;
    if (zip_delete(za, m.index) != 0)
      throw ToolError(status::kWriteFailed, "Cannot delete " + m.name + ": " + archive.Error());
    done.push_back("  Deleting: " + dos::ToUpper(m.name));
  }
  if (done.empty()) {
    std::string wanted;
    for (const std::string& s : cmd.patterns) wanted += (wanted.empty() ? "" : " ") + s;
    Complain("No members match: " + wanted);
    return status::kWarning;
  }
  if (done.size() == members.size()) {
    // libzip removes an archive left without members; an empty archive is wanted
    archive.CommitEmpty(host_archive, dos_archive);
  } else {
    archive.Commit(host_archive, dos_archive);
  }
  for (const std::string& line : done) Report(line);
  return status::kOk;
}

int Run(int argc, char** argv) {
  Report("PKZIP  archiver  1.0");
  ArchiveCommand cmd = ParseArchiveCommand(argc, argv, "AD");
  bool add = HasOption(cmd, 'A');
  bool del = HasOption(cmd, 'D');
  if ((add && del) || cmd.archive.empty()) {
    Usage();
    return status::kUsage;
  }
  if (cmd.patterns.empty()) {
    Complain("No file specification given");
    Usage();
    return status::kUsage;
  }
  const dos::DosFs fs = FilesFromEnvironment();
  std::string dos_archive = WithZipExtension(cmd.archive);
  const dos::Resolved archive = ResolveName(fs, dos_archive);
  if (del) return Delete(cmd, archive.host, dos_archive);
  return Add(fs, cmd, archive.host, dos_archive);
}

}  // namespace
}  // namespace sk::tools

int main(int argc, char** argv) {
  return sk::tools::ToolMain("PKZIP", argc, argv, sk::tools::Run, sk::tools::status::kWriteFailed);
}
