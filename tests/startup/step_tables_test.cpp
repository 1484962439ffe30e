// The tables a new step is entered in agree with each other: every entry point has
// a name of its own, and a site number given to two names never decides the trap,
// so that the trap cannot take a failure of one of them for the other.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "core/entry.h"
#include "startup/trap.h"

namespace sk::startup {
namespace {

TEST(EntryNames, EveryEntryPointHasANameOfItsOwn) {
  std::set<std::string> names;
  for (int i = 0; i < static_cast<int>(Entry::kCount); ++i) {
    const std::string name = EntryName(static_cast<Entry>(i));
    EXPECT_NE(name, "?") << "entry point " << i << " has no name";
    EXPECT_TRUE(names.insert(name).second) << "\"" << name << "\" names two entry points";
  }
}

// Every site number of core/sites.h by its name, read from the header itself.
std::map<std::string, int> DeclaredSites() {
  std::ifstream in(std::string(SK_SOURCE_DIR) + "/src/core/sites.h");
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  static const std::regex kDeclaration(R"(constexpr int (kSite\w+)\s*=\s*(\d+)\s*;)");
  std::map<std::string, int> sites;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), kDeclaration);
       it != std::sregex_iterator(); ++it)
    sites[(*it)[1]] = std::stoi((*it)[2]);
  return sites;
}

std::map<int, std::set<std::string>> SharedNumbers() {
  std::map<int, std::set<std::string>> names_of;
  for (const auto& [name, number] : DeclaredSites()) names_of[number].insert(name);
  std::map<int, std::set<std::string>> shared;
  for (const auto& [number, names] : names_of)
    if (names.size() > 1) shared[number] = names;
  return shared;
}

TEST(SiteNumbers, OnlyTheseNamesShareANumber) {
  const std::map<std::string, int> sites = DeclaredSites();
  ASSERT_EQ(sites.count("kSiteTileBrowser"), 1u) << "core/sites.h was not read";
  EXPECT_EQ(sites.at("kSiteTileBrowser"), 70);
  // A new step takes a number of its own; a second name for a number already given
  // belongs here only when both steps really show that number.
  const std::map<int, std::set<std::string>> expected = {
      {6400, {"kSiteSetupSave", "kSiteParamSelection"}},
      {8000, {"kSiteIndexRead", "kSiteListLines"}},
      {8099, {"kSiteBrowseLeaving", "kSiteSharedRoutine"}},
      {9050, {"kSiteIndexRebuildClose", "kSiteBrowseOpening"}},
      {16000, {"kSiteTrap", "kSiteResetOptions"}},
  };
  EXPECT_EQ(SharedNumbers(), expected);
}

TEST(SiteNumbers, TheTrapDecidesOnlyByNumbersOfOneStep) {
  std::set<int> declared;
  for (const auto& [name, number] : DeclaredSites()) declared.insert(number);
  const std::map<int, std::set<std::string>> shared = SharedNumbers();
  for (const TrapRow& row : TrapTable()) {
    if (row.site == -1) continue;  // the catch-all
    EXPECT_EQ(declared.count(row.site), 1u) << "site " << row.site << " is not in core/sites.h";
    EXPECT_EQ(shared.count(row.site), 0u)
        << "the trap decides by site " << row.site << ", which two steps share";
  }
}

}  // namespace
}  // namespace sk::startup
