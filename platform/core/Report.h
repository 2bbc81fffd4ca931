#pragma once
// Sections of the headless run report (--report). Behaviours and modules add what they expose.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace arc {

using ReportSection = std::function<nlohmann::json()>;

// Adds or replaces a named section; it is evaluated when the report is written.
void addReportSection(const std::string& name, ReportSection section);
nlohmann::json buildReportSections();

}  // namespace arc
