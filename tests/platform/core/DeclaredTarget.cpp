/*
 * Builds and copies a Holder while Marked is still incomplete: targets come in as Object pointers
 * and PtrByType turns each into a typed reference.
 */
#include "platform/core/DeclaredTarget.h"

#include "platform/core/Type.h"

namespace ptrtest {

Holder* AddHolder(engine::GameObject& go, engine::Object* inside, engine::Object* outside) {
  auto* holder = go.AddComponent<Holder>();
  holder->inside = engine::PtrByType<Marked>(inside);
  holder->outside = engine::PtrByType<Marked>(outside);
  return holder;
}

Holder CopyOf(const Holder& holder) { return holder; }

}  // namespace ptrtest
