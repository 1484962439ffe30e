#pragma once
// Shared fixture of the parameter file flows: a World with the bundled tools, a
// small tile index, and a runner that goes through the real entry points (and
// the real error trap) from "$kolor" until the browser would be shown again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/ui.h"
#include "params/params.h"
#include "platform/dos/dos_error.h"
#include "startup/main_loop.h"
#include "startup/trap.h"
#include "support/virtual_console.h"
#include "support/world.h"

namespace sk::test {

struct ParamsFlow : ::testing::Test {
  ParamsFlow() : p(*world.prog), con(world.con) {
    world.UseBundledTools();
    params::LoadOptionTable(p);
    con.SetMouseInstalled(true);
    p.ui.mouse.Reset();
    unsetenv("VISUAL");
    unsetenv("EDITOR");
  }

  // The archive and the tile index: entry 1 the built-in set, then `sets` with
  // their argument-file marks (an ARG member makes the mark "*").
  void Tiles(const std::vector<std::pair<std::string, std::string>>& members) {
    world.MakeArchive(members);
    std::vector<std::string> names = {"Tessarin"};
    for (const auto& [file, content] : members) {
      std::string base = file.substr(0, file.find('.'));
      if (base != "TESSARIN" && std::find(names.begin(), names.end(), base) == names.end())
        names.push_back(base);
    }
    p.index.tiles = TileIndex{};
    for (size_t i = 0; i < names.size(); ++i) {
      TileEntry& e = p.index.tiles.Mutable(static_cast<int>(i) + 1);
      e.name = names[i];
      e.number = std::to_string(i + 1);
      e.number.insert(0, 3 - e.number.size(), ' ');
      e.date = "261223";
      e.has_arg = false;
      for (const auto& [file, content] : members)
        if (file == names[i] + ".ARG" || (i == 0 && file == "TESSARIN.ARG")) e.has_arg = true;
    }
    p.index.tiles.count = static_cast<int>(names.size());
  }

  int EntryOf(const std::string& name) const {
    for (int i = 1; i <= p.index.tiles.count; ++i)
      if (p.index.tiles.At(i).name == name) return i;
    return 0;
  }

  // Runs the flow of F4 in the browser on tile set `name` until the main screen
  // (or the browser, or program exit) would be entered; returns that entry point.
  Entry Visit(const std::string& name) {
    p.index.current_entry = EntryOf(name);
    return RunUntilBrowser(Entry::kSetupForParams);
  }

  Entry RunUntilBrowser(Entry first) {
    const startup::HandlerTable handlers = startup::DefaultHandlers();
    Entry e = first;
    for (int steps = 0;
         e != Entry::kMainScreen && e != Entry::kTileBrowser && e != Entry::kProgramExit; ++steps) {
      if (steps > 200) {
        ADD_FAILURE() << "no way out of the parameter screens";
        break;
      }
      try {
        e = handlers[static_cast<size_t>(e)](p);
      } catch (const dos::DosError& err) {
        e = startup::Trap(p, err.error(), p.site, err.cause());
      } catch (const platform::ScriptEnded&) {
        ADD_FAILURE() << "the script ended while the program waited, at " << EntryName(e) << "\n"
                      << con.Dump();
        break;
      }
    }
    return e;
  }

  // The characters of a row as UTF-8.
  std::string At(int row, int col, int len) const { return Row(con, row, col, len); }
  const platform::Cell& Cell(int row, int col) const { return con.CellAt(row, col); }
  std::vector<int> TonesHz() const {
    std::vector<int> hz;
    for (const auto& t : con.Tones()) hz.push_back(t.hz);
    return hz;
  }
  // The option values as one text: "." for an option off, "1" for a switch on,
  // the trimmed value of a row that takes one.
  std::string Values() const {
    std::string out;
    for (size_t r = 0; r < p.params.options.size(); ++r) {
      if (r) out += '|';
      const OptionRow& row = p.params.options[r];
      std::string v = !row.on ? "." : row.value.empty() ? "1" : row.value;
      v.erase(v.find_last_not_of(' ') + 1);
      out += v;
    }
    return out;
  }
  std::string FirstLine(const std::string& host_name) const {
    std::string all = world.Read(host_name);
    return all.substr(0, all.find_first_of("\r\n"));
  }
  // The first line of an archive member, extracted into a scratch folder.
  std::string MemberLine(const std::string& member) {
    world.MakeDir("peek");
    world.Run("cd peek");
    world.Run("Z:\\PKUNZIP -o ..\\TESSTILE.ZIP " + member + " > nul");
    world.Run("cd ..");
    std::string line = world.Exists("peek/" + member) ? FirstLine("peek/" + member) : "<none>";
    world.Run("DEL peek\\" + member);
    return line;
  }

  World world;
  Program& p;
  platform::VirtualConsole& con;
};

}  // namespace sk::test
