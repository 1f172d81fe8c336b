#include "benchgui/lansetup/frm_menu.h"

#include "benchgui/lansetup/frm_all_cd.h"

#include <array>
#include <map>
#include <string_view>

namespace benchgui {

namespace {

using tbxui::FormMenuItem;
using tbxui::formMenuItem;

constexpr std::array<std::string_view, kFillItems> kMacFillCaptions = {
    "00 00 00 00 00 xx", "00 00 00 00 xx 00", "00 00 00 xx 00 00",
    "00 00 xx 00 00 00", "00 xx 00 00 00 00", "xx 00 00 00 00 00"};
constexpr std::array<std::string_view, kIPFillItems> kIPFillCaptions = {"0.0.0.x", "0.0.x.0",
                                                                        "0.x.0.0", "x.0.0.0"};

// A group of like items under one control name, indexed from 0.
std::vector<FormMenuItem> group(const char* name, std::initializer_list<const char*> captions) {
    std::vector<FormMenuItem> items;
    int32_t index = 0;
    for (const char* caption : captions) {
        items.push_back(formMenuItem(name, index++, caption));
    }
    return items;
}

std::vector<FormMenuItem> fillItems(const char* name) {
    std::vector<FormMenuItem> items;
    items.reserve(size_t(kFillItems));
    for (int32_t i = 0; i < kFillItems; ++i) {
        items.push_back(formMenuItem(name, i,
                                     std::string(i < kIPFillItems ? kIPFillCaptions[size_t(i)]
                                                                  : kMacFillCaptions[size_t(i)])));
    }
    return items;
}

std::vector<FormMenuItem> design() {
    std::vector<FormMenuItem> autoItems =
        group("mnuEnableAuto", {"None", "Disable", "Enable", "Force"});
    autoItems[0].visible = false;
    autoItems[2].visible = false;
    std::vector<FormMenuItem> edit =
        group("mnuEdit", {"Cu&t", "&Copy", "&Paste", "-", "Copy &Right", "Copy &Down",
                          "Fill &Increment", "Fill &Decrement"});
    edit[6].items = fillItems("mnuIncr");
    edit[7].items = fillItems("mnuDecr");
    edit.push_back(formMenuItem("IncrementIPX", 8, "Increment IPX"));
    edit.push_back(formMenuItem("DecrementIPX", 9, "Decrement IPX"));
    return {
        formMenuItem("mnuBar", 1, "Duplex", group("mnuDuplex", {"&Half", "&Full"})),
        formMenuItem("mnuBar", 2, "Speed", group("mnuSpeed", {"&Low", "&Medium", "&High"})),
        formMenuItem("mnuBar", 3, "Protocol",
                     group("mnuProtocol",
                           {"All 0s", "All 1s", "All 5s", "All As", "All Cs", "IP", "UDP", "IPX"})),
        formMenuItem("mnuBar", 4, "Dialog",
                     group("mnuDialog", {"* Networks IPs", "+ Ring Properties"})),
        formMenuItem("mnuBar", 5, "Auto", std::move(autoItems)),
        formMenuItem("mnuBar", 6, "Flow", group("mnuFlowEnable", {"Disable", "Enable"})),
        formMenuItem("mnuBar", 7, "Edit", std::move(edit)),
        formMenuItem("mnuBar", 8, "Media", group("mnuMedia", {"&Fiber", "&Copper"})),
    };
}

using Handler = void (FrmAllCd::*)(int16_t);
const std::map<std::string_view, Handler>& handlers() {
    static const std::map<std::string_view, Handler> h = {
        {"mnuDuplex", &FrmAllCd::ChangeDuplex},
        {"mnuSpeed", &FrmAllCd::ChangeSpeed},
        {"mnuProtocol", &FrmAllCd::ChangeProtocol},
        {"mnuDialog", &FrmAllCd::LoadDialog},
        {"mnuEnableAuto", &FrmAllCd::ChangeAutoNegotiation},
        {"mnuFlowEnable", &FrmAllCd::ChangeFlowControl},
        {"mnuEdit", &FrmAllCd::EditCopyPaste},
        {"mnuIncr", &FrmAllCd::Increment},
        {"mnuDecr", &FrmAllCd::Decrement},
        {"IncrementIPX", &FrmAllCd::IncrementIPX},
        {"DecrementIPX", &FrmAllCd::DecrementIPX},
        {"mnuMedia", &FrmAllCd::ChangeMedia},
    };
    return h;
}

} // namespace

FrmMenu::FrmMenu(FrmAllCd& grid) : grid_(grid), menus_(design()) {
    setCaption("Form1");
    menus_.onClick = [this](const tbxui::FormMenuChoice& choice) { this->choose(choice); };
}

void FrmMenu::choose(const tbxui::FormMenuChoice& choice) {
    const auto h = handlers().find(choice.name);
    if (h != handlers().end()) {
        (grid_.*(h->second))(int16_t(choice.index));
    }
}

void FrmMenu::showMacFills() {
    for (const char* name : {"mnuIncr", "mnuDecr"}) {
        for (int32_t i = 0; i < kFillItems; ++i) {
            menus_.setVisible(name, i, true);
            if (i < kIPFillItems) {
                menus_.setCaption(name, i, std::string(kMacFillCaptions[size_t(i)]));
            }
        }
    }
}

void FrmMenu::showIPFills() {
    for (const char* name : {"mnuIncr", "mnuDecr"}) {
        for (int32_t i = 0; i < kFillItems; ++i) {
            menus_.setVisible(name, i, i < kIPFillItems);
            if (i < kIPFillItems) {
                menus_.setCaption(name, i, std::string(kIPFillCaptions[size_t(i)]));
            }
        }
    }
}

} // namespace benchgui
