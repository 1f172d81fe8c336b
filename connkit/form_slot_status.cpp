#include "connkit/form_slot_status.h"

#include "connkit/globals.h"
#include "connkit/pictures.h"
#include "connkit/port_list.h"
#include "connkit/qv10.h"
#include "connkit/ui_services.h"

#include "tbx/ck/conversions.h"
#include "tbx/ck/error.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace connkit {
namespace {

using namespace tbxui;

constexpr char kCaption[] = "Tarnbox Cards Status";
constexpr char kTitle[] = "connkit2";
constexpr int32_t kHubsPerChassis = 4;

// Ownership codes and the port list's code for a controller without reservation.
constexpr int32_t kOtherUser = 0, kThisUser = 1, kFree = 2, kNoReservation = 3;

struct StatusLook {
    const char* text;
    int32_t icon;
    bool dimmed;
};

// What a row shows for a reservation code. A negative code is an error of the library: the
// slot's state is not known.
StatusLook lookOf(int32_t code) {
    switch (code) {
    case kOtherUser:
        return {"Unavailable", FormSlotStatus::kRedIcon, false};
    case kThisUser:
        return {"Reserved", FormSlotStatus::kBlueIcon, false};
    case kFree:
        return {"Available", FormSlotStatus::kGreenIcon, false};
    case kNoReservation:
        return {"Reserved", FormSlotStatus::kBlueIcon, true};
    default:
        return {"Unknown", FormSlotStatus::kNoIcon, false};
    }
}

// Column headings and widths in twips.
struct ColumnLayout {
    const char* heading;
    int32_t twips;
};
constexpr ColumnLayout kColumns[] = {
    {"Hub", 700}, {"Slot", 700}, {"Port", 700}, {"Model", 1200}, {"Status", 1440}};
constexpr int32_t kTwipsPerPixel = 15;

// The port types whose card data is read again for a slot of this user.
constexpr int32_t kRealizedTypes[] = {CT_ACTIVE,  CT_FASTX,         CT_TOKENRING,       CT_L3,
                                      CT_GIGABIT, CT_ATM_SIGNALING, CT_WAN_FRAME_RELAY, CT_POS,
                                      CT_FC};

// The dialog's own card model names: a model containing the first text (any case) becomes the
// second, rule by rule.
struct Rename {
    const char* contains;
    const char* becomes;
};
constexpr Rename kRenames[] = {
    {"Delta-340", "Delta-150A"},  {"Delta-350A", "Delta-160A"}, {"Delta-350B", "Delta-160B"},
    {"Delta-300", "Delta-100A"},  {"Delta-310A", "Delta-110A"}, {"Delta-320A", "Delta-120A"},
    {"Delta-370A", "Delta-180A"}, {"Delta-400A", "Delta-220A"}, {"Delta-360A", "Delta-170A"},
    {"Delta-390A", "Delta-210A"}, {"Chi-920", "Chi-830A"},      {"Chi-910", "Chi-820A"},
    {"Chi-890A", "Chi-800A"},     {"Chi-890B", "Chi-800B"},     {"Chi-900A", "Chi-810A"},
};

bool containsNoCase(const std::string& text, std::string_view part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) ==
                      std::toupper(static_cast<unsigned char>(b));
           }) != text.end();
}

template <class Fn> void passOver(Fn step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

// The status icons: 9 by 9 round pictures.
constexpr int32_t kIconSize = 9;
constexpr Rgb kIconKey{192, 192, 192};

// One status icon: a grey rim with a white highlight around the coloured face.
void addStatusIcon(ImageList& images, const char* name, Rgb face) {
    constexpr double kCentre = (kIconSize - 1) / 2.0;
    constexpr int32_t kHighlight = 3;
    const std::optional<std::string> file =
        writePicture(name, kIconSize, kIconSize, [face](int32_t x, int32_t y) {
            const double d = std::hypot(x - kCentre, y - kCentre);
            if (d <= kCentre - 0.8) {
                return (x == kHighlight && y == kHighlight) ? Rgb{255, 255, 255} : face;
            }
            return d <= kCentre + 0.3 ? Rgb{128, 128, 128} : kIconKey;
        });
    if (file) {
        images.addFile(*file);
    }
}

void addStatusIcons(ImageList& images) {
    addStatusIcon(images, "status-red.bmp", {255, 0, 0});
    addStatusIcon(images, "status-green.bmp", {0, 192, 0});
    addStatusIcon(images, "status-blue.bmp", {0, 0, 255});
}

} // namespace

FormSlotStatus::FormSlotStatus() : images_(kIconSize, kIconKey) {
    setCaption(kCaption);
    setBorder(FormBorder::Fixed);
    setSize(kWidthTwips, kHeightTwips);
    ControlSet& c = controls();
    c.add(IDC_SLOT_SSTAB1, ControlKind::Tab).tabsPerRow = kTabsPerRow;
    for (int32_t i = 1; i <= kTabs; ++i) {
        c.addItem(IDC_SLOT_SSTAB1, std::to_string(i));
    }
    c.add(IDC_SLOT_LABELCONNECTIONSTRING, ControlKind::Static);
    c.add(IDC_SLOT_COMMANDOK, ControlKind::Button, "Close").name = "CommandOK";
    c.add(IDC_SLOT_COMMAND1, ControlKind::Button, "Refresh").name = "Command1";
    c.add(IDC_SLOT_COMMANDRESERVE, ControlKind::Button, "Reserve").name = "CommandReserve";
    c.add(IDC_SLOT_COMMANDRELEASE, ControlKind::Button, "Release").name = "CommandRelease";
    c.setLayout({row({column({control(IDC_SLOT_SSTAB1), control(IDC_SLOT_LABELCONNECTIONSTRING),
                              slot(IDC_SLOT_LISTVIEW1).stretched(1)})
                          .stretched(1),
                      column({control(IDC_SLOT_COMMANDOK), control(IDC_SLOT_COMMAND1), stretch(),
                              control(IDC_SLOT_COMMANDRESERVE), control(IDC_SLOT_COMMANDRELEASE),
                              stretch()})}),
                 std::nullopt}); // sized in twips as a form

    addStatusIcons(images_);
    for (ReportList& list : lists_) {
        for (const ColumnLayout& col : kColumns) {
            list.addColumn(col.heading, col.twips / kTwipsPerPixel);
        }
        list.options().multiSelect = true;
        list.options().fullRowSelect = true;
    }

    c.on(IDC_SLOT_COMMANDOK, Notify::Click,
         [this](const ControlEvent&) { unload(UnloadMode::Code); });
    c.on(IDC_SLOT_COMMAND1, Notify::Click, [this](const ControlEvent&) { refresh(); });
    c.on(IDC_SLOT_COMMANDRESERVE, Notify::Click,
         [this](const ControlEvent&) { act(Action::Reserve); });
    c.on(IDC_SLOT_COMMANDRELEASE, Notify::Click,
         [this](const ControlEvent&) { act(Action::Release); });
    c.on(IDC_SLOT_SSTAB1, Notify::Click, [this](const ControlEvent&) { tabChanged(); });
}

std::string FormSlotStatus::helpFilePath() const { return componentHelpFile(); }

void FormSlotStatus::onLoad() {
    ControlSet& c = controls();
    // A new window each showing: empty lists, every tab enabled.
    for (int32_t i = 0; i < kTabs; ++i) {
        lists_[size_t(i)].clear();
        lists_[size_t(i)].setSmallImages(&images_);
        labels_[size_t(i)] = "label1";
        c.setItemEnabled(IDC_SLOT_SSTAB1, i, true);
    }
    setMousePointer(kPointerHourglass);
    RefreshSlotLists(0, true);
    setMousePointer(kPointerDefault);
    portStatusChanged_ = false;
    enableReservation(0);
}

void FormSlotStatus::queryUnload(bool& cancel, UnloadMode /*mode*/) { cancel = busy_; }

void FormSlotStatus::enableReservation(int32_t tab) {
    bool multiUsers = false; // no connection there: nothing to reserve
    passOver([&] {
        if (btxList_ && tab + 1 <= btxList_->getCount()) {
            multiUsers = btxList_->Item(tab + 1)->getIsMultiusersSupport();
        }
    });
    controls().setEnabled(IDC_SLOT_COMMANDRESERVE, multiUsers);
    controls().setEnabled(IDC_SLOT_COMMANDRELEASE, multiUsers);
}

void FormSlotStatus::tabChanged() {
    const int32_t tab = currentTab();
    controls().setText(IDC_SLOT_LABELCONNECTIONSTRING, tab >= 0 ? labelText(tab) : "");
    enableReservation(tab);
}

void FormSlotStatus::RefreshSlotLists(int32_t tabIndex, bool allChassis) {
    int32_t k = 0;
    if (btxList_) {
        for (int32_t position = 1; position <= btxList_->getCount(); ++position) {
            ++k;
            if (k > kTabs) {
                break; // only the first 16 connections have a tab
            }
            ReportList& list = lists_[size_t(k - 1)];
            if (!allChassis && list.selectedItems().empty()) {
                continue;
            }
            passOver([&] { buildRows(*btxList_->Item(position), k); });
            for (const int32_t row : list.selectedItems()) {
                list.setSelected(row, false);
            }
        }
    }
    for (int32_t i = std::min(k, kTabs); i < kTabs; ++i) {
        controls().setItemEnabled(IDC_SLOT_SSTAB1, i, false);
    }
    controls().setSelection(IDC_SLOT_SSTAB1, tabIndex);
    controls().setText(IDC_SLOT_LABELCONNECTIONSTRING, labelText(tabIndex));
}

void FormSlotStatus::buildRows(ITarnbox& conn, int32_t k) {
    ReportList& list = lists_[size_t(k - 1)];
    passOver([&] {
        labels_[size_t(k - 1)] = conn.getControllerType() + ": " + conn.getConnectionString();
    });
    list.clear();
    if (!ports_) {
        return;
    }
    const int32_t firstHub = kHubsPerChassis * (k - 1);
    for (int32_t i = 1; i <= ports_->getCount(); ++i) {
        passOver([&] {
            const com::Ref<IPort> port = ports_->Item(i);
            const int32_t hub = port->getHubNum();
            if (hub < firstHub || hub >= firstHub + kHubsPerChassis) {
                return;
            }
            int32_t code = kNoReservation;
            if (port->getIsPortReserved() != kNoReservation) {
                code = qv().HTSlotOwnership(hub, port->getSlotNum());
                port->putIsPortReserved(code);
            }
            const StatusLook look = lookOf(code);
            const int32_t row = list.insertItem(std::to_string(hub + 1));
            list.setImage(row, look.icon);
            list.setText(row, kSlot, std::to_string(port->getSlotNum() + 1));
            list.setText(row, kPort, std::to_string(port->getPortNum() + 1));
            list.setText(row, kModel, port->getCardModel());
            list.setText(row, kStatus, look.text);
            if (code == kThisUser) {
                passOver([&] { RealizeReservedPort(conn, *port); });
                passOver([&] { ports_->UpdateVersion(*port); });
            }
            list.setDimmed(row, look.dimmed);
        });
    }
}

void FormSlotStatus::RealizeReservedPort(ITarnbox& conn, IPort& port) {
    const int32_t hub = port.getHubNum();
    const int32_t slot = port.getSlotNum();
    const int32_t p = port.getPortNum();
    const int32_t type = qv().HTPortType(hub, slot, p);
    if (std::ranges::find(kRealizedTypes, type) == std::end(kRealizedTypes)) {
        return;
    }
    if (conn.getIsIP()) {
        qv().QVSetCurrentSockLink(conn.getIPAddress().c_str());
    } else {
        qv().QVSetCurrentLink(conn.getCommPort());
    }
    port.putCardType(type);
    uint32_t word = 0;
    qv().HTPortProperty(&word, hub, slot, p);
    port.putCardProperty(static_cast<int32_t>(word));
    if (port.getCardType() == CT_ATM_SIGNALING) {
        port.putCardProperty(port.getCardProperty() |
                             static_cast<int32_t>(AtmCapabilityBit(hub, slot, p)));
    }
    port.putCardModel(CardModelText(static_cast<int16_t>(hub), static_cast<int16_t>(slot),
                                    static_cast<int16_t>(p)));
    // The dialog's own names of cards reported under another one.
    if (containsNoCase(port.getCardModel(), "Delta-110A") ||
        containsNoCase(port.getCardModel(), "Delta-310A")) {
        if ((static_cast<uint32_t>(port.getCardProperty()) & CA_CONNECT_FIBER) != 0) {
            port.putCardModel("Delta-130A");
        } else if (qv().BKGetNumPorts(hub, slot) == 2) {
            port.putCardModel("Delta-120A");
        }
    }
    if (containsNoCase(port.getCardModel(), "Delta-110B") ||
        containsNoCase(port.getCardModel(), "Delta-310B")) {
        port.putCardModel("Delta-110B");
    }
    for (const Rename& r : kRenames) {
        if (containsNoCase(port.getCardModel(), r.contains)) {
            port.putCardModel(r.becomes);
        }
    }
    if (containsNoCase(port.getCardModel(), "Kappa-420")) {
        port.putCardType(CT_ACTIVE);
    }
}

void FormSlotStatus::setButtonsEnabled(bool enabled) {
    for (const ControlId id : {IDC_SLOT_COMMANDOK, IDC_SLOT_COMMAND1, IDC_SLOT_COMMANDRELEASE,
                               IDC_SLOT_COMMANDRESERVE}) {
        controls().setEnabled(id, enabled);
    }
}

void FormSlotStatus::setBusy(bool busy) {
    busy_ = busy;
    setMousePointer(busy ? kPointerHourglass : kPointerDefault);
    setButtonsEnabled(!busy);
}

void FormSlotStatus::refresh() {
    setBusy(true);
    const int32_t tab = std::max(currentTab(), 0);
    RefreshSlotLists(tab, true);
    setBusy(false);
    enableReservation(tab);
}

void FormSlotStatus::act(Action action) {
    const bool reserve = action == Action::Reserve;
    setBusy(true);
    const int32_t count = btxList_ ? std::min(btxList_->getCount(), kTabs) : 0;
    for (int32_t k = 1; k <= count; ++k) {
        ReportList& list = lists_[size_t(k - 1)];
        const std::vector<int32_t> rows = list.selectedItems();
        if (rows.empty()) {
            continue;
        }
        portStatusChanged_ = true;
        for (const int32_t row : rows) {
            passOver([&] {
                const int32_t hub = ck::cLng(ck::val(list.text(row, kHub))) - 1;
                const int32_t slot = ck::cLng(ck::val(list.text(row, kSlot))) - 1;
                const int32_t r =
                    reserve ? qv().HTSlotReserve(hub, slot) : qv().HTSlotRelease(hub, slot);
                if (r < 0) {
                    prompts().messageBox(
                        std::string(reserve ? "Cannot reserve (Hub " : "Cannot release (Hub ") +
                            std::to_string(hub + 1) + ", Slot " + list.text(row, kSlot) + ")",
                        kTitle, MB_OK);
                }
            });
        }
    }
    RefreshSlotLists(std::max(currentTab(), 0), false);
    setBusy(false);
}

FormSlotStatus& formSlotStatus() {
    static FormSlotStatus form;
    return form;
}

} // namespace connkit
