#include "game/flow/LevelRotation.h"

namespace arc {

// With 7 remembered, both 7 and 12 are refused.
bool isRecentSlot(int slot, const RecentSlots& recent) {
  for (int s : recent)
    if (slot == s || slot == s + 5) return true;
  return false;
}

int drawLevelSlot(int templateCount, int level, const RecentSlots& recent, Random& rng) {
  // Level numbers start at 1 here: with 3 templates, level 7 plays slot 6 % 3 = 0. No templates
  // gives 0, avoiding a division by zero.
  if (templateCount <= kFirstRandomSlot) return templateCount > 0 ? (level - 1) % templateCount : 0;
  int slot = rng.range(kFirstRandomSlot, templateCount);
  for (int redraw = 0; redraw < kMaxSlotRedraws && isRecentSlot(slot, recent); ++redraw)
    slot = rng.range(kFirstRandomSlot, templateCount);
  return slot;
}

}  // namespace arc
