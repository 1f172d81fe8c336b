#include "bkcontrols/splitter.h"

#include "bkcontrols/mod_util.h"
#include "tbx/ck/conversions.h"

#include <cmath>
#include <exception>
#include <optional>

namespace bkcontrols {

namespace ck = tbx::ck;

void BKSplitter::initProperties() {
    direction_ = Vertical;
    v_.left = 0;
    v_.width = kDefaultBar;
    v_.backColor = backColor_;
    h_.top = 0;
    h_.height = kDefaultBar;
    h_.backColor = backColor_;
    layout();
}

void BKSplitter::readProperties(const ck::PropertyBag& bag) {
    setSplitDirection(bag.readProperty("SplitDirection", int32_t{0}).toInt32());
    setVSplitterPos(bag.readProperty("VSplitterPos", int16_t{0}).toInt16());
    setVSplitterWidth(bag.readProperty("VSplitterWidth", kDefaultBar).toInt16());
    setHSplitterPos(bag.readProperty("HSplitterPos", int16_t{0}).toInt16());
    setHSplitterHeight(bag.readProperty("HSplitterHeight", kDefaultBar).toInt16());
    const auto colour = static_cast<uint32_t>(
        bag.readProperty("BackColor", static_cast<int32_t>(kButtonFace)).toInt32());
    backColor_ = colour;
    v_.backColor = colour;
    h_.backColor = colour;
    redraw();
}

void BKSplitter::writeProperties(ck::PropertyBag& bag) const {
    bag.writeProperty("SplitDirection", direction_, int32_t{0});
    bag.writeProperty("VSplitterPos", vSplitterPos(), int16_t{0});
    bag.writeProperty("VSplitterWidth", vSplitterWidth(), kDefaultBar);
    bag.writeProperty("HSplitterPos", hSplitterPos(), int16_t{0});
    bag.writeProperty("HSplitterHeight", hSplitterHeight(), kDefaultBar);
    bag.writeProperty("BackColor", static_cast<int32_t>(backColor_),
                      static_cast<int32_t>(kButtonFace));
}

void BKSplitter::setSplitDirection(int32_t direction) {
    direction_ = direction;
    propertyChanged("SplitDirection");
    layout();
}

void BKSplitter::setBackColor(uint32_t colour) {
    backColor_ = colour;
    v_.backColor = colour;
    h_.backColor = colour;
    redraw();
    propertyChanged("BackColor");
}

int16_t BKSplitter::hSplitterHeight() const { return ck::cInt(h_.height); }
int16_t BKSplitter::vSplitterWidth() const { return ck::cInt(v_.width); }
int16_t BKSplitter::hSplitterPos() const { return ck::cInt(h_.top); }
int16_t BKSplitter::vSplitterPos() const { return ck::cInt(v_.left); }

void BKSplitter::setVSplitterPos(int16_t v) {
    v_.left = LimitInt(v, 0, ck::cInt(scaleWidth() - v_.width));
    propertyChanged("VSplitterPos");
    layout();
}

void BKSplitter::setHSplitterPos(int16_t v) {
    h_.top = LimitInt(v, 0, ck::cInt(scaleHeight() - h_.height));
    propertyChanged("HSplitterPos");
    layout();
}

void BKSplitter::setVSplitterWidth(int16_t v) {
    v_.width = LimitInt(v, 0, ck::cInt(scaleWidth() - v_.left));
    propertyChanged("VSplitterWidth");
    layout();
}

void BKSplitter::setHSplitterHeight(int16_t v) {
    h_.height = LimitInt(v, 0, ck::cInt(scaleHeight() - h_.top));
    propertyChanged("HSplitterHeight");
    layout();
}

void BKSplitter::place(IContainedControl* c, double left, double top, double width, double height) {
    try {
        c->move(left, top, width, height);
    } catch (const std::exception&) {
        // the container refused the size: the control stays where it was
    }
}

void BKSplitter::paneLayout(double split, double barSize, bool vertical) {
    const double w = scaleWidth();
    const double h = scaleHeight();
    if (contained_.empty()) {
        return;
    }
    IContainedControl* first = contained_.size() >= 2 ? contained_[1] : contained_[0];
    if (vertical) {
        place(first, 0, 0, split, h);
    } else {
        place(first, 0, 0, w, split);
    }
    if (contained_.size() >= 2) {
        const double far = split + barSize;
        if (vertical) {
            place(contained_[0], far, 0, w - far, h);
        } else {
            place(contained_[0], 0, far, w, h - far);
        }
    }
}

void BKSplitter::layout() {
    v_.top = 0;
    v_.height = scaleHeight();
    h_.left = 0;
    h_.width = scaleWidth();
    std::optional<int16_t> split;
    if (direction_ == Vertical) {
        v_.visible = true;
        h_.visible = false;
        paneLayout(v_.left, v_.width, true);
        split = ck::cInt(v_.left);
    } else if (direction_ == Horizontal) {
        v_.visible = false;
        h_.visible = true;
        paneLayout(h_.top, h_.height, false);
        split = ck::cInt(h_.top);
    }
    redraw();
    if (split && onSplitting) {
        onSplitting(*split);
    }
}

void BKSplitter::vBarMouseDown(float x) {
    if (!dragging_) {
        dragStart_ = x;
        dragging_ = true;
    }
}

void BKSplitter::hBarMouseDown(float y) { vBarMouseDown(y); }

// The bar moves with the mouse, so the mouse stays at the drag start within the bar and each
// move applies only the change since the last one.
void BKSplitter::dragBar(double& position, double size, double extent, float at) {
    if (!dragging_) {
        return;
    }
    const float d = at - dragStart_;
    const int16_t moved = ck::cInt(std::nearbyint(d) + position);
    position = LimitInt(moved, 0, ck::cInt(extent - size));
    layout();
}

void BKSplitter::vBarMouseMove(float x) { dragBar(v_.left, v_.width, scaleWidth(), x); }
void BKSplitter::hBarMouseMove(float y) { dragBar(h_.top, h_.height, scaleHeight(), y); }

void BKSplitter::barMouseUp() {
    if (!dragging_) {
        return;
    }
    dragging_ = false;
    dragStart_ = 0;
    layout();
}

} // namespace bkcontrols
