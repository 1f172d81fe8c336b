// The label-switched path grid of the "MPLS LSP" page: one row per path of the set-up (row n
// the path at index n-1), names, ingress ports and egress addresses edited in place, the three
// dialogs behind the button columns, and Add LSP, Delete LSP and Copy Down.
#pragma once

#include "core/snapin_views.h"
#include "networks/lsp_dialogs.h"
#include "sheet/page_context.h"
#include "ui/core/command_table.h"
#include "ui/core/dialog.h"
#include "ui/core/grid_model.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace wickmere {

class Setup;

// The string of an egress address whose last part is out of range.
inline constexpr int32_t kEgressFormatString = 533;

// A dotted IPv4 egress address: three dots, the first three parts present and at most 255, the
// last present and at most 254. Shows why it fails unless quiet.
bool ParseEgressIp(std::string_view text, std::array<uint8_t, 4>& out, bool quiet);

class CMGrid final : public tbxui::GridModel {
public:
    enum Column : int32_t {
        kColName = 1,
        kColProtocol = 2,
        kColIngress = 3,
        kColEgress = 4,
        kColTSpec = 5,
        kColRoute = 6,
        kColSession = 7,
        kColumns = 7,
    };
    static constexpr int32_t kMenuLabel = 337;
    static constexpr int32_t kMenuCopyDown = 362;
    static constexpr tbxui::CommandId kCmdAddLsp = 3;
    static constexpr tbxui::CommandId kCmdDeleteLsp = 33170;
    static constexpr tbxui::CommandId kCmdCopyDown = 33200;
    static constexpr std::string_view kProtocol = "RSVP-TE";
    static constexpr std::string_view kRxPortText = "Rx Port";

    explicit CMGrid(PageContext context);

    // Builds the columns and one row per path, making the default path when there is none.
    void InitialUpdate();
    bool Created() const { return created_; }
    // Writes every row back into its path; false (nothing said) at the first row it refuses.
    bool StoreLsps();
    // Renames the paths' ingress ports after the ports changed and reloads their cells.
    void UpdatePortNames(bool full);
    void BuildPortList();
    // The index of the first path of that name (without regard to case), or -1.
    int32_t FindLsp(std::string_view name) const;
    std::string GetCellText(int32_t r, int32_t c) const;
    void RunCommand(tbxui::CommandId command);
    static const tbxui::MenuTemplates& Menus();

    void SetDialogRunner(tbxui::IDialogRunner* runner) { runner_ = runner; }
    void SetPopupMenus(tbxui::IPopupMenus* popups) { popups_ = popups; }
    const std::string& DefaultPortName() const { return defaultPortName_; }
    const std::string& PortChoices() const { return portChoices_; }

protected:
    bool validateCell(int32_t r, int32_t c) override;
    void onModifyCell(int32_t r, int32_t c, std::string& text) override;
    void onButtonClicked(int32_t r, int32_t c) override;
    bool onRightClick(int32_t r, int32_t c, bool fromEditor) override;

private:
    LspList& Lsps() const;
    CLSPStore* LspOfRow(int32_t r) const;
    void ShowRow(int32_t r);
    void FitColumns();
    void Modified() const;
    void AddLsp();
    void DeleteLsps();
    void CopyDown();
    void CopyCell(int32_t c, int32_t source, int32_t target);
    // Flows' labels that name paths after a deleted one move down one; those on it take the
    // default path.
    void RebindFlowLabels(int32_t deleted) const;

    PageContext context_;

    Setup& setup_;
    std::string defaultPortName_;
    std::string portChoices_;
    std::array<uint8_t, 4> parsedAddress_{};
    tbxui::IDialogRunner* runner_ = nullptr;
    tbxui::IPopupMenus* popups_ = viewPopupMenus(); // the screen's unless a caller sets its own
    bool created_ = false;
};

} // namespace wickmere
