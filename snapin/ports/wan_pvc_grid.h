// The PVC grid under a WAN channel row: the frame-relay PVCs of the channel, its PPP link's
// parameters, or the notice of a CISCO HDLC link. Edits go straight into the channel's records
// and mark the host document as modified.
#pragma once

#include "core/snapin_views.h"
#include "sheet/page_context.h"
#include "ui/core/command_table.h"
#include "ui/core/grid_model.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace wickmere {

class CWANPort;
class CChannel;

// What the add-PVCs dialog answers.
struct AddPvcsRequest {
    int32_t firstDlci = 16;
    int32_t count = 1;
    std::array<uint8_t, 4> address{};
    std::array<uint8_t, 4> netmask{};
    bool incrementIp = false;
};

class CWANChildGrid : public tbxui::GridModel {
public:
    enum Layout : int32_t { kFrameRelay, kPpp, kHdlc };
    enum FrColumn : int32_t { kColDlci = 1, kColFrAddress = 2, kColFrNetmask = 3 };
    enum PppColumn : int32_t {
        kColMagic = 1,
        kColChap,
        kColLocalIp,
        kColAuthIn,
        kColUserIn,
        kColPasswordIn,
        kColPeerIp,
        kColAuthOut,
        kColUserOut,
        kColPasswordOut,
        kColSetup,
    };
    enum Command : int32_t {
        kCmdAddPvcs = 33134,
        kCmdRemovePvcs = 33139,
        kCmdCopyDown = 33141,
        kCmdFillIncrement = 33142,
        kCmdFillDecrement = 33143,
        kCmdAddressCopyDown = 33145,
        kCmdOctetIncrement = 33146, // to 33153
        kCmdOctetDecrement = 33154, // to 33161
        kCmdSelectAllInPort = 33229,
    };
    enum Menu : int32_t {
        kMenuNone = 0,
        kMenuFrameRelay = 328,
        kMenuWanPort = 342,
        kMenuPvc = 343
    };
    static constexpr int32_t kMinDlci = 1;
    static constexpr int32_t kMaxDlci = 1022;
    static constexpr uint16_t kAuthChap = 16;
    static constexpr uint16_t kAuthPap = 32;
    static constexpr uint8_t kChapMs = 128;
    static constexpr uint8_t kChapMd5 = 5;
    static constexpr const char* kDuplicateDlci =
        "Attempted to duplicate DLCI %d. Duplicate DLCI's are not allowed!";
    static constexpr const char* kNoFreeDlci = "Unable to add any more Frame Relay channels.";
    static constexpr const char* kNoPvcRow = "No PVC row selected";
    static constexpr const char* kMaxMagic = "The maximum magic number is %u";

    CWANChildGrid(PageContext context, CWANPort* port, CChannel* channel);

    // The grid fills itself: on its own, or as the child grid placed under its row.
    void onInitialUpdate() override;
    Layout GetLayout() const { return layout_; }
    CChannel* Channel() const { return channel_; }
    CWANPort* Port() const { return port_; }
    void FillFrameRelayRows();
    void FillPppRow();
    void FillHdlcRow();
    void EnableAuthCells();

    // The menu a right click on the cell shows, with the items greyed as the rules say; a
    // single-column selection adds "Select All in Port" and remembers the column for it.
    int32_t ContextMenu(int32_t row, int32_t column, tbxui::MenuTemplate& menu);
    int32_t SelectAllColumn() const { return selectAllColumn_; }
    bool RunCommand(int32_t id);
    void SetPopupMenus(tbxui::IPopupMenus* popups) { popups_ = popups; }
    // The add-PVCs dialog: the request on OK, nothing on Cancel.
    void SetAddPvcsDialog(std::function<std::optional<AddPvcsRequest>(const AddPvcsRequest&)> d) {
        addPvcs_ = std::move(d);
    }
    // The common PPP parameters dialog of the channel: true on OK.
    void SetPppSetupDialog(std::function<bool(CChannel&)> dialog) { pppSetup_ = std::move(dialog); }

    void OnAddPvcs();
    // The first DLCI from `start` within 1 to 1022 that neither the port (on cards whose PVCs
    // share the port's DLCIs) nor this channel holds; -1 when none is left.
    int32_t FreeDlciFrom(int32_t start) const;
    void OnRemovePvcs();
    // Copy Down and the fills run on the first PVC grid of the port with a selection and go on
    // in the port's other PVC grids of the same kind with a selection in the same column.
    void CopyDown();
    void FillStep(bool increment);
    // "0.0.0.x" (3, no carry) to "x.x.x.x" (-1).
    void FillOctets(int32_t position, bool carry, bool increment);
    void OnSelectAllInPort();

    static std::string AddressText(const std::array<uint8_t, 4>& address);
    static std::string NormalizeAddress(const std::string& text);
    static std::array<uint8_t, 4> AddressBytes(const std::string& text);

protected:
    void onModifyCell(int32_t r, int32_t c, std::string& text) override;
    bool validateCell(int32_t r, int32_t c) override;
    void onButtonClicked(int32_t r, int32_t c) override;
    bool onRightClick(int32_t r, int32_t c, bool fromEditor) override;
    void composeStyle(int32_t r, int32_t c, tbxui::CellStyle& style) const override;

private:
    bool ValidateFrameRelay(int32_t r, int32_t c, std::string& text);
    bool ValidatePpp(int32_t c, std::string& text);
    std::string MagicText() const;
    bool AuthCellEnabled(int32_t c) const;
    std::vector<int32_t> SelectedRows(int32_t& column) const;
    // A row of a PVC grid that a command across the port's grids changes.
    struct Target {
        CWANChildGrid* grid;
        int32_t row;
    };
    // The rows a copy or fill runs over, the first giving the start; its column and kind.
    std::vector<Target> CommandTargets(int32_t& column, Layout& layout);
    std::vector<CWANChildGrid*> Siblings();
    void Refill();
    void Message(const std::string& text, uint32_t type) const;
    void Modified() const;

    PageContext context_;
    CWANPort* port_;
    CChannel* channel_;
    Layout layout_ = kPpp;
    int32_t selectAllColumn_ = 0;
    tbxui::IPopupMenus* popups_ = viewPopupMenus(); // the screen's unless a caller sets its own
    std::function<std::optional<AddPvcsRequest>(const AddPvcsRequest&)> addPvcs_;
    std::function<bool(CChannel&)> pppSetup_;
};

} // namespace wickmere
