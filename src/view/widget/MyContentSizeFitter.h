#pragma once
// MyContentSizeFitter: a content size fitter with an upper limit per axis. Fitting to the
// preferred size takes the smaller of the content's preferred size and maxWidth (maxHeight)
// when that is above 0; fitting to the minimum size is not limited. Setting a limit marks the
// fitter dirty.
// Ownership: owned by its GameObject. Threading: main thread only.
#include "engine/core/ObjectRef.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/ContentSizeFitter.h"

namespace host {

class MyContentSizeFitter : public engine::ContentSizeFitter {
public:
    // Serialized; 0 or less means no limit.
    float m_maxWidth = 0;
    float m_maxHeight = 0;

    MyContentSizeFitter() = default;
    const char* TypeName() const override { return "MyContentSizeFitter"; }

    float GetMaxWidth() const { return m_maxWidth; }
    void SetMaxWidth(float v);
    float GetMaxHeight() const { return m_maxHeight; }
    void SetMaxHeight(float v);

protected:
    void HandleSelfFittingAlongAxis(int axis) override;

private:
    engine::RectTransform* _GetRect();
    engine::ObjectRef<engine::RectTransform> m_Rect;  // fetched on first use
};

}  // namespace host
