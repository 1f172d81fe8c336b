// The IPv4 networks grid: one row per active Ethernet or POS port with its first network, which
// expands into one row per further network. Edits go straight into the port records the
// snap-in object keeps; the page's change flags tell the other pages.
#pragma once

#include "core/snapin_views.h"
#include "flowengine/flow_records.h"
#include "sheet/page_context.h"
#include "ui/core/command_table.h"
#include "ui/core/grid_model.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tbxui {
class IDialogRunner;
}

namespace wickmere {

class Setup;
class CPortData;

// The IPv4 Networks page's change flags, which the grid raises.
struct NetworkPageFlags {
    int32_t portNamesChanged = 0;
    int32_t reload = 0;
    int32_t networksChanged = 0;
    int32_t vlanChanged = 0;
    int32_t mplsColumns = 0;
    int32_t rsvpTeChanged = 0;
};

class CNetworkGrid : public tbxui::GridModel {
public:
    enum Column : int32_t {
        kColPort = 1,
        kColPortIp = 2,
        kColNetwork = 3,
        kColGateway = 4,
        kColMask = 5,
        kColWizardIp = 6,
        kColVlan = 7,
        kColVlanId = 8,
        kColRsvpTe = 9,
        kColPhp = 10,
        kColMplsNeighbor = 11,
        kColumnCount = 11,
    };
    enum RowKind : int32_t { kCollapsed = 0, kExpanded = 1, kNetworkRow = 2, kSinglePort = 3 };
    struct RowData {
        int32_t kind = kSinglePort;
        int32_t port = 0;
        int32_t network = 0;
    };
    static constexpr int32_t kMinimumRows = 32;
    static constexpr int32_t kFittedRows = 31;
    static constexpr int32_t kRsvpTeOn = 1;
    static constexpr int32_t kPhpOn = 8;
    static constexpr size_t kAddressTextLength = 15;
    static constexpr const char* kLoading = "Loading port information...";
    static constexpr const char* kDuplicate = "Error: Duplicate network address entry.";
    static constexpr const char* kGatewayMismatch =
        "Warning: Gateway address does not match with subnet mask. Please change either gateway "
        "or subnet mask.";
    static constexpr const char* kMplsRefusal =
        "Cannot enable VLAN for this port because it has been used for MPLS.";

    CNetworkGrid(PageContext context, NetworkPageFlags& flags);
    ~CNetworkGrid() override;
    // Where the VLAN ID editor and the removal questions run.
    void SetDialogRunner(tbxui::IDialogRunner* runner) { runner_ = runner; }

    void LoadPortInfo();
    const RowData* GetRowData(int32_t row) const;
    void StoreRow(int32_t row);
    void StoreAll();
    // 0: column 2 into the port IP addresses; 1: column 11 into the MPLS neighbours.
    void StorePortColumn(int32_t which);
    int32_t Expand(int32_t row);
    void CollapseRow(int32_t row);
    void RefreshPortNames();
    void RefreshMplsColumns();
    // Columns as wide as the headings and the first 31 rows (not in CJK languages).
    void FitColumns();
    // The port row of a port, or -1.
    int32_t PortRow(int32_t port) const;
    // The rows of data (port and network rows).
    int32_t DataRows() const { return int32_t(rows_.size()) - 1; }

    // The flows' address learning: one network for a learned address added to a port (VLAN ID
    // 0: none), and a learned gateway shown in a network's Gateway cell.
    void AddNetworkForPort(int32_t port, const std::string& network, const std::string& gateway,
                           const std::string& mask, const std::string& wizardIp, int32_t vlanId);
    void SetGatewayCell(const std::string& address, int32_t port, int32_t network);

    // The commands of the context menus.
    static constexpr int32_t kMaxNetworks = 8000;
    static constexpr const char* kLimitWarning =
        "Warning: One or more ports could not take the requested number of networks.\nA port "
        "holds at most 8000 networks.";
    static constexpr const char* kSubnetInUse =
        "Subnet is used in flow \"%s\".\nDeleting it will force the flow to use default "
        "network.\n\nContinue?";
    void NetworkWizardCommand();
    void DeleteNetworksCommand();
    void ResetNetworksCommand();
    void ExpandCommand();
    void CollapseCommand();
    void ExpandAllCommand();
    void CollapseAllCommand();
    void VlanEnableCommand(bool enable);
    // A fill pattern: the octets that step ("0.0.x.x": low 3, high 2); low -1 steps all four.
    struct FillPattern {
        int32_t low = -1;
        int32_t high = -1;
    };
    void FillStep(int32_t column, FillPattern pattern, bool increment);
    void FillRandom(int32_t column, FillPattern pattern);
    void CopyDown(int32_t column);
    enum class VlanIdAction { CopyDown, FillIncrement, FillDecrement, Remove, CopySubnetIds };
    void VlanIdCommand(VlanIdAction action);
    // RSVP-TE (column 9) or PHP (column 10) on or off for the selected port rows.
    void MplsSwitchCommand(int32_t column, bool enable);
    // The context menus by resource id, and the one a column's selection offers.
    enum Menu : int32_t {
        kMenuCommon = 225,
        kMenuPort = 286,
        kMenuVlan = 289,
        kMenuNetmask = 291,
        kMenuBgpPort = 293,
    };
    static const tbxui::MenuTemplates& Menus();
    static int32_t MenuOfColumn(int32_t column);
    // Where the context menus show.
    void SetPopupMenus(tbxui::IPopupMenus* popups) { popups_ = popups; }
    int32_t LastMenuShown() const { return lastMenu_; }
    // Runs a menu command for a selection in the column; false for a command it lacks.
    bool RunCommand(tbxui::CommandId id, int32_t column);
    // -1 stops the command, 1 when asking was switched off, else 0; ask follows the answers.
    int32_t ConfirmSubnetRemoval(int32_t port, bool& ask);
    // Adds count networks after the port row's networks; the texts and the VLAN ID move on to
    // what the next port gets. 1 when the per-port limit cut the count.
    int32_t AddNetworks(int32_t row, int32_t count, std::string& network, std::string& gateway,
                        std::string& wizardIp, const std::string& mask, int32_t& vlanId,
                        bool stepVlan, int32_t vlansPerNetwork);
    // The Network Wizard's first network for a port: after 10.0.0.0, one the port lacks.
    static std::array<uint8_t, 4> SeedNetwork(const CPortData& port,
                                              const std::array<uint8_t, 4>& mask);

protected:
    bool storeValue(int32_t r, int32_t c, std::string& text, int32_t type) override;
    bool validateCell(int32_t r, int32_t c) override;
    void onButtonClicked(int32_t r, int32_t c) override;
    void composeStyle(int32_t r, int32_t c, tbxui::CellStyle& style) const override;
    bool onRightClick(int32_t r, int32_t c, bool fromEditor) override;
    bool onKeyDown(int32_t vk, bool shift) override;
    // Paste goes only into one column among the address columns 2 to 6 and 11.
    bool onCanPaste() override;

private:
    CPortData* Port(int32_t index) const;
    bool ShowsPort(int32_t index) const;
    void SetColumnStyles();
    void FillRow(int32_t row, const std::string& portText, const FlowIPv4NetworkEntry& network,
                 const std::string& wizardText, bool vlanOn, bool ethernet);
    void FillPortCells(int32_t row, int32_t port);
    void InsertNetworkRow(int32_t at, int32_t port, int32_t network);
    void RemoveGridRows(int32_t from, int32_t to);
    int32_t LastRowOfPort(int32_t portRow) const;
    std::vector<int32_t> SelectedRows() const;
    void Modified();
    bool ValidateAddressCell(int32_t r, int32_t c);
    void GatewayCheck(const FlowIPv4NetworkEntry& entry);
    // A network pasted into column 3: refused as a duplicate, else taken with the wizard
    // address moved into it and the gateway checked.
    bool PasteNetwork(int32_t r, const std::string& text);
    bool PortSendsMpls(int32_t port) const;
    std::vector<std::pair<int32_t, int32_t>> SelectedCells(int32_t column) const;
    uint8_t* AddressField(int32_t row, int32_t column);
    std::array<uint8_t, 4> MaskOfRow(int32_t row, int32_t column) const;
    bool StoreFilled(int32_t row, int32_t column, std::array<uint8_t, 4> value, bool& skip);
    void StoreBeforeFill(int32_t column);
    // Stores the values `next` gives into the row until one the mask takes; false when the user
    // ended the command at a value the mask refused.
    bool FillRow(int32_t row, int32_t column, const std::function<std::array<uint8_t, 4>()>& next);
    // A fill command's transaction, the stored grid before it and the modified mark after it.
    void BeginFill(int32_t column);
    void EndFill(bool completed);

    PageContext context_;

    Setup& setup_;
    NetworkPageFlags& flags_;
    tbxui::IDialogRunner* runner_ = nullptr;
    std::vector<std::unique_ptr<RowData>> rows_;    // row 0 null; one per data row
    tbxui::IPopupMenus* popups_ = viewPopupMenus(); // the screen's unless a caller sets its own
    int32_t lastMenu_ = 0;
    bool commandRunning_ = false;
};

} // namespace wickmere
