#pragma once
// Draws the 2D user interface over the world: rectangles (optionally rounded), images with a
// fill amount, and text from the signed-distance font atlas, in screen pixels (y down). Draws
// are batched in order and split only where the texture, the program or the clip changes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "render/font.h"
#include "render/gl.h"

namespace render {

struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;
};

enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };

struct ImageStyle {
  glm::vec4 color{1.0f};
  GLuint texture = 0;        // 0: plain colour
  glm::vec4 uv{0, 0, 1, 1};  // u0, v0, u1, v1
  FillMethod fill = FillMethod::None;
  float fillAmount = 1.0f;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool clockwise = true;
  float cornerRadius = 0.0f;  // px, plain-colour images only
};

class UiDrawer {
 public:
  ~UiDrawer();
  bool Init(Font* font, std::string* error);
  void Shutdown();

  void Begin(glm::ivec2 screen);
  // Every vertex passes through this transform (homogeneous 2D: affine, or projective for a
  // world-space canvas in perspective) into screen pixels; identity by default.
  void SetTransform(const glm::mat3& m) {
    xf_ = m;
    depth_ = false;
  }
  // A world-space canvas: as SetTransform, and zRow gives the clip-space z of a local point
  // (dot with (x, y, 1)); what follows is depth-tested against the scene, so a label behind a
  // wall stays hidden.
  void SetWorldTransform(const glm::mat3& m, const glm::vec3& zRow) {
    xf_ = m;
    zRow_ = zRow;
    depth_ = true;
  }
  const glm::mat3& transform() const { return xf_; }
  void PushClip(UiRect r);
  void PopClip();

  void Rect(UiRect r, glm::vec4 color, float cornerRadius = 0.0f);
  void Image(UiRect r, const ImageStyle& style);
  // Returns the laid-out extent (after auto-size). pxPerUnit: screen pixels per unit of the
  // rect when the transform scales (world-space labels), for crisp edges and outline widths.
  glm::vec2 Text(UiRect r, std::string_view text, const TextStyle& style, float pxPerUnit = 1.0f);
  void End();
  // Joins draws as End does (End calls it): a triangle goes into the last earlier draw of its
  // texture, program, clip and depth test when it overlaps nothing drawn after that one.
  void Regroup();

  int drawCalls() const { return drawCalls_; }
  // The last frame's draw calls: texture (0 the font atlas), depth-tested, rectangles, vertices.
  struct DrawRecord {
    GLuint texture;
    bool depth;
    bool shape;
    size_t vertices;
    float pixels;  // the area its triangles cover, overlaps counted again
  };
  std::vector<DrawRecord> draws() const {
    std::vector<DrawRecord> out;
    for (const auto& c : cmds_) {
      float area = 0;
      for (size_t t = c.first; t + 2 < c.first + c.count; t += 3) {
        const V &a = verts_[t], &b = verts_[t + 1], &d = verts_[t + 2];
        area += 0.5f * std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y));
      }
      out.push_back({c.texture, c.depth, c.shape, c.count, area});
    }
    return out;
  }
  int vertexCount() const { return static_cast<int>(verts_.size()); }
  Font* font() { return font_; }

 private:
  struct V {
    float x, y, z, u, v;  // z: depth in normalised device coordinates (0 for screen UI)
    uint8_t r, g, b, a;
    float mode, p0, p1, p2;
  };
  struct Cmd {
    GLuint texture;  // 0: the font atlas
    int clip;        // index into clips_, -1 none
    bool depth;      // depth-tested (world-space canvas)
    bool shape;      // the screen's rectangles, drawn by the program that reads no texture
    size_t first, count;
  };
  void Quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, glm::vec4 uv, glm::vec4 color,
            glm::vec4 params, GLuint texture, glm::vec2 local0 = {0, 0}, glm::vec2 local1 = {0, 0},
            bool localUv = false);
  void Tri(const V& a, const V& b, const V& c, GLuint texture);
  V Make(glm::vec2 p, glm::vec2 uv, glm::vec4 color, glm::vec4 params) const;
  void UploadAtlas();

  Font* font_ = nullptr;
  GLuint program_ = 0, shapeProgram_ = 0, vao_ = 0, vbo_ = 0, atlas_ = 0;
  size_t vboSize_ = 0;
  GLint uScreen_ = -1, uTex_ = -1, uShapeScreen_ = -1;
  int atlasGeneration_ = -1;
  glm::ivec2 screen_{1, 1};
  glm::mat3 xf_{1.0f};
  glm::vec3 zRow_{0.0f};
  bool depth_ = false;
  std::vector<V> verts_;
  std::vector<Cmd> cmds_;
  std::vector<V> regrouped_;
  // Regroup's draws being made: each with its triangles' bounds.
  struct Box {
    float x0, y0, x1, y1;
    bool Overlaps(const Box& o) const {
      // A pixel of margin: neighbours that share an edge blend its pixels in order.
      return x0 < o.x1 + 1 && o.x0 < x1 + 1 && y0 < o.y1 + 1 && o.y0 < y1 + 1;
    }
    void Add(const Box& o) {
      x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0), x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
    }
  };
  struct Group {
    Cmd key;
    Box bounds;
    std::vector<size_t> tris;  // first vertex of each
    std::vector<Box> boxes;
  };
  std::vector<Group> groups_;
  std::vector<UiRect> clips_;
  std::vector<int> clipStack_;
  int drawCalls_ = 0;
};

}  // namespace render
