/*
 * Tests run in order, so Ctrl-L and Ctrl-Z act in every state.
 */
#include "platform/term/console_keys.h"

namespace sk::platform::term {

ConsoleKey ConsoleKeyOf(Key k, bool window_too_small, bool command_running) {
  if (k.ch == kCtrlL) return ConsoleKey::kRepaint;
  if (k.ch == kCtrlZ) return ConsoleKey::kStop;
  if (!window_too_small)
    return command_running && k.ch == kCtrlC ? ConsoleKey::kEndCommand : ConsoleKey::kPass;
  // With a too-small window, Ctrl-C leaves even while a command runs.
  if (k.ch == kEsc || k.ch == kCtrlC) return ConsoleKey::kLeave;
  return ConsoleKey::kDrop;
}

}  // namespace sk::platform::term
