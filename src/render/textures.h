#pragma once
// Textures by name: an image file from the texture folders when one exists, else one of the
// built-in patterns (carpet, felt, chip, money, ...), else none (plain colour). Generated at
// start so the game ships no downloaded art.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "render/gl.h"

namespace render {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// A built-in pattern; an empty image when the name is not one.
Image MakePattern(std::string_view name);
std::vector<std::string> PatternNames();

class TextureCache {
 public:
  void SetSearchPaths(std::vector<std::string> dirs) { dirs_ = std::move(dirs); }
  // 0 for an empty name or an unknown one (reported once to stderr).
  GLuint Get(const std::string& name);
  GLuint White();
  // Pixel size of a named texture (0, 0 when there is none); Get() loads it first.
  glm::ivec2 Size(const std::string& name);
  GLuint Upload(const Image& img, bool repeat, bool mipmaps);
  void Clear();
  size_t size() const { return cache_.size(); }

 private:
  std::vector<std::string> dirs_;
  std::unordered_map<std::string, GLuint> cache_;
  std::unordered_map<std::string, glm::ivec2> sizes_;
  GLuint white_ = 0;
};

}  // namespace render
