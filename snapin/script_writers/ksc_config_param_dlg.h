// "KSC Configuration Parameters": the tests a script export writes, chosen by check boxes, with
// "Select All"; OK stores each chosen test's word in its slot of the export test list.
#pragma once

#include "script_export/ksc_export.h"
#include "ui/core/dialog.h"

#include <array>
#include <functional>
#include <string>

namespace wickmere::ksc {

class CKSCConfigParamDlg final : public tbxui::Dialog {
public:
    static constexpr int kTestCount = 8;
    enum Control : tbxui::ControlId {
        IDC_THROUGHPUT = 1300,
        IDC_JUMBO,
        IDC_FRAME_LOSS,
        IDC_SNAPSHOT,
        IDC_LATENCY,
        IDC_DISTRIBUTION,
        IDC_OVER_TIME,
        IDC_PATHFINCH,
        IDC_SELECT_ALL,
    };
    // The error box of an OK with nothing chosen.
    using ShowError = std::function<void(const std::string& text)>;

    CKSCConfigParamDlg(CKSCExport::ExportTestSlots& slots, ShowError showError);

    const std::array<bool, kTestCount>& Flags() const { return m_flags; }

protected:
    void onInit() override;
    bool onOK() override;

private:
    void OnTestClicked(tbxui::ControlId id);
    void OnSelectAll();

    CKSCExport::ExportTestSlots& m_slots;
    ShowError m_showError;
    std::array<bool, kTestCount> m_flags{};
};

} // namespace wickmere::ksc
