#include "render/ui_draw.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace render {
namespace {

// Maps pixels to clip space with y flipped: on an 800x600 screen (0, 0) becomes (-1, 1) and (800,
// 600) becomes (1, -1). The z is passed on unchanged, already divided by Make.
const char* kUiVs = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
out vec4 vParams;
void main() {
  vUV = aUV;
  vColor = aColor;
  vParams = aParams;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, aPos.z, 1.0);
}
)";

// Four modes in one program, without branches: the software driver runs every branch of an
// `if` for every pixel, and two texture reads where one serves both the picture and the glyph's
// distance. This form cost the hall about 13 % less of a rasteriser thread than the branching
// one; one program per mode would save a little more but splits the UI's draw calls at every
// change of mode in draw order.
const char* kUiFs = R"(#version 300 es
precision mediump float;
in vec2 vUV;
in vec4 vColor;
in vec4 vParams;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  float mode = vParams.x;  // 0 picture, 1 text, 2 rounded rectangle, 3 plain colour
  vec4 t = texture(uTex, vUV);
  float text = smoothstep(vParams.y - vParams.z, vParams.y + vParams.z, t.r);
  vec2 q = abs(vUV) - vParams.yz + vParams.w;
  float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vParams.w;
  float rounded = clamp(0.5 - dist, 0.0, 1.0);
  vec4 picture = mode < 0.5 ? t : vec4(1.0);
  float a = mode < 0.5 ? 1.0 : (mode < 1.5 ? text : (mode < 2.5 ? rounded : 1.0));
  fragColor = vColor * picture * vec4(1.0, 1.0, 1.0, a);
}
)";

// The screen's rectangles, rounded or plain (the top bar and the panels, most of the UI's
// pixels), by a program that reads no texture: 3-4 % less of the raster threads' time in the
// hall and the lobby. World labels keep the one program: their rectangles and text alternate in
// draw order, and each change of program would be a draw call.
const char* kUiShapeFs = R"(#version 300 es
precision mediump float;
in vec2 vUV;
in vec4 vColor;
in vec4 vParams;
out vec4 fragColor;
void main() {
  float mode = vParams.x;  // 2 rounded rectangle, 3 plain colour
  vec2 q = abs(vUV) - vParams.yz + vParams.w;
  float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vParams.w;
  float a = mode < 2.5 ? clamp(0.5 - dist, 0.0, 1.0) : 1.0;
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// These must agree with the shader, which compares against the halfway values 0.5, 1.5 and 2.5.
constexpr float kModeImage = 0, kModeText = 1, kModeRounded = 2, kModeSolid = 3;

uint8_t ToByte(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

UiDrawer::~UiDrawer() {
  Shutdown();
}

bool UiDrawer::Init(Font* font, std::string* error) {
  font_ = font;
  program_ = BuildProgram("ui", kUiVs, kUiFs, error);
  if (!program_) return false;
  shapeProgram_ = BuildProgram("ui shapes", kUiVs, kUiShapeFs, error);
  if (!shapeProgram_) return false;
  uScreen_ = glGetUniformLocation(program_, "uScreen");
  uTex_ = glGetUniformLocation(program_, "uTex");
  uShapeScreen_ = glGetUniformLocation(shapeProgram_, "uScreen");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), reinterpret_cast<void*>(offsetof(V, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, mode)));
  glBindVertexArray(0);
  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

void UiDrawer::Shutdown() {
  if (!program_) return;
  glDeleteProgram(program_);
  glDeleteProgram(shapeProgram_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteTextures(1, &atlas_);
  program_ = 0;
  shapeProgram_ = 0;
}

void UiDrawer::Begin(glm::ivec2 screen) {
  // At least one pixel each way, because the vertex shader divides by the screen size.
  screen_ = glm::max(screen, glm::ivec2(1));
  verts_.clear();
  cmds_.clear();
  clips_.clear();
  clipStack_.clear();
  xf_ = glm::mat3(1.0f);
  depth_ = false;
  drawCalls_ = 0;
}

// Clips are in screen pixels and do not pass through the transform. A nested clip is cut to its
// parent, and with no overlap its size becomes zero, which hides everything drawn under it.
void UiDrawer::PushClip(UiRect r) {
  if (!clipStack_.empty()) {
    const UiRect& o = clips_[static_cast<size_t>(clipStack_.back())];
    float x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
    float x1 = std::min(r.x + r.w, o.x + o.w), y1 = std::min(r.y + r.h, o.y + o.h);
    r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  clips_.push_back(r);
  clipStack_.push_back(static_cast<int>(clips_.size()) - 1);
}

void UiDrawer::PopClip() {
  // Only the stack shrinks; the rectangle stays in clips_ because recorded batches refer to it by
  // index until End.
  if (!clipStack_.empty()) clipStack_.pop_back();
}

UiDrawer::V UiDrawer::Make(glm::vec2 p, glm::vec2 uv, glm::vec4 c, glm::vec4 params) const {
  glm::vec3 t = xf_ * glm::vec3(p, 1.0f);
  float z = 0.0f;
  // Must come before the divide below, which turns t.z into 1.
  if (depth_ && t.z > 1e-6f) z = std::clamp(glm::dot(zRow_, glm::vec3(p, 1.0f)) / t.z, -1.0f, 1.0f);
  // A projective transform (world-space canvases seen in perspective) divides through.
  if (t.z != 1.0f && t.z > 1e-6f) t /= t.z;
  return V{t.x,         t.y,         z,        uv.x,     uv.y,     ToByte(c.x), ToByte(c.y),
           ToByte(c.z), ToByte(c.w), params.x, params.y, params.z, params.w};
}

void UiDrawer::Tri(const V& a, const V& b, const V& c, GLuint texture) {
  int clip = clipStack_.empty() ? -1 : clipStack_.back();
  bool shape = !depth_ && a.mode > kModeText + 0.5f;
  if (cmds_.empty() || cmds_.back().texture != texture || cmds_.back().clip != clip ||
      cmds_.back().depth != depth_ || cmds_.back().shape != shape)
    cmds_.push_back({texture, clip, depth_, shape, verts_.size(), 0});
  verts_.push_back(a);
  verts_.push_back(b);
  verts_.push_back(c);
  cmds_.back().count += 3;
}

void UiDrawer::Quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, glm::vec4 uv, glm::vec4 color,
                    glm::vec4 params, GLuint texture, glm::vec2 local0, glm::vec2 local1, bool localUv) {
  // p0 top-left, p1 top-right, p2 bottom-right, p3 bottom-left.
  glm::vec2 t0 = localUv ? local0 : glm::vec2(uv.x, uv.y);
  // With localUv the corners carry offsets from the centre instead of texture coordinates, as the
  // rounded mode expects.
  glm::vec2 t2 = localUv ? local1 : glm::vec2(uv.z, uv.w);
  V a = Make(p0, t0, color, params), b = Make(p1, {t2.x, t0.y}, color, params);
  V c = Make(p2, t2, color, params), d = Make(p3, {t0.x, t2.y}, color, params);
  Tri(a, b, c, texture);
  Tri(a, c, d, texture);
}

void UiDrawer::Rect(UiRect r, glm::vec4 color, float cornerRadius) {
  ImageStyle s;
  s.color = color;
  s.cornerRadius = cornerRadius;
  Image(r, s);
}

void UiDrawer::Image(UiRect r, const ImageStyle& s) {
  // An alpha of 0.002 is about half an 8-bit step, where ToByte starts rounding to 0. The size
  // test also protects the divisions in uvOf.
  if (s.color.w <= 0.002f || r.w == 0 || r.h == 0) return;
  float fill = std::clamp(s.fillAmount, 0.0f, 1.0f);
  if (s.fill != FillMethod::None && fill <= 0) return;
  float mode = s.texture ? kModeImage : kModeSolid;
  glm::vec4 params(mode, 0, 0, 0);
  glm::vec4 uv = s.uv;
  if (s.fill == FillMethod::Radial360 && fill < 1.0f) {
    // A fan from the centre, sweeping from the origin side; the outline follows the rectangle,
    // so corners in the swept range are vertices of the polygon.
    const float tau = 6.28318530718f;
    glm::vec2 c(r.x + r.w / 2, r.y + r.h / 2);
    float hw = r.w / 2, hh = r.h / 2;
    // Angle 0 points up and angles grow clockwise on screen, so the entries are bottom, right, top
    // and left.
    float start =
        std::array<float, 4>{tau / 2, tau / 4, 0.0f, tau * 3 / 4}[static_cast<size_t>(s.fillOrigin & 3)];
    float sweep = fill * tau * (s.clockwise ? 1.0f : -1.0f);
    auto point = [&](float th) {
      glm::vec2 d(std::sin(th), -std::cos(th));
      // Follows the ray from the centre to the nearer of the side and the top or bottom edge; the
      // huge value rules out an edge parallel to the ray.
      float t = std::min(std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e9f,
                         std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e9f);
      return c + d * t;
    };
    std::vector<float> angles{0.0f};
    for (glm::vec2 k : {glm::vec2(hw, -hh), glm::vec2(hw, hh), glm::vec2(-hw, hh), glm::vec2(-hw, -hh)}) {
      float th = std::atan2(k.x, -k.y);
      // Offset of the corner along the sweep direction from the start.
      float rel = (th - start) * (s.clockwise ? 1.0f : -1.0f);
      // fmod keeps the sign of its input, so a second pass is needed to land in 0 to tau: -tau/4
      // becomes 3/4 tau.
      rel = std::fmod(std::fmod(rel, tau) + tau, tau);
      if (rel > 0 && rel < std::fabs(sweep)) angles.push_back(rel);
    }
    angles.push_back(std::fabs(sweep));
    // Corners were collected in a fixed order, not sweep order. A quarter fill of a square from
    // the top gives 0, tau/8, tau/4, hence two triangles.
    std::sort(angles.begin(), angles.end());
    auto uvOf = [&](glm::vec2 p) {
      float fu = (p.x - r.x) / r.w, fv = (p.y - r.y) / r.h;
      return glm::vec2(uv.x + (uv.z - uv.x) * fu, uv.y + (uv.w - uv.y) * fv);
    };
    V centre = Make(c, uvOf(c), s.color, params);
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
      float a0 = start + angles[i] * (s.clockwise ? 1.0f : -1.0f);
      float a1 = start + angles[i + 1] * (s.clockwise ? 1.0f : -1.0f);
      glm::vec2 p0 = point(a0), p1 = point(a1);
      Tri(centre, Make(p0, uvOf(p0), s.color, params), Make(p1, uvOf(p1), s.color, params), s.texture);
    }
    return;
  }
  // Rectangle and texture range shrink by the same fraction, so the picture is revealed rather
  // than squeezed. With width 200, fill 0.25 and origin 1, x moves by 150, the width becomes 50
  // and a 0 to 1 range starts at 0.75.
  if (s.fill == FillMethod::Horizontal && fill < 1.0f) {
    float w = r.w * fill;
    float du = (uv.z - uv.x) * fill;
    if (s.fillOrigin == 1) {
      r.x += r.w - w;
      uv.x = uv.z - du;
    } else {
      uv.z = uv.x + du;
    }
    r.w = w;
  } else if (s.fill == FillMethod::Vertical && fill < 1.0f) {
    // Screen y runs down; "bottom" fills upward from the bottom edge.
    float h = r.h * fill;
    float dv = (uv.w - uv.y) * fill;
    if (s.fillOrigin == 1) {
      uv.w = uv.y + dv;
    } else {
      r.y += r.h - h;
      uv.y = uv.w - dv;
    }
    r.h = h;
  }
  glm::vec2 p0(r.x, r.y), p1(r.x + r.w, r.y), p2(r.x + r.w, r.y + r.h), p3(r.x, r.y + r.h);
  if (!s.texture && s.cornerRadius > 0.0f) {
    // Uses the size left after the fill, so a partly filled bar still has rounded ends, and the
    // radius never exceeds half the shorter side.
    float rad = std::min({s.cornerRadius, r.w / 2, r.h / 2});
    Quad(p0, p1, p2, p3, uv, s.color, {kModeRounded, r.w / 2, r.h / 2, rad}, 0, {-r.w / 2, -r.h / 2},
         {r.w / 2, r.h / 2}, true);
    return;
  }
  Quad(p0, p1, p2, p3, uv, s.color, params, s.texture);
}

glm::vec2 UiDrawer::Text(UiRect r, std::string_view text, const TextStyle& style, float pxPerUnit) {
  if (!font_ || !font_->loaded() || text.empty() || style.color.w <= 0.002f) return {0, 0};
  TextLayout layout = LayoutText(*font_, text, {r.x, r.y, r.w, r.h}, style);
  auto emit = [&](const PlacedGlyph& g, float threshold, glm::vec4 color) {
    // Half the width of the edge ramp, shrinking as the glyph grows on screen so that the edge
    // keeps its sharpness.
    float soft = 0.5f * Font::ValuePerPixel() / std::max(0.01f, g.pxPerBase * pxPerUnit);
    glm::vec4 params(kModeText, threshold, soft, 0);
    Quad({g.p0.x + g.slant, g.p0.y}, {g.p1.x + g.slant, g.p0.y}, {g.p1.x, g.p1.y}, {g.p0.x, g.p1.y},
         {g.uv0.x, g.uv0.y, g.uv1.x, g.uv1.y}, color, params, 0);
  };
  // All outlines go first, so that no outline covers the face of a neighbouring glyph.
  if (style.outline > 0.0f)
    for (const auto& g : layout.glyphs) {
      float th =
          g.threshold - style.outline / std::max(0.01f, g.pxPerBase * pxPerUnit) * Font::ValuePerPixel();
      glm::vec4 oc = style.outlineColor;
      oc.w *= g.color.w;
      // At a threshold of zero or less the whole glyph quad would show at half coverage or more.
      emit(g, std::max(0.02f, th), oc);
    }
  for (const auto& g : layout.glyphs) emit(g, g.threshold, g.color);
  return layout.extent;
}

void UiDrawer::UploadAtlas() {
  if (!font_) return;
  glBindTexture(GL_TEXTURE_2D, atlas_);
  // Rows are tightly packed single bytes, whereas GL assumes 4-byte row alignment by default.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // A new generation resends the whole atlas; otherwise only the changed rows from y0 up to y1 go
  // up.
  if (atlasGeneration_ != font_->generation()) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Font::kAtlasSize, Font::kAtlasSize, GL_RED, GL_UNSIGNED_BYTE,
                    font_->atlas().data());
    atlasGeneration_ = font_->generation();
  } else if (font_->dirty()) {
    int y0 = font_->dirtyY0(), y1 = font_->dirtyY1();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, Font::kAtlasSize, y1 - y0, GL_RED, GL_UNSIGNED_BYTE,
                    font_->atlas().data() + static_cast<size_t>(y0) * Font::kAtlasSize);
  }
  font_->MarkClean();
}

// Labels over the floor alternate between the font and a picture (a stake label's chip), and
// each change of texture is a draw call. A triangle may join the last earlier draw of its own
// texture, program, clip and depth when it overlaps nothing drawn after that one: what it covers
// is then drawn in the same order as before, so the picture stays as it was.
void UiDrawer::Regroup() {
  // The groups live on between frames (their vectors keep their capacity): no allocation a
  // frame once the UI has been drawn.
  size_t used = 0;
  for (const Cmd& c : cmds_) {
    for (size_t t = c.first; t < c.first + c.count; t += 3) {
      const V* v = &verts_[t];
      Box b{std::min({v[0].x, v[1].x, v[2].x}), std::min({v[0].y, v[1].y, v[2].y}),
            std::max({v[0].x, v[1].x, v[2].x}), std::max({v[0].y, v[1].y, v[2].y})};
      auto same = [&](const Group& g) {
        return g.key.texture == c.texture && g.key.clip == c.clip && g.key.depth == c.depth &&
               g.key.shape == c.shape;
      };
      size_t j = used;
      while (j > 0 && !same(groups_[j - 1])) --j;
      bool fits = j > 0;
      for (size_t k = j; fits && k < used; ++k) {
        if (!groups_[k].bounds.Overlaps(b)) continue;
        for (const Box& o : groups_[k].boxes)
          if (o.Overlaps(b)) {
            fits = false;
            break;
          }
      }
      if (!fits) {
        if (used == groups_.size()) groups_.emplace_back();
        Group& g = groups_[used++];
        g.key = c;
        g.bounds = b;
        g.tris.clear();
        g.boxes.clear();
        j = used;
      }
      Group& g = groups_[j - 1];
      g.bounds.Add(b);
      g.tris.push_back(t);
      g.boxes.push_back(b);
    }
  }
  regrouped_.clear();
  cmds_.clear();
  for (size_t i = 0; i < used; ++i) {
    const Group& g = groups_[i];
    Cmd c = g.key;
    c.first = regrouped_.size();
    c.count = 3 * g.tris.size();
    for (size_t t : g.tris) regrouped_.insert(regrouped_.end(), verts_.begin() + t, verts_.begin() + t + 3);
    cmds_.push_back(c);
  }
  verts_.swap(regrouped_);
}

void UiDrawer::End() {
  if (verts_.empty()) return;
  Regroup();
  UploadAtlas();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(shapeProgram_);
  glUniform2f(uShapeScreen_, static_cast<float>(screen_.x), static_cast<float>(screen_.y));
  glUseProgram(program_);
  glUniform2f(uScreen_, static_cast<float>(screen_.x), static_cast<float>(screen_.y));
  glUniform1i(uTex_, 0);
  bool shapes = false;  // which program is in use
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Grow only; refill in place (the UI is drawn once a frame, after the previous frame's swap).
  size_t bytes = verts_.size() * sizeof(V);
  if (bytes > vboSize_) {
    vboSize_ = std::max(bytes, vboSize_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboSize_), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts_.data());
  glActiveTexture(GL_TEXTURE0);
  for (const auto& c : cmds_) {
    if (c.clip >= 0) {
      const UiRect& k = clips_[static_cast<size_t>(c.clip)];
      glEnable(GL_SCISSOR_TEST);
      glScissor(static_cast<GLint>(k.x), static_cast<GLint>(static_cast<float>(screen_.y) - k.y - k.h),
                static_cast<GLsizei>(std::max(0.0f, k.w)), static_cast<GLsizei>(std::max(0.0f, k.h)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    if (c.depth) {
      // Tested against the scene but not written: labels never hide each other.
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    if (c.shape != shapes) {
      glUseProgram(c.shape ? shapeProgram_ : program_);
      shapes = c.shape;
    }
    if (!c.shape) glBindTexture(GL_TEXTURE_2D, c.texture ? c.texture : atlas_);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
    ++drawCalls_;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace render
