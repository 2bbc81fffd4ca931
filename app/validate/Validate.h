#pragma once
// `arcblade --validate`: loads every scene, level template, insert and prefab of an asset folder
// and checks the data rules the game relies on. One line per problem: file, JSON path, rule.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace arc {
class Node;
}

namespace arc::validate {

struct Problem {
  std::string file;  // relative to the asset folder
  std::string path;  // JSON pointer into the file, or "" for the whole file
  std::string rule;
  std::string detail;
};

class Report {
 public:
  void add(const std::string& file, const std::string& path, const std::string& rule,
           const std::string& detail);
  void unreadable() { unreadable_ = true; }
  const std::vector<Problem>& problems() const { return problems_; }
  // 0 clean, 1 with problems, 2 when a file could not be read.
  int exitCode() const;

 private:
  std::vector<Problem> problems_;
  bool unreadable_ = false;
};

// The JSON pointer of a node of a built template: its file's node objects are walked alongside
// the tree (children in order). Nodes that come from a nested prefab map to the instance.
class NodePaths {
 public:
  void map(const nlohmann::json& fileNode, const Node& node, const std::string& pointer);
  std::string of(const Node* node) const;

 private:
  std::vector<std::pair<const Node*, std::string>> paths_;
};

// Whether the node has a component of this type name.
bool has(const Node& node, const char* type);

// Runs every check on the folder and prints the report; returns the exit code.
int run(const std::string& assetFolder);

// Data rules on one built file (layers, tags, fixed names, body parts).
void checkTemplate(const std::string& file, const Node& root, const NodePaths& paths,
                   Report& report);
// Insert templates reached from a level's slots, and the slots' candidate rules.
void checkSlots(const std::string& file, int levelNumber, const Node& level, const NodePaths& paths,
                Report& report);
// Geometry of a level: ground under points and enemies, the path's clearance, what the camera
// shows at guarded waypoints.
void checkGeometry(const std::string& file, const Node& level, const NodePaths& paths,
                   Report& report);

}  // namespace arc::validate
