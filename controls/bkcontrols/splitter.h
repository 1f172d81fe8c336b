// BKSplitter: divides its area into two panes with a draggable bar, side by side (vertical bar)
// or one above the other (horizontal bar), and keeps up to two contained controls in the panes.
// Positions and sizes are twips.
#pragma once

#include "bkcontrols/user_control.h"
#include "tbx/ck/property_bag.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace bkcontrols {

enum Orientation : int32_t { Vertical = 0, Horizontal = 1 };

struct Bar {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool visible = true;
    uint32_t backColor = 0;
};

// A control a form placed on the splitter. `move` may throw when the container refuses the
// size (negative widths); the splitter ignores that.
class IContainedControl {
public:
    virtual ~IContainedControl() = default;
    virtual void move(double left, double top, double width, double height) = 0;
};

class BKSplitter : public UserControl {
public:
    static constexpr uint32_t kButtonFace = 0x8000000F;
    static constexpr int16_t kDefaultBar = 90;

    std::function<void(int16_t pos)> onSplitting;
    // The bars changed place, size, visibility or colour: the view draws them again.
    std::function<void()> onRedraw;

    void initProperties();
    void readProperties(const tbx::ck::PropertyBag& bag);
    void writeProperties(tbx::ck::PropertyBag& bag) const;

    // In the order the container reports them.
    void setContained(std::vector<IContainedControl*> controls) {
        contained_ = std::move(controls);
    }

    int32_t splitDirection() const { return direction_; }
    void setSplitDirection(int32_t direction);
    uint32_t backColor() const { return backColor_; }
    void setBackColor(uint32_t colour);
    int16_t hSplitterHeight() const;
    void setHSplitterHeight(int16_t v);
    int16_t vSplitterWidth() const;
    void setVSplitterWidth(int16_t v);
    int16_t hSplitterPos() const;
    void setHSplitterPos(int16_t v);
    int16_t vSplitterPos() const;
    void setVSplitterPos(int16_t v);

    const Bar& vBar() const { return v_; }
    const Bar& hBar() const { return h_; }

    // Mouse on a bar (x or y within the bar, twips); the horizontal bar's button up runs the
    // vertical bar's handler, as the control always did.
    void vBarMouseDown(float x);
    void vBarMouseMove(float x);
    void hBarMouseDown(float y);
    void hBarMouseMove(float y);
    void barMouseUp();
    bool dragging() const { return dragging_; }

    void layout();
    void show() { layout(); }

protected:
    void onResize() override { layout(); }

private:
    void dragBar(double& position, double size, double extent, float at);
    void paneLayout(double split, double barSize, bool vertical);
    void redraw() const {
        if (onRedraw) {
            onRedraw();
        }
    }
    static void place(IContainedControl* c, double left, double top, double width, double height);

    bool dragging_ = false;
    float dragStart_ = 0;
    int32_t direction_ = Vertical;
    uint32_t backColor_ = kButtonFace;
    // The bars as the control's stored form creates them: 90 twips thick.
    Bar v_{0, 0, kDefaultBar, 0, true, 0};
    Bar h_{0, 0, 0, kDefaultBar, true, 0};
    std::vector<IContainedControl*> contained_;
};

} // namespace bkcontrols
