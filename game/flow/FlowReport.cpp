/*
 * Builds three JSON sections for the run report: the game state statics, the recorded level
 * attempts and the save folder's contents. addFlowReportSections() hands over the builder
 * functions themselves, so each section shows the values at the moment its builder is called.
 */
#include "game/flow/FlowReport.h"

#include <filesystem>

#include "game/ads/AdManagerLink.h"
#include "game/flow/LevelResults.h"
#include "game/flow/SceneController.h"
#include "platform/core/Engine.h"
#include "platform/core/Report.h"
#include "platform/sdk/Sdk.h"

namespace arc {

namespace {

nlohmann::json gameState() {
  return {{"levelActive", SceneController::levelActive},
          {"level", SceneController::level},
          {"upgradeLevel", SceneController::upgradeLevel},
          {"kills", SceneController::kills},
          {"progress", SceneController::progress},
          {"gold", SceneController::gold},
          {"timeSinceLastAd", AdManagerLink::timeSinceLastAd}};
}

nlohmann::json results() {
  nlohmann::json list = nlohmann::json::array();
  for (const LevelResult& r : levelResults())
    list.push_back({{"level", r.level},
                    {"slot", r.slot},
                    {"result", r.result},
                    {"time", r.time},
                    {"kills", r.kills},
                    {"progress", r.progress}});
  return list;
}

nlohmann::json saveFiles() {
  // The paths come from the engine's store, so without an engine the section is an empty object.
  if (!Engine::exists()) return nlohmann::json::object();
  const std::string folder = engine().store.folder();
  nlohmann::json files = {{"folder", folder}, {"store", engine().store.filePath()}};
  std::string analyticsFile = "analytics.jsonl";
  if (const SdkSettings* settings = sdk().settings) analyticsFile = settings->analyticsFileName;
  // An empty folder gives an empty path; joining it anyway would yield "/analytics.jsonl", a file
  // at the root.
  files["analytics"] = folder.empty() ? "" : folder + "/" + analyticsFile;
  nlohmann::json present = nlohmann::json::array();
  // With the error code, a folder that cannot be opened yields an empty list instead of an
  // exception.
  std::error_code ec;
  if (!folder.empty())
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
      if (entry.is_regular_file()) present.push_back(entry.path().string());
  // Directory order is unspecified; sorting keeps the list stable between runs.
  std::sort(present.begin(), present.end());
  files["present"] = present;
  return files;
}

}  // namespace

void addFlowReportSections() {
  addReportSection("sceneController", gameState);
  addReportSection("levelResults", results);
  addReportSection("saveFiles", saveFiles);
}

}  // namespace arc
