/*
 * Draws an animated casino hall as a showcase of the renderer and the UI drawer. Positions, fades
 * and counters are computed from the time passed in and nothing is kept here between calls, so the
 * same time and screen size give the same picture. The 3D part comes first: camera, hall, tables,
 * figures, see-through boxes and particles, closed by one Flush. The UI overlay follows between
 * Begin and End, laid out in units of the screen width.
 */
#include "render/demo_scene.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "render/figure.h"

namespace render {
namespace {

// The size is applied first, then the yaw, then the move, so size is measured along the object's
// own axes and the yaw turns it about its own origin.
glm::mat4 At(glm::vec3 p, glm::vec3 size, float yawDeg = 0) {
  glm::mat4 m = glm::translate(glm::mat4(1), p);
  if (yawDeg != 0) m = glm::rotate(m, glm::radians(yawDeg), glm::vec3(0, 1, 0));
  return glm::scale(m, size);
}

// Tints multiplied into the look of the chips; users index it modulo 5, so a change in the number
// of colours must be matched there.
const glm::vec4 kChipColours[] = {{0.9f, 0.15f, 0.15f, 1},
                                  {0.15f, 0.35f, 0.95f, 1},
                                  {0.1f, 0.7f, 0.3f, 1},
                                  {0.6f, 0.2f, 0.85f, 1},
                                  {1.0f, 0.78f, 0.15f, 1}};

}  // namespace

void DrawDemoScene(Renderer& r, UiDrawer& ui, double time, glm::ivec2 screen) {
  // The float drives the smooth motions; the repeating cycles further down use the double and
  // narrow only after fmod, which keeps them exact over long runs.
  const auto t = static_cast<float>(time);
  // Player camera: along +x, pitched down about 50 degrees, behind and above the player.
  glm::vec3 player(4.0f + 1.5f * std::sin(t * 0.5f), 0, 0.5f * std::cos(t * 0.5f));
  Camera cam;
  // The right-hand factor acts first: the view along +z is tilted down 50 degrees, then turned to
  // face +x. In the other order the tilt would become a roll.
  cam.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) *
                 glm::angleAxis(glm::radians(50.0f), glm::vec3(1, 0, 0));
  // Backs off 14 units along the view direction, which puts the camera about 10.7 above and 9
  // behind the player and keeps the player in the centre.
  cam.position = player + cam.rotation * glm::vec3(0, 0, -14.0f);
  cam.fovDeg = 55;
  r.SetCamera(cam);

  int box = r.Mesh(MeshShape::Box), cyl = r.Mesh(MeshShape::Cylinder), plane = r.Mesh(MeshShape::Plane);
  int chipMesh = r.Mesh(MeshShape::Cylinder, 2.0f, true);
  int sphere = r.Mesh(MeshShape::Sphere), cone = r.Mesh(MeshShape::Cone);
  GLuint carpet = r.textures().Get("carpet"), felt = r.textures().Get("felt"),
         chip = r.textures().Get("chip");
  GLuint money = r.textures().Get("money"), gold = r.textures().Get("gold"), wood = r.textures().Get("wood");

  // Floor 60 x 60 m, carpet tiles of 2 m, slowly scrolling offset to show texture offsets.
  r.Draw(plane, carpet, At({15, 0, 0}, {60, 1, 60}), glm::vec4(1), {0, 0, 30, 30});
  // Walls.
  r.Draw(box, wood, At({15, 2, 15.5f}, {60, 4, 1}), {0.9f, 0.8f, 0.7f, 1}, {0, 0, 12, 1});
  r.Draw(box, wood, At({15, 2, -15.5f}, {60, 4, 1}), {0.9f, 0.8f, 0.7f, 1}, {0, 0, 12, 1});

  // Four roulette tables in a row across the hall.
  for (int i = 0; i < 4; ++i) {
    // Tables stand 6 apart, at z = -9, -3, 3 and 9, symmetric about the hall's middle.
    glm::vec3 c(12.0f, 0, -9.0f + 6.0f * static_cast<float>(i));
    r.Draw(cyl, 0, At(c + glm::vec3(0, 0.4f, 0), {0.5f, 0.8f, 0.5f}), {0.25f, 0.12f, 0.06f, 1});
    r.Draw(cyl, gold, At(c + glm::vec3(0, 0.85f, 0), {3.4f, 0.14f, 3.4f}), glm::vec4(1));
    r.Draw(cyl, felt, At(c + glm::vec3(0, 0.9f, 0), {3.1f, 0.1f, 3.1f}), glm::vec4(1));
    // Wheel spinning: bowl, turning pockets ring, cone hub.
    r.Draw(cyl, wood, At(c + glm::vec3(0, 1.0f, 0), {1.4f, 0.12f, 1.4f}), glm::vec4(1));
    for (int p = 0; p < 12; ++p) {
      // Twelve pockets 30 degrees apart, all turning by 2 radians per second, so one turn takes
      // about 3.1 s.
      float a = t * 2.0f + static_cast<float>(p) * 6.2831853f / 12.0f;
      glm::vec3 q = c + glm::vec3(std::cos(a) * 0.55f, 1.08f, std::sin(a) * 0.55f);
      // A positive yaw turns +x towards -z while the angle here runs towards +z, so it is negated
      // to keep each pocket's long side pointing out from the hub.
      r.Draw(box, 0, At(q, {0.2f, 0.05f, 0.16f}, -glm::degrees(a)),
             p % 2 ? glm::vec4(0.1f, 0.1f, 0.1f, 1) : glm::vec4(0.85f, 0.1f, 0.1f, 1));
    }
    r.Draw(cone, gold, At(c + glm::vec3(0, 1.2f, 0), {0.3f, 0.25f, 0.3f}), glm::vec4(1));
    r.Shadow(c + glm::vec3(0, 0.01f, 0), {1.9f, 1.9f}, 0.4f);
    // Chip piles beside each table: 4 piles of up to 20 chips.
    for (int pile = 0; pile < 4; ++pile) {
      // The height cycles through 8 to 20 chips, gaining one three times a second and dropping
      // from 20 back to 8. At time 0, table 1 and pile 2 give 8 + (5 + 6) % 13 = 19.
      int n = 8 + (i * 5 + pile * 3 + static_cast<int>(t * 3)) % 13;
      glm::vec3 base = c + glm::vec3(-2.2f, 0, -0.9f + 0.6f * static_cast<float>(pile));
      for (int k = 0; k < n; ++k)
        r.Draw(chipMesh, chip,
               At(base + glm::vec3(0, 0.05f + 0.1f * static_cast<float>(k), 0), {0.45f, 0.09f, 0.45f}),
               kChipColours[(pile + i) % 5]);
      // Lifted slightly so that it does not coincide with the floor plane at y = 0.
      r.Shadow(base + glm::vec3(0, 0.01f, 0), {0.3f, 0.3f}, 0.35f);
    }
  }

  // A large heap of bundles on an exchanger label: hundreds of instances in one batch.
  glm::vec3 counter(4.0f, 0, 9.0f);
  r.Draw(box, wood, At(counter + glm::vec3(0, 0.5f, 0), {3, 1, 1.6f}), glm::vec4(1));
  for (int k = 0; k < 300; ++k) {
    // Fills rows of 6, then 5 rows per layer, for 10 layers. Bundle 47 lands at x = 5, z = 2, y =
    // 1.
    int x = k % 6, z = (k / 6) % 5, y = k / 30;
    r.Draw(box, money,
           At(counter + glm::vec3(-1.2f + 0.48f * static_cast<float>(x), 1.05f + 0.1f * static_cast<float>(y),
                                  -0.6f + 0.3f * static_cast<float>(z)),
              {0.42f, 0.09f, 0.24f}),
           glm::vec4(1));
  }

  // The player with a carried chip stack and a money stack on the back.
  FigureLook look;
  FigurePose pose;
  pose.walk = 1;
  pose.walkPhase = t * 9;
  pose.holding = true;
  // Turned the same 90 degrees as the camera, so the player is seen from behind.
  glm::mat4 root = glm::rotate(glm::translate(glm::mat4(1), player), glm::radians(90.0f), glm::vec3(0, 1, 0));
  DrawFigure(r, root, look, pose);
  glm::vec3 carry = FigureCarryPoint(look);
  // Both stacks are placed in the figure's own space and multiplied by root, so they move and turn
  // with it: chips in front at the carry point, money behind at negative z.
  for (int k = 0; k < 12; ++k)
    r.Draw(chipMesh, chip,
           root * At(carry + glm::vec3(0, 0.1f * static_cast<float>(k), 0.1f), {0.4f, 0.09f, 0.4f}),
           kChipColours[k % 5]);
  for (int k = 0; k < 6; ++k)
    r.Draw(box, money, root * At({0, 0.9f + 0.1f * static_cast<float>(k), -0.35f}, {0.42f, 0.09f, 0.24f}),
           glm::vec4(1));

  // Customers: walkers, a cheering one and a seated one.
  const glm::vec4 shirts[] = {
      {0.9f, 0.3f, 0.3f, 1}, {0.3f, 0.8f, 0.4f, 1}, {0.9f, 0.7f, 0.2f, 1}, {0.6f, 0.3f, 0.8f, 1}};
  for (int i = 0; i < 6; ++i) {
    // Walkers start one radian apart and follow an ellipse around x = 18, one lap in about 21 s.
    float a = t * 0.3f + static_cast<float>(i);
    glm::vec3 p(18.0f + 4.0f * std::cos(a), 0, 6.0f * std::sin(a));
    // Yaw -a turns the figure's +z to (-sin a, cos a), roughly the direction of travel along the
    // ellipse.
    glm::mat4 m = glm::rotate(glm::translate(glm::mat4(1), p), -a, glm::vec3(0, 1, 0));
    FigureLook l;
    l.body = shirts[i % 4];
    l.height = 1.6f + 0.1f * static_cast<float>(i % 3);
    FigurePose ps;
    ps.walk = 0.8f;
    ps.walkPhase = t * 7 + static_cast<float>(i);
    // The last figure stops its walk animation and cheers instead, with a strength swinging
    // between 0 and 1, though it still glides along the ellipse.
    if (i == 5) {
      ps.walk = 0;
      ps.cheer = 0.5f + 0.5f * std::sin(t * 6);
    }
    DrawFigure(r, m, l, ps);
  }

  // A fading glass pane and a translucent lock over a closed room.
  float fade = 0.5f + 0.5f * std::sin(t * 1.5f);
  // Opacity swings between 0.25 and 0.75, so the pane never vanishes or turns solid, while the
  // sphere below fades all the way from 0 to 1.
  r.Draw(box, 0, At({8, 1.5f, -4}, {0.1f, 3, 4}), {0.6f, 0.85f, 1.0f, 0.25f + 0.5f * fade});
  r.Draw(sphere, 0, At({8, 3.3f, -4}, glm::vec3(0.6f)), {1, 0.85f, 0.2f, fade});

  // Effects restarting every 2.5 s: sparkles on an upgrade spot, confetti at a table, a burst.
  double cycle = std::fmod(time, 2.5);
  std::vector<ParticleInstance> ps;
  // Sparkles receive the running time; the confetti and the burst receive the cycle time, which
  // jumps back to 0 and so restarts them.
  EmitParticles({EffectKind::Sparkles, 30, 2.0f, 1.2f, {1, 0.9f, 0.4f, 1}, true, 3}, {8, 0.2f, 3}, time, ps);
  EmitParticles({EffectKind::Confetti, 80, 2.4f, 1.0f, {1, 1, 1, 1}, false, 7}, {12, 1.2f, -3}, cycle, ps);
  EmitParticles({EffectKind::Burst, 40, 1.2f, 1.0f, {0.3f, 0.8f, 1, 1}, false, 11}, {6, 0.5f, -6}, cycle, ps);
  r.Particles(ps);
  r.Flush();

  // UI: counters at the top, a hint banner, a fill ring, a button and a panel.
  auto sx = static_cast<float>(screen.x), sy = static_cast<float>(screen.y);
  // Layout unit for a screen 540 wide: at 1080 pixels k is 2 and a 150-wide box covers 300.
  // Heights use it too, so shapes keep their proportions on any screen.
  float k = sx / 540.0f;
  ui.Begin(screen);
  // A corner radius of half the height gives fully rounded ends.
  ui.Rect({10 * k, 10 * k, 150 * k, 50 * k}, {0, 0, 0, 0.55f}, 25 * k);
  ui.Image({14 * k, 14 * k, 42 * k, 42 * k}, ImageStyle{{1, 0.8f, 0.2f, 1}, r.textures().Get("circle")});
  TextStyle label;
  label.size = 34 * k;
  label.halign = HAlign::Left;
  label.outline = 2 * k;
  ui.Text({62 * k, 10 * k, 100 * k, 50 * k}, std::to_string(1250 + static_cast<int>(t * 25)), label);
  ui.Rect({sx - 160 * k, 10 * k, 150 * k, 50 * k}, {0, 0, 0, 0.55f}, 25 * k);
  ui.Text({sx - 150 * k, 10 * k, 130 * k, 50 * k}, "<color=#FFD34D>Chips</color> 37", label);
  ui.Rect({40 * k, 90 * k, sx - 80 * k, 70 * k}, {1, 1, 1, 0.9f}, 14 * k);
  TextStyle hint;
  hint.size = 26 * k;
  hint.color = {0.15f, 0.1f, 0.1f, 1};
  ui.Text({50 * k, 90 * k, sx - 100 * k, 70 * k},
          "Need <color=red>3</color> more chips to play <b>Roulette</b>", hint);
  ImageStyle ring;
  ring.texture = r.textures().Get("ring");
  ring.color = {0.2f, 1, 0.4f, 1};
  ring.fill = FillMethod::Radial360;
  ring.fillOrigin = 2;
  // Runs from 0 to 1 in 2.5 s, then starts again from empty.
  ring.fillAmount = static_cast<float>(std::fmod(time * 0.4, 1.0));
  ui.Image({sx / 2 - 50 * k, sy * 0.55f, 100 * k, 100 * k}, ring);
  ImageStyle bar;
  bar.color = {1, 0.75f, 0.1f, 1};
  bar.fill = FillMethod::Horizontal;
  bar.fillAmount = ring.fillAmount;
  ui.Rect({60 * k, sy - 210 * k, sx - 120 * k, 24 * k}, {0, 0, 0, 0.5f}, 12 * k);
  // Same rectangle as the dark track drawn just before, so the track shows wherever the bar is not
  // yet filled.
  ui.Image({60 * k, sy - 210 * k, sx - 120 * k, 24 * k}, bar);
  // Shared by the panel and its caption colour so that the two fade together.
  float panelAlpha = 0.5f + 0.5f * std::sin(t);
  ui.Rect({sx / 2 - 120 * k, sy - 160 * k, 240 * k, 80 * k}, {0.95f, 0.3f, 0.2f, panelAlpha}, 20 * k);
  TextStyle button;
  button.size = 34 * k;
  button.color = {1, 1, 1, panelAlpha};
  button.outline = 2 * k;
  button.outlineColor = {0.4f, 0.05f, 0.05f, 1};
  ui.Text({sx / 2 - 120 * k, sy - 160 * k, 240 * k, 80 * k}, "UPGRADE", button);
  ui.End();
}

}  // namespace render
