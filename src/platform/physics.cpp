#include "platform/physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/world.h"

namespace engine {

namespace {

constexpr float kEps = 1e-6f;
// The most sub-steps one move takes (see CharacterController::Move).
constexpr int kMaxMoveSteps = 256;

// Cells along one side of the trigger grid: 1 to kMax, also for an overflowing or NaN extent.
int GridCells(float extent, float cell, int kMax) {
  float n = extent / cell;
  if (!(n < static_cast<float>(kMax))) return n >= 0.0f ? kMax : 1;
  return std::max(1, static_cast<int>(n) + 1);
}

Vec3 Column(const Mat4& m, int i) {
  return Vec3(m[i]);
}

Vec3 ToLocal(const WorldShape& box, Vec3 p) {
  Vec3 d = p - box.center;
  return Vec3(glm::dot(d, box.axis[0]), glm::dot(d, box.axis[1]), glm::dot(d, box.axis[2]));
}

Vec3 ToWorldDir(const WorldShape& box, Vec3 v) {
  return box.axis[0] * v.x + box.axis[1] * v.y + box.axis[2] * v.z;
}

Vec3 ClampToBox(Vec3 p, Vec3 h) {
  return glm::clamp(p, -h, h);
}

float Dist2(Vec3 a, Vec3 b) {
  Vec3 d = a - b;
  return glm::dot(d, d);
}

Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
  Vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  if (len2 < kEps) return a;
  float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

// The point of segment a-b (box-local) nearest to the box of half extents h. The distance to a
// convex set is convex along a line, so a golden-section search finds it.
Vec3 SegmentPointNearestBox(Vec3 a, Vec3 b, Vec3 h) {
  if (Dist2(a, b) < kEps) return a;
  auto f = [&](float t) {
    Vec3 p = a + (b - a) * t;
    return Dist2(p, ClampToBox(p, h));
  };
  float t = GoldenSectionMin(f, 0.0f, 1.0f, 28);
  // The ends may be nearer than the interior estimate on flat stretches.
  float best = f(t);
  if (f(0.0f) < best) return a;
  if (f(1.0f) < best) return b;
  return a + (b - a) * t;
}

bool BoxBox(const WorldShape& A, const WorldShape& B) {
  // Separating axes: three faces of each box and their nine cross products.
  float R[3][3], AbsR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(A.axis[i], B.axis[j]);
      AbsR[i][j] = std::fabs(R[i][j]) + 1e-5f;
    }
  Vec3 d = B.center - A.center;
  float t[3] = {glm::dot(d, A.axis[0]), glm::dot(d, A.axis[1]), glm::dot(d, A.axis[2])};
  const float* a = &A.half.x;
  const float* b = &B.half.x;
  for (int i = 0; i < 3; ++i) {
    float rb = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
    if (std::fabs(t[i]) > a[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j];
    float tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
    if (std::fabs(tj) > ra + b[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
      float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
      float tt = t[i2] * R[i1][j] - t[i1] * R[i2][j];
      if (std::fabs(tt) > ra + rb) return false;
    }
  }
  return true;
}

bool BoxSphere(const WorldShape& box, Vec3 c, float r) {
  Vec3 p = ToLocal(box, c);
  return Dist2(p, ClampToBox(p, box.half)) <= r * r;
}

bool BoxCapsule(const WorldShape& box, const WorldShape& cap) {
  Vec3 a = ToLocal(box, cap.a), b = ToLocal(box, cap.b);
  Vec3 p = SegmentPointNearestBox(a, b, box.half);
  return Dist2(p, ClampToBox(p, box.half)) <= cap.radius * cap.radius;
}

bool SphereLike(const WorldShape& s, Vec3 c, float r) {
  // Sphere or capsule against a sphere.
  Vec3 q = s.kind == WorldShape::Kind::Capsule ? ClosestOnSegment(s.a, s.b, c) : s.center;
  float rr = s.radius + r;
  return Dist2(q, c) <= rr * rr;
}

bool Overlap(const WorldShape& x, const WorldShape& y) {
  using K = WorldShape::Kind;
  if (x.kind == K::Box && y.kind == K::Box) return BoxBox(x, y);
  if (x.kind == K::Box && y.kind == K::Sphere) return BoxSphere(x, y.center, y.radius);
  if (y.kind == K::Box && x.kind == K::Sphere) return BoxSphere(y, x.center, x.radius);
  if (x.kind == K::Box) return BoxCapsule(x, y);
  if (y.kind == K::Box) return BoxCapsule(y, x);
  if (x.kind == K::Sphere) return SphereLike(y, x.center, x.radius);
  if (y.kind == K::Sphere) return SphereLike(x, y.center, y.radius);
  // capsule-capsule: no capsule collider exists besides the mover, which is never a trigger
  Vec3 p = ClosestOnSegment(x.a, x.b, ClosestOnSegment(y.a, y.b, (x.a + x.b) * 0.5f));
  Vec3 q = ClosestOnSegment(y.a, y.b, p);
  float rr = x.radius + y.radius;
  return Dist2(p, q) <= rr * rr;
}

// How far, and along which world direction, the capsule must move to leave `s`.
bool Penetration(const WorldShape& cap, const WorldShape& s, Vec3& normal, float& depth) {
  float r = cap.radius;
  if (s.kind == WorldShape::Kind::Box) {
    Vec3 a = ToLocal(s, cap.a), b = ToLocal(s, cap.b);
    Vec3 p = SegmentPointNearestBox(a, b, s.half);
    Vec3 q = ClampToBox(p, s.half);
    float d2 = Dist2(p, q);
    if (d2 >= r * r) return false;
    float d = std::sqrt(d2);
    if (d > 1e-4f) {
      normal = ToWorldDir(s, (p - q) / d);
      depth = r - d;
      return true;
    }
    // The core segment reaches inside: push out through the nearest face.
    float best = 1e30f;
    Vec3 n(0.0f);
    for (int i = 0; i < 3; ++i) {
      float lo = std::min(a[i], b[i]) - r, hi = std::max(a[i], b[i]) + r;
      float up = s.half[i] - lo, down = hi + s.half[i];
      if (up < best) {
        best = up;
        n = Vec3(0.0f);
        n[i] = 1.0f;
      }
      if (down < best) {
        best = down;
        n = Vec3(0.0f);
        n[i] = -1.0f;
      }
    }
    normal = ToWorldDir(s, n);
    depth = best;
    return true;
  }
  // Sphere or capsule obstacle.
  Vec3 q =
      s.kind == WorldShape::Kind::Capsule ? ClosestOnSegment(s.a, s.b, (cap.a + cap.b) * 0.5f) : s.center;
  Vec3 p = ClosestOnSegment(cap.a, cap.b, q);
  if (s.kind == WorldShape::Kind::Capsule) q = ClosestOnSegment(s.a, s.b, p);
  float rr = r + s.radius;
  float d2 = Dist2(p, q);
  if (d2 >= rr * rr) return false;
  float d = std::sqrt(d2);
  normal = d > 1e-4f ? (p - q) / d : Vec3(0.0f, 1.0f, 0.0f);
  depth = rr - d;
  return true;
}

Vec3 ClosestPointOnShape(const WorldShape& s, Vec3 p) {
  if (s.kind == WorldShape::Kind::Box) {
    Vec3 l = ClampToBox(ToLocal(s, p), s.half);
    return s.center + ToWorldDir(s, l);
  }
  Vec3 c = s.kind == WorldShape::Kind::Capsule ? ClosestOnSegment(s.a, s.b, p) : s.center;
  Vec3 d = p - c;
  float len = glm::length(d);
  if (len <= s.radius) return p;
  return c + d * (s.radius / len);
}

// Distance along the unit ray to the shape; false when missed or when the origin is inside.
bool RayShape(const WorldShape& s, Vec3 o, Vec3 dir, float maxDist, float& tHit, Vec3& normal) {
  if (s.kind == WorldShape::Kind::Box) {
    Vec3 lo = ToLocal(s, o);
    Vec3 ld(glm::dot(dir, s.axis[0]), glm::dot(dir, s.axis[1]), glm::dot(dir, s.axis[2]));
    float tmin = -1e30f, tmax = 1e30f;
    int axis = -1;
    float sign = 0.0f;
    for (int i = 0; i < 3; ++i) {
      if (std::fabs(ld[i]) < 1e-9f) {
        if (lo[i] < -s.half[i] || lo[i] > s.half[i]) return false;
        continue;
      }
      float t1 = (-s.half[i] - lo[i]) / ld[i], t2 = (s.half[i] - lo[i]) / ld[i];
      float sg = -1.0f;
      if (t1 > t2) {
        std::swap(t1, t2);
        sg = 1.0f;
      }
      if (t1 > tmin) {
        tmin = t1;
        axis = i;
        sign = sg;
      }
      tmax = std::min(tmax, t2);
      if (tmin > tmax) return false;
    }
    if (axis < 0 || tmin < 0.0f || tmin > maxDist) return false;
    Vec3 n(0.0f);
    n[axis] = sign;
    tHit = tmin;
    normal = ToWorldDir(s, n);
    return true;
  }
  if (s.kind == WorldShape::Kind::Sphere) {
    Vec3 m = o - s.center;
    float b = glm::dot(m, dir), c = glm::dot(m, m) - s.radius * s.radius;
    if (c <= 0.0f) return false;  // inside
    float disc = b * b - c;
    if (b > 0.0f || disc < 0.0f) return false;
    float t = -b - std::sqrt(disc);
    if (t > maxDist) return false;
    tHit = t;
    normal = glm::normalize(o + dir * t - s.center);
    return true;
  }
  // Capsule: march by the exact distance, which never overshoots a convex shape.
  auto dist = [&](Vec3 p) { return glm::length(p - ClosestOnSegment(s.a, s.b, p)) - s.radius; };
  if (dist(o) <= 0.0f) return false;
  float t = 0.0f;
  for (int i = 0; i < 96 && t <= maxDist; ++i) {
    Vec3 p = o + dir * t;
    float d = dist(p);
    if (d < 1e-4f) {
      tHit = t;
      normal = glm::normalize(p - ClosestOnSegment(s.a, s.b, p));
      return true;
    }
    t += d;
  }
  return false;
}

void SetBoxBounds(WorldShape& s) {
  Vec3 e = glm::abs(s.axis[0]) * s.half.x + glm::abs(s.axis[1]) * s.half.y + glm::abs(s.axis[2]) * s.half.z;
  s.bounds = {s.center - e, s.center + e};
}

template <class T>
void InsertBySerial(std::vector<T*>& v, T* c) {
  auto it = std::lower_bound(v.begin(), v.end(), c,
                             [](const T* x, const T* y) { return x->serial() < y->serial(); });
  if (it != v.end() && *it == c) return;
  v.insert(it, c);
}

template <class T>
void EraseBySerial(std::vector<T*>& v, T* c) {
  auto it = std::lower_bound(v.begin(), v.end(), c,
                             [](const T* x, const T* y) { return x->serial() < y->serial(); });
  if (it != v.end() && *it == c) v.erase(it);
}

}  // namespace

// ---- colliders ----

void Collider::OnEnable() {
  world().physics().Register(*this);
}
void Collider::OnDisable() {
  world().physics().Unregister(*this);
}

Vec3 Collider::ClosestPoint(Vec3 p) const {
  return ClosestPointOnShape(worldShape(), p);
}

const WorldShape& Collider::worldShape() const {
  const Mat4& m = gameObject().localToWorld();
  Vec4 fields = ShapeFields();
  // Bitwise: most volumes never move, and a compare is far cheaper than rebuilding the shape.
  if (!cacheValid_ || std::memcmp(&m, &cachedMatrix_, sizeof(Mat4)) != 0 || fields != cachedFields_ ||
      center != cachedCenter_) {
    cached_ = ComputeWorldShape();
    cachedMatrix_ = m;
    cachedFields_ = fields;
    cachedCenter_ = center;
    cacheValid_ = true;
    ++shapeVersion_;
  }
  return cached_;
}

WorldShape BoxCollider::ComputeWorldShape() const {
  const Mat4& m = gameObject().localToWorld();
  WorldShape s;
  s.kind = WorldShape::Kind::Box;
  s.center = Vec3(m * Vec4(center, 1.0f));
  for (int i = 0; i < 3; ++i) {
    Vec3 col = Column(m, i);
    float len = glm::length(col);
    if (len > kEps) s.axis[i] = col / len;
    s.half[i] = std::fabs(size[i]) * 0.5f * len;
  }
  SetBoxBounds(s);
  return s;
}

WorldShape SphereCollider::ComputeWorldShape() const {
  const Mat4& m = gameObject().localToWorld();
  WorldShape s;
  s.kind = WorldShape::Kind::Sphere;
  s.center = Vec3(m * Vec4(center, 1.0f));
  float scale = std::max({glm::length(Column(m, 0)), glm::length(Column(m, 1)), glm::length(Column(m, 2))});
  s.radius = std::fabs(radius) * scale;
  s.bounds = {s.center - Vec3(s.radius), s.center + Vec3(s.radius)};
  return s;
}

WorldShape CharacterController::ComputeWorldShape() const {
  const Mat4& m = gameObject().localToWorld();
  WorldShape s;
  s.kind = WorldShape::Kind::Capsule;
  s.center = Vec3(m * Vec4(center, 1.0f));
  float sx = glm::length(Column(m, 0)), sy = glm::length(Column(m, 1)), sz = glm::length(Column(m, 2));
  s.radius = std::fabs(radius) * std::max(sx, sz);
  float h = std::max(std::fabs(height) * sy, 2.0f * s.radius);
  Vec3 half(0.0f, h * 0.5f - s.radius, 0.0f);  // upright whatever the object's rotation
  s.a = s.center - half;
  s.b = s.center + half;
  s.bounds = {glm::min(s.a, s.b) - Vec3(s.radius), glm::max(s.a, s.b) + Vec3(s.radius)};
  return s;
}

// ---- bodies ----

void Rigidbody::OnEnable() {
  world().physics().Register(*this);
}
void Rigidbody::OnDisable() {
  world().physics().Unregister(*this);
}

uint8_t CharacterController::Move(Vec3 motion) {
  flags_ = kCollidedNone;
  if (!isActiveAndEnabled()) return flags_;
  // A NaN from a bad velocity would stick to the body for good: such a move stands still.
  if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) motion = Vec3(0.0f);
  Physics& ph = world().physics();
  Object& obj = gameObject();
  WorldShape cap = worldShape();  // from wherever the object stands now
  const Vec3 start = cap.center;
  const float r = cap.radius;
  const Vec3 toA = cap.a - cap.center, toB = cap.b - cap.center;
  const float below = cap.center.y - cap.a.y + r;  // centre to feet

  // Sub-steps of at most half the radius cannot jump through a wall, however thin: a step ends
  // less than a radius past where the last one stood clear, so the push still points back (for
  // radii down to a millimetre, the smallest step). An
  // absurd motion (a huge velocity, a length past float) is shortened to kMaxMoveSteps such steps
  // along its direction; the length is taken in double so it cannot overflow.
  const float stepLength = std::max(r * 0.5f, 1e-3f);
  const double len =
      std::sqrt(static_cast<double>(motion.x) * motion.x + static_cast<double>(motion.y) * motion.y +
                static_cast<double>(motion.z) * motion.z);
  const double maxLen = static_cast<double>(stepLength) * kMaxMoveSteps;
  if (len > maxLen) motion = Vec3(glm::dvec3(motion) * (maxLen / len));
  const int steps = std::max(1, static_cast<int>(std::ceil(std::min(len, maxLen) / stepLength)));

  Aabb area = cap.bounds;
  // Pushes may carry it up to about a radius off the straight path.
  area.min = glm::min(area.min, area.min + motion) - Vec3(skinWidth + r);
  area.max = glm::max(area.max, area.max + motion) + Vec3(skinWidth + r);
  std::vector<Physics::Entry>& statics = ph.moveScratch_;
  statics.clear();
  ph.CollectStatics(area, this, statics);

  Vec3 stepMotion = motion / static_cast<float>(steps);
  Vec3 mid = start;
  auto place = [&](Vec3 c) {
    cap.center = c;
    cap.a = c + toA;
    cap.b = c + toB;
  };
  for (int s = 0; s < steps; ++s) {
    mid += stepMotion;
    for (int iter = 0; iter < 4; ++iter) {
      bool pushed = false;
      for (const auto& e : statics) {
        place(mid);
        Vec3 n;
        float depth;
        if (!Penetration(cap, *e.shape, n, depth) || depth <= 1e-6f) continue;
        mid += n * depth;
        pushed = true;
        flags_ |= n.y > 0.7f ? kCollidedBelow : n.y < -0.7f ? kCollidedAbove : kCollidedSides;
      }
      if (ph.hasFloor && mid.y - below < ph.floorHeight) {
        mid.y = ph.floorHeight + below;
        flags_ |= kCollidedBelow;
      }
      if (!pushed) break;
    }
  }

  grounded_ = (flags_ & kCollidedBelow) != 0;
  if (!grounded_ && ph.hasFloor && mid.y - below <= ph.floorHeight + skinWidth) grounded_ = true;
  if (!grounded_) {
    // Resting exactly on a box top touches without pushing: probe just below the feet.
    place(mid - Vec3(0.0f, skinWidth, 0.0f));
    for (const auto& e : statics) {
      Vec3 n;
      float depth;
      if (Penetration(cap, *e.shape, n, depth) && n.y > 0.7f) {
        grounded_ = true;
        break;
      }
    }
  }

  Vec3 moved = mid - start;
  obj.SetPosition(obj.position() + moved);
  float dt = world().time().deltaTime;
  velocity_ = dt > 0.0f ? moved / dt : Vec3(0.0f);
  return flags_;
}

bool CharacterController::SimpleMove(Vec3 v) {
  float dt = world().time().deltaTime;
  if (grounded_) fallSpeed_ = 0.0f;
  fallSpeed_ += world().physics().gravity.y * dt;
  Move(Vec3(v.x * dt, fallSpeed_ * dt, v.z * dt));
  if (grounded_) fallSpeed_ = 0.0f;
  return grounded_;
}

// ---- the physics ----

void Physics::Register(Collider& c) {
  InsertBySerial(live_, &c);
  c.live_ = true;
  c.onBody_ = HasLiveRigidbody(c.gameObject());
}

void Physics::Unregister(Collider& c) {
  EraseBySerial(live_, &c);
  c.live_ = false;
  ++c.epoch_;
  DropContacts(c);
}

void Physics::Register(Rigidbody& rb) {
  InsertBySerial(rigidbodies_, &rb);
  const Object& o = rb.gameObject();
  for (size_t i = 0; i < o.components().size(); ++i)
    if (auto* c = dynamic_cast<Collider*>(o.components()[i].get())) c->onBody_ = true;
}

void Physics::Unregister(Rigidbody& rb) {
  EraseBySerial(rigidbodies_, &rb);
  const Object& o = rb.gameObject();
  if (HasLiveRigidbody(o)) return;
  // Its colliders stop being a body: their contacts end silently.
  for (size_t i = 0; i < o.components().size(); ++i)
    if (auto* c = dynamic_cast<Collider*>(o.components()[i].get())) {
      c->onBody_ = false;
      if (c->live_ && !c->isTrigger && !c->isController_) {
        ++c->epoch_;
        DropContacts(*c);
      }
    }
}

bool Physics::HasLiveRigidbody(const Object& o) const {
  for (const Rigidbody* rb : rigidbodies_)
    if (rb->object() == &o) return true;
  return false;
}

void Physics::DropContacts(const Collider& c) {
  contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(),
                                 [&](const Contact& k) { return k.trigger == &c || k.body == &c; }),
                  contacts_.end());
}

bool Physics::InContact(const Collider& trigger, const Collider& body) const {
  for (const Contact& k : contacts_)
    if (k.trigger == &trigger && k.body == &body) return true;
  return false;
}

void Physics::CollectStatics(const Aabb& area, const Collider* self, std::vector<Entry>& out) const {
  const Object* me = self ? self->object() : nullptr;
  for (Collider* c : live_) {
    if (c == self || c->isTrigger || c->isController_) continue;
    const WorldShape& s = c->worldShape();
    if (!s.bounds.Intersects(area)) continue;
    if (me && c->object()->IsChildOf(me)) continue;  // what the mover carries
    if (c->onBody_) continue;
    out.push_back({c, &s});
  }
}

int Physics::Grid::Cell(float v, float origin, int n) const {
  float f = (v - origin) / cell;
  if (!(f > 0.0f)) return 0;  // also NaN
  if (f >= static_cast<float>(n)) return n - 1;
  return static_cast<int>(f);
}

void Physics::BuildGrid() {
  Grid& g = grid_;
  const size_t n = triggers_.size();
  g.serials.resize(n);
  g.versions.resize(n);
  g.bounds.resize(n);
  g.stamp.assign(n, 0);
  g.query = 0;
  g.big.clear();
  g.items.clear();
  g.nx = g.nz = 0;
  if (n == 0) return;
  Vec3 lo(1e30f), hi(-1e30f);
  float sumExtent = 0.0f;
  size_t finite = 0;
  for (size_t i = 0; i < n; ++i) {
    const Collider* c = triggers_[i].collider;
    const Aabb& b = triggers_[i].shape->bounds;
    g.serials[i] = c->serial();
    g.versions[i] = c->shapeVersion_;
    g.bounds[i] = b;
    if (!std::isfinite(b.min.x + b.max.x + b.min.z + b.max.z)) continue;
    lo = glm::min(lo, b.min);
    hi = glm::max(hi, b.max);
    sumExtent += (b.max.x - b.min.x + b.max.z - b.min.z) * 0.5f;
    ++finite;
  }
  if (finite == 0) {
    for (size_t i = 0; i < n; ++i) g.big.push_back(static_cast<uint32_t>(i));
    return;
  }
  // Cells about the size of a typical volume, at most 64 a side.
  constexpr int kMaxCells = 64;
  float ex = hi.x - lo.x, ez = hi.z - lo.z;
  g.cell = std::max({sumExtent / static_cast<float>(finite), ex / kMaxCells, ez / kMaxCells, 1e-3f});
  g.x0 = lo.x;
  g.z0 = lo.z;
  g.nx = std::min(kMaxCells, GridCells(ex, g.cell, kMaxCells));
  g.nz = std::min(kMaxCells, GridCells(ez, g.cell, kMaxCells));
  const size_t cells = static_cast<size_t>(g.nx) * static_cast<size_t>(g.nz);
  g.start.assign(cells + 1, 0);
  // Counting pass, then fill: the cells' lists sit in one array.
  constexpr int kMaxSpan = 16;  // volumes over more cells than this are tested against every body
  auto span = [&](size_t i, int& ix0, int& ix1, int& iz0, int& iz1) {
    const Aabb& b = g.bounds[i];
    if (!std::isfinite(b.min.x + b.max.x + b.min.z + b.max.z)) return false;
    ix0 = g.CellX(b.min.x);
    ix1 = g.CellX(b.max.x);
    iz0 = g.CellZ(b.min.z);
    iz1 = g.CellZ(b.max.z);
    return (ix1 - ix0 + 1) * (iz1 - iz0 + 1) <= kMaxSpan;
  };
  int ix0, ix1, iz0, iz1;
  for (size_t i = 0; i < n; ++i) {
    if (!span(i, ix0, ix1, iz0, iz1)) {
      g.big.push_back(static_cast<uint32_t>(i));
      continue;
    }
    for (int iz = iz0; iz <= iz1; ++iz)
      for (int ix = ix0; ix <= ix1; ++ix) ++g.start[static_cast<size_t>(iz * g.nx + ix) + 1];
  }
  for (size_t c = 0; c < cells; ++c) g.start[c + 1] += g.start[c];
  g.items.resize(g.start[cells]);
  std::vector<uint32_t>& fill = g.fill;
  fill.assign(g.start.begin(), g.start.end() - 1);
  for (size_t i = 0; i < n; ++i) {
    if (!span(i, ix0, ix1, iz0, iz1)) continue;
    for (int iz = iz0; iz <= iz1; ++iz)
      for (int ix = ix0; ix <= ix1; ++ix)
        g.items[fill[static_cast<size_t>(iz * g.nx + ix)]++] = static_cast<uint32_t>(i);
  }
}

void Physics::Step(float /*dt*/) {
  (void)world_;
  triggers_.clear();
  bodies_.clear();
  bool gridValid = true;
  for (Collider* c : live_) {
    if (c->isController_ || (!c->isTrigger && c->onBody_)) {
      bodies_.push_back({c, &c->worldShape()});
    } else if (c->isTrigger) {
      const WorldShape* s = &c->worldShape();
      size_t i = triggers_.size();
      gridValid = gridValid && i < grid_.serials.size() && grid_.serials[i] == c->serial() &&
                  grid_.versions[i] == c->shapeVersion_;
      triggers_.push_back({c, s});
    }
  }
  // Volumes mostly stand still: the grid is rebuilt only when one moved, changed or came or went.
  if (!gridValid || grid_.serials.size() != triggers_.size()) BuildGrid();

  // Overlaps now; the pairs go in (trigger, body) creation order afterwards.
  current_.clear();
  for (const Entry& b : bodies_) {
    const Aabb bb = b.shape->bounds;
    auto test = [&](uint32_t ti) {
      if (grid_.stamp[ti] == grid_.query) return;
      grid_.stamp[ti] = grid_.query;
      if (!grid_.bounds[ti].Intersects(bb)) return;
      const Entry& t = triggers_[ti];
      if (t.collider->object() == b.collider->object()) return;
      if (!Overlap(*t.shape, *b.shape)) return;
      current_.push_back({t.collider, b.collider, t.collider->serial(), b.collider->serial(), false});
    };
    if (++grid_.query == 0) {  // wrapped: old stamps could pass for this query
      std::fill(grid_.stamp.begin(), grid_.stamp.end(), 0u);
      grid_.query = 1;
    }
    for (uint32_t ti : grid_.big) test(ti);
    if (grid_.nx == 0) continue;
    int ix0 = grid_.CellX(bb.min.x), ix1 = grid_.CellX(bb.max.x);
    int iz0 = grid_.CellZ(bb.min.z), iz1 = grid_.CellZ(bb.max.z);
    for (int iz = iz0; iz <= iz1; ++iz)
      for (int ix = ix0; ix <= ix1; ++ix) {
        size_t cell = static_cast<size_t>(iz) * static_cast<size_t>(grid_.nx) + static_cast<size_t>(ix);
        for (uint32_t k = grid_.start[cell]; k < grid_.start[cell + 1]; ++k) test(grid_.items[k]);
      }
  }
  auto less = [](const Contact& x, const Contact& y) {
    return x.triggerSerial != y.triggerSerial ? x.triggerSerial < y.triggerSerial
                                              : x.bodySerial < y.bodySerial;
  };
  std::sort(current_.begin(), current_.end(), less);

  // Compare with the contacts of the last step.
  events_.clear();
  size_t i = 0, j = 0;
  while (i < contacts_.size() || j < current_.size()) {
    if (j == current_.size() || (i < contacts_.size() && less(contacts_[i], current_[j]))) {
      const Contact& k = contacts_[i++];
      events_.push_back({Report::Exit, k.trigger, k.body, k.trigger->epoch_, k.body->epoch_});
    } else if (i == contacts_.size() || less(current_[j], contacts_[i])) {
      current_[j++].fresh = true;
    } else {
      ++i;
      ++j;
    }
  }
  for (const Contact& k : current_)
    if (k.fresh) events_.push_back({Report::Enter, k.trigger, k.body, k.trigger->epoch_, k.body->epoch_});
  for (Contact& k : current_)
    if (!k.fresh) events_.push_back({Report::Stay, k.trigger, k.body, k.trigger->epoch_, k.body->epoch_});
  // From here on callbacks may end contacts; they act on the new list.
  contacts_.swap(current_);

  // Callbacks run below; collider memory lives at least until the frame's end, so the pointers
  // in the events stay valid, and the epochs tell which contacts were ended meanwhile.
  std::vector<Event> events;
  events.swap(events_);
  for (const Event& e : events) Dispatch(e);
  events.clear();
  events_.swap(events);
}

void Physics::Dispatch(const Event& e) {
  // Checked before every single call: a callback on either side may end the contact (disable or
  // remove a collider or Rigidbody, hide or destroy an object), and from then on the contact
  // delivers nothing, to neither side.
  auto open = [&] {
    return e.trigger->live_ && e.body->live_ && e.trigger->epoch_ == e.triggerEpoch &&
           e.body->epoch_ == e.bodyEpoch;
  };
  if (!open()) return;
  Object& to = e.trigger->gameObject();
  Object& bo = e.body->gameObject();
  auto deliver = [&](Object& self, Object& other) {
    size_t n = self.components().size();
    for (size_t k = 0; k < n && k < self.components().size(); ++k) {
      if (!open() || self.destroyed() || other.destroyed() || !self.activeInHierarchy() ||
          !other.activeInHierarchy())
        return;
      Component* c = self.components()[k].get();
      if (c->removed()) continue;
      switch (e.report) {
        case Report::Enter:
          c->OnTriggerEnter(other);
          break;
        case Report::Stay:
          c->OnTriggerStay(other);
          break;
        case Report::Exit:
          c->OnTriggerExit(other);
          break;
      }
    }
  };
  deliver(to, bo);
  deliver(bo, to);
}

// ---- queries ----

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit,
                      QueryTriggers triggers) const {
  float len = glm::length(direction);
  if (len < kEps || maxDistance < 0.0f) return false;
  Vec3 dir = direction / len;
  bool found = false;
  float best = maxDistance;
  for (Collider* c : live_) {
    if (c->isTrigger && !c->isController_ && triggers == QueryTriggers::Ignore) continue;
    const WorldShape& s = c->worldShape();
    float t;
    Vec3 n;
    if (!RayShape(s, origin, dir, best, t, n) || (found && t >= best)) continue;
    found = true;
    best = t;
    if (hit) *hit = {c, c->object(), origin + dir * t, n, t};
  }
  return found;
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, QueryTriggers triggers) const {
  std::vector<Collider*> out;
  WorldShape probe;
  probe.kind = WorldShape::Kind::Sphere;
  probe.center = center;
  probe.radius = radius;
  probe.bounds = {center - Vec3(radius), center + Vec3(radius)};
  for (Collider* c : live_) {
    if (c->isTrigger && !c->isController_ && triggers == QueryTriggers::Ignore) continue;
    const WorldShape& s = c->worldShape();
    if (s.bounds.Intersects(probe.bounds) && Overlap(s, probe)) out.push_back(c);
  }
  return out;
}

}  // namespace engine
