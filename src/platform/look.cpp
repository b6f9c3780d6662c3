/*
 * Loads meshes, particle effects and character figures from scene data and keeps their visible
 * state current. For a figure, the loader notes which hair and skin colours the data left out,
 * Awake fills those in from the object's id, Start records the position, and Update then derives
 * the pose from the animator or, failing that, from measured movement. Particle effects store just
 * a start time, a play count and a flag; their age is worked out from the world clock when asked.
 */
#include "platform/look.h"

#include <algorithm>
#include <cmath>

#include "platform/animator.h"
#include "platform/format.h"
#include "platform/scene_data.h"
#include "platform/world.h"

namespace engine {

Material& MeshRenderer::material() {
  if (materials.empty()) materials.emplace_back();
  return materials.front();
}

// An index past the end falls back to slot 0: with one material, slot(2) returns the first. Null
// comes back only for an empty list, so callers must check for it.
const Material* MeshRenderer::slot(size_t i) const {
  if (materials.empty()) return nullptr;
  return i < materials.size() ? &materials[i] : &materials.front();
}

// An empty list stays empty here; unlike material(), this creates no slot.
void MeshRenderer::SetAlpha(float a) {
  for (auto& m : materials) m.alpha = a;
}

// Calling this during a run restarts it, because the start time is overwritten.
void ParticleEffect::Play() {
  startTime_ = world().time().time;
  playing_ = true;
  ++plays_;
}

// Expiry is computed here and never written back, so playing_ stays true after a one-shot effect
// has run out. With a duration of 1.5 the effect plays at 1.49 seconds and is over at exactly 1.5.
// A looping effect ends only through Stop().
bool ParticleEffect::playing() const {
  return playing_ && (loop || elapsed() < duration);
}

// The play count, not startTime_, tells whether there was a start, since 0 is a valid world time.
// Stop() does not freeze this value.
double ParticleEffect::elapsed() const {
  return plays_ == 0 ? -1.0 : world().time().time - startTime_;
}

void ParticleEffect::OnEnable() {
  if (playOnEnable) Play();
}

namespace {

// Scrambles the bits so that neighbouring ids give unrelated picks. Each step can be undone
// (xor-shifts and odd multipliers), so different inputs never collide in the full 32 bits.
uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

}  // namespace

// Whatever the scene data left to chance is fixed once, from the object, so a figure keeps its
// look for the whole run and every run of the same scene looks the same.
void FigureLook::Awake() {
  static const Vec4 hairs[] = {{0.08f, 0.06f, 0.05f, 1}, {0.28f, 0.16f, 0.08f, 1}, {0.45f, 0.28f, 0.14f, 1},
                               {0.62f, 0.27f, 0.12f, 1}, {0.88f, 0.74f, 0.42f, 1}, {0.62f, 0.62f, 0.64f, 1}};
  static const Vec4 skins[] = {{0.98f, 0.84f, 0.72f, 1}, {0.95f, 0.76f, 0.6f, 1},  {0.88f, 0.66f, 0.48f, 1},
                               {0.76f, 0.53f, 0.36f, 1}, {0.55f, 0.36f, 0.24f, 1}, {0.4f, 0.26f, 0.17f, 1}};
  // Short is listed twice, so it takes two of the seven remainders. Reordering or resizing these
  // tables changes the look of existing figures.
  static const Hair styles[] = {Hair::Short,    Hair::Long,  Hair::Bun, Hair::Curly,
                                Hair::Ponytail, Hair::Short, Hair::Bald};
  // One hash serves three picks, each from a different bit position, so that style, hair colour
  // and skin colour do not move in step.
  uint32_t h = Mix(gameObject().id() * 2654435761u + 0x9e37u);
  if (hairStyle == Hair::Auto) hairStyle = styles[h % std::size(styles)];
  if (pickHairColor) hairColor = hairs[(h >> 8) % std::size(hairs)];
  if (pickSkinColor) skinColor = skins[(h >> 16) % std::size(skins)];
  // With the flags cleared and Auto replaced, a second call would change nothing.
  pickHairColor = pickSkinColor = false;
}

void FigureLook::Start() {
  // Without this the first Update would measure a jump from the origin and show a full stride.
  lastPosition_ = gameObject().position();
}

void FigureLook::Update() {
  const float dt = world().time().deltaTime;
  Animator* a = animator_.get();
  Object& self = gameObject();
  // A failed search is remembered with the object's component and child counts, and repeated only
  // once either count differs. If an animator was found earlier but its reference is now empty,
  // noAnimator_ is still false and the search runs at once.
  if (!a && !(noAnimator_ && noAnimatorComponents_ == self.components().size() &&
              noAnimatorChildren_ == self.children().size())) {
    a = FindAnimator(self);
    animator_ = CompRef<Animator>(a);
    noAnimator_ = !a;
    noAnimatorComponents_ = self.components().size();
    noAnimatorChildren_ = self.children().size();
  }
  Vec3 pos = self.position();
  // Negative means that no parameter has supplied a speed; the measured fallback below tests for
  // it.
  float speed = -1.0f;
  if (a) {
    // Parameter ids once: every figure asks for them every frame.
    static const int runValueId = Animator::StringToHash("PlayerRunValue"),
                     blendId = Animator::StringToHash("Blend"),
                     chipHandId = Animator::StringToHash("HasChipHand"),
                     cheerId = Animator::StringToHash("Cheer"), sitId = Animator::StringToHash("Sit"),
                     npcSpeedId = Animator::StringToHash("NPCSpeed");
    float run = a->GetFloat(runValueId), blend = a->GetFloat(blendId);
    // Zero in both counts as unset, so a figure whose animator reports no speed but which still
    // moves gets its walk from the distance covered.
    if (run > 0.0f || blend > 0.0f) speed = std::max(run, blend);
    holding = a->GetInteger(chipHandId) != 0;
    cheer = std::clamp(a->GetFloat(cheerId), 0.0f, 1.0f);
    sit = std::clamp(a->GetFloat(sitId), 0.0f, 1.0f);
    static const int runId = Animator::StringToHash("NPCRun"), idleId = Animator::StringToHash("NPCIdel"),
                     drinkId = Animator::StringToHash("NPCDrink");
    // Idle is consumed after run, so it wins when both triggers are set in one frame.
    if (a->ConsumeTrigger(runId)) running = true;
    if (a->ConsumeTrigger(idleId)) running = false;
    // Zero starts the gesture, and also restarts one already under way.
    if (a->ConsumeTrigger(drinkId)) drinkTime_ = 0.0f;
    // A customer walking at 3 m/s strolls; a run takes the full stride.
    float npc = a->GetFloat(npcSpeedId);
    if (npc > 0.0f) speed = std::max(speed, npc * (running ? 1.0f : 0.7f));
  }
  if (drinkTime_ >= 0.0f) {
    drinkTime_ += dt;
    const float lift = 0.4f;
    float t = drinkTime_;
    // A trapezoid over 1.6 seconds: at 0.2 the glass is half raised (0.2 / 0.4), from 0.4 to 1.2
    // it stays at 1, and at 1.4 it is half lowered. The max keeps a frame that lands past the end
    // from going negative.
    drink = t < lift ? t / lift : t < DrinkSeconds - lift ? 1.0f : std::max(0.0f, (DrinkSeconds - t) / lift);
    if (t >= DrinkSeconds) drinkTime_ = -1.0f;
  } else {
    drink = 0.0f;
  }
  if (speed < 0.0f) {
    // No speed parameter: the figure walks as fast as it really moves over the floor.
    Vec3 d = pos - lastPosition_;
    // Height is dropped so that lifts and falls do not count as walking.
    d.y = 0;
    // A zero time step gives speed 0 instead of a division by zero. Moving 0.05 m in 0.02 s is 2.5
    // m/s, which at a fullSpeed of 4 gives a walk of 0.625.
    float metresPerSecond = dt > 0 ? glm::length(d) / dt : 0.0f;
    speed = fullSpeed > 0 ? metresPerSecond / fullSpeed : 0.0f;
  }
  walk = std::clamp(speed, 0.0f, 1.0f);
  // About two steps a second at a stroll, three at a run.
  walkPhase =
      std::fmod(walkPhase + dt * (6.0f + 5.0f * walk) * (walk > 0.02f ? 1.0f : 0.0f), 2.0f * kPi * 8.0f);
  // Stored even when a parameter set the speed, so that a later switch to measured movement
  // compares against the previous frame and not an old position.
  lastPosition_ = pos;
}

void RegisterLookComponents(SceneRegistry& r) {
  auto readMaterial = [](Material& m, FieldReader& f) {
    CASINO_FIELDS(f, m, color, texture, mainTextureOffset, mainTextureScale, worldTile);
    // Both sizes must be zero or both positive: [2, 0] is refused because just one axis would have
    // a repeat length.
    if (m.worldTile.x < 0 || m.worldTile.y < 0 || (m.worldTile.x > 0) != (m.worldTile.y > 0))
      f.Fail("worldTile", "two sizes above 0 metres (or [0, 0] for none)",
             Format("[{0}, {1}]", m.worldTile.x, m.worldTile.y));
    CASINO_FIELDS(f, m, alpha, unlit);
  };
  r.Component<MeshRenderer>("MeshRenderer", [readMaterial](MeshRenderer& c, FieldReader& f) {
    f.ReadEnum("mesh", c.mesh,
               {{"Box", MeshKind::Box},
                {"Cylinder", MeshKind::Cylinder},
                {"Sphere", MeshKind::Sphere},
                {"Capsule", MeshKind::Capsule},
                {"Plane", MeshKind::Plane},
                {"Quad", MeshKind::Quad},
                {"Cone", MeshKind::Cone}});
    CASINO_FIELDS(f, c, size, center, castShadow);
    // The common one-material case may be written flat on the renderer.
    readMaterial(c.material(), f);
    f.Array<Material>("materials", c.materials, readMaterial);
  });
  r.Component<ParticleEffect>("ParticleEffect", [](ParticleEffect& c, FieldReader& f) {
    f.ReadEnum("kind", c.kind,
               {{"Sparkles", ParticleEffect::Kind::Sparkles},
                {"Confetti", ParticleEffect::Kind::Confetti},
                {"Burst", ParticleEffect::Kind::Burst}});
    CASINO_FIELDS(f, c, count, duration, size, color, loop, playOnEnable);
    int seed = static_cast<int>(c.seed);
    f.Read("seed", seed);
    // The seed passes through a signed int, so a negative one wraps: -1 becomes 4294967295.
    c.seed = static_cast<uint32_t>(seed);
    if (c.count < 0 || c.count > 5000)
      f.Fail("count", "a particle count from 0 to 5000", std::to_string(c.count));
    // Written as a negated comparison so that NaN is refused too.
    if (!(c.duration > 0)) f.Fail("duration", "a duration above 0 seconds", std::to_string(c.duration));
  });
  r.Component<FigureLook>("FigureLook", [](FigureLook& c, FieldReader& f) {
    CASINO_FIELDS(f, c, bodyColor, legColor, skinColor, hairColor, shoeColor);
    // Only a missing field asks for a pick; a colour written in the data is kept even if it equals
    // the default.
    c.pickHairColor = !f.Has("hairColor");
    c.pickSkinColor = !f.Has("skinColor");
    f.ReadEnum("hairStyle", c.hairStyle,
               {{"Auto", FigureLook::Hair::Auto},
                {"Short", FigureLook::Hair::Short},
                {"Long", FigureLook::Hair::Long},
                {"Bun", FigureLook::Hair::Bun},
                {"Curly", FigureLook::Hair::Curly},
                {"Ponytail", FigureLook::Hair::Ponytail},
                {"Bald", FigureLook::Hair::Bald}});
    CASINO_FIELDS(f, c, height, alpha, fullSpeed, castShadow);
  });
  r.Operation<ParticleEffect>("ParticleEffect", "Play", [](ParticleEffect& c, const EventArg&) { c.Play(); });
}

}  // namespace engine
