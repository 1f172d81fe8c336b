// The prompt that picks the snap-in of a new profile when several are installed
// (CSnapTypePrompt): the edition names in a sorted list, OK and Cancel.
#pragma once

#include "ui/core/dialog.h"
#include "ui/core/report_list.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

inline constexpr int32_t IDD_SNAP_TYPE_PROMPT = 15002;
inline constexpr tbxui::ControlId IDC_SNAP_TYPE_LIST = 1000;
inline constexpr tbxui::ControlId IDC_SNAP_TYPE_OK = 1;
inline constexpr tbxui::ControlId IDC_SNAP_TYPE_CANCEL = 2;

class CSnapTypePrompt final : public tbxui::Dialog {
public:
    // The edition names of the installed snap-ins; the list shows them sorted.
    explicit CSnapTypePrompt(std::vector<std::string> editions);

    void onInit() override;
    bool onOK() override;
    // The chosen edition after OK.
    const std::string& Selection() const { return selection_; }
    tbxui::ReportList& List() { return list_; }
    std::vector<tbxui::SlotList> slotLists() override { return {{IDC_SNAP_TYPE_LIST, &list_}}; }

private:
    std::vector<std::string> editions_;
    tbxui::ReportList list_;
    std::string selection_;
};

} // namespace host
