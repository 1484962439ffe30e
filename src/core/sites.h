#pragma once
// Site numbers: the number of the step that is running, kept in Program::site.
// The error trap's table matches these same names, and the fatal error box shows
// the number to the user, so a number never changes once given.

namespace sk {

// clang-format off

// start-up, setup file and file locations
inline constexpr int kSiteStartUp           = 0;     // up to the setup file reading
inline constexpr int kSiteSetupFileOpen     = 30;    // opening SELKORAN.PRM
inline constexpr int kSiteSetupFileLines    = 35;    // reading its five lines
inline constexpr int kSitePrmReading        = 45;    // TESSARIN.PRM and its warning
inline constexpr int kSiteFiveFileCheck     = 48;    // start of the five-file check
inline constexpr int kSiteFileAtItsPath     = 50;    // one of the five files at its path
inline constexpr int kSitePathSearch        = 5000;  // one PATH directory for a missing file
inline constexpr int kSiteNextPathDirectory = 5010;  // the next one; "Unable to find: "

// setup screen
inline constexpr int kSiteSetupScreen       = 6000;  // its entry
inline constexpr int kSiteSetupDraw         = 6100;  // the fixed part of the screen
inline constexpr int kSiteSetupFields       = 6200;  // the field loop and the DOS shell escape
inline constexpr int kSiteSetupNormalise    = 6300;  // normalising a typed path
inline constexpr int kSiteSetupSave         = 6400;  // storing a path, saving the file

// main loop
inline constexpr int kSiteMainScreen        = 65;
inline constexpr int kSiteTileBrowser       = 70;    // browser, dispatch, start of a play

// playing a tile set
inline constexpr int kSitePlayDeleteOldTile = 80;    // a leftover NAME.TIL
inline constexpr int kSitePlayDeleteOldArg  = 85;    // a leftover NAME.ARG
inline constexpr int kSitePlayExtract       = 90;
inline constexpr int kSitePlayTestTile      = 100;   // NAME.TIL was extracted
inline constexpr int kSitePlayReadArg       = 115;   // the argument file's first line
inline constexpr int kSitePlayRunGame       = 120;
inline constexpr int kSitePlayRedraw        = 125;   // after the game
inline constexpr int kSitePlayDeleteTile    = 130;
inline constexpr int kSitePlayDeleteArg     = 140;
inline constexpr int kSitePlayFinish        = 150;

// printed listing
inline constexpr int kSitePrintListing      = 1000;

// archive maintenance
inline constexpr int kSiteMaintConfirm      = 4050;
inline constexpr int kSiteMaintPath         = 4060;  // drive and path entry, directory probe
inline constexpr int kSiteMaintWork         = 4070;

// parameter files
inline constexpr int kSiteParamSelection    = 6400;  // up to its reading step
inline constexpr int kSiteParamReading      = 7000;  // reading the chosen parameter file
inline constexpr int kSiteOptionsDisplay    = 7100;  // option table from the line: display group
inline constexpr int kSiteOptionsSwitches   = 7200;  // the same: the valued switches
inline constexpr int kSiteOptionEditor      = 7300;  // also the statistics command

// index load and rebuild
inline constexpr int kSiteIndexSeed         = 7990;  // emptying and seeding the table
inline constexpr int kSiteIndexRead         = 8000;  // reading and deleting TILE.TBL
inline constexpr int kSiteIndexRebuild      = 9000;  // up to the end of the line loop
inline constexpr int kSiteIndexRebuildClose = 9050;  // closing, deleting the work files

// browser
inline constexpr int kSiteBrowseOpening     = 9050;  // drawing the screen
inline constexpr int kSiteBrowseWindow      = 8015;
inline constexpr int kSiteBrowseMarker      = 8020;
inline constexpr int kSiteBrowseWaiting     = 8025;
inline constexpr int kSiteBrowseHandling    = 8027;
inline constexpr int kSiteBrowseName        = 8030;
inline constexpr int kSiteBrowseCommand     = 8040;
inline constexpr int kSiteBrowseLeaving     = 8099;  // also the letter grid and the F3 label
inline constexpr int kSiteListLines         = 8000;  // DrawListLines

// shared routines: current drive and directory, log append, index sort, colour screen
inline constexpr int kSiteSharedRoutine     = 8099;

// the trap's own actions, and resetting the options wherever it is called from
inline constexpr int kSiteTrap              = 16000;
inline constexpr int kSiteResetOptions      = 16000;

// clang-format on

}  // namespace sk
