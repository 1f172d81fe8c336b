// The ATM VC grid: one row per VC of every ATM port in the set-up, one block of rows per port.
// Edits go straight into the ports' CATMPort records and mark the host document as modified.
#pragma once

#include "core/snapin_views.h"
#include "sheet/page_context.h"
#include "ui/core/command_table.h"
#include "ui/core/grid_model.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wickmere {

class CATMPort;
class Setup;
struct AtmVcRecord;

// An item of the grid's context menus: 0 as id is a separator.
struct AtmMenuItem {
    int32_t id = 0;
    std::string text;
    bool enabled = true;
    std::vector<AtmMenuItem> subItems;
};

struct AtmMenu {
    enum Kind : int32_t { kNone, kVc, kVcParam, kIp, kSingleCell };
    Kind kind = kNone;
    std::vector<AtmMenuItem> items;
    const AtmMenuItem* Find(int32_t id) const;
    // The menu as the screen's pop-up shows it.
    tbxui::MenuTemplate Template() const;
};

// What the VC wizard asks for the VCs it adds.
struct AtmVcWizardValues {
    int32_t vcType = 0;
    int32_t aalType = 5;
    uint32_t burstCount = 1;
    uint32_t cdvt = 0;
    int32_t gfc = 0;
    int32_t encapsulation = 1;
    int32_t pti = 0;
    int32_t rateClass = 1;
    int32_t vcsPerVp = 1;
    int32_t vps = 1;
};

class ATMGrid : public tbxui::GridModel {
public:
    enum Column : int32_t {
        kColPort = 1,
        kColVpi,
        kColVci,
        kColVcType,
        kColGfc,
        kColPti,
        kColAalType,
        kColEncapsulation,
        kColLlcBridged,
        kColRateClass,
        kColSpeed,
        kColCdvt,
        kColAddress,
        kColNetmask,
        kColClipInvArp,
        kColInvArpReply,
        kColArpInterval,
        kColBurstCount,
        kColVcId,
        kColSignature,
        kColumnCount = kColSignature,
    };
    enum Command : int32_t {
        kCmdVcWizard = 33240,
        kCmdDeleteVc = 33241,
        kCmdResetVcs = 33242,
        kCmdExpand = 33243,
        kCmdCollapse = 33244,
        kCmdExpandAll = 33245,
        kCmdCollapseAll = 33246,
        kCmdCopyDown = 33286,
        kCmdCopy = 33287,
        kCmdPaste = 33288,
        kCmdFillIncrement = 33289,
        kCmdFillDecrement = 33290,
        kCmdCopyCtrl = 57634,
        kCmdPasteCtrl = 57637,
        kCmdCopyCell = 33237,
        kCmdPasteCell = 33238,
        kCmdAddressCopyDown = 32822,
        kCmdAddressIncrement = 32804, // to 32811
        kCmdAddressDecrement = 33066, // to 33073
        kCmdAddressRandom = 32812,    // to 32816
    };
    enum class FillKind {
        Increment,
        Decrement,
        AddressCopyDown,
        AddressIncrement,
        AddressDecrement,
        AddressRandom
    };
    static constexpr tbxui::Rgb kWhite{255, 255, 255};
    static constexpr tbxui::Rgb kLightCyan{100, 255, 255};
    static constexpr tbxui::Rgb kButtonFace{212, 208, 200};

    explicit ATMGrid(PageContext context);

    void InitGrid();
    void LoadAtmPorts();
    void RelabelPorts();
    void UpdateBurstColumn();
    int32_t CommitCurrentCell();
    CATMPort* GetRowPort(int32_t row) const;
    AtmVcRecord* GetRowVc(int32_t row) const;
    std::string GetCellText(int32_t row, int32_t column) const;
    bool GetPortBlock(int32_t row, int32_t& first, int32_t& last) const;
    int32_t GetBlockState(int32_t row) const;
    void StripeRows(int32_t from);
    static std::string Signature(const CATMPort& port);

    // The context menu a right click on the cell shows (the click's selection rules applied).
    AtmMenu ContextMenu(int32_t row, int32_t column);
    int32_t ContextRow() const { return contextRow_; }
    // Where a right click's menu shows; without it the click only settles the context row.
    void SetPopupMenus(tbxui::IPopupMenus* popups) { popups_ = popups; }
    // Runs a menu command on the context row and the selection; false for an unknown id.
    bool RunCommand(int32_t id);
    // Runs the VC wizard of the context row's port; the ATM page sets it.
    void SetVcWizard(std::function<void(ATMGrid&)> wizard) { wizard_ = std::move(wizard); }
    // Runs the bridged header dialog of a VC; the ATM page sets it.
    void SetBridgedHeaderDialog(std::function<void(CATMPort&, AtmVcRecord&)> dialog) {
        bridgedDialog_ = std::move(dialog);
    }

    // Adds the wizard's VCs after the port block [first, last]; answers the VCs added.
    int32_t GenerateVcs(int32_t first, int32_t last, const AtmVcWizardValues& values);
    int32_t GetMaxVpi(int32_t first, int32_t last) const;

    void OnDeleteVc();
    void OnResetVcs();
    void OnExpand();
    void OnCollapse();
    void OnExpandAll();
    void OnCollapseAll();
    void OnCopy();
    void OnPaste();
    void OnCopyDown();
    void FillCells(FillKind kind, int32_t position, bool carry);
    bool ApplyTextToVc(int32_t row, int32_t column, const std::string& text, bool& show);
    bool ChangeVcFromFill(int32_t row, int32_t column, CATMPort& port, int32_t oldVpi,
                          int32_t oldVci, int64_t value, bool& show);
    // Steps the running address and the cell's own; false when the VC's prefix leaves no usable
    // host address (both stay).
    bool StepAddress(FillKind kind, int32_t position, bool carry, std::array<uint8_t, 4>& running,
                     std::array<uint8_t, 4>& cell, const AtmVcRecord& vc);
    static bool IsUsableVcAddress(const std::array<uint8_t, 4>& address, int32_t prefix);
    // The random source of the random fills (seeded with the time by default).
    void SetRandomSource(std::function<uint8_t()> random) { random_ = std::move(random); }

    const std::vector<std::string>& CopyBuffer() const { return copyBuffer_; }
    int32_t CopyColumn() const { return copyColumn_; }

protected:
    void onModifyCell(int32_t r, int32_t c, std::string& text) override;
    bool validateCell(int32_t r, int32_t c) override;
    void onButtonClicked(int32_t r, int32_t c) override;
    bool onRightClick(int32_t r, int32_t c, bool fromEditor) override;
    void onExpandButton(int32_t r, int32_t c) override;
    void composeStyle(int32_t r, int32_t c, tbxui::CellStyle& style) const override;

private:
    void SetupColumns();
    void FillPortRows(CATMPort& port, int32_t& row);
    void FillVcRow(AtmVcRecord& vc, int32_t row);
    void SetBridgedButton(int32_t row, bool enabled);
    bool ValidateKeyCell(int32_t r, int32_t c, CATMPort& port);
    bool StoreParameter(int32_t r, int32_t c, CATMPort& port, AtmVcRecord& vc,
                        const std::string& text);
    void Message(const std::string& text) const;
    int32_t Ask(const std::string& text, uint32_t type) const;
    void Modified() const;
    bool PortCellEmpty(int32_t row) const { return value(row, kColPort).empty(); }
    std::vector<tbxui::CellRange> SelectedRanges() const;
    void ExpandFrom(int32_t row);
    void CollapseBlockOf(int32_t row);
    void ApplyAddress(int32_t row, CATMPort& port, AtmVcRecord& vc,
                      const std::array<uint8_t, 4>& address);
    uint8_t RandomByte();

    PageContext context_;

    Setup& setup_;
    std::vector<std::string> copyBuffer_;
    int32_t copyColumn_ = 0;
    int32_t contextRow_ = 0;
    std::function<void(ATMGrid&)> wizard_;
    std::function<void(CATMPort&, AtmVcRecord&)> bridgedDialog_;
    std::function<uint8_t()> random_;
    bool randomSeeded_ = false;
    tbxui::IPopupMenus* popups_ = viewPopupMenus(); // the screen's unless a caller sets its own
    bool burstDisabled_ = false;
    bool initialized_ = false;
};

// "%03d.%03d.%03d.%03d" of four octets.
std::string AtmAddressText(const uint8_t address[4]);

} // namespace wickmere
