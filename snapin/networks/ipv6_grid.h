// The IPv6 networks grid: one row per usable port with its first network, expandable into one
// row per further network. A row is tied to its network by the hidden "PortIndex" text; edits
// go straight into the port's network list, and the page's flags tell the other pages.
#pragma once

#include "core/network_lists.h"
#include "core/rand15.h"
#include "core/snapin_views.h"
#include "networks/ipv6_address_text.h"
#include "sheet/page_context.h"
#include "ui/core/command_table.h"
#include "ui/core/grid_model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tbxui {
class IDialogRunner;
}

namespace wickmere {

class Setup;
class CPortData;

// The IPv6 page's flags: two requests the dispatcher sets and two change flags the grid sets.
struct Ipv6PageFlags {
    int32_t portNamesRequest = 0;
    int32_t reloadRequest = 0;
    int32_t addressesChanged = 0;
    int32_t vlanChanged = 0;
};

// The fill window of the address fills: `length` bytes ending `offset` bytes from the right.
struct Ipv6FillWindow {
    int32_t offset = 0;
    int32_t length = 1;
    int32_t step = 1;
};

class IPv6Grid : public tbxui::GridModel {
public:
    enum Column : int32_t {
        kColPort = 1,
        kColPortIndex = 2,
        kColInterface = 3,
        kColPrefix = 4,
        kColWizard = 5,
        kColVlan = 6,
        kColVlanId = 7,
        kColRouter = 8,
        kColumnCount = 8,
    };
    // The expand button's states.
    enum RowState : int32_t { kNoButton = 0, kCollapsed = 1, kExpanded = 2 };
    static constexpr int32_t kMinimumRows = 32;
    static constexpr int32_t kMaxPrefix = 128;
    static constexpr int32_t kMaxNetworks = 2048;
    static constexpr const char* kLoading = "Loading IPv6 ports ...";
    static constexpr const char* kNoVlanFirst =
        "The first network selected does not have VLAN enabled.";
    static constexpr const char* kNoVlanSubnet =
        "The first subnet selected does not have VLAN enabled.";
    static constexpr const char* kPrefixInUse =
        "Prefix %d is used in flow \"%s\".\nDeleting it will force the flow to use default "
        "network.\n\nContinue?";
    static constexpr const char* kLimitWarning =
        "Warning:  One or more ports were unable to add the requested\nnumber of networks.  More "
        "than 2048 networks\ncannot be added to a single port.";

    IPv6Grid(PageContext context, Ipv6PageFlags& flags);

    void SetDialogRunner(tbxui::IDialogRunner* runner) { runner_ = runner; }
    void SetPopupMenus(tbxui::IPopupMenus* popups) { popups_ = popups; }
    // The display format; the page sets it before the grid is initialised.
    IPv6DisplayFormat Format() const { return format_; }
    void SetInitialFormat(IPv6DisplayFormat format) { format_ = format; }

    void OnGridInitialUpdate();
    void LoadPortInfo();
    void SetupNetworkRow(int32_t row, const std::string& name, int32_t port, int32_t network,
                         bool ethernet);
    int32_t GetPortRowState(int32_t row) const;
    int32_t ExpandPort(int32_t row);
    void CollapsePort(int32_t row);
    bool GetRowNetwork(int32_t row, int32_t& port, int32_t& network) const;
    std::string GetCellText(int32_t row, int32_t column) const;
    void StoreRow(int32_t row, bool takeEditorText);
    void StoreCell(int32_t row, int32_t column);
    bool SavePortInfo();
    void SaveAndReload();
    void RefreshPortNames();
    void SetAddressFormat(IPv6DisplayFormat format);
    // Columns as wide as their headings and the first 32 rows.
    void FitColumns();
    bool UpdateWizardAddress(int32_t row);
    void RefreshWizardCell(int32_t row) { UpdateWizardAddress(row); }
    // The last row that holds a port or a network.
    int32_t DataRows() const { return dataRows_; }
    int32_t RowsChanged() const { return rowsChanged_; }

    // The context menus and their commands.
    static constexpr tbxui::CommandId kCmdNetworkWizard = 32972;
    enum Menu : int32_t {
        kMenuPort = 286,
        kMenuAddress = 385,
        kMenuNetmask = 291,
        kMenuVlan = 715
    };
    static const tbxui::MenuTemplates& Menus();
    static int32_t MenuOfColumn(int32_t column);
    int32_t LastMenuShown() const { return lastMenu_; }
    bool RunCommand(tbxui::CommandId id);
    std::vector<tbxui::CellRange> GetSelectionRanges() const;
    void CopyDown();
    void FillAddresses(const Ipv6FillWindow& window, bool decrement);
    // The text the cell gets from the base text for the n-th filled cell.
    std::string StepAddressText(const std::string& base, const std::string& cell,
                                const Ipv6FillWindow& window, int32_t ordinal, bool decrement);
    void SetVlanEnabled(bool enabled);
    void OnVlanCopyDown();
    void FillVlanIds(bool decrement);
    void OnVlanRemove();
    void OnVlanCopySubnetIds();
    // -1 stops the command, 1 when asking was switched off, else 0.
    int32_t ConfirmNetworkRemoval(int32_t port, int32_t network, bool ask);
    void OnDeleteNetworks();
    void OnResetNetworks();
    void OnExpand();
    void OnCollapse();
    void OnExpandAll();
    void OnCollapseAll();
    void OnPaste(std::string_view text);
    // The fill commands with their dialog.
    void OnFill(bool decrement, bool random);

    // The network wizard (its command, and the additions for one port row).
    void OnNetworkWizard();
    int32_t AddWizardNetworks(int32_t row, int32_t count, IPv6Bytes& interfaceAddress,
                              const IPv6Bytes& router, IPv6Bytes& wizard, int32_t prefix,
                              int32_t& vlanId, bool stepVlan, int32_t vlansPerSubnet);
    bool IsInterfaceAddressUsed(const IPv6Bytes& address, int32_t port) const;
    std::vector<int32_t> CollectPortRows(const tbxui::CellRange& range) const;
    // The generator of "Fill Random"; the grid seeds it from the snap-in's clock.
    void SeedRandom(uint32_t seed) { random_.Seed(seed); }

protected:
    bool validateCell(int32_t r, int32_t c) override;
    void onModifyCell(int32_t r, int32_t c, std::string& text) override;
    bool storeValue(int32_t r, int32_t c, std::string& text, int32_t type) override;
    bool onCanPaste() override;
    void onButtonClicked(int32_t r, int32_t c) override;
    void composeStyle(int32_t r, int32_t c, tbxui::CellStyle& style) const override;
    bool onRightClick(int32_t r, int32_t c, bool fromEditor) override;
    tbxui::ExpandButton expandButtonState(int32_t r, int32_t c) const override;
    void onExpandButton(int32_t r, int32_t c) override;

private:
    CPortData* Port(int32_t index) const;
    bool ShowsPort(int32_t index) const;
    std::string PortName(int32_t index) const;
    void SetColumnStyles();
    void Modified();
    IPv6Bytes ReadAddress(const std::string& text) const;
    std::string WriteAddress(const IPv6Bytes& bytes) const;
    void ResetFlowVlans(int32_t port);
    bool CellCounts(int32_t row, int32_t column, int32_t baseRow, int32_t& port,
                    int32_t& network) const;
    // The counting networks of the selection in the VLAN column, in order.
    std::vector<std::pair<int32_t, int32_t>> CountingNetworks(bool portRowsOnly,
                                                              std::vector<int32_t>* rows) const;
    void SetVlanCell(int32_t row, bool enabled);
    void DropNetworkRows(int32_t from, int32_t to);
    int32_t NextRandom();
    void StartCommand(const char* transaction);
    void EndCommand(const char* transaction);

    PageContext context_;

    Setup& setup_;
    Ipv6PageFlags& flags_;
    tbxui::IDialogRunner* runner_ = nullptr;
    tbxui::IPopupMenus* popups_ = viewPopupMenus(); // the screen's unless a caller sets its own
    IPv6DisplayFormat format_ = IPv6DisplayFormat::NoLeadingZero;
    int32_t rowsChanged_ = 0;
    int32_t randomFill_ = 0;
    int32_t dataRows_ = 0;
    int32_t lastMenu_ = 0;
    Rand15 random_;
    bool initialised_ = false;
};

} // namespace wickmere
