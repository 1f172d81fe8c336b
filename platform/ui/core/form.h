// A form of the forms run time: its state object outlives its window, so properties survive
// unloading; unloading asks queryUnload, which may cancel. A form shows modeless, or modal
// through a runner that returns once the form is hidden or unloaded.
#pragma once

#include "ui/core/application.h"
#include "ui/core/control_set.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tbxui {

// Why a form is being unloaded.
enum class UnloadMode : int32_t { CloseBox = 0, Code = 1, AppClosing = 2 };

enum class FormBorder : uint8_t {
    Sizable,
    Fixed,      // a fixed border without minimise and maximise boxes
    ToolWindow, // a small caption and no task-bar entry
    None,       // no border and no title bar, no task-bar entry (wait notices)
};

// A window's place on the screen and its size, in twips (the forms' Left, Top, Width, Height).
struct TwipsRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

class IFormObserver {
public:
    virtual ~IFormObserver() = default;
    virtual void formChanged() = 0; // shown, hidden, unloaded, caption, enabled
};

class Form {
public:
    Form() : controls_(Regime::Forms) {}
    virtual ~Form() = default;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    ControlSet& controls() { return controls_; }
    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);
    FormBorder border() const { return border_; }
    void setBorder(FormBorder border) { border_ = border; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // The form's background (the forms' BackColor); none: the system's window colour.
    const std::optional<Rgb>& backColour() const { return backColour_; }
    void setBackColour(std::optional<Rgb> colour);
    // Until the form is moved the window stands where the system puts it; a size of 0 leaves
    // the window the size its controls give it.
    const TwipsRect& placement() const { return placement_; }
    bool moved() const { return moved_; }
    void move(int32_t left, int32_t top);
    void setSize(int32_t width, int32_t height);
    // Centres the window on the screen (the forms' CenterForm): its left is half the screen
    // width less half its width, its top likewise, each half a whole number of twips. A form
    // whose size its controls give is centred so by its window once that knows its size.
    void centreOnScreen();
    bool centredOnScreen() const { return centred_; }
    // The pointer shown over the form (the forms' MousePointer): set, not counted, so one 0 ends
    // any number of 11s.
    static constexpr int32_t kPointerDefault = 0;
    static constexpr int32_t kPointerHourglass = 11;
    int32_t mousePointer() const { return mousePointer_; }
    void setMousePointer(int32_t pointer);

    // What F1 opens: the program's help file unless the form has its own, at the form's help
    // context (0: the file's default topic).
    virtual std::string helpFilePath() const { return applicationHelpFile(); }
    int32_t helpContext() const { return helpContext_; }
    void setHelpContext(int32_t context) { helpContext_ = context; }
    void pressHelp(); // F1 while the form is shown

    bool loaded() const { return loaded_; }
    bool visible() const { return visible_; }
    void load(); // onLoad runs once per loading
    void show(); // modeless; loads first when needed
    void hide();
    bool unload(UnloadMode mode); // false when queryUnload cancelled

    void addObserver(IFormObserver* o) { observers_.push_back(o); }
    void removeObserver(IFormObserver* o) { std::erase(observers_, o); }

protected:
    virtual void onLoad() {}
    virtual void queryUnload(bool& /*cancel*/, UnloadMode /*mode*/) {}
    virtual void onUnload() {}

private:
    void changed();

    ControlSet controls_;
    std::string caption_;
    FormBorder border_ = FormBorder::Sizable;
    bool enabled_ = true;
    std::optional<Rgb> backColour_;
    TwipsRect placement_;
    int32_t helpContext_ = 0;
    int32_t mousePointer_ = kPointerDefault;
    bool moved_ = false;
    bool centred_ = false;
    bool loaded_ = false;
    bool visible_ = false;
    std::vector<IFormObserver*> observers_;
};

class IFormRunner {
public:
    virtual ~IFormRunner() = default;
    // Shows the form modal (loading it first) and returns once it is hidden or unloaded.
    virtual void showModal(Form& form) = 0;
};

// Test back end: each modal showing plays the next script, which acts as the user and must
// hide or unload the form.
class MemoryFormRunner : public IFormRunner {
public:
    using Script = std::function<void(Form&)>;
    MemoryFormRunner& then(Script script);
    void showModal(Form& form) override;
    std::vector<std::string> captionsShown;

private:
    std::deque<Script> scripts_;
};

} // namespace tbxui
