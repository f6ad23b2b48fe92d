// What a copied fighter inherits: its authored values, but never a pointer into
// the original's per-hit buffer, a grab in progress, or a routine handle.
#include <gtest/gtest.h>

#include "core/EntityStats.h"
#include "core/FreshOnCopy.h"
#include "core/LastHitAbility.h"

namespace {

using game::AbilitySO;
using game::EntityStats;
using game::LastHitAbility;

TEST(LastHitAbility, ACopyKeepsASharedAssetButNeverTheOriginalsBuffer) {
  AbilitySO asset;
  asset.stunTime = 2.f;

  LastHitAbility original;
  AbilitySO& hit = original.FillCopy(asset);
  original = &hit;
  EXPECT_EQ(&original.FillCopy(asset), &hit) << "later hits reuse the buffer";
  LastHitAbility copied(original);
  EXPECT_EQ(static_cast<AbilitySO*>(copied), nullptr);
  LastHitAbility assigned;
  assigned = &asset;
  assigned = original;
  EXPECT_EQ(static_cast<AbilitySO*>(assigned), nullptr);
  EXPECT_NE(&copied.FillCopy(asset), &hit) << "a copy fills a buffer of its own";

  original = &asset;  // a trap's hit applies its asset directly
  LastHitAbility copiedShared(original);
  EXPECT_EQ(static_cast<AbilitySO*>(copiedShared), &asset);
  original = original;
  EXPECT_EQ(static_cast<AbilitySO*>(original), &asset);
}

TEST(FreshOnCopy, ACopyStartsFromTheDefault) {
  game::FreshOnCopy<engine::Coroutine> handle;
  handle = engine::Coroutine{7};
  game::FreshOnCopy<engine::Coroutine> copied(handle);
  EXPECT_EQ(copied.get().id, 0u);
  copied = engine::Coroutine{3};
  copied = handle;
  EXPECT_EQ(copied.get().id, 0u);
  handle = handle;
  EXPECT_EQ(handle.get().id, 7u) << "assigning to itself keeps the value";
}

TEST(EntityStatsCopy, CopiesAuthoredValuesButNotTheHitBufferOrTheGrab) {
  AbilitySO asset;
  EntityStats original;
  original.health = 4;
  original.isGrabbing = true;
  original.lastAbilityHit = &original.MakeHitCopy(asset);
  EntityStats partner;
  EntityStats::LinkGrab(original, partner);

  EntityStats copied(original);
  EXPECT_EQ(copied.health, 4);
  EXPECT_EQ(static_cast<AbilitySO*>(copied.lastAbilityHit), nullptr);
  // The flag is authored state and comes along; the link to the partner does not,
  // so the copy has no grab to check and leaves the flag as it is.
  EXPECT_TRUE(copied.isGrabbing);
  copied.ReleaseAbandonedGrab();
  EXPECT_TRUE(copied.isGrabbing);
}

}  // namespace
