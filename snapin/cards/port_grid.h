// CPortGrid: the Cards page's grid of every scanned port. Each row shows the cells its card
// family offers; the grid writes the rows back into the port records when the page commits,
// sets many cells at once through its context-menu commands and reserves card slots.
#pragma once

#include "cards/card_tables.h"
#include "sheet/page_context.h"
#include "ui/core/grid_model.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace wickmere {

class CPortData;
class Setup;

// The chassis library's slot calls, by hub and slot of a port's card.
class SlotAccess {
public:
    virtual ~SlotAccess() = default;
    // 2 free, 1 held by this user, 0 held by another user, negative when it cannot be asked.
    virtual int32_t Ownership(int32_t hub, int32_t slot) = 0;
    virtual int32_t Reserve(int32_t hub, int32_t slot) = 0; // 0 reserved
    virtual int32_t Release(int32_t hub, int32_t slot) = 0; // 0 released
};

// The change flags of the Cards page that the grid raises.
struct CardPageFlags {
    int32_t readStateChanged = 0;
    int32_t portNameChanged = 0;
    int32_t testLoadsChanged = 0;
    int32_t ipv6Changed = 0;
    int32_t macChanged = 0;
    int32_t cardModelChanged = 0;
    int32_t atmPortsChanged = 0;
    int32_t bgpChanged = 0;
    int32_t bgpColumnRefresh = 0;
};

class CPortGrid : public tbxui::GridModel {
public:
    static constexpr int32_t kRowStart = 1;

    // Menu commands.
    static constexpr int32_t kCmdModelFirst = 33001;
    static constexpr int32_t kCmdModelLast = 33037;
    static constexpr int32_t kCmdSpeed10M = 32770;
    static constexpr int32_t kCmdSpeed100M = 32771;
    static constexpr int32_t kCmdSpeed1000M = 32772;
    static constexpr int32_t kCmdSpeedUsb = 32773;
    static constexpr int32_t kCmdSpeedOc3 = 32774;
    static constexpr int32_t kCmdSpeedOc12 = 32775;
    static constexpr int32_t kCmdSpeedE1 = 32777;
    static constexpr int32_t kCmdSpeedT1 = 32778;
    static constexpr int32_t kCmdSpeedDs3 = 32779;
    static constexpr int32_t kCmdSpeed10000M = 32780;
    static constexpr int32_t kCmdDuplexHalf = 32783;
    static constexpr int32_t kCmdDuplexFull = 32784;
    static constexpr int32_t kCmdLinkEnable = 32817;
    static constexpr int32_t kCmdLinkDisable = 32818;
    static constexpr int32_t kCmdAutoDisable = 32824;
    static constexpr int32_t kCmdAutoEnable = 32825;
    static constexpr int32_t kCmdAutoForceSymmetric = 32827;
    static constexpr int32_t kCmdAutoForceLinkPartner = 32829;
    static constexpr int32_t kCmdFlowOn = 32830;
    static constexpr int32_t kCmdFlowOff = 32831;
    static constexpr int32_t kCmdCrc16 = 32832;
    static constexpr int32_t kCmdCrc32 = 32833;
    static constexpr int32_t kCmdEncapHdlc = 32834;
    static constexpr int32_t kCmdEncapPpp = 32835;
    static constexpr int32_t kCmdScrambleOn = 32836;
    static constexpr int32_t kCmdScrambleOff = 32837;
    static constexpr int32_t kCmdPathHdlc = 32961;
    static constexpr int32_t kCmdPathPpp = 32962;
    static constexpr int32_t kCmdPathAtm = 32963;
    static constexpr int32_t kCmdPathCustom = 32964;
    static constexpr int32_t kCmdFramingSonet = 32970;
    static constexpr int32_t kCmdFramingSdh = 32971;
    static constexpr int32_t kCmdClockInternal = 33174;
    static constexpr int32_t kCmdClockLoop = 33175;
    static constexpr int32_t kCmdBackgroundFirst = 33273;
    static constexpr int32_t kCmdBackgroundLast = 33285;
    static constexpr int32_t kCmdMulticastNone = 33202;
    static constexpr int32_t kCmdMulticastIgmp3 = 33205;
    static constexpr int32_t kCmdCodecFirst = 33115;
    static constexpr int32_t kCmdCodecLast = 33119;
    static constexpr int32_t kCmdReadActive = 33261;
    static constexpr int32_t kCmdReadInactive = 33262;
    static constexpr int32_t kCmdReadListening = 33263;
    static constexpr int32_t kCmdMediaCopper = 33292;
    static constexpr int32_t kCmdMediaFiber = 33293;
    static constexpr int32_t kCmdMediaLan = 33294;
    static constexpr int32_t kCmdMediaWan = 33295;
    static constexpr int32_t kCmdTpid8100 = 33307;
    static constexpr int32_t kCmdTpid9100 = 33309;
    static constexpr int32_t kCmdTpidCustom = 33310;
    static constexpr int32_t kCmdIndexCopyDown = 33177;
    static constexpr int32_t kCmdSetupCopyDown = 32958;
    static constexpr int32_t kCmdAsIdCopyDown = 33112;
    static constexpr int32_t kCmdAsIdIncrement = 33113;
    static constexpr int32_t kCmdAsIdDecrement = 33114;
    static constexpr int32_t kCmdMacCopyDown = 32821;
    static constexpr int32_t kCmdMacIncrementFirst = 32785; // byte 5 .. 0, pairs 5 .. 1, all
    static constexpr int32_t kCmdMacIncrementLast = 32796;
    static constexpr int32_t kCmdMacDecrementFirst = 33054;
    static constexpr int32_t kCmdMacDecrementLast = 33065;
    static constexpr int32_t kCmdMacRandomFirst = 32797; // byte 5 .. 0, all
    static constexpr int32_t kCmdMacRandomLast = 32803;
    static constexpr int32_t kCmdReserve = 32878;
    static constexpr int32_t kCmdRelease = 32879;
    static constexpr int32_t kCmdRefresh = 32880;

    static constexpr const char* kEmptyPortName = "Port name cannot be empty!";
    static constexpr const char* kDuplicatePortName = "Duplicate Port Name: ";

    // Message box types.
    static constexpr int32_t kWarning = 48;
    static constexpr int32_t kYesNoWarning = 52;
    static constexpr int32_t kAnswerNo = 7;

    // What the grid asks of its page and the screen; every hook may be empty.
    struct Hooks {
        // The custom path signal dialog: its two digits, nothing on Cancel.
        std::function<std::optional<std::string>()> customPathSignal;
        // The value prompt in its "Rx VLAN E-Type" mode: the text, nothing on Cancel.
        std::function<std::optional<std::string>()> customTpid;
        // PPP Setup for a port index: true on OK.
        std::function<bool(int32_t port)> pppSetup;
        // The ATM idle cell dialog for a port index: true on OK.
        std::function<bool(int32_t port)> idleCell;
        // The context menu by name at the click, with the items removed; the chosen command.
        // Empty: the menu (PortGridMenu) shows through the screen's pop-up menus.
        std::function<int32_t(const std::string& menu, const std::vector<std::string>& removed)>
            contextMenu;
        // The traffic page's port lists and controls.
        std::function<void()> trafficChanged;
    };

    CPortGrid(PageContext context, CardPageFlags& flags);
    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    void SetSlotAccess(SlotAccess* slots) { slots_ = slots; }
    // The seed of MAC Fill Random; the time of the call unless a test gives one.
    void SetRandomSeed(std::function<uint32_t()> seed) { seed_ = std::move(seed); }

    // The grid's window was made: the kit's initial update, then the load.
    void OnGridInitialUpdate();
    bool HasWindow() const { return window_; }
    void LoadPortInfo();
    void SetupPortRow(int32_t port, bool fromCommand);
    void ResetPosRow(int32_t port);
    bool SavePortInfo();
    void ShowColumnFamilies(bool ethernet, bool atm, bool pos, bool bgp);
    void RefreshTestLoadCells();
    void RefreshBgpColumn();
    void StoreMacCells();
    int32_t GetCrcSize(int32_t port) const;
    int32_t GetCodec(int32_t port) const;

    // The cell sets of a row.
    std::string SetupSpeedCell(bool fixed, int32_t port, int32_t model, std::string text);
    void SetupTestLoadCell(int32_t port);
    void ApplyLineCells(int32_t port);
    void StoreAtmCells(int32_t port);
    void SetupAtmColumns(int32_t rows);
    void ApplyAutoNegotiationCell(int32_t port);
    void StoreSpeed(int32_t port);
    void StoreDuplex(int32_t port);
    void StoreAutoNegotiation(int32_t port);
    void UpdateWanPortList(int32_t port, bool add);
    void UpdateAtmPortList(int32_t port, bool add);
    // 1 when the interface is fixed for the model (the byte then holds it), else 0.
    static int32_t GetInterfaceRule(int32_t model, int16_t& interface);
    static int32_t ParsePathSignal(std::string_view text);

    // The context menu a right click opens, with the items it removes.
    struct MenuChoice {
        std::string menu;
        std::vector<std::string> removed;
    };
    std::optional<MenuChoice> MenuForClick(int32_t r, int32_t c);
    // A menu command, as the grid window receives it.
    void OnCommand(int32_t command);
    bool IsCommandEnabled(int32_t command);
    bool CanPaste();

    std::string GetCellText(int32_t r, int32_t c) const;
    bool IsCellEnabled(int32_t r, int32_t c) const;
    bool IsDuplicatePortName(std::string_view name, int32_t row) const;
    bool IsPortUsedByFlow(int32_t port) const;
    bool IsMulticastReceiver(int32_t port) const;
    static tbxui::Rgb PortRowColour(bool enabled, int32_t row);
    int32_t PortCount() const;

protected:
    void onModifyCell(int32_t r, int32_t c, std::string& text) override;
    bool validateCell(int32_t r, int32_t c) override;
    bool storeValue(int32_t r, int32_t c, std::string& text, int32_t type) override;
    void onButtonClicked(int32_t r, int32_t c) override;
    bool onRightClick(int32_t r, int32_t c, bool fromEditor) override;
    bool onKeyDown(int32_t vk, bool shift) override;
    bool onCanPaste() override { return CanPaste(); }

private:
    using Ranges = std::vector<tbxui::CellRange>;
    CPortData* Port(int32_t index) const;
    void SetCell(int32_t r, int32_t c, std::string_view text);
    void Enable(int32_t r, int32_t c, bool enabled, bool writable = true);
    void Choices(int32_t r, int32_t c, std::string_view choices);
    void StylePortRows(int32_t ports);
    void LoadRow(int32_t port);
    void LoadMultiuserCell(int32_t port);
    void SetupEthernetLoad(int32_t port, CPortData& data, std::string& speed, std::string& duplex,
                           int32_t& resolution);
    void SetupPosLoad(int32_t port, CPortData& data, std::string& speed, std::string& framing,
                      std::string& clock, std::string& crc, std::string& encapsulation,
                      std::string& pathSignal, int32_t& scrambling);
    void StoreRow(int32_t port, CPortData& data);
    void StoreBackground(int32_t port, CPortData& data);
    void StorePosRow(int32_t port, CPortData& data);
    void StoreEthernetRow(int32_t port, CPortData& data);
    void Message(const std::string& text, int32_t type = kWarning, int32_t* answer = nullptr);
    void Modified();

    // Commands (port_grid_commands.cpp).
    Ranges CommandRanges(int32_t column);
    void Visit(const Ranges& ranges, bool enabledOnly,
               const std::function<void(int32_t r, int32_t c)>& fn);
    void OnModel(int32_t command);
    void OnSpeed(int32_t command);
    void StoreSpeedRow(int32_t row);
    void OnSimple(int32_t column, std::string_view text);
    void OnLink(int32_t command);
    void OnFlowControl(int32_t command);
    void OnAutoNegotiation(int32_t command);
    void OnEncapsulation(int32_t command);
    void OnPathSignalLabel(int32_t command);
    void OnMulticast(int32_t command);
    void OnCodec(int32_t command);
    void OnReadState(int32_t command);
    void OnMediaType(int32_t command);
    void OnRxVlanTpid(int32_t command);
    void ApplyRxVlanTpid(const std::string& text);
    void OnIndexCopyDown();
    void ChangeModel(int32_t row, int32_t model);
    void SyncPathSignalToEncapsulation(int32_t row, bool standardPpp);
    int32_t LeftmostSelectedColumn() const;

    // Editing rules and fills (port_grid_edit.cpp).
    void OnMacCopyDown();
    void OnMacFill(int32_t command, int32_t step);
    void OnMacFillRandom(int32_t command);
    void OnSetupCopyDown();
    void OnAsId(int32_t command);
    bool ValidatePort(int32_t r, std::string& text);
    bool ValidateMac(int32_t r, std::string& text);
    bool ValidateRxVlan(std::string& text);
    void ModifyInterface(int32_t r, const std::string& text);
    void ModifyReadState(int32_t r, const std::string& text);

    // Slot reservation (port_grid_slots.cpp).
    void OnMultiuserRefresh();
    void OnMultiuserReserve(int32_t command);
    void OnMultiuserClicked(int32_t r);
    void SetMultiuser(int32_t r, std::string_view label, std::string_view value, bool enabled);
    static void AddSlotStrings();

    PageContext context_;
    Setup& setup_;
    CardPageFlags& flags_;
    Hooks hooks_;
    SlotAccess* slots_ = nullptr;
    std::function<uint32_t()> seed_;
    bool window_ = false;
    bool multicastLoaded_ = false;
    int32_t loadedPorts_ = 0; // the port count of the last load
};

} // namespace wickmere
