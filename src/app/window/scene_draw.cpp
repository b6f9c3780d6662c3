/*
 * Turns the world's components into renderer and UI calls, once for each call of Draw. Draw
 * settles the camera first and keeps the view-projection matrix, because world-space canvases are
 * later projected with the same matrix as the meshes. Meshes, figures and particles are submitted
 * next, then the optional collider shapes, and the renderer is flushed before the first canvas
 * begins. Blob shadows are gathered while the object loops run and submitted after them, since a
 * later object can still change an earlier blob. The switch functions at the top translate engine
 * enums into render enums, each with a fallback.
 */
#include "app/window/scene_draw.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <unordered_map>

#include "app/window/trigger_draw.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/look.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "render/figure.h"

namespace app {
namespace {

using render::MeshShape;

MeshShape ShapeOf(engine::MeshKind k) {
  switch (k) {
    case engine::MeshKind::Box:
      return MeshShape::Box;
    case engine::MeshKind::Cylinder:
      return MeshShape::Cylinder;
    case engine::MeshKind::Sphere:
      return MeshShape::Sphere;
    case engine::MeshKind::Capsule:
      return MeshShape::Capsule;
    case engine::MeshKind::Plane:
      return MeshShape::Plane;
    case engine::MeshKind::Quad:
      return MeshShape::Quad;
    case engine::MeshKind::Cone:
      return MeshShape::Cone;
  }
  // Reached for a value that no case names; without a default above, a compiler can warn when a
  // new kind is added.
  return MeshShape::Box;
}

render::EffectKind EffectOf(engine::ParticleEffect::Kind k) {
  switch (k) {
    case engine::ParticleEffect::Kind::Sparkles:
      return render::EffectKind::Sparkles;
    case engine::ParticleEffect::Kind::Confetti:
      return render::EffectKind::Confetti;
    case engine::ParticleEffect::Kind::Burst:
      return render::EffectKind::Burst;
  }
  return render::EffectKind::Sparkles;
}

render::HAlign HOf(engine::TextAlignment a) {
  switch (a) {
    case engine::TextAlignment::UpperLeft:
    case engine::TextAlignment::MiddleLeft:
    case engine::TextAlignment::LowerLeft:
      return render::HAlign::Left;
    case engine::TextAlignment::UpperRight:
    case engine::TextAlignment::MiddleRight:
    case engine::TextAlignment::LowerRight:
      return render::HAlign::Right;
    default:
      // Whatever is neither left nor right, such as UpperCenter, is centred.
      return render::HAlign::Center;
  }
}

render::VAlign VOf(engine::TextAlignment a) {
  switch (a) {
    case engine::TextAlignment::UpperLeft:
    case engine::TextAlignment::UpperCenter:
    case engine::TextAlignment::UpperRight:
      return render::VAlign::Top;
    case engine::TextAlignment::LowerLeft:
    case engine::TextAlignment::LowerCenter:
    case engine::TextAlignment::LowerRight:
      return render::VAlign::Bottom;
    default:
      // The middle row lands here, for example MiddleLeft and MiddleRight.
      return render::VAlign::Middle;
  }
}

render::HairStyle HairOf(engine::FigureLook::Hair h) {
  using H = engine::FigureLook::Hair;
  switch (h) {
    case H::Long:
      return render::HairStyle::Long;
    case H::Bun:
      return render::HairStyle::Bun;
    case H::Curly:
      return render::HairStyle::Curly;
    case H::Ponytail:
      return render::HairStyle::Ponytail;
    case H::Bald:
      return render::HairStyle::Bald;
    case H::Auto:  // picked at creation; a figure built after load without one gets short hair
    case H::Short:
      break;
  }
  return render::HairStyle::Short;
}

// Stacked items (chips in a pile, bundles on a back) share one blob: the lowest of a column.
struct ShadowGrid {
  struct Blob {
    glm::vec3 centre;
    glm::vec2 radius;
    float strength;
  };
  // Holds indices into blobs, not pointers, because push_back may move the vector's elements.
  std::unordered_map<int64_t, size_t> cells;
  std::vector<Blob> blobs;
  // Merges a shadow into the column it falls in, or starts a new blob for an empty column. Radius
  // and strength only grow, so the widest and darkest of a stack win.
  void Add(glm::vec3 c, glm::vec2 r, float s) {
    // Columns are 0.2 units wide and rounded to the nearest: x 1.07 gives 5, z -0.44 gives -2.
    // Going through uint32_t keeps a negative z from spreading its sign bits over the upper half,
    // where x sits.
    auto key = (static_cast<int64_t>(std::lround(c.x / 0.2f)) << 32) ^
               static_cast<int64_t>(static_cast<uint32_t>(std::lround(c.z / 0.2f)));
    // emplace leaves an existing entry alone, so a known column yields its old index. For a new
    // one, the size taken here is the index that the push_back below fills.
    auto [it, fresh] = cells.emplace(key, blobs.size());
    if (fresh) {
      blobs.push_back({c, r, s});
      return;
    }
    Blob& b = blobs[it->second];
    // The lower item supplies the whole centre, x and z included, so the blob lies under the
    // bottom of the pile.
    if (c.y < b.centre.y) b.centre = c;
    b.radius = glm::max(b.radius, r);
    b.strength = std::max(b.strength, s);
  }
};

}  // namespace

// Names may repeat, as nothing here removes duplicates.
std::vector<std::string> SceneDrawer::TextureNames(engine::World& world) {
  std::vector<std::string> names;
  for (engine::MeshRenderer* mr : world.FindAll<engine::MeshRenderer>(false))
    for (const auto& mat : mr->materials)
      if (!mat.texture.empty()) names.push_back(mat.texture);
  for (engine::Image* image : world.FindAll<engine::Image>(false)) {
    const std::string& s = image->sprite;
    // DrawCanvas draws these three names as plain rounded rectangles without a texture, so the two
    // lists have to agree.
    if (!s.empty() && s != "rounded" && s != "panel" && s != "button") names.push_back(s);
  }
  return names;
}

// A family: the object's name without its number ("Chip (12)", "Table3" -> "Chip", "Table").
std::string FamilyOf(const engine::Object& o) {
  std::string n = o.name();
  // Strips from the end only, so "Row2Seat7" becomes "Row2Seat" and keeps its inner digit.
  while (!n.empty() && (std::isdigit(static_cast<unsigned char>(n.back())) || n.back() == ' ' ||
                        n.back() == '(' || n.back() == ')' || n.back() == '_'))
    n.pop_back();
  // The parent's name keeps its number: "Chip (12)" under "Table3" counts as "Table3/Chip", apart
  // from the chips of "Table4".
  const engine::Object* p = o.parent();
  return p ? p->name() + "/" + n : n;
}

// Submits meshes, then figures, then the shadows both left behind, then the particles. breakdown
// may be null; when given, only the meshes are counted in it.
void SceneDrawer::DrawLooks(engine::World& world, render::Renderer& r,
                            std::map<std::string, LookFamily>* breakdown) {
  ShadowGrid shadows;
  auto& tex = r.textures();
  for (engine::MeshRenderer* mr : world.FindAll<engine::MeshRenderer>(false)) {
    if (!mr->enabled() || mr->materials.empty()) continue;
    engine::Object& o = mr->gameObject();
    const glm::mat4& world_m = o.localToWorld();
    // Centre and size apply in the object's local space, before its own transform. The last column
    // of m is therefore the mesh's centre in the world, which the view and size tests below use.
    glm::mat4 m = glm::scale(glm::translate(world_m, mr->center), mr->size);
    MeshShape shape = ShapeOf(mr->mesh);
    // The absolute values keep mirrored objects from getting negative extents. Half the diagonal
    // serves as a bounding radius that holds for any rotation: 2 x 1 x 2 has a diagonal of 3, so
    // 1.5 plus the 0.05 margin.
    glm::vec3 ls = glm::abs(o.lossyScale()) * glm::abs(mr->size);
    // Looks outside the view cost nothing: no instance, and no batch of their own, so each area's
    // own textures and props only count while the area is on screen.
    if (!r.InView(glm::vec3(m[3]), 0.5f * glm::length(ls) + 0.05f)) continue;
    // Submits one mesh with the matrix m of the current look and, if asked, counts it for the
    // breakdown.
    auto draw = [&](int mesh, const engine::Material& mat, bool twoSided = false) {
      glm::vec4 c = mat.color;
      c.w *= mat.alpha;
      // A negative scale asks the shader for world-space coordinates, one repeat per tile.
      glm::vec4 uv = mat.worldTile.x > 0
                         ? glm::vec4(mat.mainTextureOffset, -1.0f / mat.worldTile.x, -1.0f / mat.worldTile.y)
                         : glm::vec4(mat.mainTextureOffset, mat.mainTextureScale);
      r.Draw(mesh, tex.Get(mat.texture), m, c, uv, mat.unlit, twoSided);
      // Looks that are practically invisible are still submitted above but left out of the count.
      if (breakdown && c.w > 0.002f) {
        LookFamily& f = (*breakdown)[FamilyOf(o)];
        f.looks++;
        f.triangles += r.MeshTriangles(mesh);
        f.batches[r.MeshName(mesh) + " | " + (mat.texture.empty() ? "-" : mat.texture) +
                  (c.w < 0.999f ? " (see-through)" : "")]++;
      }
    };
    // Small things (chips, bundles) come in hundreds, and props small on screen show no more
    // facets cut coarser: fewer segments.
    const float extent = std::max({ls.x, ls.y, ls.z});
    // Either test is enough: a 0.3 unit chip is always coarse, while a 2 unit table becomes so
    // once it is under 90 pixels tall.
    bool low = extent < 0.7f || r.PixelsTall(glm::vec3(m[3]), extent) < 90.0f;
    // Only boxes and cylinders can be split by material; other shapes use slot 0 however many
    // materials they have.
    bool parts = (shape == MeshShape::Box || shape == MeshShape::Cylinder) && mr->materials.size() > 1;
    if (parts) {
      auto base = shape == MeshShape::Box ? MeshShape::BoxTop : MeshShape::CylinderTop;
      // The parts close the shape together: through a see-through one, the others' insides show.
      bool seeThrough = false;
      // Slots 0 to 2 are read even when the look has just two materials, so slot() has to return a
      // material for each of these indices.
      for (size_t p = 0; p < 3; ++p) seeThrough |= mr->slot(p)->color.w * mr->slot(p)->alpha < 0.999f;
      // Adding p to the first part relies on MeshShape listing the three parts of a shape next to
      // each other, in the order of the material slots.
      for (int p = 0; p < 3; ++p)
        draw(r.Mesh(static_cast<MeshShape>(static_cast<int>(base) + p), 2.0f, low),
             *mr->slot(static_cast<size_t>(p)), seeThrough);
    } else {
      // Height against the wider horizontal side: 0.5 x 2 x 0.5 gives 4. The floor of 1e-4 avoids
      // dividing by zero for a shape without width.
      float ratio = ls.y / std::max(1e-4f, std::max(ls.x, ls.z));
      draw(r.Mesh(shape, ratio, low), *mr->slot(0));
    }
    if (mr->castShadow && shape != MeshShape::Plane && shape != MeshShape::Quad) {
      const engine::Material* mat = mr->slot(0);
      float a = mat->color.w * mat->alpha;
      // The middle of the underside is found in local space and then transformed, so it follows
      // the object's rotation and scale.
      glm::vec3 bottom = o.TransformPoint(mr->center - glm::vec3(0, mr->size.y * 0.5f, 0));
      // The small lift keeps the blob from flickering against the floor at the same height. A box
      // 1 unit wide gets a radius of 0.62, so the shadow reaches 0.12 past each side, and it fades
      // with the material's alpha.
      shadows.Add(bottom + glm::vec3(0, 0.012f, 0), glm::vec2(ls.x, ls.z) * 0.62f, 0.42f * a);
    }
  }
  for (engine::FigureLook* f : world.FindAll<engine::FigureLook>(false)) {
    if (!f->enabled()) continue;
    engine::Object& o = f->gameObject();
    render::FigureLook look;
    look.body = f->bodyColor;
    look.legs = f->legColor;
    look.skin = f->skinColor;
    look.hair = f->hairColor;
    look.shoes = f->shoeColor;
    look.hairStyle = HairOf(f->hairStyle);
    // Only the vertical scale counts; scaling a figure in x or z does not change it.
    look.height = f->height * std::fabs(o.lossyScale().y);
    look.alpha = f->alpha;
    render::FigurePose pose;
    pose.walk = f->walk;
    pose.walkPhase = f->walkPhase;
    pose.holding = f->holding;
    pose.cheer = f->cheer;
    pose.sit = f->sit;
    pose.drink = f->drink;
    // A sphere around the middle of the body: at a height of 1.8 it sits 0.9 above the feet with a
    // radius of 1.35.
    if (!r.InView(o.position() + glm::vec3(0, 0.5f * look.height, 0), 0.75f * look.height)) continue;
    // Built without the object's scale, which look.height already carries; localToWorld() would
    // apply it twice.
    glm::mat4 root = glm::translate(glm::mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation());
    render::DrawFigure(r, root, look, pose, false);
    if (f->castShadow)
      shadows.Add(o.position() + glm::vec3(0, 0.012f, 0), glm::vec2(0.24f * look.height), 0.45f * f->alpha);
  }
  // Not before both loops are done: an object visited late can still lower or widen a shared blob.
  for (const auto& b : shadows.blobs) r.Shadow(b.centre, b.radius, b.strength);

  // No particles are kept between frames: each playing effect adds its own to this list from its
  // parameters and elapsed time, and the list goes out in one call.
  std::vector<render::ParticleInstance> particles;
  for (engine::ParticleEffect* e : world.FindAll<engine::ParticleEffect>(false)) {
    if (!e->enabled() || !e->playing()) continue;
    engine::Object& o = e->gameObject();
    glm::vec3 s = glm::abs(o.lossyScale());
    render::EffectParams p;
    p.kind = EffectOf(e->kind);
    p.count = e->count;
    p.duration = e->duration;
    // Particles have a single size, so an unevenly scaled object uses its largest axis.
    p.size = e->size * std::max({s.x, s.y, s.z});
    p.color = e->color;
    p.loop = e->loop;
    // Adding the object's id separates effects that share a seed but sit on different objects.
    p.seed = e->seed * 2654435761u + o.id();
    render::EmitParticles(p, o.position(), e->elapsed(), particles);
  }
  r.Particles(particles);
}

// Draws a canvas's images and texts in the order VisitCanvas reports them. A screen canvas is laid
// out directly in pixels; a world canvas is laid out in each widget's own units, and a projective
// transform takes those to the screen.
void SceneDrawer::DrawCanvas(engine::Canvas& canvas, render::Renderer& r, render::UiDrawer& ui,
                             glm::ivec2 screen, glm::vec2 screenScale) {
  const bool worldSpace = canvas.worldSpace();
  const auto W = static_cast<float>(screen.x), H = static_cast<float>(screen.y);
  engine::VisitCanvas(canvas, [&](engine::Graphic& g, float alpha) {
    auto* text = dynamic_cast<engine::Text*>(&g);
    auto* image = dynamic_cast<engine::Image*>(&g);
    if ((!text && !image) || alpha <= 0.002f) return;
    engine::RectTransform* rt = g.rectTransform();
    if (!rt) return;
    render::UiRect box;
    float unitsToPx = 1.0f;  // canvas units of the widget to pixels of the draw space
    float pxPerUnit = 1.0f;
    if (worldSpace) {
      // The widget's plane through the camera: local draw space (x right, y down over the rect)
      // to screen pixels as one projective transform.
      // bottom-left, top-left, top-right, bottom-right
      auto corners = rt->WorldCorners(camera_.rotation);
      glm::vec2 size = rt->rect().size();
      // Both sides are divisors below.
      if (size.x <= 0 || size.y <= 0) return;
      glm::vec4 tl = viewProj_ * glm::vec4(corners[1], 1), tr = viewProj_ * glm::vec4(corners[2], 1);
      glm::vec4 bl = viewProj_ * glm::vec4(corners[0], 1), br = viewProj_ * glm::vec4(corners[3], 1);
      // A corner level with or behind the camera has no usable projection, so the widget is
      // dropped whole instead of being clipped.
      if (tl.w <= 0.01f || tr.w <= 0.01f || bl.w <= 0.01f || br.w <= 0.01f) return;
      // Clip-space change per local unit along the top and left edges. The point (x, y) of the
      // rect is tl + x * ex + y * ey, so x = size.x gives exactly tr.
      glm::vec4 ex = (tr - tl) / size.x, ey = (bl - tl) / size.y;
      // After division by w, a 540 x 960 screen puts x = -w at 0 and x = w at 540, while y = w
      // lands at 0, the top row.
      auto row = [&](const glm::vec4& v) {
        // Clip (x, y, w) to pixels: ((x + w) W / 2, (w - y) H / 2, w).
        return glm::vec3((v.x + v.w) * W / 2, (v.w - v.y) * H / 2, v.w);
      };
      // As matrix columns these multiply x, y and 1. The depth vector passed next to them gives
      // clip z by the same rule.
      glm::vec3 c0 = row(ex), c1 = row(ey), c2 = row(tl);
      ui.SetWorldTransform(glm::mat3(c0, c1, c2), glm::vec3(ex.z, ey.z, tl.z));
      box = {0, 0, size.x, size.y};
      glm::vec2 a(tl.x / tl.w, tl.y / tl.w), b(tr.x / tr.w, tr.y / tr.w);
      // Screen length of the top edge over its local width: 200 units covering 100 pixels give
      // 0.5.
      pxPerUnit = glm::length((b - a) * glm::vec2(W / 2, H / 2)) / size.x;
      // Sizes stay in local units here, because the transform already scales them.
      unitsToPx = 1.0f;
    } else {
      engine::Rect sr = rt->ScreenRect();
      // Screen rects count y upwards and the draw space downwards, so the upper edge becomes the
      // box's start: with H 960, scale 1 and max.y 900, y is 60.
      box = {sr.min.x * screenScale.x, H - sr.max.y * screenScale.y, sr.width() * screenScale.x,
             sr.height() * screenScale.y};
      unitsToPx = rt->ToCanvasSpace().scale.y * screenScale.y;
      ui.SetTransform(glm::mat3(1.0f));
    }
    if (image) {
      render::ImageStyle s;
      s.color = image->color;
      // The visitor's alpha replaces the colour's own; it is not multiplied with it.
      s.color.w = alpha;
      const std::string& sprite = image->sprite;
      float radius = image->cornerRadius * unitsToPx;
      // Panels and buttons are drawn as rounded rectangles of their colour, crisp at any size.
      bool rounded = sprite == "rounded" || sprite == "panel" || sprite == "button";
      // Without a radius of its own the corner takes a fifth of the shorter side: 200 x 50 gives
      // 10.
      if (rounded && radius <= 0) radius = 0.2f * std::min(box.w, box.h);
      if (!sprite.empty() && !rounded) s.texture = r.textures().Get(sprite);
      if (image->preserveAspect && s.texture) {
        // Fit the picture inside the rect, centred, keeping its proportions.
        glm::ivec2 px = r.textures().Size(sprite);
        if (px.x > 0 && px.y > 0) {
          float aspect = static_cast<float>(px.x) / static_cast<float>(px.y);
          // The tighter side decides. A 2:1 picture in a 300 x 100 box becomes 200 x 100 and moves
          // 50 to the right; in 100 x 100 it becomes 100 x 50 and moves 25 down.
          float w = std::min(box.w, box.h * aspect), h = w / aspect;
          box = {box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h};
        }
      }
      s.cornerRadius = radius;
      if (image->type == engine::Image::Type::Filled) {
        switch (image->fillMethod) {
          case engine::Image::FillMethod::Horizontal:
            s.fill = render::FillMethod::Horizontal;
            break;
          case engine::Image::FillMethod::Vertical:
            s.fill = render::FillMethod::Vertical;
            break;
          case engine::Image::FillMethod::Radial360:
            s.fill = render::FillMethod::Radial360;
            break;
        }
        s.fillAmount = image->fillAmount;
        s.fillOrigin = image->fillOrigin;
        s.clockwise = image->fillClockwise;
      }
      // Texture rows were uploaded top first, so v runs down the picture as y does here.
      ui.Image(box, s);
    } else if (!text->text.empty()) {
      // text cannot be null here: the early return let through only texts and images, and image
      // was null.
      render::TextStyle s;
      s.size = text->fontSize * unitsToPx;
      s.color = text->color;
      s.color.w = alpha;
      s.halign = HOf(text->alignment);
      s.valign = VOf(text->alignment);
      s.rich = text->richText;
      s.bold = text->bold;
      s.autoSize = text->autoSize;
      s.wrap = text->wrap;
      // The lower limit is 30 percent of the asked size, so 12 for a size of 40.
      s.minSize = s.size * 0.3f;
      // Light labels over the busy floor get a soft dark edge so numbers stay readable.
      float luma = 0.3f * text->color.x + 0.59f * text->color.y + 0.11f * text->color.z;
      // White comes to 1.0 and yellow to 0.89, so both get the edge; pure red, at 0.3, does not.
      if (luma > 0.65f) {
        // Size times pxPerUnit is the text's height in screen pixels: 40 pixels give an edge of
        // 2.4, and small text keeps at least 1.
        s.outline = std::max(1.0f, 0.06f * s.size * pxPerUnit);
        s.outlineColor = {0.1f, 0.05f, 0.05f, 0.75f};
      }
      ui.Text(box, text->text, s, pxPerUnit);
    }
  });
  // Keeps the last widget's projection from applying to whatever is drawn next.
  ui.SetTransform(glm::mat3(1.0f));
}

void SceneDrawer::Draw(engine::World& world, render::Renderer& r, render::UiDrawer& ui, glm::ivec2 screen,
                       const SceneDrawOptions& options) {
  if (engine::CameraBrain* brain = engine::CameraBrain::Main(world)) {
    const engine::CameraPose& pose = brain->Pose();
    camera_.position = pose.position;
    camera_.rotation = pose.rotation;
    camera_.fovDeg = pose.fieldOfView;
    camera_.nearZ = brain->NearClip;
    camera_.farZ = brain->FarClip;
  } else {
    // No camera in the scene: look at the origin from behind and above, as the player camera does.
    camera_.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) *
                       glm::angleAxis(glm::radians(50.0f), glm::vec3(1, 0, 0));
    // The view direction is the rotated +z, about (0.64, -0.77, 0), so stepping back 14 units puts
    // the camera near (-9, 10.7, 0). Field of view and clip planes stay as camera_ holds them.
    camera_.position = camera_.rotation * glm::vec3(0, 0, -14.0f);
  }
  r.SetCamera(camera_);
  // Read after SetCamera, or canvases would be projected with the previous camera.
  viewProj_ = r.viewProjection();
  DrawLooks(world, r, options.breakdown);
  if (options.showTriggers) DrawColliders(world, r);
  r.Flush();

  engine::Screen& scr = engine::Screen::Of(world);
  // Canvas rects are in the engine's screen size, which can differ from the size drawn at: 540
  // laid out on 1080 pixels scales by 2. The floor of 1 avoids dividing by zero.
  glm::vec2 screenScale(static_cast<float>(screen.x) / static_cast<float>(std::max(1, scr.width)),
                        static_cast<float>(screen.y) / static_cast<float>(std::max(1, scr.height)));
  ui.Begin(screen);
  for (engine::Canvas* c : engine::CanvasesInDrawOrder(world)) DrawCanvas(*c, r, ui, screen, screenScale);
  ui.End();
}

}  // namespace app
