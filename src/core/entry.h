#pragma once
// The named entry points where control goes on. A screen returns the entry point
// that comes next; only startup/ maps these names to the functions that run them.

namespace sk {

enum class Entry {
  // start-up, setup file and file locations
  kSetupFileReading,   // site 30
  kPrmReading,         // site 45
  kFiveFileCheck,      // site 48, from the first file
  kPathSearch,         // site 5000, for the file that failed
  kNextPathDirectory,  // site 5010
  kSetupForPaths,      // "Entering for paths": saved paths, SetupMode::kPaths
  kSetupForParams,     // "Entering for parameters": SetupMode::kParams
  kSetupScreen,        // site 6000
  // main loop
  kMainScreen,   // site 65
  kTileBrowser,  // site 70: runs the browser and dispatches its result word
  kPrintListing,
  kMaintenance,          // confirmation, site 4050
  kMaintenancePathStep,  // site 4060, after the confirmation
  kMaintenanceWork,      // site 4070
  // playing the current tile set
  kPlay,              // steps 1-4
  kPlayDeleteOldArg,  // step 5
  kPlayExtract,       // step 6
  kPlayRunGame,       // step 9
  kPlayDeleteArg,     // step 12
  kPlayFinish,        // step 13
  // parameter files
  kParamSelection,
  kOptionEditor,  // site 7300
  kProgramExit,
  kStartUp,  // the start sequence, run once; ends at the setup file reading
  kCount
};

const char* EntryName(Entry e);

}  // namespace sk
