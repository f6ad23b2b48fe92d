// A screenshot the game wrote, read back as RGB rows for the display tests to look at.
#pragma once

#include <stb_image.h>

#include <filesystem>
#include <vector>

namespace display_test {

struct Pixels {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // Screen points have their origin at the bottom-left; image rows start at the top.
  const unsigned char* At(int x, int y) const { return &rgb[size_t((height - 1 - y) * width + x) * 3]; }
};

inline bool Load(const std::filesystem::path& file, Pixels& out) {
  int channels = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &out.width, &out.height, &channels, 3);
  if (!data) return false;
  out.rgb.assign(data, data + size_t(out.width) * out.height * 3);
  stbi_image_free(data);
  return true;
}

}  // namespace display_test
