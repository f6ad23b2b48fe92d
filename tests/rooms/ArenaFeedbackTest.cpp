// The shipped arena's feedback: a hit on the player is heard through the scene's
// sound manager and shows its hit effect from the scene's pool.
#include <gtest/gtest.h>

#include <string>

#include "RoomsFixture.h"
#include "core/EntityStats.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleSystem.h"
#include "presentation/SoundManager.h"
#include "services/SettingsManager.h"

using namespace engine;

namespace arena_test {
namespace {

TEST_F(ArenaTest, AHitOnThePlayerIsHeardAndShowsItsEffectFromThePool) {
  std::unique_ptr<AudioDevice> device = AudioDevice::CreateLoopback(22050);
  ASSERT_TRUE(device);
  testing_support::LogCapture log;
  LoadArena(3);
  ASSERT_TRUE(Scene::FindObjectOfType<game::SoundManager>());
  ASSERT_TRUE(Scene::FindObjectOfType<game::SettingsManager>());
  // Music and wind are silenced so that only the hit is heard.
  for (AudioSource* s : Scene::FindObjectsOfType<AudioSource>()) s->Stop();
  Tick(0.1f);
  device->ClearCaptured();

  auto players = Scene::FindGameObjectsWithTag("Player");
  ASSERT_EQ(players.size(), 1u);
  auto* stats = players[0]->GetComponent<game::EntityStats>();
  ASSERT_TRUE(stats);
  ASSERT_GT(stats->shield, 0);
  stats->DealShieldDamage(1);
  Tick(0.15f);

  double energy = 0;
  for (float s : device->captured()) energy += double(s) * s;
  EXPECT_GT(energy, 1e-3) << "the shield hit is heard";
  int effects = 0;
  std::string shown;
  for (ParticleSystem* p : Scene::FindObjectsOfType<ParticleSystem>()) {
    shown += " " + p->gameObject()->name;
    if (p->gameObject()->name.find("hit_shield") != std::string::npos) ++effects;
  }
  EXPECT_GE(effects, 1) << "the shield hit effect is shown; showing:" << shown;
  for (const std::string& line : log.lines()) EXPECT_EQ(line.find("Pool with tag"), std::string::npos) << line;
}

}  // namespace
}  // namespace arena_test
