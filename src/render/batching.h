#pragma once
// Looks of small meshes drawn as one: their vertices moved into the world on the CPU and
// appended to one vertex stream per texture and pass, so the props of a room that share a
// material cost one draw call whatever their shapes. Made afresh every frame from what is
// shown, so moving, hidden and shown-again looks need no bookkeeping.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "render/mesh_gen.h"

namespace render {

// Meshes up to this many vertices are merged; bigger ones (the leafy spheres, full capsules) are
// drawn instanced, where their vertices are sent once.
constexpr size_t kMergeMaxVertices = 128;

// How one look is drawn: merged with the other small opaque ones of its texture, instanced with
// the others of its mesh, or sorted back to front with the see-through ones (which are never
// merged: each is blended in its own place in depth).
enum class DrawPath : uint8_t { Merged, Instanced, Sorted };
DrawPath ChooseDrawPath(size_t meshVertices, float alpha, bool merge);

// What the mesh shader reads per vertex when the instance's values come with the vertex.
struct MergedVertex {
  glm::vec3 pos;          // world
  glm::vec3 normal;       // world, not normalised (the shader does)
  glm::vec2 uv;           // the mesh's own
  glm::vec4 uvTransform;  // as the instance's: offset and scale, or world tiling (negative scale)
  uint8_t color[4];       // the look's colour (linear, 0-255), its alpha opaque
};

struct MergedMesh {
  std::vector<MergedVertex> vertices;
  std::vector<uint32_t> indices;
  void clear() {
    vertices.clear();
    indices.clear();
  }
};

// Appends one look. A mirrored model (negative determinant) has its triangles turned round, so
// every merged triangle winds counter-clockwise seen from outside and back faces can be culled.
void AppendMerged(const MeshData& mesh, const glm::mat4& model, glm::vec4 color, glm::vec4 uvTransform,
                  MergedMesh& out);

}  // namespace render
