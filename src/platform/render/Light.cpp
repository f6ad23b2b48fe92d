/*
 * Enabled lights enlist themselves in the render registry, and main() scans that list for the
 * strongest; on equal intensity the first listed wins.
 */
#include "platform/render/Light.h"

#include "platform/core/Transform.h"
#include "platform/render/RenderRegistry.h"

namespace engine {

Vector3 Light::direction() const { return transform()->forward(); }

Light* Light::main() {
  Light* best = nullptr;
  for (Light* l : render_registry::List<Light>())
    if (!best || l->intensity > best->intensity) best = l;
  return best;
}

void Light::OnEnable() { render_registry::Add(this); }
void Light::OnDisable() { render_registry::Remove(this); }

}  // namespace engine
