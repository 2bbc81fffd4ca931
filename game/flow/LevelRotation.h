#pragma once
// Which level template a level number plays. The first levels play the templates in order;
// after the last one, levels draw random slots from 5 up, avoiding the recently won ones.
#include <array>

#include "platform/math/Random.h"

namespace arc {

using RecentSlots = std::array<int, 3>;  // last won, the one before, the one before that

// The first slot that random draws may produce: slots 0..4 are only played in order.
inline constexpr int kFirstRandomSlot = 5;
// Redraws after the first draw; the last redraw is taken without a test.
inline constexpr int kMaxSlotRedraws = 10;

// A slot is too recent when it equals a remembered slot or a remembered slot plus 5.
bool isRecentSlot(int slot, const RecentSlots& recent);

// A random slot in [5, templateCount) that avoids the recent ones when it can. With five or
// fewer templates there is no such slot: the templates are then replayed in turn by level.
int drawLevelSlot(int templateCount, int level, const RecentSlots& recent, Random& rng);

}  // namespace arc
