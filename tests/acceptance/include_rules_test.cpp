// The layering of the source tree: the engine never includes the game, and the game's lowest layer
// never includes the subsystems built on it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Rule {
  std::string folder;                  // files under it...
  std::vector<std::string> forbidden;  // ...include nothing under these
};

const Rule kRules[] = {
    {"platform",
     {"foundation", "vehicles", "world", "character", "modes", "ui", "monetization", "devtools",
      "content", "tools"}},
    {"foundation", {"vehicles", "modes", "world", "character", "ui"}},
};

// The content catalogue answers questions about car templates, so it reads the car's own
// components; the start-up screen's forced first level sets the track mode's level index.
const std::set<std::string> kAllowed = {
    "foundation/catalogue/archive_asset_collection.cpp -> vehicles/car_customize_keeper.h",
    "foundation/catalogue/game_utility.cpp -> vehicles/dravo_car_controller.h",
    "foundation/loading/loading_ui_controller.cpp -> modes/track_game_play.h",
};

// The quoted path of an `#include "..."` line, or empty.
std::string IncludedPath(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return {};
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || line[i] != '"') return {};
  size_t end = line.find('"', i + 1);
  return end == std::string::npos ? std::string() : line.substr(i + 1, end - i - 1);
}

std::vector<std::string> Violations(const fs::path& root, const Rule& rule) {
  std::vector<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(root / rule.folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    std::string line;
    const std::string file = fs::relative(entry.path(), root).generic_string();
    while (std::getline(in, line)) {
      const std::string target = IncludedPath(line);
      if (target.empty()) continue;
      for (const std::string& bad : rule.forbidden) {
        if (target.rfind(bad + "/", 0) != 0) continue;
        const std::string edge = file + " -> " + target;
        if (!kAllowed.count(edge)) out.push_back(edge);
      }
    }
  }
  return out;
}

TEST(IncludeRules, LowerLayersIncludeNothingAboveThem) {
  const fs::path root = TERVANE_SOURCE_DIR;
  for (const Rule& rule : kRules) {
    SCOPED_TRACE(rule.folder);
    ASSERT_TRUE(fs::is_directory(root / rule.folder));
    std::string list;
    for (const std::string& v : Violations(root, rule)) list += "\n  " + v;
    EXPECT_TRUE(list.empty()) << "includes across the layering:" << list;
  }
}

TEST(IncludeRules, TheCheckSeesAnInclude) {
  // A made-up tree with one bad include, so a broken pattern cannot pass silently.
  const fs::path root = fs::temp_directory_path() / ("include_rules_" + std::to_string(getpid()));
  fs::create_directories(root / "platform/core");
  std::ofstream(root / "platform/core/a.h") << "#pragma once\n  #include \"modes/x.h\"\n"
                                            << "#include \"platform/core/b.h\"\n";
  auto found = Violations(root, kRules[0]);
  fs::remove_all(root);
  EXPECT_EQ(found, std::vector<std::string>{"platform/core/a.h -> modes/x.h"});
}

}  // namespace
