#include "common/dos_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "common/tool_error.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/host_io.h"

namespace sk::tools {

namespace {

std::string OwnFolder() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  return dos::host::DirName(std::string(self, static_cast<size_t>(n)));
}

template <typename Body>
auto InToolWords(std::string_view dos_name, Body body) {
  try {
    return body();
  } catch (const dos::DosError& e) {
    if (e.error() == dos::err::kDiskNotReady)
      throw ToolError(status::kUsage, "Drive " + e.detail() + " is not ready");
    if (e.error() == dos::err::kPathNotFound || e.error() == dos::err::kBadFileName ||
        e.host_errno() == 0)
      throw ToolError(status::kNoArchive, "Path not found: " + std::string(dos_name));
    // a folder that could not be read to its end, a file whose kind cannot be told
    throw ToolError(status::kWriteFailed, "Cannot read " + std::string(dos_name) + ": " +
                                              dos::ReasonText(e.error(), e.host_errno()) + " (" +
                                              e.detail() + ")");
  }
}

}  // namespace

dos::DosFs FilesFromEnvironment() {
  dos::DosFs fs(dos::MakeDriveMap(OwnFolder(), std::getenv("SELKORAN_DRIVES")), "");
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return fs;
  const std::string here = fs.HostToDos(cwd);
  if (here.size() < 2 || here[0] == 'C') return fs;  // C:'s directory is the process's own
  try {
    fs.ChangeDirectory(here);
    fs.SetCurrentDrive(here[0]);
  } catch (const dos::DosError&) {
    // a folder that cannot be entered as a DOS name leaves the program on C:
  }
  return fs;
}

dos::Resolved ResolveName(const dos::DosFs& fs, std::string_view dos_name) {
  dos::Resolved r = InToolWords(dos_name, [&] { return fs.Resolve(dos_name); });
  if (r.device != dos::Device::kNone)
    throw ToolError(status::kUsage, std::string(dos_name) + " is a device, not a file");
  return r;
}

FileSet FilesNamedBy(const dos::DosFs& fs, std::string_view dos_pattern) {
  return InToolWords(dos_pattern, [&] {
    FileSet set;
    const std::string_view last = dos::LastComponent(dos_pattern);
    std::string listed(dos_pattern);  // the DOS pattern whose files are listed
    if (last.empty()) {
      listed += "*.*";  // "TILES\" and "A:": every file in it
    } else if (last == "." || last == "..") {
      listed += "\\*.*";
    } else if (!dos::HasWildcards(last)) {
      const dos::Resolved r = ResolveName(fs, dos_pattern);
      if (!r.is_dir) {
        // a plain name picks the one file of that name
        struct stat st {};
        set.folder = dos::host::DirName(r.host);
        if (r.exists && ::stat(r.host.c_str(), &st) == 0 && S_ISREG(st.st_mode))
          set.names.push_back(dos::host::BaseName(r.host));
        return set;
      }
      listed += "\\*.*";  // a folder named on its own means every file in it
    }
    const std::string folder = listed.substr(0, listed.size() - dos::LastComponent(listed).size());
    set.folder = ResolveName(fs, folder.empty() ? std::string(".") : folder).host;
    set.names = fs.List(listed);
    return set;
  });
}

std::string WithZipExtension(std::string_view dos_name) {
  std::string name(dos_name);
  std::string_view last = dos::LastComponent(dos_name);
  if (!last.empty() && last.find('.') == std::string_view::npos) name += ".ZIP";
  return name;
}

}  // namespace sk::tools
