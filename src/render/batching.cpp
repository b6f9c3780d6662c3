/*
 * Picks how a mesh is drawn and bakes small meshes into one shared world-space vertex and index
 * stream.
 */
#include "render/batching.h"

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>

namespace render {

DrawPath ChooseDrawPath(size_t meshVertices, float alpha, bool merge) {
  if (alpha < 0.999f) return DrawPath::Sorted;
  return merge && meshVertices <= kMergeMaxVertices ? DrawPath::Merged : DrawPath::Instanced;
}

void AppendMerged(const MeshData& mesh, const glm::mat4& model, glm::vec4 color, glm::vec4 uvTransform,
                  MergedMesh& out) {
  const glm::mat3 linear(model);
  // The inverse transpose keeps normals perpendicular to their surfaces under uneven scaling.
  const glm::mat3 nm = glm::inverseTranspose(linear);
  const glm::vec3 t(model[3]);
  // Must be read before the vertices are appended: mesh indices start at 0 and are shifted by what
  // the stream already holds.
  const auto base = static_cast<uint32_t>(out.vertices.size());
  // Adding 0.5 rounds to nearest, so 0.5 becomes 128; the clamp prevents overflow.
  auto byte = [](float c) { return static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
  const uint8_t rgba[4] = {byte(color.x), byte(color.y), byte(color.z), byte(color.w)};
  for (const Vertex& v : mesh.vertices)
    out.vertices.push_back(
        {linear * v.pos + t, nm * v.normal, v.uv, uvTransform, {rgba[0], rgba[1], rgba[2], rgba[3]}});
  const bool mirrored = glm::determinant(linear) < 0.0f;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    out.indices.push_back(base + mesh.indices[i]);
    out.indices.push_back(base + mesh.indices[i + (mirrored ? 2 : 1)]);
    out.indices.push_back(base + mesh.indices[i + (mirrored ? 1 : 2)]);
  }
}

}  // namespace render
