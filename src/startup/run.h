#pragma once
// The whole program: arguments, the platform services, the main loop; returns the
// process exit status.
#include <string>

#include "core/program.h"

namespace sk::startup {

int RunSelkoran(int argc, char** argv);

// Where the command interpreter's notices go (DOSBox missing, no display): the
// message line, where the user is looking, and ZIP.LOG when logging is on.
void ConnectNotices(Program& p);

}  // namespace sk::startup
