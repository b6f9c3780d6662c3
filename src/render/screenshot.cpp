#include "render/screenshot.h"

#include <stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "platform/files.h"
#include "render/gl.h"

namespace render {

bool SaveScreenshot(const std::string& path, int width, int height, std::string* error, int* colours) {
  if (width <= 0 || height <= 0) {
    if (error) *error = "screenshot: empty frame";
    return false;
  }
  std::vector<unsigned char> px(static_cast<size_t>(width) * height * 4);
  // Errors left by earlier drawing (the overlay's backend probes desktop-only state) are not
  // this read's.
  while (glGetError() != GL_NO_ERROR) {
  }
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // OpenGL ES refuses to read a multisampled frame directly: resolve it into a plain one first.
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
  GLuint fbo = 0, rb = 0;
  if (samples > 0) {
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    // The resolve target must match the frame's format (ES refuses a blit between others).
    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    glRenderbufferStorage(GL_RENDERBUFFER, alphaBits > 0 ? GL_RGBA8 : GL_RGB8, width, height);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  }
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  GLenum readError = glGetError();
  if (samples > 0) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &rb);
  }
  if (GLenum e = readError; e != GL_NO_ERROR) {
    if (error) *error = "screenshot: reading the frame failed (GL error " + std::to_string(e) + ")";
    return false;
  }
  // GL's rows start at the bottom; PNG's at the top. Alpha is forced opaque so the file shows
  // what the window showed.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<unsigned char> flipped(px.size());
  for (int y = 0; y < height; ++y)
    std::memcpy(&flipped[static_cast<size_t>(y) * row], &px[static_cast<size_t>(height - 1 - y) * row], row);
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  if (colours) {
    std::unordered_set<uint32_t> seen;
    for (size_t i = 0; i < flipped.size(); i += 4)
      seen.insert(static_cast<uint32_t>(flipped[i]) << 16 | static_cast<uint32_t>(flipped[i + 1]) << 8 |
                  flipped[i + 2]);
    *colours = static_cast<int>(seen.size());
  }
  // Encoded in memory, then a new file renamed into place: never written through a link at the
  // name, and a full disk or a device such as /dev/full is a failure, not a picture.
  std::string png, why;
  auto append = [](void* to, void* data, int size) {
    static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, flipped.data(), static_cast<int>(row))) {
    if (error) *error = "screenshot: cannot encode the picture for " + path;
    return false;
  }
  if (!engine::WriteFileReplacing(path, png, why)) {
    if (error) *error = "screenshot: cannot write " + path + ": it " + why;
    return false;
  }
  return true;
}

}  // namespace render
