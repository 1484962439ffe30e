#pragma once
// Archive maintenance: append ({A}), replace ({N}) and remove ({D}).
#include <string>
#include <string_view>

#include "core/program.h"

namespace sk::maintenance {

Entry Maintenance(Program& p);          // the confirmation, site 4050 (p.maint.operation set)
Entry MaintenancePathStep(Program& p);  // site 4060
Entry MaintenanceWork(Program& p);      // site 4070

// The typed path into the source directory (only A to F take ":").
std::string NormaliseSourceDirectory(std::string_view typed);

}  // namespace sk::maintenance
