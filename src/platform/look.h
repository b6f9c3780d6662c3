#pragma once
// How objects look, as plain headless state the game writes and the window's renderer reads:
// procedural meshes with materials, effect particles, and capsule figures for characters.
// Nothing here knows about GL or SDL; tests assert on these fields as a player would see them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace engine {

class SceneRegistry;

// A surface: colour times an optional texture, with the texture's offset and tiling, and an
// alpha that fades the look (an object's own alpha, not its subtree's).
struct Material {
  Vec4 color{1.0f};
  // A picture by name: an image file in assets/textures (name, name.png) or a built-in pattern
  // ("carpet", "felt", "wood", "gold", "chip", "money", "marble", "tiles", "checker",
  // "cards_red", "cards_black", "circle", "ring", "soft", the floors "marble_tiles",
  // "carpet_blue", "carpet_purple", "parquet", "planks", "checker_tiles", "showroom", "runner", the walls'
  // "wainscot", "slot_face", "leaves"; render::PatternNames() has them all); "" is the plain colour.
  std::string texture;
  Vec2 mainTextureOffset{0.0f};
  Vec2 mainTextureScale{1.0f};
  // Above zero: the texture is laid over the surface in world space, one repeat every
  // worldTile metres (across, up), so walls and floors of any size share one pattern scale and
  // neighbouring pieces line up; the offset still shifts it. Zero: the mesh's own coordinates.
  Vec2 worldTile{0.0f};
  float alpha = 1.0f;
  bool unlit = false;  // glowing signs, effects: no lighting
};

enum class MeshKind { Box, Cylinder, Sphere, Capsule, Plane, Quad, Cone };

// A procedural mesh with its materials. The mesh fills `size` (metres, before the object's scale)
// centred on `center` in the object's local space. Boxes and cylinders have three material
// slots: 0 the top (+y) face, 1 the sides, 2 the bottom; a missing slot uses slot 0 (so one
// material covers everything). Other meshes use slot 0. Capsules stand along y with round caps.
class MeshRenderer : public Component {
 public:
  MeshKind mesh = MeshKind::Box;
  Vec3 size{1.0f};
  Vec3 center{0.0f};
  std::vector<Material> materials{Material{}};
  bool castShadow = true;  // a soft blob on the ground under it

  // The main material (slot 0); made when the list is empty.
  Material& material();
  const Material* slot(size_t i) const;
  // Sets the alpha of every material (fading a look).
  void SetAlpha(float a);
};

// Effect particles that restart from their first particle each time the object is shown (or
// Play() is called). Particles are a function of the time since the start, so the renderer keeps
// no state and tests read the start time.
class ParticleEffect : public Component {
 public:
  enum class Kind { Sparkles, Confetti, Burst };
  Kind kind = Kind::Sparkles;
  int count = 24;
  float duration = 1.5f;  // seconds until the last particle is gone
  float size = 1.0f;      // world scale, times the object's scale
  Vec4 color{1.0f, 0.85f, 0.3f, 1.0f};
  bool loop = false;
  bool playOnEnable = true;
  uint32_t seed = 1;

  void Play();
  void Stop() { playing_ = false; }
  bool playing() const;
  // Seconds since the last start (world time); negative before any.
  double elapsed() const;
  int plays() const { return plays_; }

  void OnEnable() override;

 private:
  double startTime_ = 0;
  bool playing_ = false;
  int plays_ = 0;
};

// A character drawn as a capsule figure. Its pose is driven by numbers: each update it reads the
// character's animator (the run value "PlayerRunValue", the agents' "Blend" or the customers'
// "NPCSpeed", the chip in hand "HasChipHand", optional "Cheer" and "Sit"; the customers' triggers
// "NPCRun" and "NPCIdel" switch between a run and a stroll, "NPCDrink" lifts a glass once) and,
// when no speed parameter is set, how fast the object really moves, and advances the walking phase.
class Animator;

class FigureLook : public Component {
 public:
  // The hair's shape. Auto picks one per figure (from the object), so a crowd of one template
  // does not come out as twins; the others are what the scene data asks for.
  enum class Hair { Auto, Short, Long, Bun, Curly, Ponytail, Bald };

  Vec4 bodyColor{0.2f, 0.4f, 0.9f, 1.0f};
  Vec4 legColor{0.15f, 0.15f, 0.25f, 1.0f};
  Vec4 skinColor{0.96f, 0.78f, 0.62f, 1.0f};
  Vec4 hairColor{0.25f, 0.15f, 0.08f, 1.0f};
  Vec4 shoeColor{0.12f, 0.08f, 0.06f, 1.0f};
  Hair hairStyle = Hair::Auto;
  // Colours the scene data left out are picked per figure at creation, like an Auto hair style;
  // figures built in code keep the colours they were given.
  bool pickHairColor = false, pickSkinColor = false;
  float height = 1.8f;  // metres, times the object's scale
  float alpha = 1.0f;
  float fullSpeed = 4.0f;  // metres per second that counts as a full stride
  bool castShadow = true;

  // The pose as of the last update.
  float walk = 0.0f;       // 0 standing .. 1 full stride
  float walkPhase = 0.0f;  // radians
  bool holding = false;
  float cheer = 0.0f;
  float sit = 0.0f;
  float drink = 0.0f;    // 0..1 a glass raised to the mouth
  bool running = false;  // "NPCSpeed" strides fully instead of strolling

  // One drinking gesture: up, a sip, down.
  static constexpr float DrinkSeconds = 1.6f;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  Vec3 lastPosition_{0.0f};
  float drinkTime_ = -1.0f;     // seconds into the gesture; negative when none
  CompRef<Animator> animator_;  // found once, not searched for every frame
  // With none found: the object's component and child counts then; searched again when they change.
  size_t noAnimatorComponents_ = 0, noAnimatorChildren_ = 0;
  bool noAnimator_ = false;
};

// Scene-data loaders for the looks ("MeshRenderer", "ParticleEffect", "FigureLook").
void RegisterLookComponents(SceneRegistry& registry);

}  // namespace engine
