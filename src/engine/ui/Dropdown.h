#pragma once
// Dropdown (minimal): a list of options and the index of the chosen one. The value is clamped
// to the options (0 when there are none) and onValueChanged fires when it changes; the caption
// text and image show the chosen option. Show/Hide only track whether the list is open (no
// list objects are built); a click toggles it.
// Ownership: owned by its GameObject. Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/asset/Sprite.h"
#include "engine/core/ObjectRef.h"
#include "engine/template/FieldTable.h"
#include "engine/ui/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

struct DropdownOption {
    std::string text;
    std::shared_ptr<Sprite> image;
    static void DescribeFields(FieldBuilder<DropdownOption, DropdownOption>& f) {
        f.Field("text", &DropdownOption::text).Field("image", &DropdownOption::image);
    }
};

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    // Serialized.
    ObjectRef<RectTransform> templateRect;
    ObjectRef<Text> captionText;
    ObjectRef<Image> captionImage;
    std::vector<DropdownOption> options;
    Event<int> onValueChanged;

    Dropdown() = default;
    const char* TypeName() const override { return "Dropdown"; }

    int GetValue() const { return _value; }
    void SetValue(int v) { _Set(v, true); }
    void SetValueWithoutNotify(int v) { _Set(v, false); }
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<DropdownOption>& more);
    void ClearOptions();
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const { return _expanded; }

    void OnPointerClick(PointerEventData& eventData) override;

protected:
    void OnEnable() override;

private:
    friend class UiTypes;
    void _Set(int v, bool notify);
    int _value = 0;
    bool _expanded = false;
};

}  // namespace engine
