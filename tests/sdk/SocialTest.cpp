/*
 * Drives the local social SDK with simulated frames and focus changes, and checks which callbacks
 * arrive and in what order. The fixture's callbacks append words to one shared list that the tests
 * compare. A separate test covers the override of the network state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/LocalSocialSdk.h"
#include "platform/sdk/NetworkReachability.h"

namespace arc {
namespace {

constexpr float kFrame = 1.0f / 60;

struct SocialFixture : ::testing::Test {
  Engine engine;
  std::vector<std::string> calls;
  void SetUp() override { log::setStderr(false); }
  void TearDown() override { log::setStderr(true); }
  void run(int frames) {
    for (int i = 0; i < frames; ++i)
      engine.step(kFrame);
  }
  // The word is chosen by asking the SDK inside the completion callback, so the state must already
  // be set when the callback runs. The callback holds a reference to the SDK object, which has to
  // outlive it.
  void initialize(LocalSocialSdk& social) {
    social.initialize(
        [this, &social] { calls.push_back(social.isInitialized() ? "done" : "failed"); },
        [this](bool shown) { calls.push_back(shown ? "shown" : "hidden"); });
  }
};

TEST_F(SocialFixture, InitialisesAfterItsDelayThenActivates) {
  LocalSocialSdk social(SocialSettings{0.2f, true});
  social.attach(engine);
  EXPECT_FALSE(social.isInitialized());
  social.activateApp();  // too early: ignored
  initialize(social);
  // Ten frames are about 0.167 s, short of the 0.2 s delay; three more make about 0.217 s.
  // Stopping at twelve would land on the limit, where rounding decides.
  run(10);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(social.isInitialized());
  run(3);
  EXPECT_EQ(calls, std::vector<std::string>{"done"});
  EXPECT_TRUE(social.isInitialized());
  social.activateApp();
  EXPECT_EQ(social.activations(), 1);
  run(60);
  EXPECT_EQ(calls.size(), 1u);  // the completion runs once
}

TEST_F(SocialFixture, AFailedInitialisationStillCompletes) {
  LocalSocialSdk social(SocialSettings{0, false});
  social.attach(engine);
  initialize(social);
  run(1);
  EXPECT_EQ(calls, std::vector<std::string>{"failed"});
  social.activateApp();
  EXPECT_EQ(social.activations(), 0);
}

TEST_F(SocialFixture, WindowFocusDrivesTheAppHiddenCallback) {
  LocalSocialSdk social(SocialSettings{0, true});
  social.attach(engine);
  engine.setFocus(false);  // nobody to tell yet
  engine.setFocus(true);
  EXPECT_TRUE(calls.empty());
  initialize(social);
  engine.setFocus(false);
  engine.setFocus(false);  // no change, no call
  engine.setFocus(true);
  // No frame has been stepped, so the completion is not in the list, and the focus calls must have
  // reached the callback directly.
  EXPECT_EQ(calls, (std::vector<std::string>{"hidden", "shown"}));
}

TEST(NetworkReachability, AnOverrideWinsUntilCleared) {
  NetworkReachability network;
  // The machine running the test may be online or offline, so its state is read rather than
  // assumed.
  const bool machine = NetworkReachability::interfacesReachable();
  EXPECT_EQ(network.reachable(), machine);
  for (bool forced : {true, false}) {
    network.setOverride(forced);
    EXPECT_EQ(network.reachable(), forced);
  }
  network.setOverride(std::nullopt);
  EXPECT_EQ(network.reachable(), machine);
}

}  // namespace
}  // namespace arc
