#include "common/tool_main.h"

#include <cstdio>
#include <exception>
#include <string>

#include "common/text_out.h"
#include "common/tool_error.h"

namespace sk::tools {

int ToolMain(const char* name, int argc, char** argv, ToolBody body, int other_failure_status) {
  StartTool();
  int rc;
  try {
    rc = body(argc, argv);
  } catch (const ToolError& e) {
    Say(e.what());
    rc = e.status();
  } catch (const std::exception& e) {
    Say(std::string(name) + ": " + e.what());
    rc = other_failure_status;
  }
  if (std::fflush(stdout) != 0 && rc == status::kOk) rc = status::kWriteFailed;
  return rc;
}

}  // namespace sk::tools
