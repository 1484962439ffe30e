#include "common/tool_main.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "common/text_out.h"
#include "common/tool_error.h"
#include "platform/signals/endings.h"

namespace sk::tools {

namespace {

void ToStderr(const std::string& line) { std::fprintf(stderr, "%s\r\n", line.c_str()); }

// The failure's message on stdout, and on stderr as well when stdout cannot take
// it: true when stdout could not.
bool Tell(const std::string& message) {
  if (Say(message) && Flush()) return false;
  ToStderr(message);
  return true;
}

}  // namespace

int ToolMain(const char* name, int argc, char** argv, ToolBody body, int other_failure_status) {
  // A failing write (a closed pipe, the file-size limit) is reported like any
  // other failure; an ending signal removes the file being written first.
  signals::InstallEndings(signals::Role::kTool);
  StartTool();
  int rc;
  bool told = false;  // stdout's failure was already said on stderr
  try {
    rc = body(argc, argv);
  } catch (const ToolError& e) {
    told = Tell(e.what());
    rc = e.status();
  } catch (const std::exception& e) {
    told = Tell(std::string(name) + ": " + e.what());
    rc = other_failure_status;
  }
  errno = 0;
  bool written = Flush();
  int e = errno;
  if (std::fclose(stdout) != 0 && written) {
    written = false;
    e = errno;
  }
  if (!written && !told)
    ToStderr(std::string(name) + ": its report could not be written (" +
             (e ? std::strerror(e) : "write error") + ")");
  return rc;
}

}  // namespace sk::tools
