#pragma once
// Textures by name: an image file from the texture folders when one exists, else one of the
// built-in patterns (carpet, felt, chip, money, ...), else none (plain colour). Generated at
// start so the game ships no downloaded art.
#include <cstdint>
#include <future>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/gl.h"

namespace render {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// A built-in pattern; an empty image when the name is not one.
Image MakePattern(std::string_view name);
std::vector<std::string> PatternNames();

// The mipmap levels below `base`, each half the one before (rounded down, at least 1) and a 2x2
// box average of it, down to 1x1. Made on the CPU: the software driver's own glGenerateMipmap
// compiles a path of its own at its first use, a third of the first frame.
std::vector<Image> MipLevels(const Image& base);

// A texture made ready without GL: the picture (from a file in `dirs`, else a built-in pattern)
// and, for repeating textures, its mipmap levels. levels is empty when there is neither.
struct PreparedTexture {
  std::vector<Image> levels;
};
PreparedTexture PrepareTexture(const std::vector<std::string>& dirs, const std::string& name);

class TextureCache {
 public:
  ~TextureCache();
  void SetSearchPaths(std::vector<std::string> dirs) { dirs_ = std::move(dirs); }
  // Starts making these textures on a worker thread, which needs no GL context (so it runs while
  // the window and context are made); Get() takes them from there, waiting for the worker only if
  // it has not finished. The search paths must be set first.
  void Prefetch(std::vector<std::string> names);
  // 0 for an empty name or an unknown one (reported once to stderr).
  GLuint Get(const std::string& name);
  GLuint White();
  // Pixel size of a named texture (0, 0 when there is none); Get() loads it first.
  glm::ivec2 Size(const std::string& name);
  GLuint Upload(const Image& img, bool repeat, bool mipmaps);
  // levels[0] the picture, the rest its mipmaps (none: no mipmapping).
  GLuint Upload(const std::vector<Image>& levels, bool repeat);
  // Forgets pictures made ahead that nothing has asked for (Get makes them again when asked).
  void DropPrepared();
  void Clear();
  size_t size() const { return cache_.size(); }
  // For the developer's breakdown: the name a texture was made for ("" when none), and the bytes
  // each made texture holds in the driver with its mipmaps.
  std::string NameOf(GLuint texture) const;
  const std::unordered_map<std::string, size_t>& bytes() const { return bytes_; }

 private:
  GLuint Make(const std::string& name, const PreparedTexture& p);

  std::vector<std::string> dirs_;
  std::future<std::unordered_map<std::string, PreparedTexture>> pending_;
  std::unordered_map<std::string, PreparedTexture> prepared_;
  std::unordered_map<std::string, GLuint> cache_;
  std::unordered_map<std::string, glm::ivec2> sizes_;
  std::unordered_map<std::string, size_t> bytes_;
  GLuint white_ = 0;
};

}  // namespace render
