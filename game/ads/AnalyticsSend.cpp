// Delivery of the game's analytics events through the process's analytics client.
#include "game/ads/AnalyticsEvents.h"
#include "platform/sdk/Sdk.h"

namespace arc::events {

void sendNow(const std::string& name, const EventParams& params) {
  Analytics* client = sdk().analytics;
  if (!client) return;
  client->reportEvent(name, params);
  client->sendEventsBuffer();
}

void queue(const std::string& name, const EventParams& params) {
  if (Analytics* client = sdk().analytics) client->reportEvent(name, params);
}

bool networkReachable() {
  const NetworkReachability* network = sdk().network;
  return network ? network->reachable() : NetworkReachability::interfacesReachable();
}

}  // namespace arc::events
