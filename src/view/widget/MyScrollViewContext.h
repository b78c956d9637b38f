#pragma once
// MyScrollViewContext: the state a carousel (MyFancyScrollView) shares with its cells: the
// selected item, what a pressed cell does, and who hears about a new selection.
// Setting the selected index calls OnSelectedIndexChanged with the new value, only when the
// value differs from the previous one (selecting the same item again is silent).
// Ownership: shared by the view and its cells. Threading: main thread only.
#include <functional>

namespace host {

class MyScrollViewCell;

class MyScrollViewContext {
public:
    std::function<void(MyScrollViewCell*)> OnPressedCell;
    std::function<void(int)> OnSelectedIndexChanged;

    int GetSelectedIndex() const { return _selectedIndex; }
    void SetSelectedIndex(int value) {
        const int previous = _selectedIndex;
        _selectedIndex = value;
        if (value != previous && OnSelectedIndexChanged) OnSelectedIndexChanged(value);
    }

private:
    int _selectedIndex = -1;
};

}  // namespace host
