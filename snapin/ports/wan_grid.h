// The WAN page's grid: a row per WAN port with its DS3 settings, under each port row the grid of
// the port's channels, and under each channel row the grid of its PVCs or PPP link. Edits go
// straight into the snap-in object's WAN records and mark the host document as modified.
#pragma once

#include "core/snapin_views.h"
#include "sheet/page_context.h"
#include "ui/core/command_table.h"
#include "ui/core/dialog.h"
#include "ui/core/dispatch.h"
#include "ui/core/grid_model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wickmere {

class CWANPort;
class Setup;
class CChannel;
class CT1E1Defn;
class CWANChildGrid;
class CWANChannelGrid;

// Commands and menus the three grids share.
enum WanCommand : int32_t {
    kCmdAddChannels = 33133,
    kCmdRemoveChannels = 33140,
    kCmdWanCopyDown = 33141,
    kCmdWanFillIncrement = 33142,
    kCmdWanFillDecrement = 33143,
    kCmdWanExpandAll = 33227,
    kCmdWanCollapseAll = 33228,
    kCmdWanSelectAllInPort = 33229,
};
enum WanMenu : int32_t {
    kWanMenuNone = 0,
    kWanMenuChannels = 326,
    kWanMenuPort = 342,
    kWanMenuWan = 386,
};

class CWANGrid : public tbxui::GridModel {
public:
    enum Column : int32_t {
        kColLoopback = 1,
        kColFraming,
        kColBuildOut,
        kColClock,
        kColClearChannel,
        kColumnCount = kColClearChannel,
    };
    static constexpr int32_t kReloadTimer = 1004;
    static constexpr int32_t kReloadDelayMs = 1000;
    static constexpr const char* kLoading = "Loading WAN port information...";
    static constexpr const char* kNoWanCards = "No WAN Cards defined";

    explicit CWANGrid(PageContext context);

    // The grid's first set-up: columns, the channel grids under the port rows, the load.
    void InitGrid();
    bool Initialized() const { return initialized_; }
    void LoadPortInfo();
    void FillPortRows();
    void RefreshPortNames();
    // Runs a dialog opened from the grids; -1 when a load came in meanwhile (it runs later).
    int32_t RunModal(tbxui::Dialog& dialog);
    bool ReloadPending() const;

    CWANPort* PortOfRow(int32_t r) const; // null outside the WAN port array
    CWANChannelGrid* ChannelGrid(int32_t r) const;

    int32_t ContextMenu(int32_t row, int32_t column, tbxui::MenuTemplate& menu) const;
    bool RunCommand(int32_t id);
    void SetPopupMenus(tbxui::IPopupMenus* popups) { popups_ = popups; }
    tbxui::IPopupMenus* PopupMenus() const { return popups_; }
    // The timers of the reload; the snap-in's views' when none is set.
    void SetTimers(tbxui::TimerService* timers) { timers_ = timers; }

    void Message(const std::string& text, uint32_t type) const;
    int32_t Ask(const std::string& text, uint32_t type) const;
    void Modified() const;
    PageContext Context() const { return context_; }

protected:
    void onModifyCell(int32_t r, int32_t c, std::string& text) override;
    void onButtonClicked(int32_t r, int32_t c) override;
    bool onRightClick(int32_t r, int32_t c, bool fromEditor) override;
    void onScroll(tbxui::ScrollDirection direction, tbxui::ScrollStep step) override;

private:
    void SetupColumns();
    void ShowNoPorts();
    void ClearChannelChanged(int32_t r);
    void CopyDown();
    tbxui::TimerService* Timers() const;
    bool PortActive(const CWANPort& port) const;
    std::string PortName(const CWANPort& port) const;

    PageContext context_;

    Setup& setup_;
    bool initialized_ = false;
    bool modalOpen_ = false;
    bool loadWaiting_ = false; // a load came in while a dialog was open
    tbxui::TimerService* timers_ = nullptr;
    tbxui::IPopupMenus* popups_ = viewPopupMenus(); // the screen's unless a caller sets its own
};

// Fits a WAN grid's columns to their texts; the row headings leave room for the expand button.
void FitWanColumns(tbxui::GridModel& grid, int32_t headerWidth, int32_t rows, int32_t columns);

// The channels of one WAN port, under its row of the port grid.
class CWANChannelGrid : public tbxui::GridModel {
public:
    enum Column : int32_t {
        kColT1 = 1,
        kColT1Setup,
        kColDs0,
        kColDs0Config,
        kColCrc,
        kColDataLink,
        kColIfg,
        kColLmi,
        kColDirection,
        kColNn1,
        kColNn3,
        kColNt1,
        kColNt2,
        kColumnCount = kColNt2,
    };
    static constexpr const char* kNoChannelRow = "No channel row selected";
    static constexpr int32_t kMaxLineNumber = 32767; // the engine keeps line indexes in 16 bits

    explicit CWANChannelGrid(CWANGrid& owner);

    void onInitialUpdate() override;
    CWANPort* Port() const; // the port of the parent row, or null
    void FillChannelRows();
    CWANChildGrid* PvcGrid(int32_t r) const;
    // The PVC grids of the port's channels, in channel row order.
    std::vector<CWANChildGrid*> PvcGrids() const;

    int32_t ContextMenu(int32_t row, int32_t column, tbxui::MenuTemplate& menu) const;
    bool RunCommand(int32_t id);
    // Moves the channel to the line, answering false when there is none.
    bool MoveChannel(CChannel& channel, int32_t lineIndex);

    // The DS0 list as the cell shows it ("3,1"), and the list a typed text stands for.
    static std::string Ds0Text(const CChannel& channel);
    static bool ParseDs0Text(const std::string& text, std::vector<uint32_t>& ds0s);

protected:
    void onModifyCell(int32_t r, int32_t c, std::string& text) override;
    bool validateCell(int32_t r, int32_t c) override;
    void onButtonClicked(int32_t r, int32_t c) override;
    bool onRightClick(int32_t r, int32_t c, bool fromEditor) override;

private:
    void SetupColumns();
    void FillRow(int32_t r, CChannel& channel);
    void DataLinkChanged(int32_t r, uint8_t dataLink);
    bool ValidateT1(int32_t r, const std::string& text);
    void OnAddChannels();
    void OnRemoveChannels();
    void CopyOrFill(int32_t id);
    void OpenT1Setup(int32_t r);
    void OpenDs0Config(int32_t r);
    CChannel* ChannelOfRow(int32_t r) const;
    std::unique_ptr<tbxui::GridModel> MakePvcGrid(int32_t r);

    CWANGrid& owner_;
};

} // namespace wickmere
