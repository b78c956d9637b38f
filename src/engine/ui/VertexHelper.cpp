/*
 * Collects vertices and triangle indices in two growing arrays, then copies them out as a mesh.
 * Triangles are checked against the vertex count at the moment they are added, so vertices must go
 * in before the triangles that name them.
 */
#include "engine/ui/VertexHelper.h"

#include "engine/platform/Log.h"

namespace engine {

void VertexHelper::Clear() {
    // Both lists go together, since indices left behind would name vertices that are gone.
    _vertices.clear();
    _indices.clear();
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector2 uv0) {
    UIVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = Vector4(uv0.x, uv0.y, 0, 0);
    _vertices.push_back(v);
}

void VertexHelper::AddTriangle(int idx0, int idx1, int idx2) {
    const int n = currentVertCount();
    auto ok = [n](int i) { return i >= 0 && i < n; };
    if (!ok(idx0) || !ok(idx1) || !ok(idx2)) {
        Log::Errorf("VertexHelper: triangle ({}, {}, {}) names a vertex out of range (count {})", idx0, idx1, idx2, n);
        // Returning before the first push keeps the index count a multiple of three.
        return;
    }
    _indices.push_back(idx0);
    _indices.push_back(idx1);
    _indices.push_back(idx2);
}

void VertexHelper::AddUIVertexQuad(const UIVertex quad[4]) {
    const int start = currentVertCount();
    for (int i = 0; i < 4; ++i) _vertices.push_back(quad[i]);
    // With four vertices already present, the quad becomes (4, 5, 6) and (6, 7, 4), sharing the
    // diagonal 4-6.
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

UIVertex VertexHelper::GetVertex(int index) const {
    if (index < 0 || index >= currentVertCount()) return {};
    return _vertices[static_cast<std::size_t>(index)];
}

void VertexHelper::SetVertex(int index, const UIVertex& v) {
    if (index < 0 || index >= currentVertCount()) return;
    _vertices[static_cast<std::size_t>(index)] = v;
}

void VertexHelper::FillMesh(UIMesh& mesh) const {
    mesh.vertices = _vertices;
    mesh.indices = _indices;
}

}  // namespace engine
