/*
 * Turns an Entry into a fixed phrase for it. The switch has a case for each enumerator and no
 * default, so a compiler with switch warnings on can point at an entry added without a phrase. The
 * results are string literals, so a caller may keep the pointer and must not free it.
 */
#include "core/entry.h"

namespace sk {

const char* EntryName(Entry e) {
  // clang-format off
  switch (e) {
    case Entry::kSetupFileReading: return "setup file reading";
    case Entry::kPrmReading: return "TESSARIN.PRM reading";
    case Entry::kFiveFileCheck: return "five-file check";
    case Entry::kPathSearch: return "PATH search";
    case Entry::kNextPathDirectory: return "next PATH directory";
    case Entry::kSetupForPaths: return "setup for paths";
    case Entry::kSetupForParams: return "setup for parameters";
    case Entry::kSetupScreen: return "setup screen";
    case Entry::kMainScreen: return "main screen";
    case Entry::kTileBrowser: return "tile browser";
    case Entry::kPrintListing: return "printed listing";
    case Entry::kMaintenance: return "archive maintenance";
    case Entry::kMaintenancePathStep: return "maintenance path step";
    case Entry::kMaintenanceWork: return "maintenance work step";
    case Entry::kPlay: return "play";
    case Entry::kPlayDeleteOldArg: return "delete old argument file";
    case Entry::kPlayExtract: return "extract";
    case Entry::kPlayRunGame: return "run game";
    case Entry::kPlayDeleteArg: return "delete argument file";
    case Entry::kPlayFinish: return "finish";
    case Entry::kParamSelection: return "parameter file selection";
    case Entry::kOptionEditor: return "option editor";
    case Entry::kProgramExit: return "program exit";
    case Entry::kStartUp: return "start-up";
    // The end marker is no place to go, so it leaves the switch and gives "?", as does a number
    // cast to Entry that matches no enumerator.
    case Entry::kCount: break;
  }
  // clang-format on
  return "?";
}

}  // namespace sk
