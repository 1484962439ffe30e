#include "startup/main_loop.h"

#include <exception>
#include <new>

#include "archive/set_aside.h"
#include "core/failure.h"
#include "startup/trap.h"

namespace sk::startup {

void RunFrom(Program& p, Entry first, const HandlerTable& handlers) {
  Entry next = first;
  for (;;) {
    const bool exiting = next == Entry::kProgramExit;
    const auto index = static_cast<size_t>(next);
    try {
      Handler handler = index < handlers.size() ? handlers[index] : nullptr;
      // An entry point without a function is a fault of the program itself,
      // reported like an operation called outside its range.
      if (!handler) throw DosError(dos::err::kBadArgument, EntryName(next));
      next = handler(p);
    } catch (const DosError& e) {
      if (exiting) {
        p.trap.failure = e.error();
        p.run.exit_status = 1;
        return;
      }
      next = Trap(p, e.error(), p.site, e.cause());
    } catch (const std::bad_alloc&) {
      if (exiting) return;
      next = Trap(p, dos::err::kOutOfMemory, p.site);
    } catch (const std::exception&) {
      if (exiting) return;
      next = Trap(p, dos::err::kBadArgument, p.site);
    }
    if (exiting) return;
  }
}

Entry ProgramExit(Program& p) {
  // Every file the manager opens is closed when the step that opened it ends,
  // so nothing is left open here. Files of the user's that a failed step left
  // aside get their names back.
  try {
    archive::PutBack(p);
  } catch (const DosError&) {
    // Safe: what could not be put back stays in the journal, and the next start
    // puts it back.
  }
  const console::ColourMap& cm = p.ui.cmap;
  p.con.SetColours(cm[kLightGrey], cm[kBlack]);
  p.con.Clear();
  p.con.Shutdown();
  return Entry::kProgramExit;
}

Entry DispatchBrowseResult(Program& p, const BrowseResult& result) {
  switch (result.kind) {
    case BrowseResult::Kind::kSetup:
      return Entry::kSetupForPaths;
    case BrowseResult::Kind::kColours:
      return Entry::kSetupForParams;
    case BrowseResult::Kind::kPrint:
      return Entry::kPrintListing;
    case BrowseResult::Kind::kExit:
      return Entry::kProgramExit;
    case BrowseResult::Kind::kMaintain:
      p.maint.operation = result.operation;
      return Entry::kMaintenance;
    case BrowseResult::Kind::kPlay:
      break;
  }
  p.run.current_tile_set = result.tile_set;
  return Entry::kPlay;
}

std::vector<std::string> SplitPath(const std::string& path) {
  std::string text = path;
  if (!text.empty() && text.back() != ';') text += ';';
  std::vector<std::string> dirs;
  while (!text.empty()) {
    const size_t semicolon = text.find(';');
    std::string dir = text.substr(0, semicolon);
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    // The table holds 30 directories; the rest of a longer PATH is not searched.
    if (dirs.size() < static_cast<size_t>(kMaxPathDirs)) dirs.push_back(std::move(dir));
    text.erase(0, semicolon + 1);
  }
  return dirs;
}

}  // namespace sk::startup
