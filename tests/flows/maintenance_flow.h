#pragma once
// A world with a real archive and its index loaded, for driving archive maintenance
// through the real main loop and trap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/index.h"
#include "flows/play_recorder.h"
#include "startup/main_loop.h"
#include "support/browse_result_print.h"
#include "support/world.h"

namespace sk::test {

class MaintenanceFlow : public ::testing::Test {
 protected:
  explicit MaintenanceFlow(std::string_view drives = {}) : w(drives) {}

  void SetUp() override {
    w.UseBundledTools();
    w.prog->ui.mouse.Reset();  // as start-up does: the mouse driver is there
    w.MakeArchive(
        {{"DRAGONS.TIL", "dragon tiles"}, {"DRAGONS.ARG", "-E\r\n"}, {"KNIGHTS.TIL", "knights"}});
    Load();
  }

  void Load() {
    archive::LoadIndex(*w.prog);
    tones_before_ = w.con.Tones().size();
    start_ms_ = w.con.NowMs();
  }

  int EntryOf(const std::string& name) const {
    for (int n = 1; n <= w.prog->index.tiles.count; ++n)
      if (w.prog->index.tiles.At(n).name == name) return n;
    return 0;
  }

  std::vector<std::string> IndexNames() const {
    std::vector<std::string> names;
    for (int n = 1; n <= w.prog->index.tiles.count; ++n)
      names.push_back(w.prog->index.tiles.At(n).name);
    return names;
  }

  void Run(MaintOperation operation, int entry) {
    startup::HandlerTable t = RecordingHandlers(w);
    WatchEntry<Entry::kMaintenancePathStep>(t);
    WatchEntry<Entry::kMaintenanceWork>(t);
    w.prog->maint.operation = operation;
    w.prog->index.current_entry = entry;
    startup::RunFrom(*w.prog, Entry::kMaintenance, t);
  }

  // Tones sounded since the index was loaded.
  std::vector<platform::ToneRecord> NewTones() const {
    const auto& all = w.con.Tones();
    return {all.begin() + static_cast<long>(tones_before_), all.end()};
  }
  int Beeps() const {
    int n = 0;
    for (const auto& t : NewTones()) n += t.hz == 1000 && t.ticks == 6;
    return n;
  }

  // Rows 17 to 22, columns 35 to 75 blank on black: the dialog is gone.
  static void ExpectDialogBlank(const Snapshot& s) {
    for (int row = 17; row <= 22; ++row)
      for (int col = 35; col <= 75; ++col) {
        ASSERT_EQ(s.grid.At(row, col).ch, ' ') << row << "," << col;
        ASSERT_EQ(s.grid.At(row, col).bg, 0) << row << "," << col;
      }
  }

  const std::vector<std::string> kOriginal{"DRAGONS.ARG", "DRAGONS.TIL", "KNIGHTS.TIL"};
  World w;
  size_t tones_before_ = 0;
  int64_t start_ms_ = 0;
};

}  // namespace sk::test
