// The card reservation dialog: one tab for each of the first 16 chassis connections, listing
// the ports of that chassis with the reservation state of each port's slot, and Reserve and
// Release for the selected rows of every tab. It keeps the caller's port list current while it
// runs. The dialog object and its properties outlive its window.
#pragma once

#include "connkit/interfaces.h"

#include "ui/core/form.h"
#include "ui/core/image_list.h"
#include "ui/core/report_list.h"

#include <array>

namespace connkit {

enum FormSlotStatusIds : tbxui::ControlId {
    IDC_SLOT_COMMANDOK = 1,
    IDC_SLOT_COMMAND1 = 2,
    IDC_SLOT_COMMANDRESERVE = 3,
    IDC_SLOT_COMMANDRELEASE = 4,
    IDC_SLOT_SSTAB1 = 5,
    IDC_SLOT_LABELCONNECTIONSTRING = 6, // the label of the current tab
    IDC_SLOT_LISTVIEW1 = 7,             // a slot: the view shows list(current tab) here
};

class FormSlotStatus : public tbxui::Form {
public:
    static constexpr int32_t kTabs = 16;
    static constexpr int32_t kTabsPerRow = 8;
    static constexpr int32_t kWidthTwips = 6600;
    static constexpr int32_t kHeightTwips = 4620;
    // The row icons: indexes of the status image list.
    static constexpr int32_t kRedIcon = 0, kGreenIcon = 1, kBlueIcon = 2, kNoIcon = -1;
    enum Column : int32_t { kHub, kSlot, kPort, kModel, kStatus };

    FormSlotStatus();

    com::Ref<IPortList> Ports() const { return ports_; }
    void setPorts(com::Ref<IPortList> ports) { ports_ = std::move(ports); }
    com::Ref<ITarnboxList> BTXList() const { return btxList_; }
    void setBTXList(com::Ref<ITarnboxList> list) { btxList_ = std::move(list); }
    bool PortStatusChanged() const { return portStatusChanged_; }

    // The list and the label text of tab i (from 0).
    tbxui::ReportList& list(int32_t tab) { return lists_.at(size_t(tab)); }
    const std::string& labelText(int32_t tab) const { return labels_.at(size_t(tab)); }
    int32_t currentTab() { return controls().selection(IDC_SLOT_SSTAB1); }
    const tbxui::ImageList& statusImages() const { return images_; }
    bool busy() const { return busy_; }
    std::string helpFilePath() const override;

protected:
    void onLoad() override;
    void queryUnload(bool& cancel, tbxui::UnloadMode mode) override;

private:
    enum class Action { Reserve, Release };
    void RefreshSlotLists(int32_t tabIndex, bool allChassis);
    void RealizeReservedPort(ITarnbox& conn, IPort& port);
    void refresh();
    void act(Action action);
    void tabChanged();
    // Reserve and Release follow the connection of this tab.
    void enableReservation(int32_t tab);
    void setButtonsEnabled(bool enabled);
    void setBusy(bool busy);
    void buildRows(ITarnbox& conn, int32_t k);

    com::Ref<IPortList> ports_;
    com::Ref<ITarnboxList> btxList_;
    bool portStatusChanged_ = false;
    bool busy_ = false;
    std::array<tbxui::ReportList, kTabs> lists_;
    std::array<std::string, kTabs> labels_;
    tbxui::ImageList images_;
};

FormSlotStatus& formSlotStatus();

} // namespace connkit
