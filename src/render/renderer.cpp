/*
 * Records what a frame should show and then sends it to OpenGL in as few draw calls as it can.
 * Draw, Shadow and Particles only fill lists on the CPU; Flush packs them into one instance
 * buffer, builds the merged geometry and draws opaque looks, shadows, transparent looks and
 * particles in that order. BeginFrame must come first, because SetCamera takes the aspect ratio
 * from its viewport, and SetCamera must come before Draw, which culls and depth-sorts with the
 * camera it stored. Init has to succeed before meshes are made or frames drawn, and Shutdown
 * releases the GL objects.
 */
#include "render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace render {
namespace {

// Lighting is worked out per vertex: the looks are simple toy shapes, and software GL (the
// test machines, llvmpipe) spends most of a frame in fragment shading.
const char* kMeshVs = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iUV;
layout(location = 8) in vec3 iN0;
layout(location = 9) in vec3 iN1;
layout(location = 10) in vec3 iN2;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uCamPos;
uniform float uUnlit;
out highp vec2 vUV;
out vec4 vColor;
out vec3 vAdd;
void main() {
  vec4 p = vec4(aPos, 1.0);
  vec3 w = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
  gl_Position = uViewProj * vec4(w, 1.0);
  // The normal matrix (inverse transpose) comes with the instance, worked out on the CPU.
  vec3 n = normalize(mat3(iN0, iN1, iN2) * aNormal);
  if (iUV.z < 0.0) {
    // World-space tiling: floors take x and z, walls their length and the height (v grows
    // downward from the floor, so a picture's bottom row stands on the floor).
    vec3 a = abs(n);
    vec2 p = a.y >= max(a.x, a.z) ? w.xz : (a.x >= a.z ? vec2(w.z, -w.y) : vec2(w.x, -w.y));
    vUV = p * -iUV.zw + iUV.xy;
  } else {
    vUV = aUV * iUV.zw + iUV.xy;
  }
  if (uUnlit > 0.5) {
    vColor = iColor;
    vAdd = vec3(0.0);
    return;
  }
  vec3 v = normalize(uCamPos - w);
  if (dot(n, v) < 0.0) n = -n;
  float diff = max(dot(n, uLightDir), 0.0);
  float hemi = 0.5 + 0.5 * n.y;
  vec3 ambient = mix(vec3(0.40, 0.33, 0.32), vec3(0.62, 0.62, 0.68), hemi);
  vec3 h = normalize(uLightDir + v);
  float s1 = max(dot(n, h), 0.0);
  float s2 = s1 * s1;
  float s4 = s2 * s2;
  float s8 = s4 * s4;
  float r1 = 1.0 - max(dot(n, v), 0.0);
  vColor = vec4(iColor.rgb * (ambient + vec3(1.0, 0.95, 0.86) * diff * 0.72), iColor.a);
  vAdd = vec3(s8 * s8 * s8 * s8 * 0.16 + r1 * r1 * r1 * 0.10);
}
)";

// vAdd, the highlight and rim light, is added after the texture is multiplied in, so a dark
// picture does not dim it.
const char* kMeshFs = R"(#version 300 es
precision mediump float;
in highp vec2 vUV;  // world-tiled coordinates run into the tens
in vec4 vColor;
in vec3 vAdd;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  vec4 c = vColor * texture(uTex, vUV);
  fragColor = vec4(c.rgb + vAdd, c.a);
}
)";

// Looks with no picture (the 1x1 white texture): the same colour without a texture fetch,
// which software GL pays for on every fragment.
const char* kMeshPlainFs = R"(#version 300 es
precision mediump float;
in highp vec2 vUV;
in vec4 vColor;
in vec3 vAdd;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor.rgb + vAdd, vColor.a);
}
)";

// One instance is two vec4s as Shadow stores them: centre with strength in w, then the radii along
// world x and z. The quad's corners at 0.5 are doubled, so vLocal has length 1 at the edge of the
// ellipse.
const char* kShadowVs = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aCorner;
layout(location = 3) in vec4 iCentre;
layout(location = 4) in vec4 iRadius;
uniform mat4 uViewProj;
out vec2 vLocal;
out float vStrength;
void main() {
  vLocal = aCorner * 2.0;
  vStrength = iCentre.w;
  vec3 w = iCentre.xyz + vec3(aCorner.x * 2.0 * iRadius.x, 0.0, aCorner.y * 2.0 * iRadius.y);
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

const char* kShadowFs = R"(#version 300 es
precision mediump float;
in vec2 vLocal;
in float vStrength;
out vec4 fragColor;
void main() {
  float r = length(vLocal);
  float a = vStrength * (1.0 - smoothstep(0.25, 1.0, r));
  fragColor = vec4(0.08, 0.02, 0.03, a);
}
)";

// Builds a billboard from the camera's right and up axes. iShape carries the rotation in x and the
// ParticleShape as a float in y, hence the rounding. A strip is flattened before it is turned, so
// it keeps its proportions at each angle, and vShade varies with the rotation to suggest a paper
// strip catching the light.
const char* kParticleVs = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aCorner;
layout(location = 3) in vec4 iPos;
layout(location = 4) in vec4 iColor;
layout(location = 5) in vec4 iShape;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUV;
out vec4 vColor;
flat out int vShape;
out float vShade;
void main() {
  vec2 c = aCorner;
  int shape = int(iShape.y + 0.5);
  if (shape == 2) c.y *= 0.45;
  float s = sin(iShape.x), k = cos(iShape.x);
  vec2 r = vec2(c.x * k - c.y * s, c.x * s + c.y * k);
  vec3 w = iPos.xyz + (uRight * r.x + uUp * r.y) * iPos.w;
  vUV = aCorner * 2.0;
  vColor = iColor;
  vShape = shape;
  vShade = 0.72 + 0.28 * cos(iShape.x * 2.0);
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// The shape numbers here must match ParticleShape. An output alpha below the colour's own weight
// (glowy 0.55) leaves part of the background in place under the blend that Flush sets: at a = 1 a
// glow adds its full colour and still keeps 45% of what was behind it.
const char* kParticleFs = R"(#version 300 es
precision mediump float;
in vec2 vUV;
in vec4 vColor;
flat in int vShape;
in float vShade;
out vec4 fragColor;
void main() {
  float d = length(vUV);
  float a;
  float glowy = 0.55;
  if (vShape == 0) {
    a = exp(-d * d * 3.0) * (1.0 - smoothstep(0.85, 1.0, d));
  } else if (vShape == 1) {
    float core = exp(-d * d * 10.0);
    float rays = exp(-abs(vUV.x) * 16.0) * (1.0 - abs(vUV.y)) + exp(-abs(vUV.y) * 16.0) * (1.0 - abs(vUV.x));
    a = clamp(core + rays, 0.0, 1.0);
  } else {
    a = 1.0;
    glowy = 1.0;
  }
  a *= vColor.a;
  vec3 rgb = vColor.rgb * (vShape == 2 ? vShade : 1.0);
  // Premultiplied: glows add light, confetti covers.
  fragColor = vec4(rgb * a, a * glowy);
}
)";

// glm stores columns, so a row is gathered across them. Three rows are enough for an affine model
// matrix, and the mesh shader applies each with one dot product.
glm::vec4 Row(const glm::mat4& m, int r) {
  return {m[0][r], m[1][r], m[2][r], m[3][r]};
}

}  // namespace

// Inverts the camera's placement by undoing the translation, then the rotation; the conjugate is
// the inverse only for a unit quaternion. The z flip comes last because the camera looks along +z
// while the projection expects to look along -z.
glm::mat4 ViewMatrix(const Camera& c) {
  glm::mat4 inv = glm::mat4_cast(glm::conjugate(c.rotation)) * glm::translate(glm::mat4(1.0f), -c.position);
  return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * inv;
}

glm::mat4 ProjectionMatrix(const Camera& c, float aspect) {
  return glm::perspective(glm::radians(c.fovDeg), aspect, c.nearZ, c.farZ);
}

Renderer::~Renderer() {
  Shutdown();
}

// Compiles the programs, looks up their uniforms and creates the buffers shared by all frames. It
// returns false at the first program that fails, and ready_ is set only once everything exists. A
// GL context must be current.
bool Renderer::Init(std::string* error) {
  for (int i = 0; i < 2; ++i) {
    // Index 0 is the textured program and index 1 the plain one; UseMesh picks by the same
    // numbers. Both share the vertex shader, so they take the same attributes.
    MeshProgram& m = mesh_[i];
    m.id = BuildProgram(i ? "mesh plain" : "mesh", kMeshVs, i ? kMeshPlainFs : kMeshFs, error);
    if (!m.id) return false;
    m.viewProj = glGetUniformLocation(m.id, "uViewProj");
    m.tex = glGetUniformLocation(m.id, "uTex");  // -1 in the plain one
    m.unlit = glGetUniformLocation(m.id, "uUnlit");
    m.lightDir = glGetUniformLocation(m.id, "uLightDir");  // vertex stage
    m.camPos = glGetUniformLocation(m.id, "uCamPos");
  }
  shadowProgram_ = BuildProgram("shadow", kShadowVs, kShadowFs, error);
  if (!shadowProgram_) return false;
  particleProgram_ = BuildProgram("particle", kParticleVs, kParticleFs, error);
  if (!particleProgram_) return false;
  uShadowViewProj_ = glGetUniformLocation(shadowProgram_, "uViewProj");
  uPartViewProj_ = glGetUniformLocation(particleProgram_, "uViewProj");
  uPartRight_ = glGetUniformLocation(particleProgram_, "uRight");
  uPartUp_ = glGetUniformLocation(particleProgram_, "uUp");
  glGenBuffers(kRing, ring_);
  instanceVbo_ = ring_[0];
  // Two triangles centred on the origin, used for both shadows and particles. Only the corner
  // attribute is fixed here; the instance attributes at locations 3 to 5 are pointed at the
  // current buffer in Flush.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenVertexArrays(1, &quadVao_);
  glGenBuffers(1, &quadVbo_);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindVertexArray(0);
  // Merged looks: the instance's colour and uv transform come with each vertex; its matrices
  // are constants (identity), set before the merged draws.
  glGenVertexArrays(1, &mergedVao_);
  glGenBuffers(1, &mergedVbo_);
  glGenBuffers(1, &mergedIbo_);
  ready_ = true;
  return true;
}

// Does nothing unless Init completed, so a second call, or the destructor after an explicit call,
// is harmless. While ready_ is set the GL context must still be current. Mesh ids handed out
// earlier are void afterwards.
void Renderer::Shutdown() {
  if (!ready_) return;
  for (auto& m : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  meshes_.clear();
  meshIds_.clear();
  textures_.Clear();
  glDeleteBuffers(kRing, ring_);
  glDeleteBuffers(1, &quadVbo_);
  glDeleteVertexArrays(1, &quadVao_);
  glDeleteBuffers(1, &mergedVbo_);
  glDeleteBuffers(1, &mergedIbo_);
  glDeleteVertexArrays(1, &mergedVao_);
  merged_.clear();
  for (MeshProgram& m : mesh_) {
    glDeleteProgram(m.id);
    m = {};
  }
  usedMesh_ = -1;
  glDeleteProgram(shadowProgram_);
  glDeleteProgram(particleProgram_);
  ready_ = false;
}

// Uploads a mesh and returns its index in meshes_, which serves as its id. Entries are only ever
// appended until Shutdown, so ids stay valid as more meshes are added.
int Renderer::AddMesh(const MeshData& data, bool closed) {
  GpuMesh m;
  m.closed = closed;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, uv)));
  // Locations 3 to 10 advance once per instance. Their pointers are left unset here because
  // DrawBatch aims them at a different place in the instance buffer for each batch.
  for (GLuint loc = 3; loc <= 10; ++loc) {
    glEnableVertexAttribArray(loc);
    glVertexAttribDivisor(loc, 1);
  }
  // The index buffer binding is stored in the vertex array object, so it has to be made while
  // m.vao is bound and must not be undone before the VAO is released.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  m.indexCount = static_cast<GLsizei>(data.indices.size());
  // Distance from the mesh's origin to its farthest vertex, the bounding sphere Draw uses for
  // culling. A corner of the unit box gives about 0.87.
  for (const Vertex& v : data.vertices) m.radius = std::max(m.radius, glm::length(v.pos));
  // Small meshes keep a CPU copy, which PrepareMerged transforms into the merged buffer. An empty
  // copy tells Draw that the mesh cannot be merged.
  if (data.vertices.size() <= kMergeMaxVertices) m.cpu = data;
  meshes_.push_back(m);
  return static_cast<int>(meshes_.size()) - 1;
}

// Returns the id of a shape, building it on first request and finding it in meshIds_ after that.
// Capsule ratios are rounded to tenths so that nearly equal ones share a mesh; the other shapes
// ignore the ratio and use bucket 0.
int Renderer::Mesh(MeshShape shape, float capsuleRatio, MeshDetail detail) {
  int bucket = 0;
  if (shape == MeshShape::Capsule)
    bucket = static_cast<int>(std::lround(std::clamp(capsuleRatio, 1.0f, 20.0f) * 10.0f));
  // Bucket stays at or below 200 and detail below 4, so the parts cannot overlap. A Full capsule
  // of ratio 2.04 gets bucket 20 and key (3 * 1000 + 20) * 4 = 12080; the Low one gets 12081.
  int key = (static_cast<int>(shape) * 1000 + bucket) * 4 + static_cast<int>(detail);
  auto it = meshIds_.find(key);
  if (it != meshIds_.end()) return it->second;
  // The mesh is built from the rounded ratio, not the one asked for, so what the cache holds does
  // not depend on which caller came first.
  int id = AddMesh(MakeShape(shape, static_cast<float>(bucket) / 10.0f, detail), IsClosed(shape));
  // Indexed by the enum's value: a new MeshShape needs its name at the same position.
  static const char* const kNames[] = {
      "Box",    "Cylinder", "Sphere",    "Capsule",     "Plane",         "Quad",          "Cone",
      "BoxTop", "BoxSides", "BoxBottom", "CylinderTop", "CylinderSides", "CylinderBottom"};
  std::string& name = meshes_[static_cast<size_t>(id)].name;
  name = kNames[static_cast<int>(shape)];
  if (bucket) name += " " + std::to_string(bucket / 10) + "." + std::to_string(bucket % 10);
  static const char* const kDetails[] = {"", " low", " coarse", " tiny"};
  name += kDetails[static_cast<int>(detail)];
  meshIds_[key] = id;
  return id;
}

// Empties the lists of the last frame and clears the screen.
void Renderer::BeginFrame(glm::ivec2 viewport, glm::vec4 clearColor) {
  // At least one pixel each way, since SetCamera divides by the height.
  viewport_ = glm::max(viewport, glm::ivec2(1));
  stats_ = {};
  batches_.clear();
  // Only the inner lists are emptied. The keys and the memory of their lists stay for the next
  // frame, which is why Flush and PrepareMerged have to allow for empty entries in merged_.
  for (auto& [k, v] : opaque_) v.clear();
  for (auto& [k, v] : merged_) v.clear();
  opaqueOrder_.clear();
  transparent_.clear();
  shadows_.clear();
  particles_.clear();
  glViewport(0, 0, viewport_.x, viewport_.y);
  glClearColor(clearColor.x, clearColor.y, clearColor.z, clearColor.w);
  // glClear respects the depth mask, so with writes off the old depth values would survive.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Stores the camera and derives the matrices and culling planes from it. Looks already recorded
// keep the culling and depth they got from the earlier camera, but Flush draws everything with the
// latest one.
void Renderer::SetCamera(const Camera& c) {
  camera_ = c;
  view_ = ViewMatrix(c);
  proj_ = ProjectionMatrix(c, static_cast<float>(viewport_.x) / static_cast<float>(viewport_.y));
  viewProj_ = proj_ * view_;
  // Frustum planes (Gribb and Hartmann), normalised so distances are in metres.
  glm::mat4 t = glm::transpose(viewProj_);
  // After the transpose, t[r] is row r of the matrix. A point is inside the left edge when clip x
  // >= -w, which is row 3 plus row 0 applied to the point being >= 0; the other five follow alike,
  // and all normals point inward.
  planes_[0] = t[3] + t[0];
  planes_[1] = t[3] - t[0];
  planes_[2] = t[3] + t[1];
  planes_[3] = t[3] - t[1];
  planes_[4] = t[3] + t[2];
  planes_[5] = t[3] - t[2];
  for (auto& p : planes_) p /= glm::length(glm::vec3(p));
}

// Names the mesh field of a batch record: -2 marks a merged run and -1 shadows or particles. A
// reference into meshes_ lasts only until another mesh is added, as the vector may move.
const std::string& Renderer::MeshName(int mesh) const {
  static const std::string none = "shadows/particles", merged = "merged";
  if (mesh == -2) return merged;
  return mesh >= 0 && mesh < static_cast<int>(meshes_.size()) ? meshes_[static_cast<size_t>(mesh)].name
                                                              : none;
}

int Renderer::MeshTriangles(int mesh) const {
  return mesh >= 0 && mesh < static_cast<int>(meshes_.size())
             ? meshes_[static_cast<size_t>(mesh)].indexCount / 3
             : 0;
}

// Rejects a sphere only when it lies wholly outside one plane. One near a corner of the frustum
// can pass without being visible, which costs a draw but loses nothing. With radius 0.87, a centre
// 0.5 outside a plane is kept and one 1.0 outside is dropped.
bool Renderer::InView(glm::vec3 c, float radius) const {
  for (const auto& p : planes_)
    if (glm::dot(glm::vec3(p), c) + p.w < -radius) return false;
  return true;
}

// Height on screen of something upright at the given point: with a 90 degree field of view, depth
// 10, height 2 and a 1000 pixel viewport it is 2 / 20 * 1000 = 100. Depth is held at nearZ or
// more, so points beside or behind the camera do not divide by zero or turn negative.
float Renderer::PixelsTall(glm::vec3 at, float height) const {
  float d = glm::dot(at - camera_.position, camera_.rotation * glm::vec3(0, 0, 1));
  d = std::max(d, camera_.nearZ);
  float tanHalf = std::tan(glm::radians(camera_.fovDeg) * 0.5f);
  return height / (2.0f * d * tanHalf) * static_cast<float>(viewport_.y);
}

// Records one look for Flush; no GL call is made. Culled looks stop early, and the rest go to
// transparent_, merged_ or opaque_ as ChooseDrawPath decides.
void Renderer::Draw(int mesh, GLuint texture, const glm::mat4& model, glm::vec4 color, glm::vec4 uv,
                    bool unlit, bool twoSided, bool merge) {
  if (mesh < 0 || mesh >= static_cast<int>(meshes_.size()) || color.w <= 0.002f) return;
  // Out of the camera's view: not sent at all (the software rasteriser transforms every vertex
  // it is given on the main thread).
  float scale = std::max(
      {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
  // The longest axis of the model scales the sphere, so under uneven scaling it is larger than
  // needed but never too small.
  if (!InView(glm::vec3(model[3]), meshes_[static_cast<size_t>(mesh)].radius * scale)) {
    stats_.culled++;
    return;
  }
  BatchKey key{mesh, texture, unlit};
  glm::mat3 linear(model);
  // Keeps normals perpendicular under uneven scaling: stretching x by 2 multiplies the normal's x
  // by 0.5. The shader normalises the result.
  glm::mat3 nm = glm::inverseTranspose(linear);
  // The model goes over as rows and the normal matrix as columns, matching the dot products and
  // the mat3 constructor in kMeshVs.
  InstanceData d{Row(model, 0), Row(model, 1), Row(model, 2), color, uv, nm[0], nm[1], nm[2]};
  const GpuMesh& gm = meshes_[static_cast<size_t>(mesh)];
  // A mesh without a CPU copy is reported as one vertex over the limit, because there would be
  // nothing to append to the merged buffer.
  const DrawPath path = ChooseDrawPath(
      gm.cpu.vertices.empty() ? kMergeMaxVertices + 1 : gm.cpu.vertices.size(), color.w, merge);
  if (path == DrawPath::Sorted) {
    glm::vec3 fwd = camera_.rotation * glm::vec3(0, 0, 1);
    // Depth runs along the viewing direction and is taken at the model's origin, so a large
    // transparent look is sorted by that single point.
    float depth = glm::dot(glm::vec3(model[3]) - camera_.position, fwd);
    transparent_.push_back({depth, key, d});
    return;
  }
  // Closed and opaque: its back faces are always behind its front ones, so they are not shaded.
  if (!twoSided && gm.closed)
    key.faces = glm::determinant(linear) < 0.0f ? Faces::FrontMirrored : Faces::Front;
  if (path == DrawPath::Merged) {
    // The merge key notes only whether back faces are culled, not mirroring: DrawMergedRuns uses
    // counter-clockwise fronts for each culled run.
    MergeKey mk{texture, unlit, key.faces != Faces::Both};
    auto it = std::find_if(merged_.begin(), merged_.end(), [&](const auto& e) { return e.first == mk; });
    if (it == merged_.end()) it = merged_.insert(merged_.end(), {mk, {}});
    it->second.push_back({mesh, model, color, uv});
    return;
  }
  auto& list = opaque_[key];
  // An empty list means this key is new this frame, so each key enters the order once and batches
  // are drawn in the order of first use.
  if (list.empty()) opaqueOrder_.push_back(key);
  list.push_back(d);
}

// Each shadow takes two entries, and Flush relies on that for its stride and its count.
void Renderer::Shadow(glm::vec3 centre, glm::vec2 radius, float strength) {
  shadows_.push_back(glm::vec4(centre, strength));
  shadows_.push_back(glm::vec4(radius, 0, 0));
}

void Renderer::Particles(const std::vector<ParticleInstance>& ps) {
  particles_.insert(particles_.end(), ps.begin(), ps.end());
}

// Moves to the next buffer of the ring before writing, so the driver need not wait for the GPU to
// finish reading the one filled last. Afterwards instanceVbo_ names the buffer that the rest of
// this Flush must read from.
void Renderer::BindInstances(const void* data, size_t bytes) {
  ringPos_ = (ringPos_ + 1) % kRing;
  instanceVbo_ = ring_[ringPos_];
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  size_t& size = ringSize_[ringPos_];
  if (bytes > size) {
    // At least doubles, so a slowly growing scene does not reallocate each frame: from 1000 bytes,
    // a need of 1200 gives 2000 and a need of 5000 gives 5000.
    size = std::max(bytes, size * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Draws count instances that lie together in the instance buffer. The offset argument is a byte
// offset dressed as a pointer and must not be dereferenced. OpenGL ES 3.0 has no draw call with a
// base instance, so the attributes are pointed at the batch's first instance instead.
void Renderer::DrawBatch(const BatchKey& key, const InstanceData* offset, size_t count) {
  const GpuMesh& m = meshes_[static_cast<size_t>(key.mesh)];
  glBindVertexArray(m.vao);
  // glVertexAttribPointer captures the buffer bound at the time of the call, and the ring may have
  // moved on since this VAO was last used.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  auto base = reinterpret_cast<uintptr_t>(offset);
  const GLsizei stride = sizeof(InstanceData);
  // Locations 3 to 7 are the three model rows, the colour and the uv transform. They have to stay
  // the first five vec4s of InstanceData, without gaps.
  for (GLuint i = 0; i < 5; ++i)
    glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + i * sizeof(glm::vec4)));
  for (GLuint i = 0; i < 3; ++i)
    glVertexAttribPointer(8 + i, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(InstanceData, n0) + i * sizeof(glm::vec3)));
  if (key.faces == Faces::Both) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    // The view flips z (left-handed world), which keeps counter-clockwise fronts counter-clockwise
    // on screen; a mirrored model turns them round.
    glFrontFace(key.faces == Faces::Front ? GL_CCW : GL_CW);
    stats_.culledBatches++;
  }
  UseMesh(key.texture, key.unlit);
  glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
  stats_.drawCalls++;
  stats_.instances += static_cast<int>(count);
  stats_.triangles += static_cast<int>(count) * m.indexCount / 3;
  batches_.push_back({key.mesh, key.texture, static_cast<int>(count),
                      static_cast<int>(count) * m.indexCount / 3, false, key.unlit, key.faces != Faces::Both,
                      key.faces == Faces::FrontMirrored});
}

// Selects the program and texture for the next mesh draw. Texture 0 means no picture and takes the
// plain program.
void Renderer::UseMesh(GLuint texture, bool unlit) {
  bool plain = texture == 0;
  int which = plain ? 1 : 0;
  const MeshProgram& m = mesh_[which];
  // Skips a redundant program switch. Code that calls glUseProgram itself must set usedMesh_ to
  // match, or to -1, otherwise the next mesh would be drawn with the wrong program.
  if (usedMesh_ != which) {
    glUseProgram(m.id);
    usedMesh_ = which;
  }
  if (!plain) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture ? texture : textures_.White());
  }
  // Uniforms belong to their program and keep their value between draws, so this is set on each
  // call rather than left from the previous batch.
  glUniform1f(m.unlit, unlit ? 1.0f : 0.0f);
}

// Joins all merged looks of the frame into one vertex and one index buffer, noting in mergedRuns_
// which index range belongs to each texture and state. Returns false, with no runs, when there is
// nothing to merge. On success mergedVao_ is left bound and set up.
bool Renderer::PrepareMerged() {
  mergedRuns_.clear();
  bool any = false;
  for (const auto& [key, items] : merged_) any |= !items.empty();
  if (!any) return false;
  MergedMesh& all = mergedMesh_;
  all.clear();
  for (const auto& [key, items] : merged_) {
    if (items.empty()) continue;
    size_t first = all.indices.size();
    for (const MergeItem& it : items)
      AppendMerged(meshes_[static_cast<size_t>(it.mesh)].cpu, it.model, it.color, it.uv, all);
    float top = -1e30f;
    // Highest model origin in the run, the sort key used below.
    for (const MergeItem& it : items) top = std::max(top, it.model[3].y);
    mergedRuns_.push_back({key, first, all.indices.size() - first, items.size(), top});
  }
  // Carpets lie on floors a few millimetres up: drawn first, the floor beneath them fails the
  // depth test there and is not shaded twice.
  std::stable_sort(mergedRuns_.begin(), mergedRuns_.end(),
                   [](const MergedRun& a, const MergedRun& b) { return a.top > b.top; });
  auto upload = [](GLenum target, GLuint buffer, size_t& size, const void* data, size_t bytes) {
    glBindBuffer(target, buffer);
    if (bytes > size) {
      size = bytes + bytes / 4;  // room for a few more looks without a new allocation
      glBufferData(target, static_cast<GLsizeiptr>(size), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
  };
  // Bound before the uploads because the index buffer binding made there is recorded in this VAO.
  glBindVertexArray(mergedVao_);
  upload(GL_ARRAY_BUFFER, mergedVbo_, mergedVboSize_, all.vertices.data(),
         all.vertices.size() * sizeof(MergedVertex));
  upload(GL_ELEMENT_ARRAY_BUFFER, mergedIbo_, mergedIboSize_, all.indices.data(),
         all.indices.size() * sizeof(uint32_t));
  const GLsizei stride = sizeof(MergedVertex);
  auto attrib = [&](GLuint loc, GLint n, GLenum type, size_t offset) {
    glEnableVertexAttribArray(loc);
    glVertexAttribDivisor(loc, 0);
    // Floats pass through as they are, while byte colours are normalised, so 255 reaches the
    // shader as 1.0.
    glVertexAttribPointer(loc, n, type, type == GL_FLOAT ? GL_FALSE : GL_TRUE, stride,
                          reinterpret_cast<void*>(offset));
  };
  attrib(0, 3, GL_FLOAT, offsetof(MergedVertex, pos));
  attrib(1, 3, GL_FLOAT, offsetof(MergedVertex, normal));
  attrib(2, 2, GL_FLOAT, offsetof(MergedVertex, uv));
  attrib(6, 4, GL_UNSIGNED_BYTE, offsetof(MergedVertex, color));
  attrib(7, 4, GL_FLOAT, offsetof(MergedVertex, uvTransform));
  // With their arrays off, these locations read the constant values that DrawMergedRuns sets,
  // which stand in for the instance's matrices.
  for (GLuint loc : {3u, 4u, 5u, 8u, 9u, 10u}) glDisableVertexAttribArray(loc);
  return true;
}

// Draws the runs whose culling flag equals closed and reports whether there were any. Flush calls
// it once for each value, open runs first.
bool Renderer::DrawMergedRuns(bool closed) {
  bool drew = false;
  glBindVertexArray(mergedVao_);
  // The vertices are in the world already: identity model and normal matrices (context state,
  // set again each time since the instanced batches between may have changed them).
  glVertexAttrib4f(3, 1, 0, 0, 0);
  glVertexAttrib4f(4, 0, 1, 0, 0);
  glVertexAttrib4f(5, 0, 0, 1, 0);
  glVertexAttrib3f(8, 1, 0, 0);
  glVertexAttrib3f(9, 0, 1, 0);
  glVertexAttrib3f(10, 0, 0, 1);
  glActiveTexture(GL_TEXTURE0);
  for (const MergedRun& r : mergedRuns_) {
    if (r.key.culled != closed) continue;
    if (r.key.culled) {
      glEnable(GL_CULL_FACE);
      glFrontFace(GL_CCW);
      stats_.culledBatches++;
    } else {
      glDisable(GL_CULL_FACE);
    }
    UseMesh(r.key.texture, r.key.unlit);
    // The last argument is a byte offset into the index buffer of mergedVao_, not an address: a
    // run that begins at index 300 starts 1200 bytes in.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(r.first * sizeof(uint32_t)));
    stats_.drawCalls++;
    stats_.instances += static_cast<int>(r.looks);
    stats_.triangles += static_cast<int>(r.count / 3);
    batches_.push_back({-2, r.key.texture, static_cast<int>(r.looks), static_cast<int>(r.count / 3), false,
                        r.key.unlit, r.key.culled, false});
    drew = true;
  }
  return drew;
}

// Draws everything recorded since BeginFrame. The lists are left as they are, so it is BeginFrame
// that keeps a look from being drawn again in the next frame.
void Renderer::Flush() {
  // Everything this frame goes into one instance buffer: opaque batches, transparent runs,
  // shadows, particles, each at its own offset.
  std::vector<InstanceData>& staging = staging_;
  staging.clear();
  struct Range {
    BatchKey key;
    size_t first, count;
  };
  std::vector<Range> opaqueRanges, transparentRanges;
  for (const auto& key : opaqueOrder_) {
    const auto& list = opaque_[key];
    opaqueRanges.push_back({key, staging.size(), list.size()});
    staging.insert(staging.end(), list.begin(), list.end());
  }
  // Farthest first, as blending needs what lies behind to be there already. The stable sort keeps
  // looks of equal depth in the order they were recorded, which avoids flicker between frames.
  std::stable_sort(transparent_.begin(), transparent_.end(),
                   [](const Transparent& a, const Transparent& b) { return a.depth > b.depth; });
  for (const auto& t : transparent_) {
    // Only neighbours are joined, since pulling equal keys together from further apart would break
    // the depth order: keys A, A, B, A become runs of 2, 1 and 1.
    if (!transparentRanges.empty() && transparentRanges.back().key == t.key) {
      transparentRanges.back().count++;
    } else {
      transparentRanges.push_back({t.key, staging.size(), 1});
    }
    staging.push_back(t.data);
  }
  size_t meshBytes = staging.size() * sizeof(InstanceData);
  size_t shadowBytes = shadows_.size() * sizeof(glm::vec4);
  std::vector<float>& particleData = particleData_;
  particleData.clear();
  for (const auto& p : particles_) {
    // Twelve floats per particle, the three vec4s kParticleVs reads: position and size, colour,
    // then rotation and shape with two floats of padding.
    particleData.insert(particleData.end(),
                        {p.pos.x, p.pos.y, p.pos.z, p.size, p.color.x, p.color.y, p.color.z, p.color.w,
                         p.rotation, static_cast<float>(p.shape), 0.0f, 0.0f});
  }
  size_t particleBytes = particleData.size() * sizeof(float);
  std::vector<uint8_t>& all = upload_;
  all.resize(meshBytes + shadowBytes + particleBytes);
  // The size checks avoid handing memcpy the possibly null pointer of an empty vector.
  if (meshBytes) std::memcpy(all.data(), staging.data(), meshBytes);
  if (shadowBytes) std::memcpy(all.data() + meshBytes, shadows_.data(), shadowBytes);
  if (particleBytes) std::memcpy(all.data() + meshBytes + shadowBytes, particleData.data(), particleBytes);
  bool anyMerged = false;
  for (const auto& [key, items] : merged_) anyMerged |= !items.empty();
  // Merged looks have buffers of their own and add nothing to this one, so an empty upload alone
  // does not mean an empty frame.
  if (all.empty() && !anyMerged) return;
  if (!all.empty()) BindInstances(all.data(), all.size());

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // Points from the surface toward the light, as the shader's dot product with the normal expects:
  // mostly from above.
  glm::vec3 light = glm::normalize(glm::vec3(0.35f, 1.0f, -0.45f));
  // Uniforms are held per program, so both need the frame's camera and light before either is
  // used.
  for (const MeshProgram& m : mesh_) {
    glUseProgram(m.id);
    glUniformMatrix4fv(m.viewProj, 1, GL_FALSE, &viewProj_[0][0]);
    if (m.tex >= 0) glUniform1i(m.tex, 0);
    glUniform3fv(m.lightDir, 1, &light[0]);
    glUniform3fv(m.camPos, 1, &camera_.position[0]);
  }
  // The loop has just left the last program, index 1, in use.
  usedMesh_ = 1;
  auto at = [](size_t first) { return reinterpret_cast<const InstanceData*>(first * sizeof(InstanceData)); };
  // The floors first and sent on at once: they are the frame's largest share of pixels, and a
  // software driver's raster threads start on them while this thread sends the rest.
  bool merged = PrepareMerged();
  if (merged && DrawMergedRuns(false)) glFlush();
  if (merged) DrawMergedRuns(true);
  for (const auto& r : opaqueRanges) DrawBatch(r.key, at(r.first), r.count);

  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Depth is still tested but no longer written: opaque looks hide what follows, while blended
  // surfaces do not block one another. Opaque drawing therefore has to be finished by now.
  glDepthMask(GL_FALSE);
  if (!shadows_.empty()) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the shadows slightly toward the viewer, so they win the depth test
    // against the floor they lie on instead of flickering with it.
    glPolygonOffset(-2.0f, -2.0f);
    glUseProgram(shadowProgram_);
    glUniformMatrix4fv(uShadowViewProj_, 1, GL_FALSE, &viewProj_[0][0]);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint loc = 3; loc <= 4; ++loc) {
      glEnableVertexAttribArray(loc);
      glVertexAttribDivisor(loc, 1);
      // Shadows start right after the mesh instances. Location 3 reads the first vec4 of each pair
      // and location 4 the second, 16 bytes later.
      glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, 2 * sizeof(glm::vec4),
                            reinterpret_cast<void*>(meshBytes + (loc - 3) * sizeof(glm::vec4)));
    }
    // The particle pass turns location 5 on in this same VAO, and kShadowVs does not read it.
    glDisableVertexAttribArray(5);
    auto n = static_cast<GLsizei>(shadows_.size() / 2);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, n);
    glDisable(GL_POLYGON_OFFSET_FILL);
    stats_.drawCalls++;
    stats_.shadows = n;
    batches_.push_back({-1, 0, n, 2 * n, true});
  }

  usedMesh_ = -1;  // the shadows' program is in use
  for (const auto& r : transparentRanges) {
    DrawBatch(r.key, at(r.first), r.count);
    // DrawBatch has just appended its record with transparent set to false, so the last entry is
    // the one to mark.
    batches_.back().transparent = true;
  }

  if (!particles_.empty()) {
    // The particle shader multiplies its colour by alpha already, so the source is added unscaled;
    // the blend used for shadows would apply alpha twice.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(particleProgram_);
    glUniformMatrix4fv(uPartViewProj_, 1, GL_FALSE, &viewProj_[0][0]);
    // The camera's own axes in world space, so the quads face the viewer however the camera is
    // turned.
    glm::vec3 right = camera_.rotation * glm::vec3(1, 0, 0), up = camera_.rotation * glm::vec3(0, 1, 0);
    glUniform3fv(uPartRight_, 1, &right[0]);
    glUniform3fv(uPartUp_, 1, &up[0]);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint loc = 3; loc <= 5; ++loc) {
      glEnableVertexAttribArray(loc);
      glVertexAttribDivisor(loc, 1);
      // Particles follow the meshes and shadows in the buffer, so these offsets must follow the
      // order of the copies into upload_ above.
      glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, 12 * sizeof(float),
                            reinterpret_cast<void*>(meshBytes + shadowBytes + (loc - 3) * sizeof(glm::vec4)));
    }
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(particles_.size()));
    stats_.drawCalls++;
    stats_.particles = static_cast<int>(particles_.size());
    batches_.push_back({-1, 0, stats_.particles, 2 * stats_.particles, true});
  }
  // Leaves depth writes on and blending and culling off, so later GL code does not inherit the
  // state of the blended passes.
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
}

}  // namespace render
