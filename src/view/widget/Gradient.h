#pragma once
// Gradient: a vertical two-colour gradient over a UI graphic's mesh. Each vertex's colour is
// multiplied by the blend of colorBottom (at the mesh's lowest vertex) and colorTop (at its
// highest) for the vertex's height, so the graphic's own colour still tints it. Changing a
// colour, enabling and disabling rebuild the graphic's mesh.
// Ownership: owned by its GameObject. Threading: main thread only.
#include "engine/math/Color.h"
#include "engine/ui/IMeshModifier.h"
#include "engine/ui/UIBehaviour.h"

namespace host {

class Gradient : public engine::UIBehaviour, public engine::IMeshModifier {
public:
    // Serialized.
    engine::Color colorTop = engine::Color::white();
    engine::Color colorBottom = engine::Color::black();

    Gradient() = default;
    const char* TypeName() const override { return "Gradient"; }

    void SetColorTop(engine::Color c);
    void SetColorBottom(engine::Color c);
    void ModifyMesh(engine::VertexHelper& vh) override;

protected:
    void OnEnable() override { _Dirty(); }
    void OnDisable() override { _Dirty(); }

private:
    void _Dirty();
};

}  // namespace host
