#pragma once
// What the fuzz targets share: a private temporary folder as drive C: (and the
// current directory) and, for the parsers that work on the program state, a
// Program on a virtual console. Made once per fuzzing process.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/program.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_fs.h"
#include "platform/printer/printer.h"
#include "platform/shell/interpreter.h"
#include "support/virtual_console.h"

namespace sk::fuzz {

// Makes a fresh temporary folder (under $TMPDIR, else /tmp), enters it and returns
// its host path. The folder is removed when the fuzzer ends normally (a crash
// leaves it for a look).
inline std::string EnterTempFolder(const char* tag) {
  static std::string made;
  const char* base = std::getenv("TMPDIR");
  std::string tmpl =
      std::string(base && *base ? base : "/tmp") + "/selkoran-fuzz-" + tag + "-XXXXXX";
  if (!made.empty() || !mkdtemp(tmpl.data()) || chdir(tmpl.c_str()) != 0) {
    std::perror("selkoran fuzz: temporary folder");
    std::abort();
  }
  made = tmpl;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(made, ec);
  });
  return tmpl;
}

// Removes every plain file of the current folder except `keep`.
inline void RemoveFilesExcept(std::string_view keep) {
  DIR* d = opendir(".");
  if (!d) return;
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == ".." || n == keep) continue;
    unlink(e->d_name);
  }
  closedir(d);
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::perror(path.c_str());
    std::abort();
  }
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

struct ProgramWorld {
  explicit ProgramWorld(const char* tag) : root(EnterTempFolder(tag)) {
    dos::DriveMap drives;
    drives['C'] = root;
    fs = std::make_unique<dos::DosFs>(drives, "");
    shell = std::make_unique<shell::Interpreter>(*fs, con);
    printer = std::make_unique<platform::Printer>("file:/dev/null", "");
    prog = std::make_unique<Program>(con, *fs, *shell, *printer);
  }

  std::string root;
  platform::VirtualConsole con;
  std::unique_ptr<dos::DosFs> fs;
  std::unique_ptr<shell::Interpreter> shell;
  std::unique_ptr<platform::Printer> printer;
  std::unique_ptr<Program> prog;
};

// A violated property: says which and aborts, so libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "property violated: %s [%.*s]\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

}  // namespace sk::fuzz
