#pragma once
// Layout interfaces. A layout element reports sizes; controllers set sizes.
//
// ILayoutElement: minimum, preferred and flexible sizes per axis and a priority. A negative
// value means "not set" (LayoutUtility then looks at the element of the next priority). The
// layout rebuild calls CalculateLayoutInputHorizontal on every element of the subtree
// children first, then the horizontal controllers, then the same for the vertical axis.
// ILayoutController: sets sizes and positions (SetLayoutHorizontal / SetLayoutVertical).
// ILayoutGroup controls its children; ILayoutSelfController controls its own rect.
// ILayoutIgnorer: an object whose IgnoreLayout() is true takes no part in its parent's group.
namespace engine {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float MinWidth() const { return -1; }
    virtual float PreferredWidth() const { return -1; }
    virtual float FlexibleWidth() const { return -1; }
    virtual float MinHeight() const { return -1; }
    virtual float PreferredHeight() const { return -1; }
    virtual float FlexibleHeight() const { return -1; }
    virtual int LayoutPriority() const { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

class ILayoutGroup : public ILayoutController {};
class ILayoutSelfController : public ILayoutController {};

class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool IgnoreLayout() const = 0;
};

}  // namespace engine
