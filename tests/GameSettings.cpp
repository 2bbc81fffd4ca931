// Game test programs run with the game's project settings, as the game does: the shipped layer
// collision matrix is in force in every test.
#include <gtest/gtest.h>

#include <string>

#include "platform/physics/LayerMatrix.h"

namespace {

class GameSettings : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(arc::loadPhysicsSettings(arc::kPhysicsSettingsPath, error)) << error;
  }
};

[[maybe_unused]] const auto* const kGameSettings =
    ::testing::AddGlobalTestEnvironment(new GameSettings);

}  // namespace
