#pragma once
// The flow's sections of the headless run report: the game state statics, the result of every
// level attempt, and the files in the save folder.
namespace arc {

void addFlowReportSections();

}  // namespace arc
