#include <algorithm>

#include "archive/commands.h"
#include "core/sites.h"
#include "params/params.h"
#include "platform/dos/dos_names.h"
#include "startup/main_loop.h"

namespace sk::startup {

namespace {

bool Contains(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

// The text and graphics modes of a monochrome adapter.
bool MonochromeMode(int mode) { return mode == 0 || mode == 2 || mode == 7 || mode == 15 || mode == 17; }

}  // namespace

Entry StartUp(Program& p) {
  // Every failure of the start sequence is fatal and reported with site 0.
  p.site = kSiteStartUp;
  p.con.Clear();

  p.ui.mouse.Initialise();

  // The letter grid and the hot-zone table are fixed data of their own parts;
  // the option table, the colour names and the colour remap row are loaded here.
  params::LoadBuiltInTables(p);

  p.command_line = dos::ToUpper(p.command_line);

  p.sort_order = 2;
  p.sort_words = {"Name", "Date"};
  p.separator = "\xAF\xAE";
  p.builtin_arg_flag = false;
  p.index.count = 0;
  p.index.last_window = 0;

  archive::StartLogging(p, Contains(p.command_line, "/Z"));

  if (Contains(p.command_line, "/M")) {
    p.colour_display = false;
  } else {
    p.colour_display = !MonochromeMode(p.con.VideoMode());
  }
  p.ui.cmap = console::BuildColourMap(p.colour_display);

  p.path_dirs = SplitPath(p.fs.DosPathVariable());

  p.tool_names = {"TESSARIN.EXE", "TESSTILE.ZIP", "PKUNZIP.EXE", "PKZIP.EXE", "SORT.EXE"};
  return Entry::kSetupFileReading;
}

}  // namespace sk::startup
