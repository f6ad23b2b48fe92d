// A bool that can sit in a reflected list: std::vector<bool> packs its bits and
// has no addressable elements, so data-driven lists of flags hold Flags instead.
#pragma once

namespace engine {

struct Flag {
  bool value = false;
  Flag() = default;
  Flag(bool v) : value(v) {}  // NOLINT: converts like the bool it stands for
  operator bool() const { return value; }
};

}  // namespace engine
