#pragma once
// What the tile list browser ends with: a tile set to play or one of its commands.
#include <string>
#include <utility>

namespace sk {

// The three archive maintenance operations: {A}dd, a {N}ew archive, {D}elete.
enum class MaintOperation { kAppend, kReplace, kRemove };

struct BrowseResult {
  enum class Kind {
    kPlay,      // Enter: play `tile_set`
    kExit,      // E, Q, Esc, F10
    kPrint,     // F2: the printed listing
    kColours,   // F4: the setup screen, then the parameter files
    kSetup,     // F5: the setup screen for the tool paths
    kMaintain,  // A, N, D: archive maintenance with `operation`
  };
  Kind kind = Kind::kExit;
  std::string tile_set;                                // kPlay: the set's name, upper case
  MaintOperation operation = MaintOperation::kAppend;  // kMaintain
  bool operator==(const BrowseResult&) const = default;

  static BrowseResult Of(Kind kind) { return {kind, {}, MaintOperation::kAppend}; }
  static BrowseResult Play(std::string name) {
    return {Kind::kPlay, std::move(name), MaintOperation::kAppend};
  }
  static BrowseResult Maintain(MaintOperation op) { return {Kind::kMaintain, {}, op}; }
};

}  // namespace sk
