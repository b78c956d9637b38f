#pragma once
// RegisterPresentationTypes: registers the character and 3D-view presentation components with
// the engine's type registry, with their serialized fields, so templates and scenes can carry
// them: "AnimEvent" (isPause), "ChangeColor", "DissolveEffect", "RibbonEffect" (begin, end,
// line, bindBeginBone, bindEndBone), "UVChainLightning" (displacement), "TrailRendererClear",
// "UIImage3D" (RenderTextureSize, prefabsName, showPosition, size, objectPosition),
// "CameraPlaneView" (planePoint) and "HpSplitLine" (the graphic's fields, m_Texture,
// m_ImageWidth). Registers the UI and world types they build on first. Idempotent; main thread.
namespace host {

void RegisterPresentationTypes();

}  // namespace host
