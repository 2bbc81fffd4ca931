#pragma once
// The analytics client as the game sees it: queue an event, ask for the queue to be sent.
#include <string>

#include "platform/sdk/EventParams.h"

namespace arc {

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void reportEvent(const std::string& name, const EventParams& params) = 0;
  virtual void sendEventsBuffer() = 0;
};

}  // namespace arc
