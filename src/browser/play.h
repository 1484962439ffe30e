#pragma once
// Playing the current tile set; each function is a recovery point of the trap.
#include "core/program.h"

namespace sk::browser {

Entry Play(Program& p);              // steps 1-4
Entry PlayDeleteOldArg(Program& p);  // step 5
Entry PlayExtract(Program& p);       // steps 6-8
Entry PlayRunGame(Program& p);       // steps 9-11
Entry PlayDeleteArg(Program& p);     // step 12
Entry PlayFinish(Program& p);        // steps 13-15

}  // namespace sk::browser
