// Archive maintenance, the path step: the drive and path of the directory to add
// from or copy to, normalised, and probed before any archive command runs.
#include "console/input.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "core/failure.h"
#include "core/sites.h"
#include "maintenance/maintenance.h"
#include "maintenance/maintenance_texts.h"

namespace sk::maintenance {

namespace {

void BlankDialogArea(Program& p) {
  p.ui.mouse.Hide();
  console::DrawBox(p.ui, 17, 35, 22, 75, console::kBlankBox, p.ui.cmap[kBlack],
                   p.ui.cmap[kLightGrey]);
  p.ui.mouse.Show();
}

}  // namespace

Entry MaintenancePathStep(Program& p) {
  p.site = kSiteMaintPath;
  const auto& cmap = p.ui.cmap;
  if (!p.maint.confirmed) {
    BlankDialogArea(p);
    return Entry::kTileBrowser;
  }

  const OperationTexts texts =
      TextsFor(p.maint.operation, p.maint.name, p.index.current_entry == 1);
  p.ui.mouse.Hide();
  console::DrawBox(p.ui, texts.path_top, 35, 22, 75, console::kSingleBox, cmap[kRed],
                   cmap[kLightGrey]);
  p.con.Locate(19, 38);
  p.con.Write("Enter Drive & Path to " + texts.path_target);
  p.con.Locate(20, 38);
  console::PrintHighlighted(p.ui, cmap[kBlinking + kYellow], "  {Enter} = Current Directory",
                            cmap[kLightGrey]);
  p.con.Locate(21, 38);
  p.con.Write(std::string(35, '_'));
  p.ui.mouse.Show();

  std::string typed;
  for (;;) {
    p.con.SetColours(cmap[kYellow], cmap[kRed]);
    const console::Input in =
        console::ReadInput(p.ui, {.row = 21, .col = 38, .max_length = 35, .screen = 3});
    if (in.Is(console::kKeyEsc)) {
      p.maint.confirmed = false;
      BlankDialogArea(p);
      return Entry::kTileBrowser;
    }
    const bool typed_text = in.Is(console::kKeyText);
    if ((typed_text || in.Is(console::kKeyEnter)) &&
        !PathRefused(typed_text ? in.text : std::string())) {
      typed = typed_text ? in.text : std::string();
      break;
    }
    console::Sound(p.con, console::kToneError);
  }

  p.con.SetColours(cmap[kLightGrey], cmap[kRed]);
  p.index.source_directory = NormaliseSourceDirectory(typed);

  // Error 53 (no such file, the directory exists) goes on at the work step through
  // the trap; 71 and 76 come back here with a message. A NULL there that is no
  // plain file (a folder, a device, a FIFO: error 75) shows that the directory
  // exists all the same, so the work goes on instead of the program ending.
  try {
    p.fs.ProbeRead(p.index.source_directory + "NULL");
  } catch (const DosError& e) {
    // Safe: 75 shows that the directory is there (see above); any other failure
    // goes on to the trap.
    if (e.error() != dos::err::kPathFileAccess) throw;
  }
  return Entry::kMaintenanceWork;
}

}  // namespace sk::maintenance
