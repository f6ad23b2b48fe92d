// Live render components (enabled, on active objects), in the order they went live.
// Components add themselves in OnEnable and leave in OnDisable, which always runs
// before they are destroyed, so the lists never hold a dead component.
#pragma once

#include <algorithm>
#include <vector>

namespace engine {

class Renderer;
class Camera;
class Light;
class ParticleSystem;
class Volume;

namespace render_registry {

template <class T>
std::vector<T*>& List() {
  static std::vector<T*> list;
  return list;
}
template <class T>
void Add(T* t) {
  auto& l = List<T>();
  if (std::find(l.begin(), l.end(), t) == l.end()) l.push_back(t);
}
template <class T>
void Remove(T* t) {
  auto& l = List<T>();
  l.erase(std::remove(l.begin(), l.end(), t), l.end());
}

}  // namespace render_registry
}  // namespace engine
