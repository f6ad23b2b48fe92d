/*
 * Runs the game one frame at a time: Tick times a call to RunFrame, which advances the values in
 * Time and then alternates the scene's own callbacks with the systems registered for each phase.
 * Systems of all phases share one sorted vector, from which RunPhase picks those of one phase.
 * While frames are held, only the Held phase runs and the clock stands still.
 */
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace engine {
namespace {
Engine* current = nullptr;
}

Engine::Engine() : previous_(current) { current = this; }

Engine::~Engine() {
  if (scene_) {
    scene_->Clear();
    if (Scene::Active() == scene_.get()) Scene::SetActive(nullptr);
    scene_.reset();
  }
  if (current == this) current = previous_;
}

Engine* Engine::Get() { return current; }

Scene* Engine::SetScene(std::unique_ptr<Scene> scene) {
  if (scene_) {
    scene_->Clear();
    if (Scene::Active() == scene_.get()) Scene::SetActive(nullptr);
  }
  scene_ = std::move(scene);
  Scene::SetActive(scene_.get());
  return scene_.get();
}

int Engine::AddSystem(FramePhase phase, std::function<void()> fn, int order) {
  int id = nextSystemId_++;
  System s{id, phase, order, std::move(fn)};
  // upper_bound lands after equal keys, which keeps insertion order: with orders 0, 0, 5 in a
  // phase, another 0 goes in at the third place.
  auto it = std::upper_bound(systems_.begin(), systems_.end(), s, [](const System& a, const System& b) {
    return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
  });
  systems_.insert(it, std::move(s));
  return id;
}

void Engine::RemoveSystem(int id) {
  systems_.erase(std::remove_if(systems_.begin(), systems_.end(), [id](const System& s) { return s.id == id; }),
                 systems_.end());
}

void Engine::RunPhase(FramePhase phase) {
  // Index walk: a system may add or remove systems (a scene waking, a service
  // shutting down), before or after itself.
  for (size_t i = 0; i < systems_.size(); ++i) {
    if (systems_[i].phase != phase) continue;
    const int id = systems_[i].id;
    systems_[i].fn();
    if (i < systems_.size() && systems_[i].id == id) continue;
    // Ids are not reused, so the id finds the system again after a shift: if the one at index 2
    // removed the one at 0, it now sits at 1 and the walk goes on with 2.
    auto self = std::find_if(systems_.begin(), systems_.end(), [id](const System& s) { return s.id == id; });
    if (self != systems_.end())
      i = size_t(self - systems_.begin());  // others came or went before it
    else
      --i;  // it removed itself: the next one is where it was
  }
}

void Engine::Tick(float realSeconds) {
  timer_.Begin();
  RunFrame(realSeconds);
  lastFrame_ = timer_.times();
}

void Engine::RunFrame(float realSeconds) {
  using S = FrameSection;
  if (held_) {
    RunPhase(FramePhase::Held);
    timer_.Lap(S::Held);
    // The step that ends the hold ends its frame as a one-frame swap would have:
    // the new scene's end-of-frame systems (a navmesh's first bake) start now.
    if (!held_) {
      RunPhase(FramePhase::EndOfFrame);
      timer_.Lap(S::EndOfFrame);
    }
    return;
  }
  if (realSeconds < 0) realSeconds = 0;
  ++Time::frameCount;
  RunPhase(FramePhase::PollInput);
  timer_.Lap(S::PollInput);

  Time::realtimeSinceStartup += realSeconds;
  Time::unscaledDeltaTime = std::min(realSeconds, Time::maximumDeltaTime);
  Time::unscaledTime += Time::unscaledDeltaTime;
  const float frameDelta = Time::unscaledDeltaTime * std::max(0.f, Time::timeScale);
  Time::deltaTime = frameDelta;
  Time::time += frameDelta;

  // Read once for the rest of the frame, so a scene swap, which frees the old scene, has to wait
  // for the EndOfFrame systems.
  Scene* scene = scene_.get();
  // Most frames start nothing: they spend no clock read on it.
  auto runStarts = [&] {
    if (!scene || !scene->hasPendingStarts()) return;
    scene->RunPendingStarts();
    timer_.Lap(S::Start);
  };
  runStarts();

  accumulator_ += frameDelta;
  // The remainder carries over to the next frame: 0.05 s at a step of 0.02 runs two steps and
  // keeps 0.01. A step of 0 would never drain the accumulator, hence the second test.
  while (accumulator_ >= Time::fixedDeltaTime && Time::fixedDeltaTime > 0) {
    accumulator_ -= Time::fixedDeltaTime;
    Time::inFixedTimeStep = true;
    Time::deltaTime = Time::fixedDeltaTime;
    runStarts();
    if (scene) scene->RunFixedUpdate();
    timer_.Lap(S::FixedUpdate);
    RunPhase(FramePhase::FixedStep);
    timer_.Lap(S::FixedStep);
    ++fixedSteps_;
    Time::inFixedTimeStep = false;
    Time::deltaTime = frameDelta;
  }

  runStarts();
  if (scene) {
    scene->RunUpdate();
    timer_.Lap(S::Update);
    scene->routines().Step();
    timer_.Lap(S::Routines);
  }
  RunPhase(FramePhase::Animate);
  timer_.Lap(S::Animate);
  if (scene) scene->RunLateUpdate();
  timer_.Lap(S::LateUpdate);
  RunPhase(FramePhase::Render);
  timer_.Lap(S::Render);
  RunPhase(FramePhase::Audio);
  timer_.Lap(S::Audio);
  if (scene) scene->EndOfFrame();
  RunPhase(FramePhase::EndOfFrame);
  timer_.Lap(S::EndOfFrame);
}

void Engine::Advance(float seconds, float step) {
  // The half step absorbs rounding in t, so no extra frame slips in: 1 s at 0.25 gives four
  // frames. The step must be positive.
  for (float t = 0; t + step * 0.5f < seconds; t += step) Tick(step);
}

}  // namespace engine
