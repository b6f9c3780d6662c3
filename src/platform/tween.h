#pragma once
// The tween service: animates a value, position, rotation, scale or alpha over a duration with an
// easing curve. Every tween is bound to an object and dies with it (World::Destroy kills them;
// an ObjectRef check also keeps a tween off a destroyed object).
//
// Rules the game relies on:
// - Unless told otherwise a tween is linear and plays once.
// - A tween takes its start value when its delay ends (not when it is created).
// - Timing matches the routines: a tween made in frame N (at any step) with duration d lands in
//   step 5 of the first frame whose time has reached N's time + delay + d; a zero-duration
//   tween lands at the next tween step. Frames are 1/60 s headless, so 0.1 s is six frames.
// - Tweens advance in creation order, so of two tweens of the same property the later-created
//   one is written last; nothing cancels an earlier tween implicitly.
// - Kill and KillAll never run the completion callback; neither does a tween that ends because
//   its object was destroyed or its panel group / rect component removed.
// - Tweens keep running while their object is hidden.
// - Callbacks (per step, completion) may create and kill tweens and destroy objects, including
//   their own; tweens made during Advance take their first step in the next Advance.
//
//   auto t = world.tweens().Move(obj, {0, 2, 0}, 0.4f).SetEase(Ease::OutBack).SetDelay(0.2f);
//   t.OnComplete([] { ... });
//   if (t.IsActive()) t.Kill();
//
// Handles must not be used after their World is gone.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace engine {

class World;
class CanvasGroup;
class RectTransform;

// Easing curves by their standard (Penner) formulas.
enum class Ease { Linear, InSine, OutSine, InQuint, OutQuint, OutBack, OutBounce, InOutBounce };
// Eased progress for t in [0, 1] (t outside is clamped); exactly 0 at 0 and 1 at 1. OutBack
// overshoots above 1 on the way.
float Evaluate(Ease ease, float t);

// Restart jumps back to the start value each cycle; Yoyo plays every second cycle backwards
// (ping-pong).
enum class LoopType { Restart, Yoyo };

class Tweens;

// Handle to one tween. Reads as inactive once the tween completed or was killed; every setter
// on an inactive handle does nothing.
class Tween {
 public:
  Tween() = default;
  Tween& SetEase(Ease ease);
  // Seconds before the tween starts; only before it has started.
  Tween& SetDelay(float seconds);
  // The given end is an offset from the start value (taken when the delay ends); only before it
  // has started. No effect on MoveToward and Spin (a spin is always by its amount).
  Tween& SetRelative(bool relative = true);
  // loops: number of cycles, -1 for endless (no completion). A zero-duration tween plays once.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& OnComplete(std::function<void()> fn);
  // Runs after every step that wrote a value (not during the delay).
  Tween& OnUpdate(std::function<void()> fn);
  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }
  // Stops the tween where it is; its completion callback does not run.
  void Kill();

 private:
  friend class Tweens;
  Tween(Tweens* owner, uint32_t slot, uint32_t gen) : owner_(owner), slot_(slot), gen_(gen) {}
  Tweens* owner_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

class Tweens {
 public:
  explicit Tweens(World& world);
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // Position: world, local, height only (world and local), toward an object that may move (the
  // end point is the target's current world position at every step; a destroyed target leaves
  // the last position it had).
  Tween Move(Object& obj, Vec3 to, float duration);
  Tween LocalMove(Object& obj, Vec3 to, float duration);
  Tween MoveY(Object& obj, float y, float duration);
  Tween LocalMoveY(Object& obj, float y, float duration);
  Tween MoveToward(Object& obj, const Object& target, float duration);

  // Rotation to Euler angles (degrees): the angles themselves are interpolated from the current
  // rotation's angles, so (890, 90, 0) turns more than twice about x. World and local forms.
  Tween Rotate(Object& obj, Vec3 eulerDegrees, float duration);
  Tween LocalRotate(Object& obj, Vec3 eulerDegrees, float duration);
  // Turns by `degrees` about the object's own axis (local space), starting from its rotation
  // when the tween starts.
  Tween Spin(Object& obj, Vec3 localAxis, float degrees, float duration);

  // Local scale.
  Tween Scale(Object& obj, Vec3 to, float duration);
  Tween Scale(Object& obj, float to, float duration) { return Scale(obj, Vec3(to), duration); }

  // The object's own look: the alpha of every material of its MeshRenderer, of its FigureLook
  // and of its UI graphic's colour; children are not affected (a panel group fades a subtree).
  // Starts from the first of these it has; an object without a look still runs the tween.
  Tween Alpha(Object& obj, float to, float duration);
  // A panel group's alpha (multiplies its whole subtree). Bound to the group's object.
  Tween Alpha(CanvasGroup& group, float to, float duration);
  // A UI element's anchored position. Bound to the element's object.
  Tween AnchorPos(RectTransform& rect, Vec2 to, float duration);

  // A plain value from `from` to `to`; onStep gets every value (the owner only binds lifetime).
  Tween Value(Object& owner, float from, float to, float duration, std::function<void(float)> onStep);
  // Any float or 2D value through a getter (read when the tween starts) and a setter.
  Tween Float(Object& owner, std::function<float()> get, std::function<void(float)> set, float to,
              float duration);
  Tween Vector2(Object& owner, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to,
                float duration);

  // Frame step 5: advances every tween, writes values, runs callbacks.
  void Advance(float dt);
  // Cancels every tween bound to obj (no completion callbacks). Not recursive: World::Destroy
  // calls it for each object of the destroyed subtree.
  void KillAll(Object* obj);
  bool HasTweens(const Object* obj) const;
  // Tweens that are running or waiting for their delay.
  size_t Count() const { return live_; }

 private:
  friend class Tween;
  enum class Kind : uint8_t {
    Move,
    LocalMove,
    MoveY,
    LocalMoveY,
    MoveToward,
    Rotate,
    LocalRotate,
    Spin,
    Scale,
    Alpha,
    GroupAlpha,
    AnchorPos,
    Value,
    Float,
    Vector2
  };
  enum class Phase : uint8_t { Free, Waiting, Running, Dead };
  // What every step reads, kept small and contiguous; the rest is in Extra.
  struct State {
    uint32_t gen = 1;
    Phase phase = Phase::Free;
    Kind kind = Kind::Value;
    Ease ease = Ease::Linear;
    LoopType loopType = LoopType::Restart;
    bool stepped = false;    // has taken a step since it was made
    bool hasUpdate = false;  // an OnUpdate callback is set
    bool relative = false;
    int32_t loops = 1;
    ObjectRef obj;
    int64_t bornFrame = 0;
    double time = 0;  // seconds since creation (delay included)
    float delay = 0;
    float duration = 0;
    double invDuration = 0;
    Vec3 from{0.0f}, to{0.0f};  // Spin: to.x is the angle
  };
  struct Extra {
    std::function<void(float)> setFloat;  // Value / Float
    std::function<void()> onUpdate;
    CompRef<Component> comp;  // GroupAlpha / AnchorPos: by serial, so never another component
    ObjectRef other;          // MoveToward: the target
    Vec3 axis{0.0f};          // Spin
    Quat startRot = IdentityQuat();
    std::function<float()> getFloat;  // Float
    std::function<void(Vec2)> setVec2;
    std::function<Vec2()> getVec2;
    std::function<void()> onComplete;
    uint32_t objIndex = 0;  // obj's id, also once it reads as destroyed
    int32_t prevOnObj = -1, nextOnObj = -1;
  };

  Tween Make(Kind kind, Object& obj, float duration, Vec3 to);
  State* Find(uint32_t slot, uint32_t gen);
  const State* Find(uint32_t slot, uint32_t gen) const;
  void Kill(uint32_t slot);
  void Link(uint32_t slot);
  void Unlink(uint32_t slot);
  // Reads the start value; false when the tween's object or component is gone.
  bool Capture(uint32_t slot, Object& o);
  // Writes the value at eased progress e; false when the component is gone.
  bool Apply(uint32_t slot, Object& o, float e);
  void Compact();

  World& world_;
  // Indexed by slot. States may move when a callback makes new tweens (re-read after callbacks);
  // extras sit in a deque so a callback never moves while it runs.
  std::vector<State> slots_;
  std::deque<Extra> extra_;
  std::vector<uint32_t> freeSlots_;
  std::vector<uint32_t> order_;  // creation order of live slots
  std::vector<int32_t> heads_;   // per object index: first tween bound to it
  size_t live_ = 0;
  size_t dead_ = 0;
};

}  // namespace engine
