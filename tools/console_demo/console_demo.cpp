// A small program of the terminal console on its own: draws a framed screen with
// every colour and a line of code page 437 glyphs, and shows each key and the
// mouse driver's state as they come. Used by the end-to-end tests of the terminal
// and handy for trying a terminal by hand.
//
// Keys: Q quits; P hands the terminal over (the grid stays on the normal screen)
// until a key; B rings the bell; W pauses 5 seconds (a key ends it early).
#include <cstdio>
#include <exception>
#include <string>

#include "platform/dos/dos_names.h"
#include "platform/screen/console.h"
#include "platform/screen/text_grid.h"
#include "platform/signals/endings.h"
#include "platform/term/terminal_console.h"

namespace {

using sk::dos::Fit;
using sk::platform::Console;
using sk::platform::Key;
using sk::platform::MouseRegs;
using sk::platform::Utf8ToCp437;

void DrawFrame(Console& con) {
  con.SetColours(7, 0);
  con.Clear();
  con.SetColours(15, 1);
  std::string top = "\xC9", mid = "\xBA", bottom = "\xC8";
  for (int i = 0; i < 78; ++i) {
    top += '\xCD';
    bottom += '\xCD';
    mid += ' ';
  }
  top += '\xBB';
  mid += '\xBA';
  bottom += '\xBC';
  con.Locate(1, 1);
  con.Write(top);
  for (int r = 2; r <= 11; ++r) {
    con.Locate(r, 1);
    con.Write(mid);
  }
  con.Locate(12, 1);
  con.Write(bottom);
  con.SetColours(14, 1);
  con.Locate(1, 29);
  con.Write(" SELKORAN console demo ");

  con.SetColours(7, 1);
  con.Locate(3, 3);
  con.Write("Colours:");
  for (int fg = 0; fg < 16; ++fg) {
    con.SetColours(fg, 0);
    con.Locate(3, 13 + fg);
    con.Write(std::string(1, "0123456789ABCDEF"[fg]));
  }
  con.SetColours(7, 1);
  con.Locate(4, 3);
  con.Write("Grounds:");
  for (int bg = 0; bg < 8; ++bg) {
    con.SetColours(15, bg);
    con.Locate(4, 13 + bg);
    con.Write(std::string(1, static_cast<char>('0' + bg)));
  }
  con.SetColours(7, 1);
  con.Locate(5, 3);
  con.Write("Styles:");
  con.SetColours(15, 1);
  con.Locate(5, 13);
  con.Write("Bright");
  con.SetColours(7, 1);
  con.Locate(5, 20);
  con.Write("Dim");
  con.SetColours(16 + 12, 1);
  con.Locate(5, 24);
  con.Write("Blinking");
  con.SetColours(7, 1);
  con.Locate(6, 3);
  con.Write("Glyphs:");
  con.SetColours(15, 1);
  con.Locate(6, 13);
  con.Write(Utf8ToCp437("╔═╗║╚╝ ┌─┐│└┘ ░▒▓█▀▄ ·«»öü¿≈ ↑↓→← ☺♥"));
  con.SetColours(7, 1);
  con.Locate(10, 3);
  con.Write("Q quits, P hands the terminal over, B bell, W pause 5 s");
  con.Locate(11, 3);
  con.Write("Video mode " + std::to_string(con.VideoMode()));
}

void ShowKey(Console& con, Key k) {
  con.SetColours(15, 1);
  con.Locate(8, 3);
  con.Write(Fit("Last key: ch=" + std::to_string(k.ch) + " scan=" + std::to_string(k.scan), 40));
}

// The status call; BH holds the wheel steps since the last call, added to `wheel`.
void ShowMouse(Console& con, int left_presses, int right_presses, int& wheel) {
  MouseRegs r;
  r.ax = 3;
  con.Int33(r);
  wheel += static_cast<int8_t>(r.bx >> 8);
  con.SetColours(15, 1);
  con.Locate(9, 3);
  con.Write(Fit("Mouse: x=" + std::to_string(r.cx) + " y=" + std::to_string(r.dx) + " buttons=" +
                    std::to_string(r.bx & 0xFF) + " presses=" + std::to_string(left_presses) + "/" +
                    std::to_string(right_presses) + " wheel=" + std::to_string(wheel),
                70));
}

int Run() {
  auto con = sk::platform::OpenTerminalConsole();
  MouseRegs reset;
  reset.ax = 0;
  con->Int33(reset);
  MouseRegs wheel_on;  // the wheel extension: steps in BH of the status call
  wheel_on.ax = 0x11;
  con->Int33(wheel_on);
  DrawFrame(*con);
  int left = 0, right = 0, wheel = 0;
  std::string typed;
  ShowMouse(*con, left, right, wheel);
  con->Locate(14, 3);
  for (;;) {
    con->WaitInput(-1);
    for (int b = 0; b < 2; ++b) {
      MouseRegs r;
      r.ax = 5;
      r.bx = static_cast<uint16_t>(b);
      con->Int33(r);
      (b == 0 ? left : right) += r.bx;
    }
    ShowMouse(*con, left, right, wheel);
    while (auto k = con->PollKey()) {
      ShowKey(*con, *k);
      if (k->ch == 'Q') {
        con->Shutdown();
        return 0;
      }
      if (k->ch == 'P') {
        con->Suspend();
        std::fputs("Terminal handed over: press a key to return\n", stdout);
        std::fflush(stdout);
        const Key back = con->WaitKeyNoRedraw();
        con->Resume();
        ShowKey(*con, back);
      } else if (k->ch == 'B') {
        con->Tone(440, 2);
      } else if (k->ch == 'W') {
        const int64_t start = con->MonotonicMs();
        con->SetColours(15, 1);
        con->Locate(7, 3);
        con->Write(Fit("Pausing...", 40));
        con->Pause(5);
        con->Locate(7, 3);
        con->Write(Fit(
            "Pause ended after " + std::to_string((con->MonotonicMs() - start) / 1000) + " s", 40));
      } else if (k->ch >= 32 && k->ch < 127) {
        typed += static_cast<char>(k->ch);
        if (typed.size() > 76) typed.erase(0, 1);
        con->SetColours(7, 0);
        con->Locate(14, 3);
        con->Write(typed);
      }
    }
  }
}

}  // namespace

int main() {
  sk::signals::InstallEndings(sk::signals::Role::kManager);
  try {
    return Run();
  } catch (const sk::platform::LeaveRequested&) {
    sk::platform::RestoreTerminal();
    return 1;
  } catch (const std::exception& e) {
    sk::platform::RestoreTerminal();
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
