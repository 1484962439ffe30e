// The tile index: parsing a 400-member archive listing, filling the index, the
// gap sort by name and by date, and a whole rebuild and load of a 399-set archive
// through the interpreter and the stand-in PKUNZIP and SORT (wall time counts).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/index.h"
#include "platform/dos/dos_fs.h"
#include "platform/printer/printer.h"
#include "platform/shell/interpreter.h"
#include "support/virtual_console.h"

namespace {

namespace fs = std::filesystem;
using namespace sk;

constexpr int kSets = 399;

std::string SetName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "S%04d", (i * 7919) % 10000);  // not in name order
  return name;
}

std::string Date(int i) {
  char date[16];
  std::snprintf(date, sizeof date, "%02d-%02d-%02d", 1 + i % 12, 1 + i % 28, (i * 37) % 100);
  return date;
}

// Member lines as the sorted listing has them: the date in columns 31-38, the
// name from column 61; every other set with an argument file.
std::vector<std::string> Listing() {
  std::vector<std::string> lines = {"banner", "", " Length  Method  Name", " ------  ------  ----"};
  for (int i = 0; i < kSets; ++i) {
    for (const char* ext : {".ARG", ".TIL"}) {
      if (ext[1] == 'A' && i % 2) continue;
      std::string line = "    1234  Stored      1234   0%";
      line.resize(30, ' ');
      line += Date(i) + "  12:34  1a2b3c4d";
      line.resize(60, ' ');
      lines.push_back(line + SetName(i) + ext);
    }
  }
  return lines;
}

void BM_ParseListing(benchmark::State& state) {
  const std::vector<std::string> lines = Listing();
  for (auto _ : state) benchmark::DoNotOptimize(archive::ParseSortedListing(lines));
}
BENCHMARK(BM_ParseListing);

void BM_FillIndex(benchmark::State& state) {
  const std::vector<std::string> rows = archive::ParseSortedListing(Listing()).table_lines;
  TileIndex index;
  for (auto _ : state) {
    archive::FillIndex(index, true, rows);
    benchmark::DoNotOptimize(index.count);
  }
}
BENCHMARK(BM_FillIndex);

void BM_SortIndex(benchmark::State& state, SortOrder order) {
  TileIndex loaded;
  archive::FillIndex(loaded, false, archive::ParseSortedListing(Listing()).table_lines);
  for (auto _ : state) {
    TileIndex index = loaded;
    archive::SortEntries(index, order);
    benchmark::DoNotOptimize(index.entries[1]);
  }
}
BENCHMARK_CAPTURE(BM_SortIndex, by_name, SortOrder::kByName);
BENCHMARK_CAPTURE(BM_SortIndex, by_date, SortOrder::kByDate);

// A real folder with a 399-set archive made by the stand-in PKZIP.
struct Folder {
  Folder() {
    char tmpl[] = "/tmp/selkoran-bench-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    root = tmpl;
    fs::create_directories(root + "/stage");
    for (int i = 0; i < kSets; ++i) {
      std::ofstream(root + "/stage/" + SetName(i) + ".TIL") << "tiles " << i << "\r\n";
      if (i % 2 == 0) std::ofstream(root + "/stage/" + SetName(i) + ".ARG") << "-B1\r\n";
    }
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::string root;
};

void BM_LoadIndex(benchmark::State& state) {
  Folder folder;
  const std::string old_cwd = fs::current_path().string();
  fs::current_path(folder.root);
  dos::DriveMap drives{{'C', folder.root}, {'Z', SK_ZDRIVE_DIR}};
  const char* host_path = std::getenv("PATH");
  dos::DosFs dos_fs(drives, host_path ? host_path : "");
  platform::VirtualConsole con;
  shell::Interpreter interpreter(dos_fs, con);
  platform::Printer printer(nullptr, "");
  Program p(con, dos_fs, interpreter, printer);
  p.setup.tool_paths = {"Z:\\", "", "Z:\\", "Z:\\", "Z:\\"};
  interpreter.Run("Z:\\PKZIP -A TESSTILE STAGE\\*.* > nul");
  for (auto _ : state) archive::LoadIndex(p);
  if (p.index.tiles.count != kSets + 1) state.SkipWithError("the index does not hold every set");
  fs::current_path(old_cwd);
}
BENCHMARK(BM_LoadIndex)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
