/*
 * Advances registered animators in the frame's Animate phase, walking a list of raw pointers. Each
 * animator stores its own index in systemSlot_, so leaving the list needs no search. An animator
 * that leaves during a walk turns into a null hole, and the holes are squeezed out when the
 * outermost walk ends.
 */
#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

namespace {
AnimationSystem* current = nullptr;
}

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine), previous_(current) {
  current = this;
  systemId_ = engine_.AddSystem(FramePhase::Animate, [this] { Step(); });
  for (Animator* a : Scene::FindObjectsOfType<Animator>())
    if (a->isActiveAndEnabled()) Register(a);
}

AnimationSystem::~AnimationSystem() {
  engine_.RemoveSystem(systemId_);
  for (Animator* a : animators_)
    if (a) a->systemSlot_ = -1;
  if (current == this) current = previous_;
}

AnimationSystem* AnimationSystem::Get() { return current; }

void AnimationSystem::Register(Animator* animator) {
  if (animator->systemSlot_ >= 0 && size_t(animator->systemSlot_) < animators_.size() &&
      animators_[size_t(animator->systemSlot_)] == animator)
    return;
  animator->systemSlot_ = int(animators_.size());
  animators_.push_back(animator);
  ++count_;
}

void AnimationSystem::Unregister(Animator* animator) {
  int slot = animator->systemSlot_;
  if (slot < 0 || size_t(slot) >= animators_.size() || animators_[size_t(slot)] != animator) return;
  // Nulled rather than erased, because Step may be indexing this list right now and later slots
  // must not shift.
  animators_[size_t(slot)] = nullptr;
  animator->systemSlot_ = -1;
  --count_;
  holes_ = true;
  if (!stepping_) Compact();
}

void AnimationSystem::Compact() {
  if (!holes_) return;
  // Order is kept: {A, null, B} becomes {A, B}, with B's slot going from 2 to 1.
  size_t out = 0;
  for (Animator* a : animators_)
    if (a) {
      a->systemSlot_ = int(out);
      animators_[out++] = a;
    }
  animators_.resize(out);
  holes_ = false;
}

void AnimationSystem::Step() {
  // A counter, so a Step nested inside an event leaves compaction to the outer walk.
  ++stepping_;
  // Index walk: events may enable, disable or destroy animators while we go.
  for (size_t i = 0; i < animators_.size(); ++i)
    if (Animator* a = animators_[i]) a->AdvanceTime(a->FrameDelta());
  --stepping_;
  if (!stepping_) Compact();
}

void AnimationSystem::WarnOnce(const std::string& key, const std::string& line) {
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(key);
  LogWarning(line);
}

}  // namespace engine
