// The fighter's feedback on the shipped content: hit-stop and shake, the rim
// flash, gore against no gore on the real template, the pool giving a body back
// whole, dead bodies leaving the physics world, and every sound kind heard.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "ContentFixture.h"
#include "combat/HitEffect.h"
#include "combat/ShieldCastCollider.h"
#include "core/EntityStats.h"
#include "core/VariableAssets.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/physics/Joint.h"
#include "presentation/DetachableHandler.h"
#include "presentation/EntityEffects.h"
#include "presentation/MusicTrackSO.h"
#include "presentation/RagdollHandling.h"
#include "presentation/SoundEffectSO.h"
#include "presentation/SoundManager.h"
#include "services/ObjectPooler.h"
#include "services/SettingsManager.h"

using namespace engine;
using content_test::FindDescendant;

namespace {

// Base fixture for these tests: on top of the content scene it puts a pool of effect prefabs and a
// settings manager whose gore switch the tests flip directly. Derived fixtures have to call this
// SetUp and TearDown, since the scene, the pooler and the time scale are handled here.
class PresentationTest : public content_test::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    gore = CreateAsset<game::BooleanSO>("gore");
    managers = scene->CreateGameObject("Managers");
    // The object stays inactive until the pools and the gore switch are filled in, so neither
    // component is switched on with empty fields.
    managers->SetActive(false);
    pooler = managers->AddComponent<game::ObjectPooler>();
    for (const char* id :
         {"prefabs/fx/gore", "prefabs/fx/hit_health", "prefabs/fx/hit_shield", "prefabs/fx/blood_decal_1",
          "prefabs/fx/blood_decal_2", "prefabs/fx/blood_decal_3", "prefabs/fx/audio_source"})
      pooler->pools.push_back({db->FindPrefab(id), 4});
    settings = managers->AddComponent<game::SettingsManager>();
    settings->hasGore = gore.get();
    managers->SetActive(true);
  }
  void TearDown() override {
    // The time scale is global and the hit-stop test drives it to 0. An assertion that leaves that
    // test early would otherwise hand a frozen clock to the next one.
    Time::timeScale = 1.f;
    ContentTest::TearDown();
  }
  GameObject* Piece(GameObject* fighter, const char* name) {
    Transform* t = FindDescendant(fighter->transform(), name);
    return t ? t->gameObject() : nullptr;
  }

  // The settings manager gets only a raw pointer to this asset, so the fixture owns it and keeps
  // it alive for the whole test.
  std::unique_ptr<game::BooleanSO> gore;
  GameObject* managers = nullptr;
  game::ObjectPooler* pooler = nullptr;
  game::SettingsManager* settings = nullptr;
};

// --- hit-stop -------------------------------------------------------------------

TEST_F(PresentationTest, HitStopFreezesThenSlowsThenShakesAndKillsLastLonger) {
  // Expected times for a hit: 0.05 s frozen, then 0.1 + 10 * 0.02 = 0.3 s slow. For a kill: 0.15 s
  // frozen, then 0.1 + 20 * 0.02 = 0.5 s slow. Both end well inside the loop's 3 s limit.
  struct Case {
    bool kill;
    float frozen;  // real seconds at time scale 0
    int steps;     // shake steps
  } cases[] = {{false, 0.05f, 10}, {true, 0.15f, 20}};
  for (const Case& c : cases) {
    GameObject* player = PlaceFighter(true);
    GameObject* enemy = PlaceFighter(false, Vector3(0, 0, 2));
    GameObject* mount = scene->CreateGameObject("CameraShake");
    // A rest position away from the origin, so a shake that ended by zeroing the camera would fail
    // the check below.
    mount->transform()->SetLocalPosition(Vector3(0, 11, -8));
    auto* hf = player->GetComponent<game::HitEffect>();
    ASSERT_NE(hf, nullptr);
    ASSERT_TRUE(hf->enabled()) << "the player keeps its hit-stop";
    hf->cam = mount->transform();
    // The rest position is written by hand because the mount is made after the fighter; the final
    // check compares against this same value.
    hf->camPos_initial = mount->transform()->localPosition();
    hf->stopTime = hf->initialstoptime = 0.05f;
    hf->sloTime = 0.1f;
    // Starting from 1, the count must end at 2, which also shows that the ignored second call
    // gives no extra charge.
    hf->scc->hits = 1;
    // Health is the only input that differs between the two cases, so it alone makes the stop
    // longer. It is set before the call, with no frame in between.
    enemy->GetComponent<game::EntityStats>()->health = c.kill ? 0 : 3;

    // The scale has to be 0 as soon as this returns, before any tick.
    hf->TimeEffect(enemy);
    EXPECT_EQ(Time::timeScale, 0.f);
    hf->TimeEffect(enemy);  // a second hit while the first runs changes nothing
    float t = 0.f, frozen = 0.f, slow = 0.f;
    bool moved = false;
    // The loop counts the real time handed to the engine, which moves on even at time scale 0. The
    // 3 s limit turns an effect that never ends into a failed check instead of a hang.
    while (hf->stopping && t < 3.f) {
      engine.Tick(1.f / 240.f);
      t += 1.f / 240.f;
      if (Time::timeScale == 0.f) frozen += 1.f / 240.f;
      // Exact comparison works only while the effect assigns this very value; a blended slow-down
      // would not be counted.
      if (Time::timeScale == 0.01f) slow += 1.f / 240.f;
      // Sticky flag: the shake may pass through the rest position on some ticks, so one displaced
      // tick is enough.
      moved |= mount->transform()->localPosition() != hf->camPos_initial;
    }
    EXPECT_FALSE(hf->stopping);
    EXPECT_NEAR(frozen, c.frozen, 0.03f) << (c.kill ? "kill" : "hit");
    // Slow motion covers the slow-down wait and the shake, 0.02 s a step.
    EXPECT_NEAR(slow, 0.1f + c.steps * 0.02f, 0.05f) << (c.kill ? "kill" : "hit");
    EXPECT_TRUE(moved);
    EXPECT_EQ(mount->transform()->localPosition(), hf->camPos_initial) << "the camera comes back to rest";
    EXPECT_EQ(Time::timeScale, 1.f);
    // A kill runs three times the freeze and twice the steps, so these two checks show that the
    // longer values do not carry over to the next hit.
    EXPECT_FLOAT_EQ(hf->stopTime, 0.05f);
    EXPECT_EQ(hf->duration, 10);
    EXPECT_EQ(hf->scc->hits, 2) << "one block charge back";
    // Own object, and the lock-out right after: nothing starts.
    hf->TimeEffect(player);
    EXPECT_FALSE(hf->stopping);
    Tick(0.5f);
    hf->TimeEffect(enemy);
    EXPECT_TRUE(hf->stopping) << "after the lock-out a hit stops time again";
    // Long enough for the restarted effect to finish, so the objects are not destroyed halfway and
    // the next case begins at normal speed.
    Tick(1.5f);
    Destroy(player);
    Destroy(enemy);
    Destroy(mount);
    Frames(1);
  }
}

// --- visuals ----------------------------------------------------------------------

TEST_F(PresentationTest, RimFlashStartsInTheHitColourAndReturnsToBlack) {
  GameObject* enemy = PlaceFighter(false);
  auto* fx = enemy->GetComponent<game::EntityEffects>();
  ASSERT_FALSE(fx->myMats.empty());
  // Only the first material is sampled; the others are not checked.
  Material* m = fx->myMats.front();
  fx->DoOnHitHealthVisual();
  EXPECT_EQ(m->GetColor("_RimColor"), fx->healthHitCol);
  EXPECT_FLOAT_EQ(m->GetFloat("_RimPower"), 1.f);
  // Part of the flash has run by now, so a rim power of exactly 1 after the second hit proves a
  // restart and not a mere change of colour.
  Tick(0.1f);
  fx->DoOnHitShieldVisual();  // a second hit restarts the flash in its own colour
  EXPECT_EQ(m->GetColor("_RimColor"), fx->shieldHitCol);
  EXPECT_FLOAT_EQ(m->GetFloat("_RimPower"), 1.f);
  Tick(1.5f);
  EXPECT_FALSE(fx->lerpCol);
  EXPECT_EQ(m->GetColor("_RimColor"), Color::black());
}

// --- death --------------------------------------------------------------------------

TEST_F(PresentationTest, GoreOffPlaysTheDeathGoreOnThrowsTheBodyAndSixPieces) {
  for (bool goreOn : {false, true}) {
    gore->Boolean = goreOn;
    // The first fighter stays in the scene, so the second stands 4 units to the side.
    GameObject* enemy = PlaceFighter(false, Vector3(float(goreOn) * 4, 0, 0));
    auto* stats = enemy->GetComponent<game::EntityStats>();
    game::AbilitySO blow;
    blow.displacementStrength = 4.f;
    stats->lastAbilityHit = &blow;
    stats->hitterDir = Vector3(0, 0, 1);
    stats->health = 0;
    // Health was written directly, not through a hit, so a frame has to pass for the fighter to
    // notice its death.
    Frames(1);
    auto* handler = enemy->GetComponentInChildren<game::DetachableHandler>(true);
    auto* ragdoll = enemy->GetComponentInChildren<game::RagdollHandling>(true);
    ASSERT_EQ(handler->bodyPartCopies.size(), 6u);
    EXPECT_EQ(ragdoll->isRagdoll(), goreOn);
    for (int i = 0; i < 6; ++i) {
      // Piece and original mesh are opposites: with gore off the copy is hidden and the renderer
      // on, with gore on the copy shows and the renderer is off. Both visible would draw the limb
      // twice.
      GameObject* piece = handler->bodyPartCopies[size_t(i)].get();
      EXPECT_EQ(piece->activeSelf(), goreOn) << game::DetachableHandler::kPieceNames[i];
      EXPECT_EQ(handler->meshRenderers[size_t(i)]->enabled(), !goreOn);
      if (goreOn) {
        // The impulse of 5 along hitterDir on a 0.5 kg piece.
        EXPECT_GT(handler->rigidPartCopies[size_t(i)]->velocity().z, 5.f);
      }
    }
    if (goreOn) {
      EXPECT_FALSE(ragdoll->anim->enabled());
      // The skeleton has left the fighter's hierarchy, so the joints below are searched from the
      // skeleton itself, not from the enemy.
      EXPECT_EQ(ragdoll->dadTrans->parent(), nullptr);
      Frames(2);
      int joints = 0;
      for (auto* j : ragdoll->dadTrans->gameObject()->GetComponentsInChildren<Joint>()) joints += j->isActive();
      EXPECT_EQ(joints, 10) << "the skeleton hangs together on its joints";
    }
    // The ability lives on this iteration's stack while the enemy outlives it, so the pointer must
    // be cleared before the scope ends.
    stats->lastAbilityHit = nullptr;
  }
}

TEST_F(PresentationTest, DeadBodiesSettleOutOfThePhysicsWorldAndComeBackFromThePoolWhole) {
  gore->Boolean = true;
  GameObject* floor = scene->CreateGameObject("Floor");
  // One unit thick and centred at -0.5, so its top lies at height 0, under the fighter's feet, and
  // the body has something to come to rest on.
  floor->AddComponent<BoxCollider>()->size = Vector3(40, 1, 40);
  floor->transform()->SetPosition(Vector3(0, -0.5f, 0));
  GameObject* enemy = PlaceFighter(false);
  // Taken with floor and living fighter in place. It serves twice: the settled body must bring the
  // count below it, and the revived fighter must bring it back exactly.
  const int aliveBodies = world->bodyCount();
  auto* stats = enemy->GetComponent<game::EntityStats>();
  stats->hitterDir = Vector3(1, 0, 0);
  stats->health = 0;
  Frames(1);
  auto* ragdoll = enemy->GetComponentInChildren<game::RagdollHandling>(true);
  ASSERT_TRUE(ragdoll->isRagdoll());
  // The wait follows the component's own settle time, so tuning that value does not break the
  // test.
  Tick(ragdoll->settleTime + 1.f);
  EXPECT_TRUE(ragdoll->isFrozen());
  EXPECT_LT(world->bodyCount(), aliveBodies) << "a settled body costs no physics time";

  // Back to the pool and out again: whole, every piece hidden in its place.
  auto* handler = enemy->GetComponentInChildren<game::DetachableHandler>(true);
  // The same piece object is expected to be reused after the revival, so the pointer is kept
  // across the switch off and on.
  Transform* head = handler->bodyPartCopies[0]->transform();
  // Switching the object off and on stands for a return to the pool and the next spawn; the pooler
  // itself is not called.
  enemy->SetActive(false);
  enemy->SetActive(true);
  Frames(1);
  EXPECT_FALSE(ragdoll->isRagdoll());
  EXPECT_TRUE(ragdoll->anim->enabled());
  EXPECT_NE(ragdoll->dadTrans->parent(), nullptr);
  EXPECT_FALSE(handler->detached());
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(handler->bodyPartCopies[size_t(i)]->activeSelf());
    EXPECT_TRUE(handler->meshRenderers[size_t(i)]->enabled());
  }
  // The head has been thrown and lain on the floor, so its local rest offset must be written back;
  // re-parenting alone would keep it where it fell.
  EXPECT_NEAR(glm::length(head->localPosition() - Vector3(0, 0.14f, 0)), 0.f, 1e-4f);
  EXPECT_EQ(world->bodyCount(), aliveBodies);
  // And it can be cut a second time.
  handler->DetachAll(5.f, Vector3(0, 0, 1));
  EXPECT_TRUE(handler->bodyPartCopies[0]->activeSelf());
}

// Several fighters often die on one frame: the records of their bones' colliders
// and of their pieces are made with them, so dying only adds them to the world,
// and the switch-ons beyond a frame's share go limp on the next frame.
TEST_F(PresentationTest, ACrowdDyingAtOnceGoesLimpOverTwoFramesFromRecordsMadeWithIt) {
  gore->Boolean = true;
  // One more than a frame's share is the smallest crowd that spills over: the first frame takes
  // the full share, the second the single one left.
  const int dying = game::RagdollHandling::kSwitchOnsPerFrame + 1;
  std::vector<GameObject*> enemies;
  for (int i = 0; i < dying; ++i) enemies.push_back(PlaceFighter(false, Vector3(float(i) * 3, 0, 0)));
  // A gore burst at every cut, from a pool big enough for them all.
  pooler->Prewarm(db->FindPrefab("prefabs/fx/gore"), game::DetachableHandler::kParts * dying);
  Frames(1);
  // Counted after the prewarm and a frame, so whatever those create is already included and any
  // later growth comes from the deaths.
  const int colliders = world->colliderRecordCount(), bodies = world->bodyRecordCount();
  for (GameObject* enemy : enemies) {
    auto* stats = enemy->GetComponent<game::EntityStats>();
    stats->hitterDir = Vector3(0, 0, 1);
    stats->health = 0;
  }
  // Counts fighters whose animator is off, the sign that the switch to the ragdoll has really
  // happened for that body.
  auto limp = [&] {
    int n = 0;
    for (GameObject* enemy : enemies) n += !enemy->GetComponentInChildren<game::RagdollHandling>(true)->anim->enabled();
    return n;
  };
  Frames(1);
  EXPECT_EQ(limp(), game::RagdollHandling::kSwitchOnsPerFrame);
  Frames(1);
  EXPECT_EQ(limp(), dying);
  for (GameObject* enemy : enemies) {
    EXPECT_TRUE(enemy->GetComponentInChildren<game::RagdollHandling>(true)->isRagdoll());
    EXPECT_TRUE(enemy->GetComponentInChildren<game::DetachableHandler>(true)->bodyPartCopies[0]->activeSelf());
  }
  EXPECT_EQ(world->colliderRecordCount(), colliders) << "no collider record was made at death";
  EXPECT_EQ(world->bodyRecordCount(), bodies) << "no body record was made at death";
}

TEST_F(PresentationTest, AModelMissingAPieceIsNamedOnceAndTheFighterStillDies) {
  gore->Boolean = true;
  Prefab* fighter = this->fighter;
  GameObject* head = FindDescendant(fighter->root()->transform(), "SHeadus")->gameObject();
  // The rename is made on the prefab, so the fighter placed next is copied without that piece. The
  // name is put back right after, because the prefab is shared, while the copy keeps the wrong
  // one.
  head->name = "Renamed";
  // Opened before the fighter is placed, so a message logged during placement counts too; together
  // with the explicit refill the total must still be one.
  testing_support::LogCapture log;
  GameObject* enemy = PlaceFighter(false);
  head->name = "SHeadus";
  auto* handler = enemy->GetComponentInChildren<game::DetachableHandler>(true);
  handler->AutoFillLists();
  EXPECT_EQ(log.Count("DetachableHandler on 'Model': the model has no SHeadus"), 1u);
  handler->Start();  // the handler as it would wake with the refilled lists
  auto* stats = enemy->GetComponent<game::EntityStats>();
  stats->health = 0;
  Frames(1);
  EXPECT_TRUE(enemy->GetComponentInChildren<game::RagdollHandling>(true)->isRagdoll());
  // Index 0 is the head, the piece that is missing here, so the check looks at the next one.
  EXPECT_TRUE(handler->bodyPartCopies[1]->activeSelf()) << "the other pieces still fly";
}

// --- sound ----------------------------------------------------------------------

class SoundTest : public PresentationTest {
 protected:
  void SetUp() override {
    PresentationTest::SetUp();
    // The loopback device keeps the mixed samples in memory, which lets a test measure what was
    // heard without sound hardware. It is made before the sources and the manager.
    device = AudioDevice::CreateLoopback(22050);
    ASSERT_NE(device, nullptr);
    sfxVolume = CreateAsset<game::FloatVariableRangeSO>("sfx");
    musicVolume = CreateAsset<game::FloatVariableRangeSO>("music");
    ambientVolume = CreateAsset<game::FloatVariableRangeSO>("ambient");
    sfxVolume->Value = musicVolume->Value = ambientVolume->Value = 1.f;
    GameObject* go = scene->CreateGameObject("Sound");
    // Held inactive until every field is set, so the manager is switched on with its volumes,
    // players and track already there.
    go->SetActive(false);
    music = scene->CreateGameObject("Music")->AddComponent<AudioSource>();
    ambient = scene->CreateGameObject("Ambient")->AddComponent<AudioSource>();
    sm = go->AddComponent<game::SoundManager>();
    sm->audioSourceID = db->Get<game::GameObjectSO>("prefabs/fx/audio_source_id");
    sm->sfxVolume = sfxVolume.get();
    sm->musicVolume = musicVolume.get();
    sm->ambientVolume = ambientVolume.get();
    sm->musicPlayer = music;
    sm->ambientPlayer = ambient;
    sm->musicTracks = {db->Get<game::MusicTrackSO>("music_tracks/arena_theme")};
    go->SetActive(true);
    Frames(1);
  }
  void TearDown() override {
    // The scene is taken down first, while the device still exists, and only then is the device
    // released.
    PresentationTest::TearDown();
    device.reset();
  }
  // Returns the shared asset, not a copy, so a test that changes a field has to put it back.
  game::SoundEffectSO* Effect(const std::string& id) { return db->Get<game::SoundEffectSO>("sound_effects/" + id); }
  // Collects the sources that play effects; music and ambient are left out because they would make
  // the list non-empty at all times.
  std::vector<AudioSource*> Playing() {
    std::vector<AudioSource*> out;
    for (auto* s : scene->FindObjectsOfType<AudioSource>())
      if (s->isPlaying() && s != music && s != ambient) out.push_back(s);
    return out;
  }

  std::unique_ptr<AudioDevice> device;
  std::unique_ptr<game::FloatVariableRangeSO> sfxVolume, musicVolume, ambientVolume;
  AudioSource *music = nullptr, *ambient = nullptr;
  game::SoundManager* sm = nullptr;
};

TEST_F(SoundTest, EffectVolumeIsTheAssetLevelTimesTheOption) {
  // Expected products are 0.5, 0.25, 0 and 0.2. The zero case matters most: a muted effect must
  // still take an object and give it back.
  struct Case {
    float asset, option;
  } cases[] = {{0.5f, 1.f}, {0.5f, 0.5f}, {1.f, 0.f}, {0.8f, 0.25f}};
  game::SoundEffectSO* effect = Effect("hit_body_1");
  const float authored = effect->Volume;
  for (const Case& c : cases) {
    effect->Volume = c.asset;
    sfxVolume->Value = c.option;
    // The option is read when the effect starts, so no call to UpdateVolumes is needed after
    // changing it.
    sm->PlaySoundEffect(effect, Vector3(0));
    auto playing = Playing();
    ASSERT_FALSE(playing.empty());
    EXPECT_FLOAT_EQ(playing.back()->volume, c.asset * c.option);
    // Waiting past the play time also empties the list for the next case, which lets it take the
    // last entry as its own sound.
    Tick(effect->playTime + 0.1f);
    EXPECT_TRUE(Playing().empty()) << "the object goes back to the pool, silent or not";
  }
  effect->Volume = authored;
  musicVolume->Value = 0.5f;
  // Music is already playing, so unlike a new effect it picks up the changed option only through
  // this call.
  sm->UpdateVolumes();
  EXPECT_FLOAT_EQ(music->volume, sm->musicTracks[0]->Volume * 0.5f);
}

TEST_F(SoundTest, SilencingTwiceAndOneRestoreBringBackEveryLevel) {
  // A level other than 1 tells a true restore from one that simply goes back to full volume.
  ambientVolume->Value = 0.6f;
  sm->UpdateVolumes();
  const float musicBefore = music->volume, ambientBefore = ambient->volume;
  ASSERT_GT(musicBefore, 0.f);
  sm->ShutUpAll();
  // The second call finds the volumes already at 0. If it saved them again, the restore would
  // bring back silence.
  sm->ShutUpAll();
  EXPECT_EQ(music->volume, 0.f);
  EXPECT_EQ(ambient->volume, 0.f);
  sm->onHitBody = {Effect("hit_body_1")};
  sm->PlayOnHitBody(Vector3(0));
  auto playing = Playing();
  ASSERT_FALSE(playing.empty());
  EXPECT_EQ(playing.back()->volume, 0.f) << "effects play silently while an ad shows";
  sm->UnShutAll();
  EXPECT_FLOAT_EQ(music->volume, musicBefore);
  EXPECT_FLOAT_EQ(ambient->volume, ambientBefore);
  EXPECT_FLOAT_EQ(ambientVolume->Value, 0.6f) << "the option itself is never touched";
  sm->UnShutAll();  // a restore without a silence changes nothing
  EXPECT_FLOAT_EQ(music->volume, musicBefore);
}

TEST_F(SoundTest, EveryKindIsHeardAndAVariantNeverSharesAnObject) {
  // Arrays as the sandbox authors them.
  sm->onHitBody = {Effect("hit_body_1"), Effect("hit_body_2")};
  sm->onHitShield = {Effect("hit_shield_1")};
  sm->onHitBlock = {Effect("block_1")};
  sm->onGore = {Effect("gore_1")};
  sm->landings = {Effect("landing_1")};
  sm->cannonBlasts = {Effect("cannon_1")};
  sm->explosions = {Effect("explosion_1")};
  sm->gsexplosions = {Effect("ground_slam_1")};
  sm->footsteps = {Effect("footstep_1")};
  sm->onStartUpParry = Effect("parry_start_1");
  sm->onParry = Effect("parry_1");
  sm->onBounce = Effect("bounce_1");
  sm->rangedSpawn = Effect("ranged_spawn_1");
  // With both loops stopped, the captured samples can come only from the effect under test.
  music->Stop();
  ambient->Stop();
  const std::vector<std::pair<const char*, std::function<void()>>> kinds = {
      {"body", [this] { sm->PlayOnHitBody(Vector3(0)); }},
      {"shield", [this] { sm->PlayOnHitShield(Vector3(0)); }},
      {"block", [this] { sm->PlayOnHitBlock(Vector3(0)); }},
      {"gore", [this] { sm->PlayOnGore(Vector3(0)); }},
      {"landing", [this] { sm->PlayLandings(Vector3(0)); }},
      {"cannon", [this] { sm->PlayOnCannonBlasts(Vector3(0)); }},
      {"explosion", [this] { sm->PlayExplosions(Vector3(0)); }},
      {"slam", [this] { sm->PlayGSExplosions(Vector3(0)); }},
      {"footstep", [this] { sm->PlayFootSteps(Vector3(0)); }},
      {"parry start", [this] { sm->PlayOnStartUpParry(Vector3(0)); }},
      {"parry", [this] { sm->PlayOnParry(Vector3(0)); }},
      {"bounce", [this] { sm->PlayOnBounce(Vector3(0)); }},
      {"ranged", [this] { sm->PlayRangedSpawn(Vector3(0)); }},
  };
  for (const auto& [kind, play] : kinds) {
    // Drops what earlier sounds left in the capture, so the energy belongs to this kind alone.
    device->ClearCaptured();
    play();
    Tick(0.15f);
    double energy = 0;
    // Sum of squared samples: positive and negative swings add up instead of cancelling, and pure
    // silence gives exactly 0.
    for (float s : device->captured()) energy += double(s) * s;
    EXPECT_GT(energy, 1e-3) << kind << " is heard";
    // Lets the sound run out, so its tail does not make the next kind pass.
    Tick(2.f);
  }
  // The same effect three times in one frame: three objects, each playing once.
  for (int i = 0; i < 3; ++i) sm->PlaySoundEffect(Effect("hit_body_1"), Vector3(0));
  auto playing = Playing();
  // The set removes repeats, so a size of 3 needs three distinct sources playing at the same
  // moment.
  EXPECT_EQ(std::set<AudioSource*>(playing.begin(), playing.end()).size(), 3u);
}

TEST_F(SoundTest, AnEffectWithoutAClipIsNamedOnceAndTheGameGoesOn) {
  // The asset gets a name but no clip; that name is what the log line must carry.
  auto broken = CreateAsset<game::SoundEffectSO>("sound_effects/broken");
  testing_support::LogCapture log;
  sm->PlaySoundEffect(broken.get(), Vector3(0));
  sm->PlaySoundEffect(broken.get(), Vector3(0));
  // An emptied array is the other way to have nothing to play, and it must also end in a single
  // message and no crash.
  sm->onGore.clear();
  sm->PlayOnGore(Vector3(0));
  EXPECT_EQ(log.Count("SoundManager: sound effect 'sound_effects/broken' has no playable clip; it stays silent"), 1u);
  EXPECT_EQ(log.Count("SoundManager: no 'onGore' sound effects are set"), 1u);
  EXPECT_TRUE(Playing().empty());
}

}  // namespace
