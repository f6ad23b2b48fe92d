// Clips and controllers from JSON: a working fighter controller, and broken
// files that report each problem with the file's name and keep the rest.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "AnimTestSupport.h"

namespace anim_test {
namespace {

const std::string kDir = std::string(BRAWLER_FIXTURE_DIR) + "/anim/";

class AnimationAssets : public AnimTest {
 protected:
  // The lookup captures the fixture, not a copy of byId, so a clip loaded after the controller can
  // still be found when the controller is first used. The count check keeps an unknown id from
  // being inserted into the map as an empty entry.
  engine::AnimatorController* LoadController(const std::string& file) {
    auto ctrl = engine::AnimatorController::FromFile(
        kDir + file, [this](const std::string& id) { return byId.count(id) ? byId[id] : nullptr; });
    if (!ctrl) return nullptr;
    controllers.push_back(std::move(ctrl));
    return controllers.back().get();
  }
  void LoadClip(const std::string& id, const std::string& file) {
    auto clip = engine::AnimationClip::FromFile(kDir + file);
    // A failure here leaves only this helper, not the test that called it, so the test goes on
    // without the clip.
    ASSERT_NE(clip, nullptr);
    byId[id] = clip.get();
    clips.push_back(std::move(clip));
  }
  static size_t LinesNaming(const testing_support::LogCapture& log, const std::string& file) {
    size_t n = 0;
    // rfind with position 0 is a starts-with test. Tests compare this count with the total number
    // of lines to prove that each line names the file.
    for (auto& l : log.lines()) n += l.rfind(kDir + file + ": ", 0) == 0;
    return n;
  }
  std::map<std::string, const engine::AnimationClip*> byId;
};

TEST_F(AnimationAssets, FighterControllerLoadsAndPlays) {
  testing_support::LogCapture log;
  LoadClip("anim/idle", "idle.json");
  LoadClip("anim/attack", "attack.json");
  auto* ctrl = LoadController("fighter.json");
  ASSERT_NE(ctrl, nullptr);
  // gtest evaluates the streamed text only when the check fails, so lines()[0] is not read from an
  // empty list.
  EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
  auto* a = MakeFighter(ctrl);
  EXPECT_TRUE(a->HasState(0, "Melee_1"));
  EXPECT_TRUE(a->HasState(1, "Grab_Attack"));
  EXPECT_EQ(a->layerCount(), 2);

  Frames(1);
  EXPECT_EQ(a->GetCurrentStateName(), "SimpleLocomotion");
  a->SetTrigger("LightAttack");
  Frames(1);
  EXPECT_TRUE(a->IsInState("Melee_1"));
  // Together that is 0.35 s, so a 0.4 s tick sees the whole attack and the return.
  Tick(0.4f);  // speed 2: the 0.5 s clip ends after 0.25 s, then blends back for 0.1 s
  EXPECT_TRUE(a->IsInState("SimpleLocomotion"));
  // Exactly one of each shows that neither the double speed nor the blend back repeats or loses an
  // event.
  EXPECT_EQ(JournalCount("PingInt:3"), 1u);
  EXPECT_EQ(JournalCount("PingFloat:0.250000"), 1u);
  EXPECT_EQ(JournalCount("PingVector:1,0,2"), 1u);
  EXPECT_EQ(JournalCount("enter:Melee_1"), 1u);
  EXPECT_EQ(JournalCount("exit:Melee_1"), 1u);

  a->SetBool("InAir", true);
  Frames(1);
  EXPECT_TRUE(a->IsInState("InAir"));
}

TEST_F(AnimationAssets, BrokenClipReportsEachProblemAndKeepsTheRest) {
  testing_support::LogCapture log;
  auto clip = engine::AnimationClip::FromFile(kDir + "broken_clip.json");
  ASSERT_NE(clip, nullptr);
  // Five lines name the file and five exist in all, so no problem is logged without its file.
  EXPECT_EQ(LinesNaming(log, "broken_clip.json"), 5u);
  EXPECT_EQ(log.lines().size(), 5u);
  ASSERT_EQ(clip->curves.size(), 1u);
  EXPECT_EQ(clip->curves[0].rotation.size(), 2u);
  ASSERT_EQ(clip->events.size(), 1u);
  EXPECT_EQ(clip->events[0].functionName, "Ping");
}

TEST_F(AnimationAssets, BrokenControllerDropsOnlyWhatIsBroken) {
  LoadClip("anim/idle", "idle.json");
  // Capturing starts after the idle clip has loaded, so the counts belong to the controller alone.
  testing_support::LogCapture log;
  auto* ctrl = LoadController("broken_controller.json");
  ASSERT_NE(ctrl, nullptr);
  EXPECT_EQ(LinesNaming(log, "broken_controller.json"), 6u);
  EXPECT_EQ(log.lines().size(), 6u);
  ASSERT_EQ(ctrl->layers[0].states[0].transitions.size(), 1u) << "only the sound transition is kept";

  // A clip id that is still unknown when the controller is first used is reported then.
  auto* a = MakeFighter(ctrl);
  // MakeFighter is the first use: it looks up the clips, and the unknown id adds the seventh line.
  EXPECT_EQ(LinesNaming(log, "broken_controller.json"), 7u);
  EXPECT_EQ(log.lines().size(), 7u);
  EXPECT_EQ(a->GetCurrentStateName(), "Idle") << "a missing default state falls back to the first";
  // Drives the one transition that was kept, to show it still works beside the dropped ones.
  a->SetFloat("Speed", 1);
  Frames(1);
  EXPECT_TRUE(a->IsInState("Run"));
}

TEST_F(AnimationAssets, ReadersListProblemsAndControllersMayLoadBeforeTheirClips) {
  testing_support::LogCapture log;
  std::vector<std::string> problems;
  // The parse throws on bad JSON, so this is only for files that are well formed, even if their
  // content is broken.
  auto doc = [](const std::string& file) {
    std::ifstream in(kDir + file);
    return nlohmann::json::parse(in);
  };
  // Loaded in the "wrong" order: the controller first, while no clip exists yet.
  auto asset =
      engine::ReadAnimatorController(doc("fighter.json"), "anim/fighter", problems,
                                     [this](const std::string& id) { return byId.count(id) ? byId[id] : nullptr; });
  // The cast checks the type the reader produced. Ownership stays with asset until the end of the
  // test.
  auto* ctrl = dynamic_cast<engine::AnimatorController*>(asset.get());
  ASSERT_NE(ctrl, nullptr);
  EXPECT_TRUE(problems.empty());
  for (const char* id : {"anim/idle", "anim/attack"}) {
    // substr(5) drops "anim/", so "anim/idle" reads idle.json.
    auto clip = engine::ReadAnimationClip(doc(std::string(id).substr(5) + ".json"), id, problems);
    byId[id] = dynamic_cast<engine::AnimationClip*>(clip.get());
    ASSERT_NE(byId[id], nullptr);
    // Ownership moves to the fixture only after the cast above has proved the type, which makes
    // the static_cast valid.
    clips.emplace_back(static_cast<engine::AnimationClip*>(clip.release()));
  }
  // byId has to be filled by now, as the controller looks up its clips when it is first used.
  auto* a = MakeFighter(ctrl);
  a->SetTrigger("LightAttack");
  // At speed 2 this is 0.4 s into the 0.5 s clip, so the attack is still playing.
  Tick(0.2f);
  EXPECT_TRUE(a->IsInState("Melee_1"));
  EXPECT_EQ(JournalCount("PingInt:3"), 1u) << "the attack clip was bound at first use";

  auto broken = engine::ReadAnimationClip(doc("broken_clip.json"), "anim/broken", problems);
  EXPECT_NE(broken, nullptr);
  // The list is shared by all the reads above, so exactly five also means the good files added
  // nothing.
  EXPECT_EQ(problems.size(), 5u);
  EXPECT_EQ(problems[0], "colour: unknown field ignored");
  EXPECT_TRUE(log.lines().empty()) << "reader problems go to the list, not the log";
  // The fighter still uses this controller, and asset would destroy it at the end of the test
  // body, before TearDown. The fixture keeps it alive longer.
  controllers.emplace_back(static_cast<engine::AnimatorController*>(asset.release()));
}

TEST_F(AnimationAssets, UnreadableFilesGiveOneLineAndNoAsset) {
  testing_support::LogCapture log;
  EXPECT_EQ(engine::AnimationClip::FromFile(kDir + "not_json.json"), nullptr);
  EXPECT_EQ(engine::AnimationClip::FromFile(kDir + "absent.json"), nullptr);
  // One line for each failed load. The assertion stops the test before the lines below index a
  // shorter list.
  ASSERT_EQ(log.lines().size(), 2u);
  // The parser's own words follow, with the line and column.
  EXPECT_EQ(log.lines()[0].rfind(kDir + "not_json.json: not valid JSON: ", 0), 0u) << log.lines()[0];
  EXPECT_NE(log.lines()[0].find("line 2, column 1"), std::string::npos) << log.lines()[0];
  EXPECT_EQ(log.lines()[1], kDir + "absent.json: cannot be read");
}

}  // namespace
}  // namespace anim_test
