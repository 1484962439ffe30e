#pragma once
// The five files the manager needs: their names, and a text for each in the tool
// path table and its copy taken when the setup screen opens. A row is always
// named by its Tool, so a path can never be taken from a neighbouring row.
#include <array>
#include <cstddef>
#include <string>

namespace sk {

// In the order of the setup file's lines and of the setup screen's fields.
enum class Tool { kGame, kArchive, kUnzip, kZip, kSort };
inline constexpr int kToolCount = 5;

// The tool of a setup screen field or a setup file line, numbered 1 to 5.
constexpr Tool ToolOfField(int field) { return static_cast<Tool>(field - 1); }

// The file names of the five tools, in the same order.
inline constexpr std::array<const char*, kToolCount> kToolNames{
    "TESSARIN.EXE", "TESSTILE.ZIP", "PKUNZIP.EXE", "PKZIP.EXE", "SORT.EXE"};
constexpr const char* ToolName(Tool t) { return kToolNames[static_cast<size_t>(t)]; }

struct ToolTable {
  std::array<std::string, kToolCount> rows{};

  std::string& operator[](Tool t) { return rows[static_cast<size_t>(t)]; }
  const std::string& operator[](Tool t) const { return rows[static_cast<size_t>(t)]; }
  auto begin() const { return rows.begin(); }
  auto end() const { return rows.end(); }
  bool operator==(const ToolTable&) const = default;
};

}  // namespace sk
