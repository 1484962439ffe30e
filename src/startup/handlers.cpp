/*
 * Builds the table in which RunFrom looks up the function for an entry point, joining the start-up
 * steps with those of the browser, maintenance and params namespaces. Handlers return the entry
 * that runs next, so the table itself fixes no sequence.
 */
#include "browser/listing.h"
#include "browser/play.h"
#include "maintenance/maintenance.h"
#include "params/params.h"
#include "startup/main_loop.h"
#include "startup/setup.h"

namespace sk::startup {

HandlerTable DefaultHandlers() {
  // The braces set the slots to null, so an entry left out below makes RunFrom raise kBadArgument
  // instead of calling through an indeterminate pointer.
  HandlerTable t{};
  // The slot is the entry's numeric value, as in RunFrom's lookup; operator[] checks no range, so
  // an entry must lie below Entry::kCount.
  auto set = [&t](Entry e, Handler h) { t[static_cast<size_t>(e)] = h; };
  set(Entry::kSetupFileReading, SetupFileReading);
  set(Entry::kPrmReading, PrmReading);
  set(Entry::kFiveFileCheck, FiveFileCheck);
  set(Entry::kPathSearch, PathSearch);
  set(Entry::kNextPathDirectory, NextPathDirectory);
  set(Entry::kSetupForPaths, SetupForPaths);
  set(Entry::kSetupForParams, SetupForParams);
  set(Entry::kSetupScreen, SetupScreen);
  set(Entry::kMainScreen, MainScreen);
  set(Entry::kTileBrowser, TileBrowser);
  set(Entry::kPrintListing, browser::PrintListing);
  set(Entry::kMaintenance, maintenance::Maintenance);
  set(Entry::kMaintenancePathStep, maintenance::MaintenancePathStep);
  set(Entry::kMaintenanceWork, maintenance::MaintenanceWork);
  set(Entry::kPlay, browser::Play);
  set(Entry::kPlayDeleteOldArg, browser::PlayDeleteOldArg);
  set(Entry::kPlayExtract, browser::PlayExtract);
  set(Entry::kPlayRunGame, browser::PlayRunGame);
  set(Entry::kPlayDeleteArg, browser::PlayDeleteArg);
  set(Entry::kPlayFinish, browser::PlayFinish);
  set(Entry::kParamSelection, params::ParamSelection);
  set(Entry::kOptionEditor, params::OptionEditor);
  set(Entry::kProgramExit, ProgramExit);
  set(Entry::kStartUp, StartUp);
  return t;
}

}  // namespace sk::startup
