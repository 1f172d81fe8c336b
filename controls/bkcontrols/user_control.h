// What every control of the library shares: its own (the extender's) enabled state, the
// container's property-changed notification and the inner size in twips.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace bkcontrols {

class UserControl {
public:
    virtual ~UserControl() = default;

    // The container saves the control's properties again when told that one changed.
    std::function<void(std::string_view name)> onPropertyChanged;

    bool extenderEnabled() const { return enabled_; }
    double scaleWidth() const { return scaleWidth_; }
    double scaleHeight() const { return scaleHeight_; }
    // The container resized the control (sizes in twips).
    void resize(double width, double height) {
        scaleWidth_ = width;
        scaleHeight_ = height;
        onResize();
    }

protected:
    void setExtenderEnabled(bool enabled) { enabled_ = enabled; }
    void propertyChanged(std::string_view name) {
        if (onPropertyChanged) {
            onPropertyChanged(name);
        }
    }
    virtual void onResize() {}

private:
    bool enabled_ = true;
    double scaleWidth_ = 0;
    double scaleHeight_ = 0;
};

} // namespace bkcontrols
