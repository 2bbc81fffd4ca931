/*
 * Holds named report callbacks in one process-wide map and calls them, in name order, when the
 * report is built.
 */
#include "platform/core/Report.h"

#include <map>

namespace arc {
namespace {
// Built on first use, so sections can be added even during static initialisation.
std::map<std::string, ReportSection>& sections() {
  static std::map<std::string, ReportSection> s;
  return s;
}
}  // namespace

void addReportSection(const std::string& name, ReportSection section) {
  sections()[name] = std::move(section);
}

nlohmann::json buildReportSections() {
  nlohmann::json out = nlohmann::json::object();
  for (auto& [name, fn] : sections())
    out[name] = fn();
  return out;
}

}  // namespace arc
