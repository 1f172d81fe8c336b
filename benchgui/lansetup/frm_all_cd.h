// "Setup All Tessels": the LAN settings of every usable port in one grid, one row per port. The
// card rules lock the cells that do not apply (and correct some records at once); while the
// dialog is open every change goes into its own per-port copies and the cell texts, and on
// closing after a change "Yes" writes every row back into PortTable.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"
#include "benchgui/lansetup/address_cells.h"
#include "benchgui/lansetup/frm_menu.h"
#include "benchgui/mainwin/port_settings.h"

#include "ui/core/clipboard.h"
#include "ui/core/form.h"
#include "ui/core/workbook.h"

#include <array>
#include <functional>
#include <memory>
#include <string_view>

namespace benchgui {

inline constexpr tbxui::ControlId IDC_ALLCD_F1BOOK1 = 1;
inline constexpr char kAllCdCaption[] = "Setup All Tessels";
inline constexpr char kAllCdUpdateQuestion[] = "Update all Tessels' settings?";
inline constexpr char kWrongIPAddressFormat[] = "Wrong IP address format!";
inline constexpr char kIPXAddressMessage[] = "IPX address has to be a 10 byte hex number.";

// The window's design size in twips, and the grid's place in it.
inline constexpr int32_t kAllCdWidth = 13665;
inline constexpr int32_t kAllCdHeight = 5205;
inline constexpr int32_t kAllCdGridTop = 30;
inline constexpr int32_t kAllCdGridWidthMargin = 100;
inline constexpr int32_t kAllCdGridHeightMargin = 50;

// The per-port copies hold this many ports (PortTable index minus 1).
inline constexpr int32_t kAllCdSlots = 640;

enum AllCdColumn : int16_t {
    ColCardModel = 1,
    ColMedia,
    ColSpeed,
    ColDuplex,
    ColAutoNegotiation,
    ColFlowControl,
    ColProtocol,
    ColMacDestination,
    ColMacSource,
    ColSourceAddress,
    ColDestinationAddress,
    ColDialogs,
};
inline constexpr int32_t kAllCdColumns = ColDialogs;

inline constexpr uint8_t kMediaFiber = 0;
inline constexpr uint8_t kMediaCopper = 1;
inline constexpr int16_t kSpeedGigabit = 2;
// ProtocolCopy of a port that got copies but no row to show.
inline constexpr int16_t kNoRow = -1;

extern const std::array<std::string_view, 9> kProtocolText;
extern const std::array<std::string_view, 3> kMediaText;
extern const std::array<std::string_view, 4> kSpeedText;

// A port number as the grid's row headings begin with it: three digits.
std::string FormatPortNumber(int32_t n);

// The designed shadings: the locked one in R1C1, the open one in R1C2.
inline constexpr tbxui::CellFill kAllCdLockedFill{2, {192, 192, 192}, {192, 192, 192}};
inline constexpr tbxui::CellFill kAllCdOpenFill{1, {255, 255, 255}, {255, 255, 255}};

// The per-port copies the grid edits, indexed by PortTable index minus 1.
struct AllCdCopies {
    template <typename T> using Slots = std::array<T, kAllCdSlots>;
    Slots<int16_t> Media{};
    Slots<int16_t> Speed{};
    Slots<int16_t> Duplex{};
    Slots<uint8_t> AutoNegotiation{};
    Slots<uint8_t> FlowControl{};
    Slots<int16_t> Protocol{};
    Slots<uint32_t> IPSource{};
    Slots<uint32_t> IPRouter{};
    Slots<uint32_t> IPXSource{};
    Slots<uint32_t> IPXDestination{};
    Slots<SCTokenRing> TokenRing{};
    Slots<std::array<uint32_t, 20>> NetsIPs{};
};

struct AllCdHost {
    std::function<PortInfoList()> ports;
    // The next-hop networks and Token Ring dialogs on the working copies; nullptr while none.
    std::function<std::unique_ptr<tbxui::Form>(PortDialog)> makeDialog;
    std::function<void(tbxui::Form&)> showModal;
    tbxui::IFormMenuPopup* popups = nullptr;
    tbxui::IClipboard* clipboard = nullptr;
};

class FrmAllCd : public tbxui::Form {
public:
    FrmAllCd(PortSetup& portSetup, const Connection& connection, ConfigFile& config,
             const MessagePrompt& prompt, AllCdHost host);

    tbxui::Workbook& book() { return book_; }
    const tbxui::Workbook& book() const { return book_; }
    FrmMenu& menu() { return menu_; }
    const AllCdCopies& copies() const { return *copies_; }
    bool gridChanged() const { return GridChanged != kFalse; }
    bool wholeColumn() const { return WholeColumn != kFalse; }
    int16_t popupColumn() const { return PopupColumn; }
    bool isLocked(int32_t row, int32_t col) const;
    int32_t dataRows() const { return book_.lastRow(); }

    // The pop-up menu's methods.
    void LoadDialog(int16_t index);
    void EditCopyPaste(int16_t index);
    void Increment(int16_t index) { step(index, 1); }
    void Decrement(int16_t index) { step(index, -1); }
    void IncrementIPX(int16_t index);
    void DecrementIPX(int16_t index);
    void ChangeMedia(int16_t index);
    void ChangeSpeed(int16_t index);
    void ChangeDuplex(int16_t index);
    void ChangeAutoNegotiation(int16_t index);
    void ChangeFlowControl(int16_t index);
    void ChangeProtocol(int16_t index);

    // The grid's events.
    void DoubleClick(int32_t row, int32_t col);
    void EndEdit(std::string& text, bool& cancel);
    void RightClick(int32_t row, int32_t col);

    // The cell writers and the IP reader the grid's commands share.
    std::string ShowMacCell(int32_t row, int32_t col, std::span<const uint8_t, 6> bytes);
    uint32_t ShowAddressCell(int32_t row, int32_t col, int16_t protocol,
                             std::span<const uint8_t, 4> bytes);
    void ShowAddressValue(int32_t row, int32_t col, int16_t protocol, uint32_t value);

protected:
    void onLoad() override;
    void queryUnload(bool& cancel, tbxui::UnloadMode mode) override;
    void onUnload() override;

private:
    void designGrid();
    void BuildRows();
    bool BuildRow(int32_t r, const PortInfo& port, PortStructure& rec, int32_t k);
    bool BuildSpeed(int32_t r, const PortInfo& port, PortStructure& rec);
    void BuildDuplex(int32_t r, const PortInfo& port, PortStructure& rec);
    void DeadRow(int32_t r, const PortInfo& port, int32_t k);
    void WriteBack();
    void writeRow(int32_t r, const PortInfo& port, PortStructure& rec, size_t k);
    // The port number of a row (its heading's first three characters), and its copy slot.
    int32_t rowPort(int32_t row) const;
    static bool validSlot(int32_t k) { return k >= 0 && k < kAllCdSlots; }
    const PortInfo* portAt(const PortInfoList& ports, int32_t n) const;

    void lock(int32_t row, int32_t col);
    void open(int32_t row, int32_t col);
    void shade(int32_t row, int32_t col, const tbxui::CellFill& fill);
    void setCell(int32_t row, int32_t col, std::string_view text);

    // The edit checks of the address cells; false refuses the entry.
    bool checkIP(int32_t row, int32_t col, int32_t port, std::string& text, bool quiet);
    bool checkIPX(int32_t row, int32_t col, int32_t port, std::string& text, bool quiet);
    // Puts the address cells of a range through the end-of-edit forms (pasted texts).
    void normaliseRange(const tbxui::WbRange& range);
    void normaliseCell(int32_t row, int32_t col);
    // The range of the address columns and data rows inside the selection.
    tbxui::WbRange addressRange() const;
    std::vector<int32_t> changeRows() const;
    void step(int16_t index, int32_t direction);
    void stepMac(const tbxui::WbRange& range, int16_t index, int32_t direction);
    void stepIP(const tbxui::WbRange& range, int16_t index, int32_t direction);
    void stepIPX(int32_t direction);

    PortSetup& portSetup_;
    const Connection& connection_;
    ConfigFile& config_;
    const MessagePrompt& prompt_;
    AllCdHost host_;
    tbxui::Workbook book_;
    FrmMenu menu_;
    std::unique_ptr<AllCdCopies> copies_;
    PortInfoList ports_;

    int16_t LockedPattern = 0;
    tbxui::CellFill lockedFill_;
    tbxui::CellFill openFill_;
    int16_t GridChanged = kFalse;
    int16_t WholeColumn = kFalse;
    int16_t PopupColumn = 0;
};

} // namespace benchgui
