#pragma once
// VertexHelper: the scratch buffer a Graphic fills when its mesh is rebuilt. Vertices carry a
// position (in the graphic's local space), an 8-bit colour and a texture coordinate;
// triangles index into them. Nothing is uploaded anywhere (the host is headless): the built
// mesh is kept on the Graphic (GetMesh), which the software UI renderer draws.
//
// Threading: main thread only.
#include <cstdint>
#include <vector>

#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

struct UIVertex {
    Vector3 position;
    Color32 color{255, 255, 255, 255};
    Vector4 uv0;
    Vector3 normal{0, 0, -1};
};

// A built mesh: vertices and triangle indices (three per triangle).
struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<int> indices;
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
};

class VertexHelper {
public:
    void Clear();
    int currentVertCount() const { return static_cast<int>(_vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(_indices.size()); }

    void AddVert(Vector3 position, Color32 color, Vector2 uv0);
    void AddVert(const UIVertex& v) { _vertices.push_back(v); }
    // Indices must name existing vertices; a bad triangle is dropped with a log error.
    void AddTriangle(int idx0, int idx1, int idx2);
    // Four vertices (bottom-left, top-left, top-right, bottom-right) and two triangles.
    void AddUIVertexQuad(const UIVertex quad[4]);

    // Read and replace single vertices (mesh modifiers use these). Out-of-range is ignored.
    UIVertex GetVertex(int index) const;
    void SetVertex(int index, const UIVertex& v);
    const std::vector<UIVertex>& Vertices() const { return _vertices; }
    const std::vector<int>& Indices() const { return _indices; }

    // Copies the content into a mesh (replacing what it held).
    void FillMesh(UIMesh& mesh) const;

private:
    std::vector<UIVertex> _vertices;
    std::vector<int> _indices;
};

}  // namespace engine
