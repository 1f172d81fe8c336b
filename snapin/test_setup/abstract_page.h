// The "User Info" tab of the set-up sheet: who tested, how to reach them, when, and which
// device was tested. Every edit goes into the set-up at once.
#pragma once

#include "core/snapin_settings.h"
#include "sheet/page_context.h"
#include "sheet/vanta_wizard.h"
#include "ui/core/data_exchange.h"

#include <string>

namespace wickmere {

enum : tbxui::ControlId {
    IDC_USER_NAME = 2841,
    IDC_USER_EMAIL,
    IDC_USER_PHONE,
    IDC_USER_COMPANY,
    IDC_USER_DEPARTMENT,
    IDC_USER_DATE,
    IDC_USER_DUT,
    IDC_USER_COMMENTS,
};

class CAbstract final : public SetupPage {
public:
    static constexpr int32_t kDialog = 284;
    static constexpr size_t kDepartmentMax = 200;
    static constexpr size_t kCommentsMax = 4095;
    static constexpr size_t kTextMax = 255;

    CAbstract(PageContext context, SnapInSettings& settings);

    void onCreate() override;
    int32_t SaveSettings() override;
    void PublishChanges() override {}
    void ApplyChanges() override {}

    // The controls into the page and the set-up; false when a check refused.
    bool UpdateData(bool save);

    std::string m_name;
    std::string m_email;
    std::string m_phone;
    std::string m_company;
    std::string m_department;
    std::string m_date; // the test date, "YYYY-MM-DD"
    std::string m_dut;
    std::string m_comments;

private:
    void DoDataExchange(tbxui::DataExchange& dx);
    void OnChange();

    PageContext context_;
    SnapInSettings& settings_;
    bool initialising_ = false;
};

} // namespace wickmere
