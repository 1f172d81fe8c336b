// Status panels that a library without a GUI shows through the program: a modeless panel of
// labelled fields and one button, whose button or close box runs the library's close handler.
// Without a program's service installed, a recording one stands in.
#pragma once

#include "ui/core/modeless.h"
#include "ui/core/ui_types.h"
#include "ui/core/window_layout.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tbxui {

struct StatusPanelLayout {
    std::string name;    // the library's name for the panel ("DefaultStatusPanel")
    std::string caption; // "Status Panel"
    struct Field {
        std::string label;
        ControlId id = 0;
        bool besidePrevious = false; // on the row of the field before it ("Rep:" after the trial)
    };
    std::vector<Field> fields;
    ControlId button = 0; // centred under the fields
    std::string buttonText;
    std::optional<DialogUnits> size = std::nullopt; // the panel's own size, if any
};

// The panel's dialog: a label and a value static for each field, by rows, and the button, which
// closes it.
std::unique_ptr<Dialog> makeStatusPanel(const StatusPanelLayout& layout);

class IStatusPanels {
public:
    virtual ~IStatusPanels() = default;
    // Shows the panel; false when one is open already (at most one at a time). onClose runs
    // when the user closes it (its button or close box); the panel is gone by then.
    virtual bool open(const StatusPanelLayout& layout, std::function<void()> onClose) = 0;
    virtual bool isOpen() const = 0;
    virtual void setText(ControlId id, std::string_view text) = 0; // fields and the button
    virtual std::string text(ControlId id) const = 0;
    virtual void destroy() = 0; // closed by the library: no handler runs
};

IStatusPanels& statusPanels();
void installStatusPanels(IStatusPanels* panels); // nullptr: back to the recording default

// Records the panel's texts; userClose acts as the user closing it.
class MemoryStatusPanels : public IStatusPanels {
public:
    bool open(const StatusPanelLayout& layout, std::function<void()> onClose) override;
    bool isOpen() const override { return open_; }
    void setText(ControlId id, std::string_view text) override;
    std::string text(ControlId id) const override;
    void destroy() override;
    void userClose();
    std::vector<std::string> opened; // panel names in order

private:
    bool open_ = false;
    std::map<ControlId, std::string> texts_;
    std::function<void()> onClose_;
};

// The program's service: each panel is a modeless dialog of static fields and a button.
class DialogStatusPanels : public IStatusPanels {
public:
    explicit DialogStatusPanels(IModelessDialogs& windows);
    ~DialogStatusPanels() override;
    bool open(const StatusPanelLayout& layout, std::function<void()> onClose) override;
    bool isOpen() const override;
    void setText(ControlId id, std::string_view text) override;
    std::string text(ControlId id) const override;
    void destroy() override;
    Dialog* panel() { return panel_.get(); } // the last panel, nullptr before the first

private:
    void release(); // the last panel's window and presenter go
    IModelessDialogs& windows_;
    std::unique_ptr<Dialog> panel_;
    std::function<void()> onClose_;
};

} // namespace tbxui
