#pragma once
// The whole program: arguments, the platform services, the main loop; returns the
// process exit status.
namespace sk::startup {

int RunSelkoran(int argc, char** argv);

}  // namespace sk::startup
