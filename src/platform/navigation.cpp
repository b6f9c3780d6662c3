#include "platform/navigation.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics.h"
#include "platform/world.h"

namespace engine {

namespace {

constexpr unsigned short kWalkableFlag = 1;  // the default query filter rejects polygons without flags
// Given to the crowd at init and used as the clamp in Params, so no agent can be wider than the
// crowd was set up for.
constexpr float kMaxAgentRadius = 2.0f;
constexpr float kArriveDistance = 0.05f;   // arrived with no stopping distance
constexpr float kRetargetDistance = 0.1f;  // a destination moved less than this keeps the path
// A destination moved less than this from where its path was planned slides the path's end along
// the floor instead of planning again (a follower re-aimed every frame); a full plan costs a path
// search and a fresh wall scan, so it waits until the end has wandered this far.
constexpr float kReplanDistance = 1.0f;
// The short cut past the next corner (a raycast) is tried for each agent once in this many frames.
constexpr unsigned kVisibilityPeriod = 4;
// Step adds the avoidance and visibility flags to these, frame by frame.
constexpr unsigned char kBaseFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
constexpr float kMovedByCode = 1e-3f;  // an object this far from where the step put it was placed
constexpr int kMaxPath = 1024;
constexpr int kAvoidanceCheckLimit = 64;  // beyond this many agents avoidance simply stays on

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
float Dist2D(const float* a, const float* b) {
  return std::hypot(a[0] - b[0], a[2] - b[2]);
}

// A level floor rectangle as the build saw it.
struct Floor {
  float x0, z0, x1, z1, y;
};

// Triangle soup for the rasteriser: three floats per vertex, three indices and one area per
// triangle. Vert returns the index of the new vertex, for use in Tri.
struct Geometry {
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  int Vert(Vec3 v) {
    verts.insert(verts.end(), {v.x, v.y, v.z});
    return static_cast<int>(verts.size() / 3) - 1;
  }
  void Tri(int a, int b, int c, unsigned char area) {
    tris.insert(tris.end(), {a, b, c});
    areas.push_back(area);
  }
};

// Recast objects have to go back through Recast's own free functions; with these deleters each
// early return in BuildMesh releases what it holds.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// What a mesh is built from: floors and obstacles as triangles, their bounds, and the settings.
struct MeshInput {
  Geometry geo;
  float bmin[3] = {1e30f, 1e30f, 1e30f}, bmax[3] = {-1e30f, -1e30f, -1e30f};
  NavSettings settings;
};

}  // namespace

struct Navigation::Impl {
  explicit Impl(World& w) : world(w) {}
  ~Impl() { FreeMesh(); }

  World& world;
  rcContext ctx{false};
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;
  int crowdCapacity = 16;
  int inCrowd = 0;
  bool dirty = false;
  bool unplaced = false;  // some enlisted agent waits for the crowd
  int builds = 0;
  int requests = 0;    // rebuilds asked for
  unsigned frame = 0;  // crowd steps, to spread the short-cut raycasts over frames
  std::vector<Floor> floors;
  float meshMin[3] = {0, 0, 0}, meshMax[3] = {0, 0, 0};
  std::vector<CompRef<NavMeshAgent>> agents;  // enlisted, in order

  void FreeCrowd() {
    if (crowd) dtFreeCrowd(crowd);
    crowd = nullptr;
    inCrowd = 0;
    // The indices die with the crowd; one left behind would address a slot in the next crowd.
    for (auto& r : agents)
      if (NavMeshAgent* a = r.get()) a->crowdIndex_ = -1;
  }
  void FreeMesh() {
    // The crowd works on the mesh, so it goes first, then the query, then the mesh itself.
    FreeCrowd();
    if (query) dtFreeNavMeshQuery(query);
    if (mesh) dtFreeNavMesh(mesh);
    query = nullptr;
    mesh = nullptr;
  }

  void Fail(const std::string& why) { world.log().Write("Navigation: " + why); }

  // Agents stand on the floor the surfaces give, not on the voxel tops the mesh is made of.
  Vec3 OnFloor(const float* p) const {
    Vec3 v(p[0], p[1], p[2]);
    // Where floors overlap in plan, the one closest in height wins: with floors at 0 and 3, a
    // point at 0.2 lands on 0. A point outside every rectangle keeps its own height. The 1 cm
    // margin absorbs rounding at the edges.
    float best = 1e30f;
    for (const Floor& f : floors)
      if (v.x >= f.x0 - 0.01f && v.x <= f.x1 + 0.01f && v.z >= f.z0 - 0.01f && v.z <= f.z1 + 0.01f) {
        float d = std::fabs(f.y - p[1]);
        if (d < best) {
          best = d;
          v.y = f.y;
        }
      }
    return v;
  }

  bool Nearest(Vec3 p, float maxDistance, dtPolyRef* ref, float* out) const {
    if (!query || !Finite(p)) return false;
    const float c[3] = {p.x, p.y, p.z};
    // The search box starts small, because a large one visits many polygons, and grows fourfold:
    // for a limit of 40 it tries 2, 8, 32 and then 40. A limit below 2 gets a single try. The
    // limit is the half width of a box, not a radius.
    float reach = std::min(2.0f, maxDistance);
    for (;;) {
      const float ext[3] = {reach, std::max(2.0f, reach * 0.5f), reach};
      *ref = 0;
      // Detour reports success even when the box holds no polygon, so the reference has to be
      // checked too.
      if (dtStatusSucceed(query->findNearestPoly(c, ext, &filter, ref, out)) && *ref) return true;
      if (reach >= maxDistance) return false;
      reach = std::min(reach * 4.0f, maxDistance);
    }
  }
  // A reach that covers the mesh from any point above the floors: 30 by 20 metres gives 40.
  float WholeMesh() const { return std::max(meshMax[0] - meshMin[0], meshMax[2] - meshMin[2]) + 10.0f; }

  void EnsureReady() {
    // BuildMesh clears the flag before it starts, so a failed build is not repeated each frame but
    // waits for the next Rebuild. A successful one also places the agents, hence the return.
    if (dirty) {
      BuildMesh();
      return;
    }
    if (unplaced && crowd) PlaceNew();
  }

  // The mesh from the surfaces and obstacles, step by step; false (said in the log) when none.
  bool BuildMesh();
  using HeightfieldPtr = std::unique_ptr<rcHeightfield, HeightfieldDeleter>;
  using CompactPtr = std::unique_ptr<rcCompactHeightfield, CompactDeleter>;
  using ContourPtr = std::unique_ptr<rcContourSet, ContourDeleter>;
  using PolyMeshPtr = std::unique_ptr<rcPolyMesh, PolyMeshDeleter>;
  using DetailPtr = std::unique_ptr<rcPolyMeshDetail, DetailDeleter>;
  bool CollectFloors(MeshInput& in);
  void AddObstacles(MeshInput& in);
  bool Configure(const MeshInput& in, rcConfig& cfg);
  HeightfieldPtr Rasterise(const rcConfig& cfg, const Geometry& geo);
  CompactPtr BuildRegions(const rcConfig& cfg, HeightfieldPtr solid);
  ContourPtr BuildContours(const rcConfig& cfg, rcCompactHeightfield& chf);
  PolyMeshPtr BuildPolyMesh(const rcConfig& cfg, rcContourSet& cset);
  DetailPtr BuildDetail(const rcConfig& cfg, const rcPolyMesh& pmesh, rcCompactHeightfield& chf);
  bool MakeDetourMesh(const rcConfig& cfg, const NavSettings& st, rcPolyMesh& pmesh,
                      const rcPolyMeshDetail& dmesh);
  void MakeCrowd(int capacity);
  void PlaceNew();
  bool Place(NavMeshAgent& a, Vec3 pos);
  void Remove(NavMeshAgent& a);
  bool Request(NavMeshAgent& a, Vec3 target);
  dtCrowdAgentParams Params(const NavMeshAgent& a, unsigned char flags) const;
  void Step(float dt);
  void ReadBack(NavMeshAgent& a, float dt);
};

// ---- the mesh ----

bool Navigation::Impl::BuildMesh() {
  dirty = false;
  FreeMesh();
  floors.clear();
  ++builds;

  MeshInput in;
  if (!CollectFloors(in)) return false;
  AddObstacles(in);
  rcConfig cfg{};
  if (!Configure(in, cfg)) return false;
  HeightfieldPtr solid = Rasterise(cfg, in.geo);
  if (!solid) return false;
  CompactPtr chf = BuildRegions(cfg, std::move(solid));
  if (!chf) return false;
  ContourPtr cset = BuildContours(cfg, *chf);
  if (!cset) return false;
  PolyMeshPtr pmesh = BuildPolyMesh(cfg, *cset);
  if (!pmesh) return false;
  DetailPtr dmesh = BuildDetail(cfg, *pmesh, *chf);
  if (!dmesh) return false;
  if (!MakeDetourMesh(cfg, in.settings, *pmesh, *dmesh)) return false;
  rcVcopy(meshMin, in.bmin);
  rcVcopy(meshMax, in.bmax);
  MakeCrowd(crowdCapacity);
  return true;
}

// The enabled surfaces' floors as upward-facing triangles, in creation order; the first surface's
// settings are the build's.
bool Navigation::Impl::CollectFloors(MeshInput& in) {
  std::vector<NavMeshSurface*> surfaces;
  for (NavMeshSurface* s : world.FindAll<NavMeshSurface>(false))
    if (s->enabled()) surfaces.push_back(s);
  if (surfaces.empty()) return false;
  std::sort(surfaces.begin(), surfaces.end(), [](auto* a, auto* b) { return a->serial() < b->serial(); });
  in.settings = surfaces.front()->settings;
  const NavSettings& st = in.settings;

  Geometry& geo = in.geo;
  float* bmin = in.bmin;
  float* bmax = in.bmax;
  for (NavMeshSurface* s : surfaces) {
    Vec3 c = s->gameObject().position() + s->center;
    Vec2 half = glm::max(s->size, Vec2(0.0f)) * 0.5f;
    if (!Finite(c) || !std::isfinite(half.x) || !std::isfinite(half.y)) continue;
    Floor f{c.x - half.x, c.z - half.y, c.x + half.x, c.z + half.y, c.y};
    floors.push_back(f);
    bmin[0] = std::min(bmin[0], f.x0);
    bmin[1] = std::min(bmin[1], f.y);
    bmin[2] = std::min(bmin[2], f.z0);
    bmax[0] = std::max(bmax[0], f.x1);
    bmax[1] = std::max(bmax[1], f.y);
    bmax[2] = std::max(bmax[2], f.z1);
    // Wound so the normal points up (Recast's walkable test).
    int a = geo.Vert({f.x0, f.y, f.z0}), b = geo.Vert({f.x0, f.y, f.z1});
    int cc = geo.Vert({f.x1, f.y, f.z1}), d = geo.Vert({f.x1, f.y, f.z0});
    geo.Tri(a, b, cc, RC_WALKABLE_AREA);
    geo.Tri(a, cc, d, RC_WALKABLE_AREA);
  }
  if (floors.empty()) {
    Fail("a NavMeshSurface is not at a finite place");
    return false;
  }
  // Some height below the floor and room for the agents above it; taller obstacles are cut there.
  bmin[1] -= 1.0f;
  bmax[1] += st.agentHeight + 1.0f;
  return true;
}

// Solid boxes (not triggers, not agents, not moved by physics) within the floors' bounds cut
// the floor where they stand.
void Navigation::Impl::AddObstacles(MeshInput& in) {
  Geometry& geo = in.geo;
  const float* bmin = in.bmin;
  const float* bmax = in.bmax;
  for (BoxCollider* box : world.FindAll<BoxCollider>(false)) {
    if (!box->enabled() || box->isTrigger) continue;
    const Object& o = box->gameObject();
    if (o.GetComponent<NavMeshAgent>()) continue;
    if (Rigidbody* rb = o.GetComponent<Rigidbody>(); rb && rb->enabled()) continue;
    const WorldShape& s = box->worldShape();
    if (s.bounds.max.x < bmin[0] || s.bounds.min.x > bmax[0] || s.bounds.max.z < bmin[2] ||
        s.bounds.min.z > bmax[2] || s.bounds.max.y < bmin[1] || s.bounds.min.y > bmax[1])
      continue;
    int v[8];
    for (int i = 0; i < 8; ++i) {
      Vec3 p = s.center + s.axis[0] * (i & 1 ? s.half.x : -s.half.x) +
               s.axis[1] * (i & 2 ? s.half.y : -s.half.y) + s.axis[2] * (i & 4 ? s.half.z : -s.half.z);
      v[i] = geo.Vert(p);
    }
    // The six faces; winding does not matter for unwalkable triangles.
    static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                     {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& q : kFaces) {
      geo.Tri(v[q[0]], v[q[1]], v[q[2]], RC_NULL_AREA);
      geo.Tri(v[q[0]], v[q[2]], v[q[3]], RC_NULL_AREA);
    }
  }
}

// Recast's settings from the surface's, refused when the grid would not fit one mesh.
bool Navigation::Impl::Configure(const MeshInput& in, rcConfig& cfg) {
  const NavSettings& st = in.settings;
  const float* bmin = in.bmin;
  const float* bmax = in.bmax;
  cfg.cs = st.cellSize;
  cfg.ch = st.cellHeight;
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  if (!(cfg.cs > 0.0f) || !(cfg.ch > 0.0f)) {
    Fail("cell size and height must be above zero");
    return false;
  }
  double cellsX = std::ceil((bmax[0] - bmin[0]) / cfg.cs), cellsZ = std::ceil((bmax[2] - bmin[2]) / cfg.cs);
  if (cellsX < 1 || cellsZ < 1 || cellsX * cellsZ > 16.0e6 || (bmax[1] - bmin[1]) / cfg.ch > 60000) {
    Fail("the floor is " + std::to_string(static_cast<long long>(cellsX)) + " x " +
         std::to_string(static_cast<long long>(cellsZ)) + " cells; at most 16 million fit one mesh");
    return false;
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  cfg.walkableSlopeAngle = st.maxSlope;
  cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(st.agentHeight / cfg.ch)));
  cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(st.maxClimb / cfg.ch)));
  cfg.walkableRadius = std::max(0, static_cast<int>(std::ceil(st.agentRadius / cfg.cs)));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  return true;
}

// The triangles into voxels, without the spans an agent cannot stand on.
Navigation::Impl::HeightfieldPtr Navigation::Impl::Rasterise(const rcConfig& cfg, const Geometry& geo) {
  HeightfieldPtr solid(rcAllocHeightfield());
  if (!solid ||
      !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    Fail("out of memory for the heightfield");
    return nullptr;
  }
  // Floors first, then obstacles: where they meet, the obstacle's top decides.
  const int nv = static_cast<int>(geo.verts.size() / 3), nt = static_cast<int>(geo.areas.size());
  if (!rcRasterizeTriangles(&ctx, geo.verts.data(), nv, geo.tris.data(), geo.areas.data(), nt, *solid,
                            cfg.walkableClimb)) {
    Fail("rasterising the floor failed");
    return nullptr;
  }
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
  return solid;
}

// The walkable spans, kept off the walls by the agents' radius and split into regions; the
// heightfield is freed as soon as it is read.
Navigation::Impl::CompactPtr Navigation::Impl::BuildRegions(const rcConfig& cfg, HeightfieldPtr solid) {
  CompactPtr chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    Fail("building the compact heightfield failed");
    return nullptr;
  }
  solid.reset();
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) ||
      !rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    Fail("building the regions failed");
    return nullptr;
  }
  return chf;
}

Navigation::Impl::ContourPtr Navigation::Impl::BuildContours(const rcConfig& cfg, rcCompactHeightfield& chf) {
  ContourPtr cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    Fail("building the contours failed");
    return nullptr;
  }
  return cset;
}

Navigation::Impl::PolyMeshPtr Navigation::Impl::BuildPolyMesh(const rcConfig& cfg, rcContourSet& cset) {
  PolyMeshPtr pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, cset, cfg.maxVertsPerPoly, *pmesh)) {
    Fail("building the polygons failed");
    return nullptr;
  }
  return pmesh;
}

// The heights within each polygon, so agents follow the floor between its corners.
Navigation::Impl::DetailPtr Navigation::Impl::BuildDetail(const rcConfig& cfg, const rcPolyMesh& pmesh,
                                                          rcCompactHeightfield& chf) {
  DetailPtr dmesh(rcAllocPolyMeshDetail());
  if (!dmesh ||
      !rcBuildPolyMeshDetail(&ctx, pmesh, chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    Fail("building the detail mesh failed");
    return nullptr;
  }
  return dmesh;
}

// The polygons into Detour's mesh and a query over it: what the crowd and the paths use.
bool Navigation::Impl::MakeDetourMesh(const rcConfig& cfg, const NavSettings& st, rcPolyMesh& pmesh,
                                      const rcPolyMeshDetail& dmesh) {
  if (pmesh.npolys == 0) {
    Fail("nothing is walkable");
    return false;
  }
  if (pmesh.nverts >= 0xffff) {
    Fail("the mesh has too many vertices for one tile");
    return false;
  }
  for (int i = 0; i < pmesh.npolys; ++i)
    pmesh.flags[i] = pmesh.areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

  dtNavMeshCreateParams p{};
  p.verts = pmesh.verts;
  p.vertCount = pmesh.nverts;
  p.polys = pmesh.polys;
  p.polyAreas = pmesh.areas;
  p.polyFlags = pmesh.flags;
  p.polyCount = pmesh.npolys;
  p.nvp = pmesh.nvp;
  p.detailMeshes = dmesh.meshes;
  p.detailVerts = dmesh.verts;
  p.detailVertsCount = dmesh.nverts;
  p.detailTris = dmesh.tris;
  p.detailTriCount = dmesh.ntris;
  p.walkableHeight = st.agentHeight;
  p.walkableRadius = st.agentRadius;
  p.walkableClimb = st.maxClimb;
  rcVcopy(p.bmin, pmesh.bmin);
  rcVcopy(p.bmax, pmesh.bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) {
    Fail("creating the mesh data failed");
    return false;
  }
  mesh = dtAllocNavMesh();
  if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    if (mesh)
      dtFreeNavMesh(mesh);
    else
      dtFree(data);
    mesh = nullptr;
    Fail("initialising the mesh failed");
    return false;
  }
  query = dtAllocNavMeshQuery();
  if (!query || dtStatusFailed(query->init(mesh, 2048))) {
    FreeMesh();
    Fail("initialising the mesh query failed");
    return false;
  }
  return true;
}

// ---- the crowd ----

void Navigation::Impl::MakeCrowd(int capacity) {
  // Replaces the crowd and puts everyone back in. Place asks again for the path of any agent still
  // under way, but velocities restart from zero.
  FreeCrowd();
  if (!mesh) return;
  crowdCapacity = capacity;
  crowd = dtAllocCrowd();
  if (!crowd || !crowd->init(capacity, kMaxAgentRadius, mesh)) {
    if (crowd) dtFreeCrowd(crowd);
    crowd = nullptr;
    Fail("initialising the crowd failed");
    return;
  }
  // One avoidance setting for every agent: one refinement pass over 11 samples is enough for a
  // handful of walkers and keeps the step within its budget.
  dtObstacleAvoidanceParams av = *crowd->getObstacleAvoidanceParams(0);
  av.velBias = 0.5f;
  av.adaptiveDivs = 5;
  av.adaptiveRings = 2;
  av.adaptiveDepth = 1;
  crowd->setObstacleAvoidanceParams(0, &av);
  unplaced = true;
  PlaceNew();
}

void Navigation::Impl::PlaceNew() {
  // Cleared before the loop because Place sets it again for an agent it cannot put on the mesh.
  unplaced = false;
  if (!crowd) return;
  for (size_t i = 0; i < agents.size(); ++i) {
    NavMeshAgent* a = agents[i].get();
    if (!a || a->crowdIndex_ >= 0) continue;
    // The seventeenth agent finds 16 slots taken and doubles the crowd to 32. MakeCrowd calls this
    // method again for the whole list, so this pass has to stop there.
    if (inCrowd >= crowdCapacity) {
      MakeCrowd(crowdCapacity * 2);  // places everyone again
      return;
    }
    Place(*a, a->gameObject().position());
  }
}

dtCrowdAgentParams Navigation::Impl::Params(const NavMeshAgent& a, unsigned char flags) const {
  dtCrowdAgentParams p{};
  // Clamping keeps odd component values out of the crowd. Stopping is expressed as a top speed of
  // zero, so the agent keeps its path and walks on when released. A radius of 0.5 gives a 3 metre
  // query range and a 15 metre path optimisation range.
  p.radius = std::clamp(a.radius, 0.01f, kMaxAgentRadius);
  p.height = std::max(a.height, 0.01f);
  p.maxAcceleration = std::max(a.acceleration, 0.0f);
  p.maxSpeed = a.isStopped ? 0.0f : std::max(a.speed, 0.0f);
  // Walls and agents within this range steer the avoidance; the wall scan's cost grows with it.
  p.collisionQueryRange = p.radius * 6.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = flags;
  return p;
}

bool Navigation::Impl::Place(NavMeshAgent& a, Vec3 pos) {
  // Also serves agents already in the crowd, which has no call for teleporting: leaving and
  // joining again moves them. The agent stays enlisted throughout.
  Remove(a);
  if (!crowd) return false;
  dtPolyRef ref = 0;
  float at[3];
  if (!Nearest(pos, WholeMesh(), &ref, at)) {
    unplaced = true;  // tried again at the next step
    return false;
  }
  const unsigned char flags = kBaseFlags;
  dtCrowdAgentParams p = Params(a, flags);
  int idx = crowd->addAgent(at, &p);
  if (idx < 0) return false;
  a.crowdIndex_ = idx;
  ++inCrowd;
  // Step compares against these copies and calls the crowd only when a value differs.
  a.appliedSpeed_ = a.speed;
  a.appliedAccel_ = a.acceleration;
  a.appliedRadius_ = a.radius;
  a.appliedHeight_ = a.height;
  a.appliedStopped_ = a.isStopped;
  a.velocity_ = Vec3(0.0f);
  Vec3 p3 = OnFloor(at);
  a.gameObject().SetPosition(p3);
  // Read back instead of taking p3, so rounding in the object's transform is not mistaken for a
  // move by game code.
  a.written_ = a.gameObject().position();
  // Leaving the crowd lost the corridor, so an unfinished walk is planned afresh from the new
  // place.
  if (a.wantsPath_ && !a.arrived_) Request(a, a.wanted_);
  return true;
}

void Navigation::Impl::Remove(NavMeshAgent& a) {
  if (a.crowdIndex_ >= 0 && crowd) {
    crowd->removeAgent(a.crowdIndex_);
    --inCrowd;
  }
  a.crowdIndex_ = -1;
  a.velocity_ = Vec3(0.0f);
}

bool Navigation::Impl::Request(NavMeshAgent& a, Vec3 target) {
  if (a.crowdIndex_ < 0 || !crowd) return false;
  dtPolyRef ref = 0;
  float at[3];
  if (!Nearest(target, WholeMesh(), &ref, at)) return false;
  dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
  // Walking a full path, or arrived at its end (the crowd keeps the corridor): slide the end.
  const bool walking =
      ag->targetState == DT_CROWDAGENT_TARGET_VALID && a.state_ == NavMeshAgent::State::Walking;
  const bool arrived = ag->targetState == DT_CROWDAGENT_TARGET_NONE && a.arrived_ && a.wantsPath_;
  if ((walking || arrived) && !ag->partial && !a.partial_ && Dist2D(at, a.planned_) < kReplanDistance &&
      ag->corridor.getPathCount() > 0) {
    // Only when it gets all the way there (no wall in between).
    dtPathCorridor& c = ag->corridor;
    // The slide stops at walls, so the end reached is compared with the end wanted, within 1 mm in
    // plan and half a metre in height. If it falls short, the full request below takes over.
    if (c.moveTargetPosition(at, query, &filter) && Dist2D(c.getTarget(), at) < 1e-3f &&
        std::fabs(c.getTarget()[1] - at[1]) < 0.5f) {
      // The crowd's target fields are set by hand because requestMoveTarget would start a new path
      // search. planned_ stays as it was, so repeated slides add up: a goal drifting 0.3 metres at
      // a time slides three times and is planned again at 1.2.
      ag->targetRef = c.getLastPoly();
      dtVcopy(ag->targetPos, c.getTarget());
      ag->targetState = DT_CROWDAGENT_TARGET_VALID;
      ag->targetReplan = false;
      a.destination_ = OnFloor(c.getTarget());
      a.state_ = NavMeshAgent::State::Walking;
      a.arrived_ = false;
      return true;
    }
  }
  if (!crowd->requestMoveTarget(a.crowdIndex_, ref, at)) return false;
  dtVcopy(a.planned_, at);
  a.destination_ = OnFloor(at);
  a.state_ = NavMeshAgent::State::Pending;
  a.partial_ = false;
  a.arrived_ = false;
  // The straight distance serves until ReadBack has a corridor to measure.
  a.remaining_ = Dist2D(ag->npos, at);
  return true;
}

void Navigation::Impl::Step(float dt) {
  // The negated test also turns away a NaN time step.
  if (agents.empty() || !(dt > 0.0f)) return;
  EnsureReady();
  if (!crowd) return;
  // Code may have placed an object; parameters may have changed; avoidance only where it matters.
  const bool checkNear = agents.size() <= static_cast<size_t>(kAvoidanceCheckLimit);
  // Added to the agent's index modulo 4, this staggers the raycasts: index 0 gets its turn on
  // frames 4 and 8, index 1 on frames 3 and 7.
  ++frame;
  for (auto& r : agents) {
    NavMeshAgent* a = r.get();
    if (!a || a->crowdIndex_ < 0) continue;
    Vec3 now = a->gameObject().position();
    // Game code moved the object, so the crowd has to follow it; otherwise ReadBack would pull the
    // object back to the old spot.
    if (glm::length(now - a->written_) > kMovedByCode && !Place(*a, now)) continue;
    const dtCrowdAgent* ag = crowd->getAgent(a->crowdIndex_);
    // The pairwise check grows with the square of the count, at most 64 * 63 = 4032 distances.
    // Above the limit it is skipped and each agent counts as near another.
    bool near = !checkNear;
    if (checkNear) {
      // The agent's own query range plus the largest possible radius of the other: 3 + 2 = 5
      // metres for a radius of 0.5.
      const float range = ag->params.collisionQueryRange + kMaxAgentRadius;
      for (auto& r2 : agents) {
        NavMeshAgent* b = r2.get();
        if (!b || b == a || b->crowdIndex_ < 0) continue;
        if (Dist2D(ag->npos, crowd->getAgent(b->crowdIndex_)->npos) < range) {
          near = true;
          break;
        }
      }
    }
    unsigned char flags = kBaseFlags;
    // No separation: it holds an agent short of a goal beside a standing one.
    if (near) flags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    // The short cut by turns, the agents' frames staggered.
    const bool vis = (frame + static_cast<unsigned>(a->crowdIndex_)) % kVisibilityPeriod == 0;
    if (a->speed != a->appliedSpeed_ || a->acceleration != a->appliedAccel_ ||
        a->radius != a->appliedRadius_ || a->height != a->appliedHeight_ ||
        a->isStopped != a->appliedStopped_) {
      dtCrowdAgentParams p = Params(*a, flags);
      crowd->updateAgentParameters(a->crowdIndex_, &p);
      a->appliedSpeed_ = a->speed;
      a->appliedAccel_ = a->acceleration;
      a->appliedRadius_ = a->radius;
      a->appliedHeight_ = a->height;
      a->appliedStopped_ = a->isStopped;
    }
    // The flags change from frame to frame: set in place (updateAgentParameters copies everything).
    crowd->getEditableAgent(a->crowdIndex_)->params.updateFlags =
        vis ? static_cast<unsigned char>(flags | DT_CROWD_OPTIMIZE_VIS) : flags;
  }
  crowd->update(dt, nullptr);
  for (auto& r : agents)
    if (NavMeshAgent* a = r.get(); a && a->crowdIndex_ >= 0) ReadBack(*a, dt);
}

void Navigation::Impl::ReadBack(NavMeshAgent& a, float dt) {
  dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
  if (!ag->active) return;
  using S = NavMeshAgent::State;
  switch (ag->targetState) {
    // Planning may take several crowd updates, and the agent reports Pending until a corridor
    // exists.
    case DT_CROWDAGENT_TARGET_REQUESTING:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
      a.state_ = S::Pending;
      break;
    case DT_CROWDAGENT_TARGET_VALID: {
      a.state_ = S::Walking;
      a.partial_ = ag->partial;
      const float* end = ag->corridor.getTarget();
      a.destination_ = OnFloor(end);
      // Sums the legs through the corners the crowd currently sees. These are just the next few,
      // so if the last is not the path's end, a straight leg is added and a winding rest is
      // underestimated. Corners at 3 and then 4 metres, ending the path, give 7.
      float d = 0.0f;
      const float* prev = ag->npos;
      for (int i = 0; i < ag->ncorners; ++i) {
        d += Dist2D(prev, &ag->cornerVerts[i * 3]);
        prev = &ag->cornerVerts[i * 3];
      }
      if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        d += Dist2D(prev, end);
      a.remaining_ = d;
      if (d <= std::max(a.stoppingDistance, kArriveDistance)) {
        // Arrived: brake at once so it stops within the stopping distance.
        crowd->resetMoveTarget(a.crowdIndex_);
        // Without clearing these the agent would coast on while the crowd slowed it at its normal
        // acceleration.
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
        a.state_ = S::Idle;
        // wantsPath_ stays set; together with arrived_ it tells Request that the old corridor can
        // still be slid to a nearby goal.
        a.arrived_ = true;
      }
      break;
    }
    case DT_CROWDAGENT_TARGET_FAILED:
      // Logged once, because the state turns Idle here and later steps find it so. Clearing
      // wantsPath_ lets the same destination be requested again.
      if (a.state_ != S::Idle) a.world().log().Write("Navigation: no path for " + a.gameObject().Path());
      a.state_ = S::Idle;
      a.wantsPath_ = false;
      break;
    default:
      if (a.state_ == S::Pending || a.state_ == S::Walking) a.state_ = S::Idle;
      break;
  }
  a.velocity_ = Vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
  Object& o = a.gameObject();
  Vec3 pos = OnFloor(ag->npos);
  if (glm::length(pos - a.written_) > 0.0f) {
    o.SetPosition(pos);
    a.written_ = o.position();
  }
  float flat = std::hypot(a.velocity_.x, a.velocity_.z);
  // Below 5 cm per second the direction of travel is mostly noise, so the facing is left alone.
  if (flat > 0.05f && a.angularSpeed > 0.0f) {
    // The angles last written are kept: reading them back from the rotation each frame is costly.
    const Quat q = o.rotation();
    // The cached angles hold only while the rotation is the one last written; after a turn by
    // other code they are read afresh.
    Vec3 e = q == a.facingRot_ ? a.facingEuler_ : o.eulerAngles();
    // Yaw 0 faces +z, hence x before z: walking along +x gives 90.
    float want = std::atan2(a.velocity_.x, a.velocity_.z) * kRad2Deg;
    // At 120 degrees per second and a step of 0.02 seconds, the turn is limited to 2.4 degrees.
    float turn = std::clamp(DeltaAngle(e.y, want), -a.angularSpeed * dt, a.angularSpeed * dt);
    if (turn != 0.0f) {
      // Adding 360 keeps fmod's input positive: 1 - 3 + 360 gives 358.
      e.y = std::fmod(e.y + turn + 360.0f, 360.0f);
      o.SetEulerAngles(e);
      a.facingRot_ = o.rotation();
    } else {
      a.facingRot_ = q;
    }
    a.facingEuler_ = e;
  }
}

// ---- Navigation ----

Navigation::Navigation(World& world) : impl_(std::make_unique<Impl>(world)) {}
Navigation::~Navigation() = default;

void Navigation::Rebuild() {
  impl_->dirty = true;
  ++impl_->requests;
}

bool Navigation::Build() {
  // Builds at once, even when nothing is marked, and settles a pending Rebuild as well.
  return impl_->BuildMesh();
}

bool Navigation::HasMesh() {
  impl_->EnsureReady();
  return impl_->mesh != nullptr;
}

int Navigation::buildCount() const {
  return impl_->builds;
}

int Navigation::revision() const {
  return impl_->builds + impl_->requests;
}

bool Navigation::NearestPoint(Vec3 p, Vec3* out, float maxDistance) {
  impl_->EnsureReady();
  dtPolyRef ref = 0;
  float at[3];
  if (!impl_->Nearest(p, maxDistance, &ref, at)) return false;
  // out may be null for a plain yes or no, and is untouched on failure.
  if (out) *out = impl_->OnFloor(at);
  return true;
}

std::vector<Vec3> Navigation::FindPath(Vec3 from, Vec3 to) {
  Impl& m = *impl_;
  m.EnsureReady();
  std::vector<Vec3> out;
  dtPolyRef sref = 0, eref = 0;
  float s[3], e[3];
  // Both ends snap to the closest mesh point. The result is empty without a mesh or when a search
  // fails; otherwise it includes the start point.
  if (!m.Nearest(from, m.WholeMesh(), &sref, s) || !m.Nearest(to, m.WholeMesh(), &eref, e)) return out;
  std::vector<dtPolyRef> polys(kMaxPath);
  int n = 0;
  // An unreachable goal still succeeds, with a path to the polygon closest to it.
  if (dtStatusFailed(m.query->findPath(sref, eref, s, e, &m.filter, polys.data(), &n, kMaxPath)) || n == 0)
    return out;
  // Out of reach: the walk ends at the point of the nearest reachable polygon.
  if (polys[static_cast<size_t>(n - 1)] != eref)
    m.query->closestPointOnPoly(polys[static_cast<size_t>(n - 1)], e, e, nullptr);
  std::vector<float> pts(kMaxPath * 3);
  int np = 0;
  if (dtStatusFailed(
          m.query->findStraightPath(s, e, polys.data(), n, pts.data(), nullptr, nullptr, &np, kMaxPath)))
    return out;
  out.reserve(static_cast<size_t>(np));
  for (int i = 0; i < np; ++i) out.push_back(m.OnFloor(&pts[static_cast<size_t>(i) * 3]));
  return out;
}

void Navigation::Step(float dt) {
  impl_->Step(dt);
}

void Navigation::Enlist(NavMeshAgent& agent) {
  // Enlisting twice has no effect. Placement waits for the next query or step, so an agent may be
  // enabled before any mesh exists.
  for (auto& r : impl_->agents)
    if (r.get() == &agent) return;
  impl_->agents.emplace_back(&agent);
  impl_->unplaced = true;
}

void Navigation::Delist(NavMeshAgent& agent) {
  impl_->Remove(agent);
  auto& list = impl_->agents;
  // References whose agent is gone are swept out in the same pass.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const CompRef<NavMeshAgent>& r) {
                              NavMeshAgent* a = r.get();
                              return !a || a == &agent;
                            }),
             list.end());
}

// ---- components ----

void NavMeshSurface::Rebuild() {
  // The build runs later and gathers the enabled surfaces itself, so switching one on or off needs
  // no more than this.
  world().Service<Navigation>().Rebuild();
}
void NavMeshSurface::OnEnable() {
  Rebuild();
}
void NavMeshSurface::OnDisable() {
  Rebuild();
}

void NavMeshAgent::Awake() {
  // A body for the trigger volumes, like the player's mover.
  Object& o = gameObject();
  if (!o.GetComponent<Rigidbody>()) o.AddComponent<Rigidbody>();
  bool hasBody = false;
  for (const auto& c : o.components())
    if (auto* col = dynamic_cast<Collider*>(c.get()); col && !col->removed() && !col->isTrigger)
      hasBody = true;
  if (!hasBody) {
    auto& box = o.AddComponent<BoxCollider>();
    // The object's origin is at the feet: radius 0.5 and height 2 give a 1 x 2 x 1 box centred 1
    // metre up.
    box.size = Vec3(radius * 2.0f, height, radius * 2.0f);
    box.center = Vec3(0.0f, height * 0.5f, 0.0f);
  }
}

void NavMeshAgent::OnEnable() {
  world().Service<Navigation>().Enlist(*this);
}

void NavMeshAgent::OnDisable() {
  world().Service<Navigation>().Delist(*this);
  state_ = State::Idle;
  wantsPath_ = false;
  arrived_ = false;
  partial_ = false;
  remaining_ = 0.0f;
}

bool NavMeshAgent::SetDestination(Vec3 target) {
  if (!Finite(target) || !isActiveAndEnabled()) return false;
  Navigation::Impl& m = *world().Service<Navigation>().impl_;
  // Comes before the index test, as this is what gives a newly enabled agent its slot.
  m.EnsureReady();
  if (crowdIndex_ < 0) return false;
  // wanted_ is not updated here, so small shifts add up: two of 0.06 metres in the same direction
  // make 0.12 and trigger a request.
  if (wantsPath_ && glm::length(target - wanted_) < kRetargetDistance) return true;
  if (!m.Request(*this, target)) return false;
  wanted_ = target;
  wantsPath_ = true;
  return true;
}

void NavMeshAgent::ResetPath() {
  // Cleared so that a later Place or rebuild does not revive the walk. Velocity is left to the
  // crowd, which brakes at the agent's acceleration.
  wantsPath_ = false;
  arrived_ = false;
  partial_ = false;
  state_ = State::Idle;
  remaining_ = 0.0f;
  Navigation::Impl& m = *world().Service<Navigation>().impl_;
  if (crowdIndex_ >= 0 && m.crowd) m.crowd->resetMoveTarget(crowdIndex_);
}

bool NavMeshAgent::Warp(Vec3 position) {
  if (!Finite(position) || !isActiveAndEnabled()) return false;
  Navigation::Impl& m = *world().Service<Navigation>().impl_;
  m.EnsureReady();
  if (!m.crowd) return false;
  // An unfinished walk goes on from the new place, and the landing point is the closest one on the
  // mesh.
  return m.Place(*this, position);
}

}  // namespace engine
