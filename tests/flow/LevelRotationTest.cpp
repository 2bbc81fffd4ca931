// The random level slots: the rejection rule, the redraw cap and the range of draws.
#include <gtest/gtest.h>

#include <set>

#include "game/flow/LevelRotation.h"

namespace arc {
namespace {

TEST(LevelRotation, RememberedSlotsRejectThemselvesAndFiveAbove) {
  const RecentSlots recent{7, 12, 9};
  const std::set<int> rejected{7, 12, 9, 14, 17};
  for (int slot = 0; slot < 30; ++slot)
    EXPECT_EQ(isRecentSlot(slot, recent), rejected.count(slot) == 1) << "slot " << slot;
}

TEST(LevelRotation, DrawsAvoidRecentSlotsAndStayInRange) {
  Random rng(42);
  const RecentSlots recent{19, 18, 17};
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int slot = drawLevelSlot(20, 21, recent, rng);
    ASSERT_GE(slot, kFirstRandomSlot);
    ASSERT_LT(slot, 20);
    seen.insert(slot);
  }
  // Every allowed slot turns up; no recent one does (a rejected draw is redrawn while it can).
  std::set<int> allowed;
  for (int s = 5; s < 17; ++s)
    allowed.insert(s);
  EXPECT_EQ(seen, allowed);
}

TEST(LevelRotation, TenthRedrawIsTakenWithoutATest) {
  // Templates 0..5: the only random slot is 5, and it is recent. The draw keeps it after the
  // first draw and ten redraws; the generator shows exactly eleven draws were made.
  const RecentSlots recent{5, 0, 0};
  Random rng(3);
  EXPECT_EQ(drawLevelSlot(6, 7, recent, rng), 5);
  Random reference(3);
  for (int i = 0; i < 1 + kMaxSlotRedraws; ++i)
    reference.range(5, 6);
  EXPECT_EQ(rng.range(0, 1 << 30), reference.range(0, 1 << 30));
}

TEST(LevelRotation, FewTemplatesReplayInTurn) {
  Random rng(5);
  EXPECT_EQ(drawLevelSlot(3, 4, RecentSlots{0, 0, 0}, rng), 0);
  EXPECT_EQ(drawLevelSlot(3, 5, RecentSlots{0, 0, 0}, rng), 1);
  EXPECT_EQ(drawLevelSlot(5, 11, RecentSlots{0, 0, 0}, rng), 0);
}

}  // namespace
}  // namespace arc
