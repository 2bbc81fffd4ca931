/*
 * Gives the forced answer if there is one, else walks the system's interface list until an entry
 * qualifies; a failed query counts as unreachable.
 */
#include "platform/sdk/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace arc {

bool NetworkReachability::reachable() const {
  if (override_) return *override_;
  return interfacesReachable();
}

bool NetworkReachability::interfacesReachable() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* it = list; it && !found; it = it->ifa_next) {
    // An entry may have no address, so test before reading its family.
    if (!it->ifa_addr) continue;
    const int family = it->ifa_addr->sa_family;
    const bool hasAddress = family == AF_INET || family == AF_INET6;
    const bool up = (it->ifa_flags & IFF_UP) && (it->ifa_flags & IFF_RUNNING);
    found = hasAddress && up && !(it->ifa_flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return found;
}

}  // namespace arc
