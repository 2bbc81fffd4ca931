#pragma once
// The local analytics client: reported events wait in memory; sending appends each one as a
// JSON line {"event": name, "params": {...}} to a file in the save folder, parameters in the
// order they were added. A send that cannot write keeps the events for the next send.
#include <functional>
#include <string>
#include <vector>

#include "platform/sdk/Analytics.h"

namespace arc {

class FileAnalytics : public Analytics {
 public:
  // `folder` is asked at every send (default: the running engine's save folder).
  explicit FileAnalytics(std::string fileName = "analytics.jsonl",
                         std::function<std::string()> folder = {});

  void reportEvent(const std::string& name, const EventParams& params) override;
  void sendEventsBuffer() override { flush(); }

  // False (events kept, reason in lastError) when nothing could be written.
  bool flush();

  const std::vector<AnalyticsEvent>& buffered() const { return buffer_; }
  std::string filePath() const;
  const std::string& lastError() const { return lastError_; }
  int droppedEvents() const { return dropped_; }

  // Beyond this many unsent events the oldest are dropped (a run with no save folder).
  static constexpr size_t kMaxBuffered = 10000;

 private:
  std::string fileName_;
  std::function<std::string()> folder_;
  std::string reportFolder_;  // the folder when the last event was reported
  std::vector<AnalyticsEvent> buffer_;
  std::string lastError_;
  int dropped_ = 0;
};

// One event as its JSON line (no trailing newline).
std::string analyticsLine(const AnalyticsEvent& event);

}  // namespace arc
