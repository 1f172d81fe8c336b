// The main window's port selection: the one-to-one pairs (ListFrom, ListTo, ListPairs) and the
// one-to-many group (TextSource2, ListDest2, ListAvailable2 and the direction), the pair modes,
// the Selected marks that keep chosen ports reserved, and the pair block a test runs on. The
// list controls are the master copy of both selections.
#pragma once

#include "benchgui/core/model_match.h"
#include "benchgui/core/module_data.h"
#include "benchgui/core/pair_lists_face.h"
#include "benchgui/core/port_names.h"

#include "ui/core/control_set.h"

#include <functional>
#include <string>

namespace benchgui {

// What the selection needs of the window around it.
struct PairSelectionHost {
    std::function<PortInfoList()> ports;                     // the connection components' port list
    std::function<void(int32_t index, bool on)> setSelected; // Port.Selected
    std::function<void(int32_t tab, int32_t index, bool activate)> displayPort;
    std::function<void()> examTests; // recomputes which tests the selection allows
    std::function<void(bool enabled)> configButtons;
    std::function<void(bool enabled)> enableRunAll;
    std::function<bool()> connected;
    std::function<int32_t(std::string_view text)> message;
};

struct PairSelectionIds {
    tbxui::ControlId listFrom, listTo, listPairs, listAvailable2, listDest2;
    tbxui::ControlId add, del, delAll, add2, del2, delAll2;
    tbxui::ControlId option121, option12M, one2Many, many2One;
    tbxui::ControlId textSource2, labelSrc, labelDst, checkBiDirection, checkReverse;
    tbxui::ControlId spin = 0;         // SpinButton2
    tbxui::ControlId arrows = 0;       // the picture of the direction arrows
    tbxui::ControlId groupCaption = 0; // the caption of Frame12many
};

inline constexpr char kAllocationFailed[] = "Can not allocate memory for test!";

class PairSelection : public PairListsFace {
public:
    PairSelection(PortSetup& portSetup, TestSetup& setup, ConfigFile& config,
                  tbxui::ControlSet& controls, PairSelectionIds ids, PairSelectionHost host);

    void InitPairLists();
    void RefreshPairLists();
    void GetPorts12M();
    void SelectSource12M(int32_t start, bool downward);
    void ConfigDirectionButton();
    void BuildPairBlock();
    bool IsUsablePortIndex(int32_t index) const;
    bool IsInPairs121(int32_t index) const;
    bool IsInDest12M(int32_t index) const;

    // Click handlers.
    void CommandAdd();
    void CommandDel();
    void CommandDelAll();
    void ReverseAddresses();
    void BiDirection();
    void CommandAdd2();
    void CommandDel2();
    void CommandDelAll2();
    void Option121();
    void Option12M();
    void OptionMany2One();
    void OptionOne2Many();
    void Spin(bool up);
    // The lists' click events: which port each tab shows and which buttons are enabled.
    void ListFromClick();
    void ListToClick();
    void ListPairsClick();
    void ListAvailable2Click();
    void ListDest2Click();

    // The frame on show and the group frame's caption ("1 to Many" or "Many to 1"); the
    // direction arrows point from the single port to the list unless they point back.
    bool frame121Visible() const { return frame121Visible_; }
    const std::string& frame12manyCaption() const { return frame12manyCaption_; }
    bool arrowsToSinglePort() const { return arrowsToSinglePort_; }
    // True while the selection itself sets a direction option (its click is then not the user's).
    bool settingOption() const { return settingOption_; }

    // PairListsFace
    std::vector<uint32_t> pairItems() const override;
    std::vector<int32_t> destItems() const override;
    int32_t sourceIndex() const override;
    bool forwardDirection() const override;
    void setPairButtons(bool add, bool del, bool delAll) override;
    void setGroupButtons(bool add, bool del, bool delAll) override;
    void takeFreePort(int32_t index) override;
    void appendPair(int32_t tx, int32_t rx) override;
    void chooseDirection(bool manyToOne) override;
    void setGroupSource(int32_t index) override;
    void addGroupPort(int32_t index) override;
    void markSelected(int32_t index) override;

private:
    const PortInfo* port(int32_t index) const;
    std::string label(int32_t index) const;
    bool admittedToPairs(int32_t index, bool typeTest) const;
    bool admittedToGroup(int32_t index) const;
    void addFree(int32_t index);
    void addFreeOnce(int32_t index);
    void removeData(tbxui::ControlId list, uint32_t data);
    void showFrames(bool oneToOne);
    void addRule();
    void setGroupCaption(const char* caption);
    void refreshPortSnapshot() { ports_ = host_.ports ? host_.ports() : PortInfoList{}; }
    void refreshRow(int32_t index);

    PortSetup& portSetup_;
    TestSetup& setup_;
    ConfigFile& config_;
    tbxui::ControlSet& c_;
    PairSelectionIds id_;
    PairSelectionHost host_;
    PortInfoList ports_;
    bool frame121Visible_ = true;
    std::string frame12manyCaption_ = "1 to Many";
    bool arrowsToSinglePort_ = false;
    bool settingOption_ = false;
};

} // namespace benchgui
