// Dialog presenters and the runner that shows them modally. Presenters never run a modal loop
// themselves: the runner does, so tests script what the user does.
#pragma once

#include "ui/core/application.h"
#include "ui/core/control_set.h"
#include "ui/core/data_exchange.h"
#include "ui/core/slot_grid.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tbxui {

// The buttons of a dialog that end it or ask for its help, by id: IDOK, IDCANCEL and IDHELP
// unless the dialog names its own.
struct DialogButtons {
    ControlId ok = IDOK;
    ControlId cancel = IDCANCEL;
    ControlId help = IDHELP;
};

class Dialog {
public:
    explicit Dialog(Regime regime = Regime::ClassLibrary);
    virtual ~Dialog() = default;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    ControlSet& controls() { return controls_; }
    const ControlSet& controls() const { return controls_; }

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    // What Help opens: the program's help file unless the dialog has its own, at the dialog's
    // context (0: the file's default topic).
    virtual std::string helpFilePath() const { return applicationHelpFile(); }
    virtual int32_t helpContext() const { return 0; }
    // A dialog of fixed size (about boxes): its window cannot be resized.
    bool fixedSize() const { return fixedSize_; }
    void setFixedSize(bool fixed) { fixedSize_ = fixed; }
    // The grids the dialog shows in slots of its layout; none by default. Asked when the
    // dialog's window is made, after begin.
    virtual std::vector<SlotGrid> slotGrids() { return {}; }
    // The same for its report lists.
    virtual std::vector<SlotList> slotLists() { return {}; }

    // Its buttons, stated once. A dialog whose controls hold its OK or Cancel button places its
    // own; a click on one of its buttons that has no handler of its own presses it (pressOk,
    // pressCancel, pressHelp), as Enter does on the default button. A dialog with neither is
    // shown with the window's row of OK and Cancel (and Help when it has a help topic of its
    // own), unless it does without (notices, panels and boxes that end otherwise).
    const DialogButtons& buttons() const { return buttons_; }
    void setButtons(DialogButtons buttons) { buttons_ = buttons; }
    bool placesOwnButtons() const {
        return controls_.has(buttons_.ok) || controls_.has(buttons_.cancel);
    }
    // Whether the window adds its row of buttons below the controls; false keeps it away from a
    // dialog that has none of its own.
    bool windowButtons() const { return windowButtons_ && !placesOwnButtons(); }
    void setWindowButtons(bool shown) { windowButtons_ = shown; }

    // The runner's side: what happens when the dialog opens and when the user closes it.
    void begin();
    void pressOk();
    void pressCancel(); // Cancel button and Escape
    void pressClose();  // the close box
    void pressHelp();   // the Help button and command 57670 (F1)
    void endDialog(int32_t code);
    // Those showing the dialog learn here when it ends, however it ended; one listener per
    // owner. A listener removed while others run is not called.
    void addEndListener(const void* owner, std::function<void(int32_t code)> listener) {
        endListeners_[owner] = std::move(listener);
    }
    void removeEndListener(const void* owner) { endListeners_.erase(owner); }
    bool isOpen() const { return open_; }
    int32_t result() const { return result_; }

    // Runs the bindings of doExchange in one direction.
    bool exchange(bool toData);

protected:
    virtual void onInit() { exchange(false); }
    // False refuses and keeps the dialog open.
    virtual bool onOK() { return exchange(true); }
    virtual void onCancel() {}
    // Whether the close box means OK; most dialogs treat it as Cancel.
    virtual bool closeMeansOk() const { return false; }
    virtual void doExchange(DataExchange&) {}

private:
    void pressButton(ControlId id);

    ControlSet controls_;
    DialogButtons buttons_;
    bool windowButtons_ = true;
    std::string title_;
    bool open_ = false;
    bool fixedSize_ = false;
    int32_t result_ = 0;
    std::map<const void*, std::function<void(int32_t)>> endListeners_;
};

class IDialogRunner {
public:
    virtual ~IDialogRunner() = default;
    // IDOK, IDCANCEL, ID_WIZFINISH or what the presenter passed to endDialog.
    virtual int32_t runModal(Dialog& dialog) = 0;
};

// Test back end: each run plays the next script, which acts as the user (types, clicks, presses
// OK). A script that leaves the dialog open is a fault of the test.
class MemoryDialogRunner : public IDialogRunner {
public:
    using Script = std::function<void(Dialog&)>;
    MemoryDialogRunner& then(Script script);
    int32_t runModal(Dialog& dialog) override;
    std::vector<std::string> titlesShown;

private:
    std::deque<Script> scripts_;
};

} // namespace tbxui
