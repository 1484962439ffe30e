#pragma once
// The frame of every stand-in's main(): start-up, a failure turned into its message
// and exit status, and the output flushed and closed. A failure's message is one
// sentence for the user, on standard error. A report line that cannot be written at
// the end does not undo the work: the status stays the work's own, and standard
// error says so.
namespace sk::tools {

using ToolBody = int (*)(int argc, char** argv);

// `name` prefixes the message of an unexpected failure, which ends the program
// with `other_failure_status`.
int ToolMain(const char* name, int argc, char** argv, ToolBody body, int other_failure_status);

}  // namespace sk::tools
