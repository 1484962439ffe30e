#include "startup/trap.h"

namespace sk::startup {

namespace {

constexpr int kAny = -1;

}  // namespace

const std::vector<TrapRow>& TrapTable() {
  // First match wins; the order is part of the decision.
  static const std::vector<TrapRow> kTable = {
      {115, kAny, TrapAction::kNone, Entry::kPlayRunGame, false},
      {130, kAny, TrapAction::kNone, Entry::kPlayDeleteArg, false},
      {140, kAny, TrapAction::kNone, Entry::kPlayFinish, false},
      {80, kAny, TrapAction::kNone, Entry::kPlayDeleteOldArg, false},
      {85, kAny, TrapAction::kNone, Entry::kPlayExtract, false},
      {100, kAny, TrapAction::kUnableToFindTile, Entry::kProgramExit, true},
      {50, kAny, TrapAction::kNone, Entry::kPathSearch, false},
      {5000, kAny, TrapAction::kNone, Entry::kNextPathDirectory, false},
      {5010, kAny, TrapAction::kNone, Entry::kProgramExit, true},
      {30, kAny, TrapAction::kNone, Entry::kPrmReading, false},
      {45, kAny, TrapAction::kNone, Entry::kFiveFileCheck, false},
      {35, kAny, TrapAction::kCorruptSetupFile, Entry::kProgramExit, true},
      {4060, 71, TrapAction::kDriveNotReady, Entry::kMaintenancePathStep, false},
      {1000, kAny, TrapAction::kPrinterNotReady, Entry::kTileBrowser, false},
      {4060, 76, TrapAction::kInvalidSubdirectory, Entry::kMaintenancePathStep, false},
      {4060, 53, TrapAction::kNone, Entry::kMaintenanceWork, false},
      {7000, kAny, TrapAction::kResetOptions, Entry::kOptionEditor, false},
      {kAny, kAny, TrapAction::kFatalBox, Entry::kProgramExit, true},
  };
  return kTable;
}

const TrapRow& Decide(int error, int site) {
  const auto& table = TrapTable();
  for (const TrapRow& row : table) {
    if ((row.site == kAny || row.site == site) && (row.error == kAny || row.error == error)) return row;
  }
  return table.back();  // not reached: the last row matches everything
}

}  // namespace sk::startup
