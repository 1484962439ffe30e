#pragma once
// What the game and the statistics program need of the terminal: whether there is
// one, taking it over (raw keys, its own screen) and giving it back on every way
// out, and waiting for one key. Without a terminal they read standard input.
#include <string>

namespace sk::tools {

// Standard input and output are both a terminal.
bool HasTerminal();

// While alive, the terminal delivers single keys without echo (Ctrl-C is a key)
// and, with `own_screen`, shows a screen of its own. Restores both when destroyed,
// and when SIGTERM, SIGHUP or SIGQUIT ends the program. Does nothing without a terminal.
class TerminalTakeover {
 public:
  explicit TerminalTakeover(bool own_screen);
  ~TerminalTakeover();
  TerminalTakeover(const TerminalTakeover&) = delete;
  TerminalTakeover& operator=(const TerminalTakeover&) = delete;

  bool active() const { return active_; }

 private:
  bool active_ = false;
};

// Blocks until a key arrives and returns it (0-255), or -1 at the end of input.
// The rest of a key's escape sequence is discarded.
int WaitForKey();

// The command tail as DOS passed it: DOS_TAIL when set, else the arguments joined by blanks.
std::string CommandTail(int argc, char** argv);

// Appends the command tail as one line to the file named by the environment
// variable `variable`, when it is set. Returns false when the file cannot be written.
bool LogCommandTail(const char* variable, int argc, char** argv);

}  // namespace sk::tools
