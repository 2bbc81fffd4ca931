#pragma once

namespace arc {

// Registers the ad controller's components and its section of the run report.
void registerAdsComponents();

}  // namespace arc
