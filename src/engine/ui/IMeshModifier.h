#pragma once
// IMeshModifier: a component on a graphic's object that edits the graphic's mesh after it was
// built and before it is kept (vertex colour gradients, outlines). Called on every rebuild.
namespace engine {

class VertexHelper;

class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

}  // namespace engine
