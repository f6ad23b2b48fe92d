// Pose sampling onto bones: keyframes by path, the 1D locomotion blend,
// cross-fades, and an upper layer with weight and bone mask.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"

namespace anim_test {
namespace {

using engine::Transform;
using engine::Vector3;

class AnimatorPose : public AnimTest {
 protected:
  /// A held pose: `path` turned `degrees` about Y for the whole clip.
  engine::AnimationClip* Hold(const std::string& name, const std::string& path, float degrees, float length = 1) {
    auto* clip = MakeClip(name, length, true, path, 0);
    // Replaces the two keys from MakeClip with a single one, which then holds for the clip's whole
    // length.
    clip->Curve(path).rotation = {{0, engine::math::Euler(0, degrees, 0)}};
    return clip;
  }
  // The path starts below the fighter's root, as the curve paths do, so the same string names both
  // a curve and its bone.
  Transform* Bone(engine::Animator* a, const std::string& path) { return a->transform()->Find(path); }
};

TEST_F(AnimatorPose, KeyframesInterpolateRotationAndPosition) {
  auto* clip = MakeClip("swing", 1.f, false, "Hips/Spine", 90);
  clip->Curve("Hips").position = {{0, Vector3(0, 1, 0)}, {1, Vector3(0, 2, 0)}};
  auto* ctrl = MakeController();
  ctrl->AddState(0, "Swing", clip);
  auto* a = MakeFighter(ctrl);
  // Stepping the animator directly gives an exact time, free of frame rounding: halfway through,
  // 90 degrees becomes 45 and the height between 1 and 2 becomes 1.5.
  a->AdvanceTime(0.5f);
  EXPECT_NEAR(YawOf(Bone(a, "Hips/Spine")), 45, 0.5);
  EXPECT_NEAR(Bone(a, "Hips")->localPosition().y, 1.5f, 1e-4);
  EXPECT_EQ(Bone(a, "Hips/Leg")->localRotation(), engine::math::identity) << "bones without curves are left alone";
  // 5.5 s in total is far beyond the 1 s clip, which does not loop.
  a->AdvanceTime(5.f);
  EXPECT_NEAR(YawOf(Bone(a, "Hips/Spine")), 90, 0.5) << "a finished clip holds its last key";
}

TEST_F(AnimatorPose, LocomotionBlendFollowsItsFloat) {
  auto* ctrl = MakeController();
  ctrl->AddParameter("MovementAmount", engine::AnimatorParameterType::Float);
  // The entries are listed with the higher threshold first, so the blend must not depend on the
  // caller sorting them.
  ctrl->AddBlendState(0, "SimpleLocomotion", "MovementAmount",
                      {{Hold("run", "Hips/Spine", 80), 1.f}, {Hold("idle", "Hips/Spine", 0), 0.f}});
  auto* a = MakeFighter(ctrl);
  // Pairs of input and expected yaw. 0.5 lies halfway between 0 and 80 degrees, while 3 and -1 lie
  // outside the thresholds and are held at the nearest end.
  const std::pair<float, float> cases[] = {{0.f, 0.f}, {0.5f, 40.f}, {1.f, 80.f}, {3.f, 80.f}, {-1.f, 0.f}};
  for (auto [amount, yaw] : cases) {
    a->SetFloat("MovementAmount", amount);
    Frames(1);
    EXPECT_NEAR(YawOf(Bone(a, "Hips/Spine")), yaw, 0.5) << "MovementAmount " << amount;
  }
}

TEST_F(AnimatorPose, CrossFadeBlendsOverItsDuration) {
  auto* ctrl = MakeController();
  ctrl->AddState(0, "A", Hold("a", "Hips/Spine", 0));
  ctrl->AddState(0, "B", Hold("b", "Hips/Spine", 60));
  auto* a = MakeFighter(ctrl);
  // A zero step starts state A, so the cross-fade has a running state to leave.
  a->AdvanceTime(0.f);
  a->CrossFade("B", 0.2f);
  // 0.1 s of a 0.2 s fade is half way, so 0 and 60 degrees mix to 30. The second 0.1 s completes
  // the fade.
  a->AdvanceTime(0.1f);
  EXPECT_TRUE(a->IsInTransition());
  EXPECT_NEAR(YawOf(Bone(a, "Hips/Spine")), 30, 0.5);
  a->AdvanceTime(0.1f);
  EXPECT_TRUE(a->IsInState("B"));
  EXPECT_NEAR(YawOf(Bone(a, "Hips/Spine")), 60, 0.5);
}

TEST_F(AnimatorPose, UpperLayerDrivesOnlyItsMaskedBonesByItsWeight) {
  auto* ctrl = MakeController();
  auto* base = MakeClip("base", 1, true, "Hips/Spine", 0);
  base->Curve("Hips/Spine").rotation = {{0, engine::math::Euler(0, 10, 0)}};
  base->Curve("Hips/Leg").rotation = {{0, engine::math::Euler(0, 20, 0)}};
  ctrl->AddState(0, "SimpleLocomotion", base);
  auto* grab = MakeClip("grab", 1, true, "Hips/Spine", 0);
  grab->Curve("Hips/Spine").rotation = {{0, engine::math::Euler(0, 70, 0)}};
  grab->Curve("Hips/Spine/Head").rotation = {{0, engine::math::Euler(0, 30, 0)}};
  // Turns the leg against the base layer's 20 degrees, so a leak through the mask would show at
  // once.
  grab->Curve("Hips/Leg").rotation = {{0, engine::math::Euler(0, -60, 0)}};
  auto& upper = ctrl->AddLayer("UpperBody");
  upper.mask = {"Hips/Spine"};
  // As the layer's first state this is the one it starts in, and it has no clip, so the base pose
  // shows through until Grab_Attack is played.
  ctrl->AddState(1, "Empty");
  ctrl->AddState(1, "Grab_Attack", grab);
  auto* a = MakeFighter(ctrl);

  Frames(1);
  EXPECT_NEAR(YawOf(Bone(a, "Hips/Spine")), 10, 0.5) << "an empty state on the upper layer changes nothing";

  a->Play("Grab_Attack", 1);
  Frames(1);
  EXPECT_TRUE(a->IsInState("Grab_Attack", 1));
  EXPECT_TRUE(a->IsInState("SimpleLocomotion", 0));
  // The layer was added without a weight and replaces the base's 10 degrees completely, so it
  // starts at full weight.
  EXPECT_NEAR(YawOf(Bone(a, "Hips/Spine")), 70, 0.5);
  EXPECT_NEAR(YawOf(Bone(a, "Hips/Spine/Head")), 30, 0.5) << "the mask covers the descendants of its paths";
  EXPECT_NEAR(YawOf(Bone(a, "Hips/Leg")), 20, 0.5) << "bones outside the mask keep the base layer";

  // Half weight lands midway between the layers: 10 + (70 - 10) * 0.5 = 40.
  a->SetLayerWeight(1, 0.5f);
  Frames(1);
  EXPECT_NEAR(YawOf(Bone(a, "Hips/Spine")), 40, 0.5);
}

// A blend whose clips list their bones alike is sampled bone by bone straight
// into the pose; listed in other orders it goes through the general blend. The
// two must pose alike, under an upper layer at part weight too.
TEST_F(AnimatorPose, ABlendPosesAlikeWhateverOrderItsClipsListTheirBones) {
  using engine::math::Euler;
  // Builds a looping clip whose curves are created in the given order, since the first Curve call
  // for a path adds it. The rotations mix pitch with yaw, so the comparison is not limited to one
  // axis.
  auto clip = [&](const std::string& name, float length, float turn, const std::vector<std::string>& order) {
    auto owned = engine::CreateAsset<engine::AnimationClip>(name);
    owned->length = length;
    owned->loop = true;
    for (const std::string& path : order) {
      auto& c = owned->Curve(path);
      if (path == "Hips")
        c.position = {{0, Vector3(0, 1, 0)}, {length, Vector3(0.1f * turn / 90, 1.2f, 0)}};
      else
        c.rotation = {{0, Euler(0, path == "Hips/Leg" ? -turn : 0, 0)}, {length, Euler(turn / 3, turn, 0)}};
    }
    clips.push_back(std::move(owned));
    return clips.back().get();
  };
  // Builds two fighters that differ in one thing only: the order in which the run clip lists its
  // bones. Keys, lengths, thresholds and the upper layer are the same.
  auto fighter = [&](bool alike) {
    auto* ctrl = MakeController(alike ? "alike" : "reordered");
    ctrl->AddParameter("MovementAmount", engine::AnimatorParameterType::Float);
    const std::vector<std::string> order = {"Hips/Spine", "Hips/Leg", "Hips"};
    const std::vector<std::string> other = {"Hips", "Hips/Spine", "Hips/Leg"};
    ctrl->AddBlendState(0, "SimpleLocomotion", "MovementAmount",
                        {{clip("idle", 1.2f, 40, order), 0.f}, {clip("run", 0.7f, 170, alike ? order : other), 1.f}});
    auto& upper = ctrl->AddLayer("UpperBody", 0.6f);
    upper.mask = {"Hips/Spine"};
    ctrl->AddState(1, "Guard", clip("guard", 0.9f, -70, order));
    return MakeFighter(ctrl, alike ? "Alike" : "Reordered");
  };
  engine::Animator* alike = fighter(true);
  engine::Animator* reordered = fighter(false);
  // Covers both ends, where a single clip decides the pose, and two mixtures between them.
  for (float amount : {0.f, 0.35f, 0.8f, 1.f}) {
    for (engine::Animator* a : {alike, reordered}) a->SetFloat("MovementAmount", amount);
    // Four rounds of 20 frames make about 1.33 s, longer than the longest clip at 1.2 s, so the
    // comparison also passes over a loop's wrap.
    for (int frame = 0; frame < 20; ++frame) {
      Frames(1);
      for (const char* path : {"Hips", "Hips/Spine", "Hips/Spine/Head", "Hips/Leg"}) {
        const Transform* x = Bone(alike, path);
        const Transform* y = Bone(reordered, path);
        // Compares the raw components, which is stricter than comparing rotations: q and -q would
        // turn the bone alike but fail here.
        for (int i = 0; i < 4; ++i)
          ASSERT_NEAR(x->localRotation()[i], y->localRotation()[i], 1e-5f) << path << " at " << amount;
        for (int i = 0; i < 3; ++i)
          ASSERT_NEAR(x->localPosition()[i], y->localPosition()[i], 1e-5f) << path << " at " << amount;
      }
    }
  }
}

TEST_F(AnimatorPose, MissingBoneWarnsOnceAndTheRestStillPlays) {
  // The skeleton has no Tail bone, while the curve added next drives one that does exist.
  auto* clip = MakeClip("tail", 1, false, "Hips/Tail", 90);
  clip->Curve("Hips/Spine").rotation = {{0, engine::math::Euler(0, 25, 0)}};
  auto* ctrl = MakeController();
  ctrl->AddState(0, "Wag", clip);
  testing_support::LogCapture log;
  auto* a = MakeFighter(ctrl);
  Frames(3);
  // Three frames give one line, so the warning does not come back each frame. The assertion also
  // protects the index below.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("\"Hips/Tail\""), std::string::npos);
  EXPECT_NEAR(YawOf(Bone(a, "Hips/Spine")), 25, 0.5);
}

TEST_F(AnimatorPose, DisabledAnimatorNeitherMovesBonesNorFiresEvents) {
  auto* clip = MakeClip("swing", 1.f, true);
  clip->AddEvent(0.5f, "Ping");
  auto* ctrl = MakeController();
  ctrl->AddState(0, "Swing", clip);
  auto* a = MakeFighter(ctrl);
  // One frame poses the bones first, so the rotation saved below comes from the clip.
  Frames(1);
  a->SetEnabled(false);
  engine::Quaternion before = Bone(a, "Hips/Spine")->localRotation();
  // Long enough to cross the event at 0.5 s if the animator were still running.
  Tick(1.f);
  EXPECT_EQ(Bone(a, "Hips/Spine")->localRotation(), before);
  EXPECT_EQ(JournalCount("Ping"), 0u);
}

}  // namespace
}  // namespace anim_test

namespace anim_test {
namespace {

// Keys and layers blend with a cheap lerp where the two rotations are close and a
// slerp where they are not: either way within a tenth of a degree of the true arc,
// unit length, and the short way round (a key written as -q means q).
TEST(BlendRotation, StaysOnTheArcTheShortWayRound) {
  using engine::Quaternion;
  struct Case {
    float degrees;  // between the two rotations, about a tilted axis
    bool negated;   // the second written with the opposite sign
  };
  // The angles run from no turn at all to nearly a half turn, with 39 and 41 close together in the
  // middle, and the opposite sign is tried on small and large turns.
  const Case cases[] = {{0.f, false},  {10.f, false}, {39.f, false}, {41.f, true},
                        {90.f, false}, {170.f, true}, {10.f, true}};
  const Vector3 axis = glm::normalize(Vector3(0.3f, 1.f, -0.2f));
  const Quaternion from = engine::math::Euler(20, -35, 5);
  for (const Case& c : cases) {
    const Quaternion turn = glm::angleAxis(glm::radians(c.degrees), axis);
    // Negating all four components keeps the rotation but flips the sign of the dot product. For
    // 10 degrees, a blend that ignored this would travel the other 350.
    const Quaternion to = (c.negated ? -1.f : 1.f) * (turn * from);
    for (float t : {0.f, 0.25f, 0.5f, 0.9f, 1.f}) {
      SCOPED_TRACE(testing::Message() << c.degrees << " degrees, t " << t);
      const Quaternion got = engine::BlendRotation(from, to, t);
      // The exact answer: the same axis turned by only the fraction t of the angle, so 90 degrees
      // at t 0.25 gives 22.5.
      const Quaternion want = glm::angleAxis(glm::radians(c.degrees * t), axis) * from;
      EXPECT_NEAR(glm::length(got), 1.f, 1e-5f);
      // The angle between two unit rotations is twice the arc cosine of their dot product. abs
      // treats q and -q as equal, and min keeps rounding just above 1 from making acos return NaN,
      // which would fail the check.
      const float off = glm::degrees(2.f * std::acos(std::min(1.f, std::abs(glm::dot(got, want)))));
      EXPECT_LT(off, 0.1f);
    }
  }
}

}  // namespace
}  // namespace anim_test
