/*
 * Turns browse results and maintenance operations into words for failure messages, and holds
 * ready-made results for tests to compare with. Printing a maintenance result goes on to the
 * operator for its operation, so a replace reads "maintain: replace". Values outside the named
 * kinds are printed as numbers.
 */
#pragma once
// How a test's failure message names what the browser ended with.
#include <ostream>

#include "core/browse_result.h"

namespace sk {

inline std::ostream& operator<<(std::ostream& os, MaintOperation op) {
  switch (op) {
    case MaintOperation::kAppend:
      return os << "append";
    case MaintOperation::kReplace:
      return os << "replace";
    case MaintOperation::kRemove:
      return os << "remove";
  }
  // With no default label above, a value outside the three cases falls through to here and shows
  // its number instead of leaving the message blank.
  return os << "operation " << static_cast<int>(op);
}

inline std::ostream& operator<<(std::ostream& os, const BrowseResult& r) {
  switch (r.kind) {
    case BrowseResult::Kind::kPlay:
      return os << "play " << r.tile_set;
    case BrowseResult::Kind::kExit:
      return os << "exit";
    case BrowseResult::Kind::kPrint:
      return os << "print";
    case BrowseResult::Kind::kColours:
      return os << "colours";
    case BrowseResult::Kind::kSetup:
      return os << "setup";
    case BrowseResult::Kind::kMaintain:
      return os << "maintain: " << r.operation;
  }
  return os << "kind " << static_cast<int>(r.kind);
}

// The results the tests compare with.
inline const BrowseResult kExitResult = BrowseResult::Of(BrowseResult::Kind::kExit);
inline const BrowseResult kPrintResult = BrowseResult::Of(BrowseResult::Kind::kPrint);
inline const BrowseResult kColoursResult = BrowseResult::Of(BrowseResult::Kind::kColours);
inline const BrowseResult kSetupResult = BrowseResult::Of(BrowseResult::Kind::kSetup);
inline const BrowseResult kAppendResult = BrowseResult::Maintain(MaintOperation::kAppend);
inline const BrowseResult kReplaceResult = BrowseResult::Maintain(MaintOperation::kReplace);
inline const BrowseResult kRemoveResult = BrowseResult::Maintain(MaintOperation::kRemove);

}  // namespace sk
