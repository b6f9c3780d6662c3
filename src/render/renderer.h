#pragma once
// Draws the 3D world: procedural meshes in instanced batches (one draw call per mesh, texture
// and pass), simple sun-and-sky lighting, soft blob shadows, transparent looks sorted back to
// front, and effect particles as camera-facing billboards.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/batching.h"
#include "render/gl.h"
#include "render/mesh_gen.h"
#include "render/particles.h"
#include "render/textures.h"

namespace render {

struct Camera {
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};  // left-handed world; forward is +z
  float fovDeg = 60.0f;            // vertical
  float nearZ = 0.1f;
  float farZ = 400.0f;
};

// The world is left-handed; GL's eye space is right-handed looking down -z, so the view flips z.
glm::mat4 ViewMatrix(const Camera& c);
glm::mat4 ProjectionMatrix(const Camera& c, float aspect);

struct FrameStats {
  int drawCalls = 0;
  int instances = 0;
  int triangles = 0;
  int particles = 0;
  int shadows = 0;
  int culled = 0;         // looks outside the view, not sent
  int culledBatches = 0;  // draw calls with back faces culled
};

// One draw call of the last frame, for the developer's breakdown of where draws go.
struct BatchRecord {
  int mesh = -1;  // -1: shadows or particles
  GLuint texture = 0;
  int instances = 0;
  int triangles = 0;
  bool transparent = false;
  bool unlit = false;
  bool culled = false;    // back faces culled
  bool mirrored = false;  // and wound the other way round
};

class Renderer {
 public:
  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool Init(std::string* error);
  void Shutdown();
  TextureCache& textures() { return textures_; }

  // Mesh ids are stable for the renderer's life; capsules are cached per rounded proportion.
  int Mesh(MeshShape shape, float capsuleRatio, MeshDetail detail);
  int Mesh(MeshShape shape, float capsuleRatio = 2.0f, bool low = false) {
    return Mesh(shape, capsuleRatio, low ? MeshDetail::Low : MeshDetail::Full);
  }
  // Whether a sphere can be seen by the current camera (looks outside the view are skipped).
  bool InView(glm::vec3 centre, float radius) const;

  void BeginFrame(glm::ivec2 viewport, glm::vec4 clearColor);
  void SetCamera(const Camera& c);
  const glm::mat4& viewProjection() const { return viewProj_; }
  // One look: uv = (offset.x, offset.y, scale.x, scale.y) applied to the mesh's texture coords.
  // Opaque closed meshes are drawn with their back faces culled; twoSided keeps them (a closed
  // mesh made of parts, one of them see-through).
  // Small meshes are merged per texture (render/batching.h) unless `merge` is off: the figures'
  // pieces, which move every frame and come in hundreds, stay instanced.
  void Draw(int mesh, GLuint texture, const glm::mat4& model, glm::vec4 color, glm::vec4 uv = {0, 0, 1, 1},
            bool unlit = false, bool twoSided = false, bool merge = true);
  // How many pixels tall a thing of `height` metres at `at` shows (the current camera).
  float PixelsTall(glm::vec3 at, float height) const;
  // A soft dark ellipse on the ground under an object.
  void Shadow(glm::vec3 centre, glm::vec2 radius, float strength = 0.45f);
  void Particles(const std::vector<ParticleInstance>& ps);
  // Draws everything submitted since BeginFrame.
  void Flush();
  const FrameStats& stats() const { return stats_; }
  const std::vector<BatchRecord>& batches() const { return batches_; }
  // What a mesh id was made as ("Cylinder low", "Capsule 2.5"), and its triangles.
  const std::string& MeshName(int mesh) const;
  int MeshTriangles(int mesh) const;

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    float radius = 0;  // of the sphere about the mesh's origin that holds every vertex
    bool closed = false;
    std::string name;
    MeshData cpu;  // kept for small meshes, which are merged (render/batching.h)
  };
  struct InstanceData {
    glm::vec4 row0, row1, row2;  // model matrix rows (affine)
    glm::vec4 color;
    glm::vec4 uv;
    glm::vec3 n0, n1, n2;  // normal matrix columns
  };
  // Which faces a batch keeps: both, or the front (mirrored looks wind the other way round).
  enum class Faces : uint8_t { Both, Front, FrontMirrored };
  struct BatchKey {
    int mesh;
    GLuint texture;
    bool unlit;
    Faces faces = Faces::Both;
    bool operator==(const BatchKey& o) const {
      return mesh == o.mesh && texture == o.texture && unlit == o.unlit && faces == o.faces;
    }
  };
  struct KeyHash {
    size_t operator()(const BatchKey& k) const {
      return static_cast<size_t>(k.mesh) * 1000003u ^ static_cast<size_t>(k.texture) * 7919u ^
             (k.unlit ? 1u : 0u) ^ static_cast<size_t>(k.faces) << 1;
    }
  };
  // Opaque looks of small meshes, merged per texture and pass.
  struct MergeKey {
    GLuint texture;
    bool unlit;
    bool culled;
    bool operator==(const MergeKey& o) const {
      return texture == o.texture && unlit == o.unlit && culled == o.culled;
    }
  };
  struct MergeItem {
    int mesh;
    glm::mat4 model;
    glm::vec4 color, uv;
  };
  struct Transparent {
    float depth;
    BatchKey key;
    InstanceData data;
  };

  int AddMesh(const MeshData& data, bool closed);
  void DrawBatch(const BatchKey& key, const InstanceData* data, size_t count);
  void BindInstances(const void* data, size_t bytes);
  // The merged looks made and sent for this frame (false: none), then drawn in two goes: the
  // two-sided ones (floors, signs) first, flushed to the raster threads, then the closed ones.
  bool PrepareMerged();
  bool DrawMergedRuns(bool closed);
  // Binds the program for a look with this texture (0: none) and sets its lighting mode.
  void UseMesh(GLuint texture, bool unlit);

  bool ready_ = false;
  TextureCache textures_;
  std::vector<GpuMesh> meshes_;
  std::unordered_map<int, int> meshIds_;  // shape * 1000 + capsule proportion bucket
  // The looks' programs: [0] with a picture, [1] plain colour (no texture fetch).
  struct MeshProgram {
    GLuint id = 0;
    GLint viewProj = -1, tex = -1, unlit = -1, lightDir = -1, camPos = -1;
  };
  MeshProgram mesh_[2];
  int usedMesh_ = -1;  // which of them is in use (-1: another program)
  GLuint shadowProgram_ = 0, particleProgram_ = 0;
  GLint uShadowViewProj_ = -1;
  GLint uPartViewProj_ = -1, uPartRight_ = -1, uPartUp_ = -1;
  // Instance buffers used in turn, so a frame never writes one the driver may still read and
  // never makes the driver allocate a fresh one (software GL pays for both).
  static constexpr int kRing = 3;
  GLuint ring_[kRing] = {0, 0, 0};
  size_t ringSize_[kRing] = {0, 0, 0};
  int ringPos_ = 0;
  GLuint instanceVbo_ = 0;  // this frame's
  std::vector<InstanceData> staging_;
  std::vector<float> particleData_;
  std::vector<uint8_t> upload_;
  GLuint quadVao_ = 0, quadVbo_ = 0;
  // One buffer each, refilled after the frame before was shown (not a ring: these are the
  // largest per-frame data, and the driver keeps a copy of each).
  GLuint mergedVao_ = 0, mergedVbo_ = 0, mergedIbo_ = 0;
  size_t mergedVboSize_ = 0, mergedIboSize_ = 0;
  std::vector<std::pair<MergeKey, std::vector<MergeItem>>> merged_;
  MergedMesh mergedMesh_;
  struct MergedRun {
    MergeKey key;
    size_t first, count, looks;
    float top;  // the highest look's height
  };
  std::vector<MergedRun> mergedRuns_;

  glm::mat4 view_{1}, proj_{1}, viewProj_{1};
  glm::vec4 planes_[6];
  Camera camera_;
  glm::ivec2 viewport_{1, 1};
  std::unordered_map<BatchKey, std::vector<InstanceData>, KeyHash> opaque_;
  std::vector<BatchKey> opaqueOrder_;
  std::vector<Transparent> transparent_;
  std::vector<glm::vec4> shadows_;  // centre.xyz + strength, followed by radius
  std::vector<ParticleInstance> particles_;
  FrameStats stats_;
  std::vector<BatchRecord> batches_;
};

}  // namespace render
