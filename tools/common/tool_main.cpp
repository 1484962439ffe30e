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

namespace {}  // namespace

int ToolMain(const char* name, int argc, char** argv, ToolBody body, int other_failure_status) {
  // A failing write (a closed pipe, the file-size limit) is reported like any
  // other failure; an ending signal removes the file being written first.
  signals::InstallEndings(signals::Role::kTool);
  StartTool();
  int rc;
  bool failed = false;  // a failure was said: a lost report adds nothing to it
  try {
    rc = body(argc, argv);
  } catch (const ToolError& e) {
    Complain(e.what());
    failed = true;
    rc = e.status();
  } catch (const std::exception& e) {
    Complain(std::string(name) + ": " + e.what());
    failed = true;
    rc = other_failure_status;
  }
  errno = 0;
  bool written = Flush();
  int e = errno;
  if (std::fclose(stdout) != 0 && written) {
    written = false;
    e = errno;
  }
  if (!written && !failed)
    Complain(std::string(name) + ": its report could not be written (" +
             (e ? std::strerror(e) : "write error") + ")");
  return rc;
}

}  // namespace sk::tools
