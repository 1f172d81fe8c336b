// A form of the forms run time: its state object outlives its window, so properties survive
// unloading; unloading asks queryUnload, which may cancel.
#pragma once

#include "ui/core/control_set.h"

#include <string>

namespace tbxui {

// Why a form is being unloaded.
enum class UnloadMode : int32_t { CloseBox = 0, Code = 1, AppClosing = 2 };

class Form {
public:
    Form() : controls_(Regime::Forms) {}
    virtual ~Form() = default;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    ControlSet& controls() { return controls_; }
    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption) { caption_ = std::move(caption); }

    bool loaded() const { return loaded_; }
    bool visible() const { return visible_; }
    void load(); // onLoad runs once per loading
    void show(); // loads first when needed
    void hide() { visible_ = false; }
    bool unload(UnloadMode mode); // false when queryUnload cancelled

protected:
    virtual void onLoad() {}
    virtual void queryUnload(bool& /*cancel*/, UnloadMode /*mode*/) {}
    virtual void onUnload() {}

private:
    ControlSet controls_;
    std::string caption_;
    bool loaded_ = false;
    bool visible_ = false;
};

} // namespace tbxui
