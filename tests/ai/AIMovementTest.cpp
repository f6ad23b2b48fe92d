// Enemy movers and stats: chasing to the stopping distance, fleeing, handing
// the body to physics under an effect, the fixed enemy speed and the death channel.
#include <gtest/gtest.h>

#include "ai/AIFixture.h"
#include "ai/AIStats.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;
using namespace game;
using MovementState = EntityMovement::MovementState;

namespace {

// Length on the ground plane: the height is dropped, so a small vertical offset between agent and
// mesh does not count as distance.
float Flat(const Vector3& v) { return glm::length(Vector2(v.x, v.z)); }

/// Enemies on a baked floor, so their agents really walk.
class AIMovementTest : public ai_test::AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    GameObject* floor = GameObject::Create("Floor");
    // Half the box's 0.5 height below zero, which puts the walking surface at y = 0. The floor
    // reaches 40 units from the centre on each side.
    floor->transform()->SetPosition(Vector3(0, -0.25f, 0));
    floor->AddComponent<BoxCollider>()->size = Vector3(80, 0.5f, 80);
    surface = GameObject::Create("Navigation")->AddComponent<NavMeshSurface>();
    // The floor must exist before the bake, since the mesh is built from it.
    ASSERT_TRUE(surface->BuildNavMesh());
  }
  NavMeshSurface* surface = nullptr;
};

TEST_F(AIMovementTest, EveryEnemyWalksAtThreeAndTheAgentTakesTheMoversSettings) {
  auto fast = CreateAsset<EntityDataSO>("Fast");
  // A speed clearly different from the expected 3, set on the template before the spawn, so the
  // test shows that the asset's value is not used for enemies.
  fast->entityMoveSpeed = 7.f;
  fighterTemplate->root()->GetComponent<AIBasicMovement>()->entityData = fast.get();
  // Ownership moves to the fixture's list, which keeps the asset alive for the raw pointer the
  // template now holds.
  assets.push_back(std::move(fast));
  Duel(5.f, {});
  NavMeshAgent* agent = enemy.root->GetComponent<NavMeshAgent>();
  ASSERT_EQ(mover->agent.get(), agent);
  EXPECT_FLOAT_EQ(mover->moveSpeed, 3.f);
  EXPECT_FLOAT_EQ(agent->speed, 3.f);
  EXPECT_FLOAT_EQ(agent->stoppingDistance, mover->stopDistance);
  EXPECT_FLOAT_EQ(agent->angularSpeed, 200.f);
}

TEST_F(AIMovementTest, ChasesUntilCloserThanTheStoppingDistance) {
  struct Case {
    float distance;
    MovementState expected;
    bool renewsDestination;
  };
  // The two distances bracket the stopping distance: at 0.9 the enemy idles, at 1.1 it moves and
  // heads for the player's position at x = 10.
  for (const Case& c : {Case{0.9f, MovementState::Idle, false}, Case{1.1f, MovementState::Moving, true}}) {
    SCOPED_TRACE(c.distance);
    player = Spawn(true, 10.f);
    enemy = Spawn(false, 20.f);
    mover = enemy.root->GetComponent<AIBasicMovement>();
    mover->myTarget = player.root->transform();
    // Set after the first frames so physics does not separate the two at once.
    enemy.root->transform()->SetPosition(Vector3(10.f + c.distance, 0, 0));
    NavMeshAgent* agent = mover->agent;
    Frames(1);
    EXPECT_EQ(mover->entityMovementState, c.expected);
    if (c.renewsDestination) { EXPECT_NEAR(math::Distance(agent->destination(), Vector3(10, 0, 0)), 0.f, 0.05f); }
    EXPECT_TRUE(agent->enabled());
    engine::Destroy(player.root);
    engine::Destroy(enemy.root);
    Frames(1);
  }
}

TEST_F(AIMovementTest, ChaserWalksUpToThePlayerAndStandsAtTheStoppingDistance) {
  Duel(8.f, {});
  NavMeshAgent* agent = mover->agent;
  Tick(0.5f);
  ASSERT_TRUE(agent->isOnNavMesh());
  EXPECT_GT(mover->entityBase->anim->GetFloat("MovementAmount"), 0.1f) << "the walk is animated";
  // At 3 units per second the 8 units take under 3 s, so the enemy has long arrived and is
  // standing when it is measured.
  Tick(5.f);
  const float d = math::Distance(enemy.root->transform()->position(), player.root->transform()->position());
  EXPECT_LT(d, 1.5f);
  EXPECT_GT(d, 0.6f);
  // The enemy stands east of the player, so facing the player means looking along -x.
  EXPECT_NEAR(math::Distance(enemy.root->transform()->forward(), Vector3(-1, 0, 0)), 0.f, 0.1f) << "faces the chase";
}

TEST_F(AIMovementTest, FleesToThePointMirroredThroughItselfOnlyWhileTheTargetIsNear) {
  GameObject* target = scene->CreateGameObject("Target");
  GameObject* go = scene->CreateGameObject("Runner");
  auto* agent = go->AddComponent<NavMeshAgent>();
  auto* flee = go->AddComponent<AIFleeMovement>();
  flee->myTarget = target->transform();
  Frames(1);
  // The runner stands at the origin, so the mirror of (3, 0, 0) is (-3, 0, 0). No frame runs
  // between the calls below, so it is still there for each of them.
  target->transform()->SetPosition(Vector3(3, 0, 0));
  flee->MoveAI();
  EXPECT_NEAR(Flat(agent->destination() - Vector3(-3, 0, 0)), 0.f, 1e-3f);
  // At 6 units the target is too far away to flee from; a new destination would have been (-6, 0,
  // 0).
  target->transform()->SetPosition(Vector3(6, 0, 0));
  flee->MoveAI();
  EXPECT_NEAR(Flat(agent->destination() - Vector3(-3, 0, 0)), 0.f, 1e-3f) << "keeps its previous destination";
  state->gameState = GameStateManager::GameState::End;
  // Near enough to flee from, and in another direction, so a wrongly accepted call would show as
  // (0, 0, -2).
  target->transform()->SetPosition(Vector3(0, 0, 2));
  flee->MoveAI();
  EXPECT_NEAR(Flat(agent->destination() - Vector3(-3, 0, 0)), 0.f, 1e-3f) << "only flees in play";
}

TEST_F(AIMovementTest, KnockedBackEnemyLetsPhysicsCarryItUntilBackInLocomotion) {
  Duel(6.f, {});
  Frames(2);
  auto* rb = enemy.root->GetComponent<Rigidbody>();
  NavMeshAgent* agent = mover->agent;
  EntityBase* base = mover->entityBase;
  // The hit state has to play before the knock-back: an enemy in locomotion is taken back from
  // physics.
  base->PlayState("OnHit");
  enemy.stats->DoDisplacementEffect(1.f, Vector3(1, 0, 0), 4.f);
  Frames(5);
  EXPECT_EQ(mover->entityMovementState, MovementState::UnderEffect);
  // Agent and physics must not both drive the body: the agent goes off and the body stops being
  // kinematic for as long as the effect lasts.
  EXPECT_FALSE(agent->enabled());
  EXPECT_FALSE(rb->isKinematic);
  EXPECT_GT(rb->velocity().x, 1.f) << "the impulse moves the body";
  base->PlayState("SimpleLocomotion");
  Frames(2);
  EXPECT_NE(mover->entityMovementState, MovementState::UnderEffect);
  EXPECT_TRUE(agent->enabled());
}

// An enemy that shrugs off the knock-back still stops for it: its mover goes under
// effect first, so the knock-back's timed interrupt starts no timer of its own.
TEST_F(AIMovementTest, KnockBackOnAnUninterruptableEnemyStillInterruptsItsMover) {
  Duel(6.f, {});
  Frames(2);
  enemy.stats->isInterruptable = false;
  enemy.stats->DoDisplacementEffect(1.f, Vector3(1, 0, 0), 4.f);
  // Checked without running a frame, so the mover must have been interrupted within the call
  // itself.
  EXPECT_EQ(mover->entityMovementState, MovementState::UnderEffect);
  EXPECT_FALSE(mover->agent->enabled());
  mover->entityBase->PlayState("SimpleLocomotion");
  Frames(2);
  EXPECT_NE(mover->entityMovementState, MovementState::UnderEffect) << "freed by its animation, not held";
}

TEST_F(AIMovementTest, EnemyKnockedBeyondReachOfTheMeshReturnsWhereItLastStoodOnIt) {
  Duel(30.f, {});
  NavMeshAgent* agent = mover->agent;
  Tick(0.3f);
  ASSERT_TRUE(agent->isOnNavMesh());
  // Remembered while the agent is known to be on the mesh; this is the place the enemy is expected
  // to return to.
  const Vector3 onMesh = enemy.root->transform()->position();
  EntityBase* base = mover->entityBase;
  base->PlayState("OnHit");
  enemy.stats->DoDisplacementEffect(1.f, Vector3(1, 0, 0), 4.f);
  Frames(2);
  // Carried past the floor's edge, further than any mesh point can be found from.
  auto* rb = enemy.root->GetComponent<Rigidbody>();
  // Stops physics from moving the body away from the position set next.
  rb->SetKinematic(true);
  // The floor ends at x = 40, so this is 3 units beyond its edge.
  enemy.root->transform()->SetPosition(Vector3(43.f, 0, 0));
  base->PlayState("SimpleLocomotion");
  Frames(2);
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_LT(Flat(enemy.root->transform()->position() - onMesh), 1.f);
  Tick(1.f);
  EXPECT_EQ(mover->entityMovementState, MovementState::Moving);
  // One second at speed 3 covers about 3 units, so more than 1 unit of progress shows a real chase
  // and not just the return.
  EXPECT_LT(enemy.root->transform()->position().x, onMesh.x - 1.f) << "chases the player again";
}

TEST_F(AIMovementTest, DeathIsAnnouncedOnceWithTheEnemyAfterTheCommonDeath) {
  Duel(6.f, {});
  // The cast relies on the spawned enemy carrying AIStats; the channel is not reachable through
  // the base type.
  auto* stats = static_cast<AIStats*>(enemy.stats);
  auto channel = CreateAsset<GameObjectEvent>("EnemyDied");
  stats->OnEnemyDeath = channel.get();
  std::vector<GameObject*> dead;
  bool moverOffWhenRaised = false;
  Listen(channel.get(), [&](GameObject* go) {
    dead.push_back(go);
    // Read at the moment the event is raised. Looking after the frames have run would show the
    // mover off but not which came first.
    moverOffWhenRaised = !mover->enabled();
  });
  assets.push_back(std::move(channel));
  stats->health = 0;
  // More frames than one death needs, so that an announcement repeated each frame would show up in
  // the count.
  Frames(3);
  ASSERT_EQ(dead.size(), 1u);
  EXPECT_EQ(dead[0], enemy.root);
  EXPECT_TRUE(moverOffWhenRaised);
}

}  // namespace
