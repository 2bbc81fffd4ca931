/*
 * Validates an asset folder and prints one line per broken rule, followed by a total. The game
 * scene goes first because its level list gives the numbers that the level files are checked with.
 * Prefabs and then levels are read as JSON and built as node trees; a map between the two lets a
 * rule that fails on a node name its place in the file. Problems from every stage gather in one
 * report, which also decides the exit code. A file that fails to read or load is reported and the
 * run goes on.
 */
#include "app/validate/Validate.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "game/GameModule.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/physics/Collider.h"

namespace fs = std::filesystem;

namespace arc::validate {

void Report::add(const std::string& file, const std::string& path, const std::string& rule,
                 const std::string& detail) {
  // An identical problem is kept once. Path checks sample a curve many times, so one wall can be
  // hit again and again with the same text.
  for (const Problem& p : problems_)
    if (p.file == file && p.path == path && p.rule == rule && p.detail == detail) return;
  problems_.push_back({file, path, rule, detail});
}

int Report::exitCode() const {
  // Tested first, since an unreadable file also adds a problem and would otherwise give 1.
  if (unreadable_) return 2;
  return problems_.empty() ? 0 : 1;
}

void NodePaths::map(const nlohmann::json& fileNode, const Node& node, const std::string& pointer) {
  // Stores the bare address, so the map is usable only while this tree is alive.
  paths_.emplace_back(&node, pointer);
  auto children = fileNode.find("children");
  if (children == fileNode.end() || !children->is_array()) return;
  // An instance's own children follow the prefab's.
  const size_t first =
      node.childCount() >= children->size() ? node.childCount() - children->size() : 0;
  // With five children in the tree and two in the file, first is 3: file child 0 maps to tree
  // child 3. The three before it get no entry, so of() gives them the pointer of the instance.
  for (size_t i = 0; i < children->size() && first + i < node.childCount(); ++i)
    map((*children)[i], *node.child(first + i), pointer + "/children/" + std::to_string(i));
}

std::string NodePaths::of(const Node* node) const {
  // Climbs to the nearest mapped ancestor; a null node, or one with no mapped ancestor, gives "".
  for (; node; node = node->parent())
    for (const auto& [n, p] : paths_)
      if (n == node) return p;
  return "";
}

namespace {

std::vector<std::string> jsonFiles(const std::string& root, const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  const fs::path base = fs::path(root) / folder;
  if (!fs::is_directory(base, ec)) return out;
  // Paths are kept relative to the root with forward slashes, the form that the "levels/" test and
  // the level list comparison need.
  for (auto it = fs::recursive_directory_iterator(base, ec); it != fs::end(it); it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json")
      out.push_back(fs::relative(it->path(), root).generic_string());
  // Directory order is unspecified; sorting keeps the report's order the same between runs.
  std::sort(out.begin(), out.end());
  return out;
}

// The loader's "FILE: at /json/path: message" becomes a problem line; an error in a file that
// this one instantiates is reported here as that file failing.
void addLoadError(Report& report, const std::string& file, const std::string& error) {
  // Templates name their resolved path in errors; the game scene is loaded under its own name.
  std::string own = Assets::instance().resolve(file) + ": ";
  if (error.rfind(own, 0) != 0) own = file + ": ";
  if (error.rfind(own, 0) != 0) {
    // What stands before the first ": " is taken as the failing file's name, then cut down to a
    // path relative to the asset folder.
    std::string nested = error.substr(0, error.find(": "));
    const std::string root = Assets::instance().root() + "/";
    if (nested.rfind(root, 0) == 0) nested = nested.substr(root.size());
    report.add(file, "", "loads", "uses " + nested + ", which does not load");
    return;
  }
  std::string rest = error.substr(own.size()), path;
  if (rest.rfind("at /", 0) == 0) {
    // For "at /node/tag: bad", end is 12, so path becomes "/node/tag" and rest "bad". Without a
    // second ": " everything after "at " is the path and the detail stays empty.
    const size_t end = rest.find(": ");
    path = rest.substr(3, end - 3);
    rest = end == std::string::npos ? "" : rest.substr(end + 2);
  }
  report.add(file, path, "loads", rest);
}

bool readable(Report& report, const std::string& file, nlohmann::json& doc) {
  std::string error;
  if (Assets::instance().readJson(file, doc, error)) return true;
  report.add(file, "", "readable", error.substr(error.find(": ") + 2));
  report.unreadable();
  return false;
}

// Numbers start at 1, and 0 means the file is not in the game's list, as for every file when the
// game scene failed to load. A level listed twice gets its first number.
int levelNumberOf(const std::string& file, const std::vector<std::string>& levels) {
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i] == file) return int(i) + 1;
  return 0;
}

void checkTemplateFile(const std::string& file, int levelNumber, Report& report) {
  nlohmann::json doc;
  if (!readable(report, file, doc)) return;
  std::string error;
  Node* root = Assets::instance().loadTemplate(file, error);
  if (!root) return addLoadError(report, file, error);
  NodePaths paths;
  // The pointers come from the raw JSON and the nodes from the built template, hence the two reads
  // of one file.
  if (doc.contains("node")) paths.map(doc["node"], *root, "/node");
  checkTemplate(file, *root, paths, report);
  if (file.rfind("levels/", 0) == 0) {
    checkSlots(file, levelNumber, *root, paths, report);
    checkGeometry(file, *root, paths, report);
  }
}

// The game scene: its level list and the fixed names the game looks up.
std::vector<std::string> checkGameScene(Engine& engine, Report& report) {
  const std::string file = "scenes/game.json";
  std::vector<std::string> levels;
  nlohmann::json doc;
  if (!readable(report, file, doc)) return levels;
  Scene& scene = engine.resetScene();
  if (std::string error = loadSceneJson(doc, file, scene); !error.empty()) {
    addLoadError(report, file, error);
    return levels;
  }
  const auto& nodes = doc["nodes"];
  for (size_t i = 0; i < nodes.size(); ++i) {
    auto comps = nodes[i].find("components");
    if (comps == nodes[i].end()) continue;
    for (size_t c = 0; c < comps->size(); ++c) {
      const auto& comp = (*comps)[c];
      if (comp.value("type", "") != "SceneController") continue;
      const std::string at = "/nodes/" + std::to_string(i) + "/components/" + std::to_string(c);
      auto list = comp.find("allLevels");
      if (list == comp.end() || !list->is_array()) {
        report.add(file, at + "/allLevels", "level-list", "no list of level templates");
        continue;
      }
      for (size_t l = 0; l < list->size(); ++l) {
        const std::string name = (*list)[l].is_string() ? (*list)[l].get<std::string>() : "";
        std::error_code ec;
        if (!fs::is_regular_file(fs::path(Assets::instance().root()) / name, ec))
          report.add(file, at + "/allLevels/" + std::to_string(l), "level-list",
                     "\"" + name + "\" is not a file of the asset folder");
        // A missing file is still added, so that the entries after it keep their level numbers.
        levels.push_back(name);
      }
      if (levels.size() <= 5)
        report.add(file, at + "/allLevels", "level-list",
                   "the random rotation needs more than five level templates");
    }
  }
  // Looks in the scene loaded above, so it has to run before the next resetScene().
  Node* holder = scene.findByName("MaterialHolder");
  if (!holder || !holder->getComponent<Collider>())
    report.add(file, "/nodes", "fixed-names",
               "no object named \"MaterialHolder\" with a collider (buildings cannot fall)");
  return levels;
}

}  // namespace

int run(const std::string& folder) {
  log::setLevel(log::Level::Off);
  registerAllComponents();
  std::error_code ec;
  fs::path absolute = fs::absolute(folder, ec).lexically_normal();
  if (!absolute.has_filename()) absolute = absolute.parent_path();  // "assets/" names "assets"
  const std::string assetFolder = absolute.string();
  Assets::instance().setRoot(assetFolder);
  Assets::instance().clearTemplates();
  Engine engine;
  Report report;
  const std::vector<std::string> levels = checkGameScene(engine, report);
  for (const char* folder : {"prefabs", "levels"})
    for (const std::string& file : jsonFiles(assetFolder, folder)) {
      // Each file starts from a fresh scene, with nothing left from the one before.
      engine.resetScene();
      checkTemplateFile(file, levelNumberOf(file, levels), report);
    }
  for (const Problem& p : report.problems())
    std::printf("%s: %s: %s: %s\n", p.file.c_str(), p.path.empty() ? "/" : p.path.c_str(),
                p.rule.c_str(), p.detail.c_str());
  std::printf("%zu problem%s in %s\n", report.problems().size(),
              report.problems().size() == 1 ? "" : "s", assetFolder.c_str());
  return report.exitCode();
}

}  // namespace arc::validate
