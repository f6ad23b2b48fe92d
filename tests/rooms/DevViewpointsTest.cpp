// The arena's developer panel: hidden from players, shown with the inspector,
// and its controls drive the camera viewpoint and the sun.
#include <gtest/gtest.h>

#include "RoomsFixture.h"
#include "arena/DevViewpoints.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/UISystem.h"

using namespace engine;

namespace arena_test {
namespace {

TEST_F(ArenaTest, TheDeveloperPanelShowsOnlyWithTheInspectorAndDrivesTheView) {
  UISystem ui(engine, {"", false});
  LoadArena(5);
  auto* dev = Scene::FindObjectOfType<game::DevViewpoints>();
  ASSERT_TRUE(dev);
  ASSERT_TRUE(dev->devPanel && dev->sunToggle && dev->lightSlider && dev->viewpointButton);
  EXPECT_FALSE(dev->devPanel->activeInHierarchy()) << "players never see it";

  ui.inspectorVisible = true;
  Frames(2);
  ASSERT_TRUE(dev->devPanel->activeInHierarchy());
  const int before = dev->viewpoint;
  dev->viewpointButton->onClick.Invoke();
  EXPECT_EQ(dev->viewpoint, (before + 1) % dev->viewpointCount());
  dev->sunToggle->SetIsOn(false);
  dev->lightSlider->SetValue(200.f);
  Frames(1);
  EXPECT_FALSE(dev->sunEnabled);
  EXPECT_FLOAT_EQ(dev->lightRotation, 200.f);
  EXPECT_FALSE(dev->sun->enabled());

  ui.inspectorVisible = false;
  Frames(1);
  EXPECT_FALSE(dev->devPanel->activeInHierarchy());
}

}  // namespace
}  // namespace arena_test
