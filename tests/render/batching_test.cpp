#if CASINO_WINDOW
#include "render/batching.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "render/ui_draw.h"

namespace render {
namespace {

TEST(DrawPath, SmallOpaqueLooksMergeSeeThroughAndFiguresDoNot) {
  struct Case {
    size_t vertices;
    float alpha;
    bool merge;
    DrawPath expected;
  } cases[] = {
      {24, 1.0f, true, DrawPath::Merged},                        // a box prop
      {kMergeMaxVertices, 1.0f, true, DrawPath::Merged},         // the largest merged mesh
      {kMergeMaxVertices + 1, 1.0f, true, DrawPath::Instanced},  // a leafy sphere
      {24, 0.5f, true, DrawPath::Sorted},                        // a see-through part blends in depth order
      {24, 0.998f, true, DrawPath::Sorted},                      // fading out (a paid price label)
      {40, 1.0f, false, DrawPath::Instanced},                    // a figure's piece
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseDrawPath(c.vertices, c.alpha, c.merge), c.expected) << c.vertices << " " << c.alpha;
}

// Every merged triangle must keep its facing for back-face culling: a mirrored look (negative
// scale) turns its triangles round, so the edges' cross product keeps pointing the same way
// against the vertex normals as in the mesh itself.
TEST(AppendMerged, LooksLandInTheWorldAndKeepTheirFacingWhenMirrored) {
  MeshData box = MakeShape(MeshShape::Box);
  auto facing = [](const MergedMesh& m, size_t firstIndex) {
    int sign = 0;
    for (size_t i = firstIndex; i < m.indices.size(); i += 3) {
      const MergedVertex& a = m.vertices[m.indices[i]];
      const MergedVertex& b = m.vertices[m.indices[i + 1]];
      const MergedVertex& c = m.vertices[m.indices[i + 2]];
      float d = glm::dot(glm::cross(b.pos - a.pos, c.pos - a.pos), a.normal);
      int s = d > 0 ? 1 : -1;
      if (sign == 0) sign = s;
      if (s != sign) return 0;  // mixed
    }
    return sign;
  };
  MergedMesh m;
  glm::mat4 moved = glm::scale(glm::translate(glm::mat4(1.0f), {10, 0, -4}), {2, 1, 1});
  AppendMerged(box, moved, {1, 0, 0, 1}, {0, 0, 1, 1}, m);
  const size_t firstMirrored = m.indices.size();
  glm::mat4 mirrored = glm::scale(glm::translate(glm::mat4(1.0f), {-3, 0, 0}), {-1, 1, 1});
  AppendMerged(box, mirrored, {0, 0, 1, 1}, {0, 0, -1, -1}, m);

  ASSERT_EQ(m.vertices.size(), 2 * box.vertices.size());
  ASSERT_EQ(m.indices.size(), 2 * box.indices.size());
  for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  // The second look's indices point at its own vertices.
  for (size_t i = firstMirrored; i < m.indices.size(); ++i) EXPECT_GE(m.indices[i], box.vertices.size());
  // Where each look stands, in the world, with its own colour and uv transform.
  for (size_t v = 0; v < box.vertices.size(); ++v) {
    EXPECT_NEAR(m.vertices[v].pos.x, 10 + 2 * box.vertices[v].pos.x, 1e-5f);
    EXPECT_NEAR(m.vertices[v].pos.z, -4 + box.vertices[v].pos.z, 1e-5f);
    EXPECT_EQ(m.vertices[v].color[0], 255);
    EXPECT_EQ(m.vertices[v].color[2], 0);
    const MergedVertex& w = m.vertices[box.vertices.size() + v];
    EXPECT_NEAR(w.pos.x, -3 - box.vertices[v].pos.x, 1e-5f);
    EXPECT_EQ(w.uvTransform, glm::vec4(0, 0, -1, -1));
  }
  // Normals turn with the look: the mirrored box's +x face now faces -x.
  EXPECT_NEAR(glm::normalize(m.vertices[box.vertices.size()].normal).x, -box.vertices[0].normal.x, 1e-5f);

  MergedMesh alone;
  AppendMerged(box, glm::mat4(1.0f), glm::vec4(1), {0, 0, 1, 1}, alone);
  int own = facing(alone, 0);
  ASSERT_NE(own, 0);
  MergedMesh first;
  first.vertices.assign(m.vertices.begin(), m.vertices.end());
  first.indices.assign(m.indices.begin(), m.indices.begin() + static_cast<long>(firstMirrored));
  EXPECT_EQ(facing(first, 0), own);
  EXPECT_EQ(facing(m, firstMirrored), own);
}

// The canvases' draws: labels alternate between the font (texture 0) and a picture; what does
// not overlap joins the earlier draw of its texture, what overlaps keeps its order.
TEST(UiRegroup, DrawsJoinOnlyWhatOverlapsNothingBetween) {
  struct Rect {
    UiRect r;
    GLuint texture;
  };
  struct Case {
    const char* name;
    std::vector<Rect> rects;
    std::vector<GLuint> draws;  // the textures of the draws, in order
  } cases[] = {
      {"labels side by side",
       {{{0, 0, 10, 10}, 0}, {{20, 0, 10, 10}, 7}, {{40, 0, 10, 10}, 0}, {{60, 0, 10, 10}, 7}},
       {0, 7}},
      {"a picture over text, then text on the picture",
       {{{0, 0, 10, 10}, 0}, {{5, 5, 10, 10}, 7}, {{8, 8, 10, 10}, 0}},
       {0, 7, 0}},
      {"text beside an overlap joins the first draw",
       {{{0, 0, 10, 10}, 0}, {{5, 5, 10, 10}, 7}, {{100, 0, 10, 10}, 0}},
       {0, 7}},
      {"edges that touch keep their order",
       {{{0, 0, 10, 10}, 0}, {{10, 0, 10, 10}, 7}, {{20, 0, 10, 10}, 0}},
       {0, 7, 0}},
      {"two pictures", {{{0, 0, 10, 10}, 7}, {{20, 0, 10, 10}, 8}, {{40, 0, 10, 10}, 7}}, {7, 8}},
  };
  for (const Case& c : cases) {
    UiDrawer ui;
    ui.Begin({200, 200});
    for (const Rect& r : c.rects) {
      ImageStyle s;
      s.texture = r.texture;
      ui.Image(r.r, s);
    }
    size_t vertices = ui.draws().empty() ? 0 : static_cast<size_t>(ui.vertexCount());
    ui.Regroup();
    std::vector<GLuint> got;
    size_t total = 0;
    for (const auto& d : ui.draws()) {
      got.push_back(d.texture);
      total += d.vertices;
    }
    EXPECT_EQ(got, c.draws) << c.name;
    EXPECT_EQ(total, vertices) << c.name;  // nothing lost or doubled
  }
}

TEST(UiRegroup, WorldLabelsAndScreenUiAndClipsStaySeparate) {
  UiDrawer ui;
  ui.Begin({200, 200});
  ui.SetWorldTransform(glm::mat3(1.0f), glm::vec3(0, 0, 0.5f));
  ui.Rect({0, 0, 10, 10}, glm::vec4(1));
  ui.SetTransform(glm::mat3(1.0f));
  ui.Rect({50, 0, 10, 10}, glm::vec4(1));  // screen UI: no depth test
  ui.PushClip({0, 100, 50, 50});
  ui.Rect({100, 100, 10, 10}, glm::vec4(1));
  ui.PopClip();
  ui.Rect({150, 150, 10, 10}, glm::vec4(1));  // joins the unclipped screen draw
  ui.Regroup();
  ASSERT_EQ(ui.draws().size(), 3u);
  EXPECT_TRUE(ui.draws()[0].depth);
  EXPECT_FALSE(ui.draws()[1].depth);
  EXPECT_EQ(ui.draws()[1].vertices, 12u);
  EXPECT_EQ(ui.draws()[2].vertices, 6u);
}

// The screen's rectangles go to the program without a texture read; pictures and text, and
// everything of a world label, to the one that reads it. Order where things overlap stays.
TEST(UiRegroup, ScreenRectanglesDrawApartFromPicturesWorldLabelsDoNot) {
  UiDrawer ui;
  ui.Begin({400, 400});
  ui.Rect({0, 0, 100, 40}, glm::vec4(0, 0, 0, 0.5f), 10);  // a rounded panel
  ImageStyle icon;
  icon.texture = 7;
  ui.Image({5, 5, 30, 30}, icon);                        // its icon, on it
  ui.Rect({200, 0, 100, 40}, glm::vec4(0, 0, 0, 0.5f));  // a plain panel beside: joins the first
  ui.Rect({10, 10, 10, 10}, glm::vec4(1));               // over the icon: after it
  ui.SetWorldTransform(glm::mat3(1.0f), glm::vec3(0, 0, 0.5f));
  ui.Rect({0, 300, 10, 10}, glm::vec4(1), 3);  // a world label's back
  ui.Regroup();
  auto d = ui.draws();
  ASSERT_EQ(d.size(), 4u);
  EXPECT_TRUE(d[0].shape && d[0].vertices == 12u);
  EXPECT_TRUE(!d[1].shape && d[1].texture == 7u);
  EXPECT_TRUE(d[2].shape && d[2].vertices == 6u);
  EXPECT_TRUE(!d[3].shape && d[3].depth);
}

}  // namespace
}  // namespace render
#endif
