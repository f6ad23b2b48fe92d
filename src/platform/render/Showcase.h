// The render showcase: a small arena corner built in code with fighters made of
// primitives, a checker floor, the sun and its shadows, a rim flash, a particle
// burst and on-screen text. `brawler --scene showcase` opens it.
#pragma once

#include <filesystem>

namespace engine {

class Scene;

/// Fills `scene` with the showcase; materials come from `assetRoot`/materials.
void BuildShowcaseScene(Scene& scene, const std::filesystem::path& assetRoot);

}  // namespace engine
