#pragma once
// The victory reward made visible: after the card has come in, coins leave the reward row one
// after another and fly on an arc to the coin counter; each landing adds its share to the
// counter's text and bumps its icon. The coins are copies of one hidden template, made once.
#include <vector>

#include "platform/core/Node.h"

namespace arc {

class UIText;

class CoinFlight : public Behaviour {
  ARC_COMPONENT(CoinFlight)
  Ref<Node> coin;  // hidden template image, child of this node
  Ref<Node> from;  // where the coins leave (the reward row's coin)
  Ref<Node> to;    // where they land (the counter's icon)
  Ref<UIText> counter;
  int coins = 10;
  float delay = 0.7f;      // real seconds after the screen shows
  float interval = 0.07f;  // between two coins
  float flightTime = 0.55f;
  float arcHeight = 220;  // canvas units the path bows upward
  float bump = 1.3f;      // icon scale at a landing

  void reflect(Reflector& r) override;
  void awake() override;
  void onEnable() override;
  void update() override;

  // Gold shown before the reward; the counter ends at it plus the reward.
  int startGold() const { return startGold_; }
  bool finished() const { return landed_ >= int(flying_.size()); }

 private:
  Vec2 canvasCentre(const Ref<Node>& n) const;
  void place(Node& c, float t) const;
  void showCount();
  void settleIcon();
  std::vector<Ref<Node>> flying_;
  float elapsed_ = 0;
  int landed_ = 0;  // coins done, counting the ones a small reward leaves out
  int skipped_ = 0;
  int startGold_ = 0, reward_ = 0;
  Vec2 fromPoint_{0}, toPoint_{0};
};

}  // namespace arc
