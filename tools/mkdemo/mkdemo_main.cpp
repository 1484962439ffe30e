// Makes the demo workspace: a folder with a tile archive TESSTILE.ZIP of a few
// dozen tile sets of our own (some with argument files) and the game's parameter
// file TESSARIN.PRM.
//
//   selkoran-mkdemo [--count N] [--force] FOLDER
//   selkoran-mkdemo --help | --version
//
// The folder is made when missing. Files that are already there are kept unless
// --force is given; a file is found whatever the case of its name, and replaced
// under that name. Every file is written to a temporary name first and then
// renamed, so an interrupted run never leaves half a file.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "demo_catalogue.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/host_io.h"

namespace {

using sk::mkdemo::DemoSet;

constexpr zip_uint32_t kDosArchiveAttribute = 0x20;

constexpr const char* kUsageLine = "usage: selkoran-mkdemo [--count N] [--force] FOLDER\n";

// The existing name in `dir` that matches `name` regardless of case, or `name`.
std::string ExistingVariant(const std::string& dir, const std::string& name, bool& exists) {
  exists = false;
  DIR* d = opendir(dir.c_str());
  if (!d) return name;
  std::string found = name;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, name.c_str()) == 0) {
      found = name;
      exists = true;
      break;  // an exact match wins
    }
    if (!exists && sk::dos::ToUpper(e->d_name) == sk::dos::ToUpper(name)) {
      found = e->d_name;
      exists = true;
    }
  }
  closedir(d);
  return found;
}

bool MakeFolder(const std::string& dir) {
  std::string path;
  size_t start = 0;
  while (start <= dir.size()) {
    size_t slash = dir.find('/', start);
    if (slash == std::string::npos) slash = dir.size();
    path = dir.substr(0, slash);
    if (!path.empty() && mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return false;
    start = slash + 1;
  }
  struct stat st {};
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

time_t LocalTime(const DemoSet& s) {
  std::tm tm{};
  tm.tm_year = s.year - 1900;
  tm.tm_mon = s.month - 1;
  tm.tm_mday = s.day;
  tm.tm_hour = s.hour;
  tm.tm_min = s.minute;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

bool WriteArchive(const std::string& path, const std::vector<DemoSet>& sets, std::string& error) {
  // The contents must live until the archive is closed.
  std::vector<std::string> contents;
  contents.reserve(sets.size() * 2 + 1);
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!za) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    error = zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return false;
  }
  auto add = [&](const std::string& member, std::string bytes, time_t when) {
    contents.push_back(std::move(bytes));
    const std::string& data = contents.back();
    zip_source_t* src = zip_source_buffer(za, data.data(), data.size(), 0);
    if (!src) return false;
    const zip_int64_t idx = zip_file_add(za, member.c_str(), src, ZIP_FL_ENC_CP437);
    if (idx < 0) {
      zip_source_free(src);
      return false;
    }
    const auto i = static_cast<zip_uint64_t>(idx);
    // Stored as a DOS program stores a file: the archive attribute and no Unix mode,
    // so an extraction gives the files the mode the user's umask asks for.
    return zip_file_set_mtime(za, i, when, 0) == 0 &&
           zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_DOS, kDosArchiveAttribute) == 0;
  };
  bool ok = true;
  for (const DemoSet& s : sets) {
    ok = ok && add(s.name + ".TIL", sk::mkdemo::TileSetFile(s), LocalTime(s));
    if (s.arg) ok = ok && add(s.name + ".ARG", sk::mkdemo::ArgumentFile(s), LocalTime(s));
  }
  DemoSet builtin;
  builtin.name = "TESSARIN";
  builtin.arg = sk::mkdemo::kBuiltInArgLine;
  builtin.year = 1992;
  builtin.month = 6;
  builtin.day = 1;
  ok = ok && add("TESSARIN.ARG", sk::mkdemo::ArgumentFile(builtin), LocalTime(builtin));
  if (!ok) {
    error = zip_strerror(za);
    zip_discard(za);
    return false;
  }
  // libzip writes a temporary file beside the archive and renames it when complete.
  if (zip_close(za) != 0) {
    error = zip_strerror(za);
    zip_discard(za);
    return false;
  }
  return true;
}

bool WriteTextFile(const std::string& path, const std::string& bytes, std::string& error) {
  try {
    sk::dos::host::ReplaceAtomically(path, [&](int fd) {
      if (!sk::dos::host::WriteAll(fd, bytes)) sk::dos::ThrowErrno(errno, path);
    });
    return true;
  } catch (const sk::dos::DosError& e) {
    error = sk::dos::ReasonText(e.error(), e.host_errno());
    return false;
  }
}

// The manager's list holds the game's own set and 399 of the archive's.
constexpr long kMaxCount = 399;

// A wrong command line: what was wrong (or the usage line) and a pointer to --help
// on standard error.
int Usage(const char* what = nullptr) {
  if (what != nullptr)
    std::fprintf(stderr, "selkoran-mkdemo: %s\n", what);
  else
    std::fputs(kUsageLine, stderr);
  std::fputs("Try 'selkoran-mkdemo --help' for more information.\n", stderr);
  return 2;
}

void PrintHelp() {
  std::fputs(kUsageLine, stdout);
  std::fputs(
      "Makes a demo workspace for selkoran: the folder FOLDER (made when missing) with a\n"
      "tile archive TESSTILE.ZIP of our own tile sets, some with argument files, and the\n"
      "game's parameter file TESSARIN.PRM. Files already there are kept.\n"
      "\n"
      "  --count N  put N tile sets in the archive (1 to 399, as many as the list holds)\n"
      "  --force    replace TESSTILE.ZIP and TESSARIN.PRM when they are there\n"
      "  --help     show this text and exit\n"
      "  --version  show the version and exit\n"
      "\n"
      "Then: cd FOLDER && selkoran\n",
      stdout);
}

}  // namespace

int main(int argc, char** argv) {
  int count = sk::mkdemo::CatalogueSize();
  bool force = false;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") {
      PrintHelp();
      return 0;
    }
    if (a == "--version") {
      std::printf("selkoran-mkdemo %s\n", SELKORAN_VERSION);
      return 0;
    }
    if (a == "--force") {
      force = true;
    } else if (a == "--count" && i + 1 < argc) {
      const std::string given = argv[++i];
      char* end = nullptr;
      errno = 0;
      const long n = std::strtol(given.c_str(), &end, 10);
      if (given.empty() || *end != '\0' || errno != 0 || n < 1 || n > kMaxCount) {
        const std::string what =
            "the count must be 1 to " + std::to_string(kMaxCount) + ", not '" + given + "'";
        return Usage(what.c_str());
      }
      count = static_cast<int>(n);
    } else if (!a.empty() && a[0] == '-') {
      return Usage();
    } else if (folder.empty()) {
      folder = a;
    } else {
      return Usage();
    }
  }
  if (folder.empty()) return Usage();
  struct stat st {};
  if (stat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "selkoran-mkdemo: %s is there but not a folder\n", folder.c_str());
    return 1;
  }
  if (!MakeFolder(folder)) {
    std::fprintf(stderr, "selkoran-mkdemo: cannot make the folder %s: %s\n", folder.c_str(),
                 std::strerror(errno));
    return 1;
  }

  int status = 0;
  std::string error;
  bool exists = false;
  const std::string zip_name = ExistingVariant(folder, "TESSTILE.ZIP", exists);
  if (exists && !force) {
    std::printf("kept %s/%s\n", folder.c_str(), zip_name.c_str());
  } else if (WriteArchive(folder + "/" + zip_name, sk::mkdemo::Catalogue(count), error)) {
    std::printf("wrote %s/%s with %d tile sets\n", folder.c_str(), zip_name.c_str(), count);
  } else {
    std::fprintf(stderr, "selkoran-mkdemo: cannot write %s/%s: %s\n", folder.c_str(),
                 zip_name.c_str(), error.c_str());
    status = 1;
  }

  const std::string prm_name = ExistingVariant(folder, "TESSARIN.PRM", exists);
  if (exists && !force) {
    std::printf("kept %s/%s\n", folder.c_str(), prm_name.c_str());
  } else if (WriteTextFile(folder + "/" + prm_name, std::string(sk::mkdemo::kPrmLine) + "\r\n",
                           error)) {
    std::printf("wrote %s/%s\n", folder.c_str(), prm_name.c_str());
  } else {
    std::fprintf(stderr, "selkoran-mkdemo: cannot write %s/%s: %s\n", folder.c_str(),
                 prm_name.c_str(), error.c_str());
    status = 1;
  }
  return status;
}
