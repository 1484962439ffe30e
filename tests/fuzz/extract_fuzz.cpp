// The stand-in PKUNZIP on a whole archive of fuzzed bytes: its listing (-V) and
// its extraction (-O) into a work folder. The listing keeps one member per CR LF
// line; extraction writes only plain files into the work folder, never a link,
// never outside it, and leaves no temporary file behind.
#include <dirent.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

// The program itself, its main renamed so that the fuzzer calls its Run directly.
#define main pkunzip_program_main
#include "pkunzip/pkunzip_main.cpp"
#undef main

#include "fuzz_world.h"

namespace {

struct Place {
  std::string outer;  // holds only the work folder
  std::string work;   // the current directory, where members land
  int out_fd = -1;    // the program's stdout, read back after each run
};

Place& ThePlace() {
  static Place p = [] {
    Place made;
    made.outer = sk::fuzz::EnterTempFolder("extract");
    made.work = made.outer + "/work";
    if (mkdir(made.work.c_str(), 0755) != 0 || chdir(made.work.c_str()) != 0) std::abort();
    std::fflush(stdout);
    made.out_fd = memfd_create("pkunzip-out", 0);
    if (made.out_fd < 0 || dup2(made.out_fd, 1) < 0) std::abort();
    sk::tools::StartTool();
    return made;
  }();
  return p;
}

std::string RunTool(Place& place, std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  ftruncate(1, 0);
  lseek(1, 0, SEEK_SET);
  try {
    sk::tools::Run(static_cast<int>(words.size()), argv.data());
  } catch (const sk::tools::ToolError&) {
  }
  sk::tools::Flush();
  std::string out;
  char buf[4096];
  for (off_t at = 0;;) {
    ssize_t n = pread(place.out_fd, buf, sizeof buf, at);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
    at += n;
  }
  return out;
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using sk::fuzz::Fail;
  Place& place = ThePlace();
  sk::fuzz::RemoveFilesExcept("");
  sk::fuzz::WriteFile(place.work + "/FUZZ.ZIP", data, size);

  const std::string listing = RunTool(place, {"PKUNZIP", "-V", "FUZZ"});
  for (size_t i = 0; i < listing.size(); ++i) {
    if (listing[i] == '\n' && (i == 0 || listing[i - 1] != '\r'))
      Fail("a listing line without CR LF");
    if (listing[i] == '\r' && (i + 1 == listing.size() || listing[i + 1] != '\n'))
      Fail("a lone CR inside a listing line");
  }

  RunTool(place, {"PKUNZIP", "-O", "FUZZ"});
  for (const std::string& n : Entries(place.outer))
    if (n != "work") Fail("extraction wrote beside the work folder", n);
  for (const std::string& n : Entries(place.work)) {
    if (n.rfind(".pkunzip-", 0) == 0) Fail("a temporary file was left behind", n);
    struct stat st {};
    if (lstat((place.work + "/" + n).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      Fail("extraction made something other than a plain file", n);
  }
  return 0;
}
