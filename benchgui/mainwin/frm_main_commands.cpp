// The main window's Run, Setup, View and Help commands that open another window or run the
// tests in turn, the port panel's tab change and the device under test's two name boxes.
#include "benchgui/mainwin/frm_main.h"

#include "benchgui/core/port_names.h"
#include "benchgui/setup/frm_html.h"
#include "benchgui/setup/frm_setup.h"
#include "benchgui/setup/frm_sizes.h"

namespace benchgui {

using namespace tbxui;

namespace {
constexpr int16_t kLogSheetFirst = 6;
} // namespace

void FrmMain1::installCommands() {
    ControlSet& c = controls();
    activeTab_ = c.selection(IDC_MAIN_SSTAB1);
    c.on(IDC_MAIN_SSTAB1, Notify::Click, [this](const ControlEvent&) { TabClick(); });
    for (const ControlId box : {IDC_MAIN_TEXTVENDOR, IDC_MAIN_TEXTPRODUCT}) {
        c.on(box, Notify::Change, [this](const ControlEvent&) { data_.ConfigModified = kTrue; });
    }
    c.on(IDC_MAIN_TEXTVENDOR, Notify::KillFocus,
         [this](const ControlEvent&) { data_.VendorName = controls().text(IDC_MAIN_TEXTVENDOR); });
    c.on(IDC_MAIN_TEXTPRODUCT, Notify::KillFocus, [this](const ControlEvent&) {
        data_.ProductName = controls().text(IDC_MAIN_TEXTPRODUCT);
    });
    // The dialogs of these entries come with their own parts of the program.
    menus_.setEnabled("mnuSetupAllTessels", -1, false);
    menus_.setEnabled("mnuTrafficDescriptor", -1, false);
    toolbar_.setEnabled("SetupAll", false);
}

void FrmMain1::showModal(Form& form) {
    if (services_.showModal) {
        services_.showModal(form);
    } else {
        form.load();
    }
}

// Every test the pairs allow, in turn, until one is stopped.
void FrmMain1::RunAll() {
    data_.StopRequested = kFalse;
    if (parts.buildPairBlock) {
        parts.buildPairBlock();
    }
    if (data_.PairCount == 0) {
        message(kNoPairs, kMbCritical);
        return;
    }
    data_.ReportRowCount = 1;
    data_.LogRowCount = 1;
    data_.LogSheetIndex = kLogSheetFirst;
    data_.RunAllActive = kTrue;
    const auto enabled = [this](const char* entry) {
        const FormMenuItem* item = menus_.find(entry);
        return item != nullptr && item->enabled;
    };
    // The pair checks disable "All..." whenever they disable the packet-loss test.
    const bool allowed[] = {false, controls().isEnabled(IDC_MAIN_COMMANDTHROUGHPUT),
                            enabled("mnuRunLatency"), true, enabled("mnuRunBacktoBack")};
    for (int32_t t = kThroughput; t <= kBack2Back; ++t) {
        if (data_.StopRequested == kFalse && allowed[t]) {
            data_.TestType = t;
            StartChosenTest();
        }
    }
}

// After the dialog the test commands follow the new settings, and stay disabled while no
// chassis is connected.
void FrmMain1::SetupTest() {
    setMousePointer(kPointerHourglass);
    FrmSetup setup(data_.setup(), data_.config(), [this] {
        FrmSizes sizes(data_.setup(), data_.config());
        showModal(sizes);
    });
    showModal(setup);
    setMousePointer(kPointerDefault);
    const bool connected = data_.Connected != kFalse;
    ConfigButtons(connected);
    if (connected) {
        ExamPossibleTests();
    }
}

void FrmMain1::setAllTesselsDialog(SetupDialogMaker maker) {
    allTesselsDialog_ = std::move(maker);
    menus_.setEnabled("mnuSetupAllTessels", -1, bool(allTesselsDialog_));
    toolbar_.setEnabled("SetupAll", bool(allTesselsDialog_));
}

void FrmMain1::setTrafficDescriptorDialog(SetupDialogMaker maker) {
    trafficDescriptorDialog_ = std::move(maker);
    menus_.setEnabled("mnuTrafficDescriptor", -1, bool(trafficDescriptorDialog_));
}

// The dialog may change every port: the active tab shows its port again, or both tabs are
// blanked when it shows none.
void FrmMain1::SetupAllTessels() {
    if (!allTesselsDialog_) {
        return;
    }
    setMousePointer(kPointerHourglass);
    if (const std::unique_ptr<Form> dialog = allTesselsDialog_()) {
        showModal(*dialog);
    }
    setMousePointer(kPointerDefault);
    const ControlState& tabs = controls().state(IDC_MAIN_SSTAB1);
    const int32_t tab = tabs.selection;
    const int32_t port = tab >= 0 && tab < int32_t(tabs.items.size())
                             ? TabPortIndex(tabs.items[size_t(tab)].text)
                             : 0;
    if (!parts.displayPort) {
        return;
    }
    if (port > 0) {
        parts.displayPort(tab, port, true);
    } else {
        parts.displayPort(kNoTab, 0, false);
    }
}

void FrmMain1::ShowAllTessels() {
    if (allTesselsDialog_) {
        if (const std::unique_ptr<Form> dialog = allTesselsDialog_()) {
            showModal(*dialog);
        }
    }
}

void FrmMain1::SetupTrafficDescriptor() {
    if (trafficDescriptorDialog_) {
        if (const std::unique_ptr<Form> dialog = trafficDescriptorDialog_()) {
            showModal(*dialog);
        }
    }
}

void FrmMain1::SetupHTML() {
    setMousePointer(kPointerHourglass);
    FrmHTML html(data_.setup(), data_.config());
    showModal(html);
    setMousePointer(kPointerDefault);
}

void FrmMain1::ViewResultsFile() {
    if (parts.viewResultsFile) {
        parts.viewResultsFile();
    }
}

// The tab just made active shows the port its caption names; a tab that names none stays.
// Rewriting the captions selects the active tab again, which is no change of tab.
void FrmMain1::TabClick() {
    const ControlState& tabs = controls().state(IDC_MAIN_SSTAB1);
    const int32_t tab = tabs.selection;
    if (tab < 0 || tab >= int32_t(tabs.items.size()) || tab == activeTab_) {
        return;
    }
    activeTab_ = tab;
    if (!parts.displayPort) {
        return;
    }
    const int32_t port = TabPortIndex(tabs.items[size_t(tab)].text);
    if (port > 0) {
        parts.displayPort(tab, port, true);
    }
}

} // namespace benchgui
