#pragma once
// Whether the device can reach a network: any interface other than loopback that is up and has
// an address. Tests and the settings file may force the answer.
#include <optional>

namespace arc {

class NetworkReachability {
 public:
  // True when forced so, else what the machine's interfaces say at the moment of asking.
  bool reachable() const;
  // nullopt goes back to asking the interfaces.
  void setOverride(std::optional<bool> forced) { override_ = forced; }
  std::optional<bool> override() const { return override_; }

  static bool interfacesReachable();

 private:
  std::optional<bool> override_;
};

}  // namespace arc
