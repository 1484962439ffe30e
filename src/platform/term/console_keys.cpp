#include "platform/term/console_keys.h"

namespace sk::platform::term {

ConsoleKey ConsoleKeyOf(Key k, bool window_too_small) {
  if (k.ch == kCtrlL) return ConsoleKey::kRepaint;
  if (k.ch == kCtrlZ) return ConsoleKey::kStop;
  if (!window_too_small) return ConsoleKey::kPass;
  if (k.ch == kEsc || k.ch == kCtrlC) return ConsoleKey::kLeave;
  return ConsoleKey::kDrop;
}

}  // namespace sk::platform::term
