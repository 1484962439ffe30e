#include <algorithm>

#include "archive/commands.h"
#include "archive/set_aside.h"
#include "core/sites.h"
#include "params/params.h"
#include "platform/dos/dos_names.h"
#include "startup/command_words.h"
#include "startup/main_loop.h"

namespace sk::startup {

namespace {

// The text and graphics modes of a monochrome adapter.
bool MonochromeMode(int mode) {
  return mode == 0 || mode == 2 || mode == 7 || mode == 15 || mode == 17;
}

}  // namespace

Entry StartUp(Program& p) {
  // Every failure of the start sequence is fatal and reported with site 0.
  p.site = kSiteStartUp;
  p.con.Clear();

  p.ui.mouse.Initialise();

  // The fixed tables (letter grid, hot zones, tool names, sort words, option labels,
  // colour names, colour remap row) are constant data of their own parts; only the
  // option table's switch cells and values are state.
  params::LoadOptionTable(p);

  p.run.command_line = dos::ToUpper(p.run.command_line);

  p.index.sort_order = SortOrder::kByName;
  p.index.builtin_arg_flag = false;
  p.index.tiles.count = 0;
  p.index.tiles.last_window = 0;

  // Files of the user's that an earlier run moved aside and could not put back
  // (it was ended half way) get their names again.
  archive::PutBack(p);

  archive::StartLogging(p, HasSwitch(p.run.command_line, 'Z'));

  if (HasSwitch(p.run.command_line, 'M')) {
    p.run.colour_display = false;
    // The monochrome map on a colour screen would put bright white on grey.
    p.con.SetMonochrome(true);
  } else {
    p.run.colour_display = !MonochromeMode(p.con.VideoMode());
  }
  p.ui.cmap = console::BuildColourMap(p.run.colour_display);

  p.run.path_dirs = SplitPath(p.fs.DosPathVariable());

  return Entry::kSetupFileReading;
}

}  // namespace sk::startup
