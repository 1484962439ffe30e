// Archive maintenance, the confirmation: "This will ... TESSTILE.ZIP", then Y or N.
#include "maintenance/maintenance.h"

#include "console/input.h"
#include "console/prompts.h"
#include "console/screen.h"
#include "core/sites.h"
#include "maintenance/maintenance_texts.h"
#include "platform/dos/dos_names.h"

namespace sk::maintenance {

namespace {

void Beep(Program& p) { console::Sound(p.con, console::kToneError); }

// The pointer is hidden while the text is written, so that it does not sit on cells that change
// under it.
void WriteAt(Program& p, int row, int col, std::string_view text) {
  p.con.Locate(row, col);
  p.ui.mouse.Hide();
  p.con.Write(text);
  p.ui.mouse.Show();
}

}  // namespace

// Asks until it gets Y or N. Both answers, and a refusal, go on to the path step, which reads
// p.maint.confirmed and returns to the browser when it is false. The name stored here is also what
// the later steps work with, so it must be set before them.
Entry Maintenance(Program& p) {
  p.site = kSiteMaintConfirm;
  const auto& cmap = p.ui.cmap;
  for (;;) {
    const bool builtin_entry = p.index.current_entry == 1;
    p.maint.name = p.index.tiles.At(p.index.current_entry).name;
    const OperationTexts texts = TextsFor(p.maint.operation, p.maint.name, builtin_entry);
    if (texts.refused) Beep(p);

    p.ui.mouse.Hide();
    console::DrawBox(p.ui, 18, 35, 22, 75, console::kSingleBox, cmap[kRed], cmap[kLightGrey]);
    p.ui.mouse.Show();
    WriteAt(p, 19, 38, "This will " + texts.verb + " TESSTILE.ZIP");
    WriteAt(p, 20, 38, texts.second_line);

    // The built-in set cannot be removed, so no question is asked: the pause leaves the message on
    // view, and the path step then blanks the box.
    if (texts.refused) {
      p.con.Pause(3);
      p.maint.confirmed = false;
      return Entry::kMaintenancePathStep;
    }

    p.con.Locate(21, 43);
    p.ui.mouse.Hide();
    console::PrintHighlighted(p.ui, cmap[kBlinking + kYellow], "Continue: {Y}es, {N}o ",
                              cmap[kLightGrey]);
    p.ui.mouse.Show();

    const console::Input in = console::ReadInput(p.ui, {.max_length = 1, .screen = 2});
    const std::string answer = dos::ToUpper(in.text);
    if (in.Is(console::kKeyText) && (answer == "Y" || answer == "N")) {
      p.maint.confirmed = answer == "Y";
      p.con.SetColours(cmap[kLightGrey], cmap[kRed]);
      WriteAt(p, 21, 59, answer);
      return Entry::kMaintenancePathStep;
    }
    // Other input beeps, and the next round draws the box and the question afresh.
    Beep(p);
  }
}

}  // namespace sk::maintenance
