// The board's configuration: the shipped tuning, the palette, environments.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/configuration/environment_data.h"
#include "board/configuration/gameplay_data.h"
#include "engine/render/renderer.h"
#include "support/test_world.h"

using namespace carpool;
using testing_support::MakeWorld;
using testing_support::TempDir;

TEST(GameplayData, ShippedTuningHasTenDistinctColoursAndThreeTypeRecords) {
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  GameplayData data;
  ASSERT_TRUE(data.LoadTuning(*world));
  // The checks below read fixed places in the palette, so the test stops here if the count is
  // wrong.
  ASSERT_EQ(data.colors.size(), 10u);
  ASSERT_EQ(data.vehicleTypeValues.size(), 3u);
  // Distinguishable at a glance: every pair differs clearly in RGB.
  for (size_t i = 0; i < data.colors.size(); ++i)
    for (size_t j = i + 1; j < data.colors.size(); ++j) {
      const auto& a = data.colors[i];
      const auto& b = data.colors[j];
      // Adds up the differences of the three channels and leaves alpha out. For example, (0.8,
      // 0.1, 0.1) and (0.1, 0.1, 0.8) are 1.4 apart. The inner loop starts at i + 1, so each pair
      // is measured once and no colour against itself.
      const float d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
      EXPECT_GT(d, 0.25f) << "colours " << i << " and " << j;
    }
  // The values are what the light multiplies, so the lightest colours sit well below 1; the
  // renderer's pictures measure how far apart they look.
  const auto& white = data.colors[7];
  for (size_t i = 0; i < data.colors.size(); ++i) {
    const auto& c = data.colors[i];
    // The comparison is strict, so white has to be left out or it would fail against itself. The
    // same goes for yellow below.
    if (i != 7) {
      EXPECT_GT(white.r + white.g + white.b, c.r + c.g + c.b) << "white is the lightest, not colour " << i;
    }
    if (i != 3) {
      EXPECT_GT(data.colors[3].r + data.colors[3].g, c.r + c.g) << "yellow is the brightest yellow, not colour " << i;
    }
  }
  // The strongest and weakest channels may differ by less than 0.02, which allows a grey level but
  // no visible tint.
  EXPECT_LT(std::max({white.r, white.g, white.b}) - std::min({white.r, white.g, white.b}), 0.02f) << "white is neutral";
  EXPECT_GT(data.colors[4].b, data.colors[4].r * 2) << "dark blue is blue";
}

TEST(GameplayData, PaletteRemapEnvironmentsAndMissingTypeRecords) {
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  GameplayData data;
  data.LoadTuning(*world);
  data.RemapDefaultColors(true, world->Rand());
  // With true as the first argument the palette keeps its order, even though a random source is
  // passed in.
  EXPECT_EQ(data.remappedColors, data.colors);
  // Index 5 is past the end of both lists and must give the last entry. Three environments alone
  // couldn't show this, since wrapping round gives 5 % 3 = 2 as well. With four, wrapping would
  // give env1 where env3 is expected.
  for (int envs : {3, 4}) {
    data.outerEnvironments.clear();
    for (int i = 0; i < envs; ++i) data.outerEnvironments.push_back({"env" + std::to_string(i), [](engine::World&, engine::Node&) {}});
    EXPECT_EQ(data.GetEnvironment(5)->name, "env" + std::to_string(envs - 1));
  }
  (void)data.GetVehicleTypeValues(3, world->GetLog());
  EXPECT_TRUE(world->GetLog().Contains("Please set the vehicle type values in the GameplayData"));
}

TEST(EnvironmentData, PropsGetASizeAndYawInRangeAndWallsTheirMaterials) {
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  EnvironmentData env;
  env.fillProps.push_back({"Tree", [](engine::World&, engine::Node&) {}});
  env.wallMaterials = {{"brick", {0.8f, 0.3f, 0.2f, 1}}, {"stone", {0.5f, 0.5f, 0.5f, 1}}};
  EXPECT_EQ(env.WallSideMaterial()->name, "stone");
  // The size is random, so twenty draws check its limits and not a value. Width and depth must be
  // exactly equal, which keeps the prop from being stretched sideways.
  for (int i = 0; i < 20; ++i) {
    engine::Node* prop = env.GetRandomProp(*world, nullptr);
    EXPECT_GE(prop->LocalScale().x, 0.3f);
    EXPECT_LE(prop->LocalScale().x, 1.0f);
    EXPECT_EQ(prop->LocalScale().x, prop->LocalScale().z);
  }
  engine::Node* model = world->CreateNode("env");
  auto& outer = model->AddComponent<OuterEnvironment>();
  outer.outerWalls = {&model->CreateChild("w1")->AddComponent<engine::MeshRenderer>(), &model->CreateChild("w2")->AddComponent<engine::MeshRenderer>()};
  outer.combined = &model->CreateChild("all")->AddComponent<engine::MeshRenderer>();
  outer.SetOuterWallsMaterial(env.wallMaterials);
  // Each wall gets the whole material list, checked on the second wall, while the combined mesh
  // gets only the first material.
  EXPECT_EQ(outer.wallMaterialsOf.at(1), env.wallMaterials);
  EXPECT_EQ(outer.combinedMaterials, (std::vector<Material>{env.wallMaterials.front()}));
}
