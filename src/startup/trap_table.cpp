#include "core/sites.h"
#include "platform/dos/dos_error.h"
#include "startup/trap.h"

namespace sk::startup {

namespace {

constexpr int kAny = -1;
using dos::err::kDiskNotReady;
using dos::err::kFileNotFound;
using dos::err::kPastEnd;
using dos::err::kPathNotFound;
using dos::err::kPermissionDenied;

}  // namespace

const std::vector<TrapRow>& TrapTable() {
  // First match wins; the order is part of the decision.
  // clang-format off
  static const std::vector<TrapRow> kTable = {
      {kSitePlayReadArg, kAny, TrapAction::kNone, Entry::kPlayRunGame, false},
      {kSitePlayDeleteTile, kAny, TrapAction::kNone, Entry::kPlayDeleteArg, false},
      {kSitePlayDeleteArg, kAny, TrapAction::kNone, Entry::kPlayFinish, false},
      {kSitePlayDeleteOldTile, kAny, TrapAction::kNone, Entry::kPlayDeleteOldArg, false},
      {kSitePlayDeleteOldArg, kAny, TrapAction::kNone, Entry::kPlayExtract, false},
      {kSitePlayTestTile, kAny, TrapAction::kUnableToFindTile, Entry::kProgramExit, true},
      // A file that is there but may not be read is no missing one: searching PATH
      // for another copy would hide that, so the setup screen says so at once.
      {kSiteFileAtItsPath, kPermissionDenied, TrapAction::kAccessDenied, Entry::kSetupForPaths, false},
      {kSiteFileAtItsPath, kAny, TrapAction::kNone, Entry::kPathSearch, false},
      {kSitePathSearch, kAny, TrapAction::kNone, Entry::kNextPathDirectory, false},
      {kSiteNextPathDirectory, kAny, TrapAction::kNone, Entry::kProgramExit, true},
      {kSiteSetupFileOpen, kAny, TrapAction::kNone, Entry::kPrmReading, false},
      {kSitePrmReading, kAny, TrapAction::kNone, Entry::kFiveFileCheck, false},
      {kSiteSetupFileLines, kAny, TrapAction::kCorruptSetupFile, Entry::kProgramExit, true},
      {kSiteMaintPath, kDiskNotReady, TrapAction::kDriveNotReady, Entry::kMaintenancePathStep, false},
      {kSitePrintListing, kAny, TrapAction::kPrinterNotReady, Entry::kTileBrowser, false},
      {kSiteMaintPath, kPathNotFound, TrapAction::kInvalidSubdirectory, Entry::kMaintenancePathStep, false},
      {kSiteMaintPath, kFileNotFound, TrapAction::kNone, Entry::kMaintenanceWork, false},
      // Only a parameter file that is not there, or has no line, starts empty; one
      // that cannot be read is not an empty one, and is never saved over.
      {kSiteParamReading, kFileNotFound, TrapAction::kResetOptions, Entry::kOptionEditor, false},
      {kSiteParamReading, kPastEnd, TrapAction::kResetOptions, Entry::kOptionEditor, false},
      {kSiteParamReading, kAny, TrapAction::kParamFileUnreadable, Entry::kMainScreen, false},
      {kAny, kAny, TrapAction::kFatalBox, Entry::kProgramExit, true},
  };
  // clang-format on
  return kTable;
}

const TrapRow& Decide(int error, int site) {
  const auto& table = TrapTable();
  for (const TrapRow& row : table) {
    if ((row.site == kAny || row.site == site) && (row.error == kAny || row.error == error))
      return row;
  }
  return table.back();  // not reached: the last row matches everything
}

}  // namespace sk::startup
