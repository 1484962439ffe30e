#pragma once
// The interpreter's built-in commands: CD/CHDIR, the drive change, COPY and DEL.
#include <functional>
#include <string>
#include <string_view>

#include "platform/dos/dos_fs.h"
#include "platform/shell/interpreter.h"

namespace sk::shell {

// Writes one message line where the command's output goes.
using SayFn = std::function<void(std::string_view line)>;
// Hands a whole job to the printer (COPY to PRN or LPT1); throws DosError.
using PrintFn = std::function<void(std::string_view job)>;

// Runs `cl` when its program word is a built-in and returns true; false otherwise.
// Failures are reported as DOS would, through `say`; nothing is raised.
bool RunBuiltin(dos::DosFs& fs, const CommandLine& cl, const SayFn& say, const PrintFn& print);

// The message DOS prints for a failure of a built-in.
std::string BuiltinMessage(int dos_error);

}  // namespace sk::shell
