#include "test_setup/abstract_page.h"

#include "core/setup.h"
#include "core/wall_clock.h"
#include "sheet/page_host.h"
#include "ui/core/prompt.h"

#include <array>

namespace wickmere {

namespace {

using tbxui::ControlKind;

struct UserText {
    tbxui::ControlId id;
    const char* label;
    size_t limit; // what the edit takes
    std::string CAbstract::*value;
    UserInfoField field;
};
constexpr std::array<UserText, 7> kTexts = {{
    {IDC_USER_NAME, "Name : ", CAbstract::kTextMax, &CAbstract::m_name, kUserName},
    {IDC_USER_EMAIL, "Email address : ", CAbstract::kTextMax, &CAbstract::m_email, kEmail},
    {IDC_USER_PHONE, "Phone number : ", CAbstract::kTextMax, &CAbstract::m_phone, kTelephone},
    {IDC_USER_COMPANY, "Company : ", CAbstract::kTextMax, &CAbstract::m_company, kCompany},
    {IDC_USER_DEPARTMENT, "Group/Department : ", CAbstract::kDepartmentMax,
     &CAbstract::m_department, kDepartment},
    {IDC_USER_DUT, "DUT name : ", CAbstract::kTextMax, &CAbstract::m_dut, kDeviceUnderTest},
    {IDC_USER_COMMENTS, "Comments : ", CAbstract::kCommentsMax, &CAbstract::m_comments, kComments},
}};

constexpr int kYearBase = 1900;

// The clock's day in local time.
tbxui::Date dayOf(std::time_t now) {
    std::tm t{};
    localtime_r(&now, &t);
    return tbxui::Date{t.tm_year + kYearBase, t.tm_mon + 1, t.tm_mday};
}

} // namespace

CAbstract::CAbstract(PageContext context, SnapInSettings& settings)
    : SetupPage(kUserInfoPage), context_(context), settings_(settings) {
    tbxui::ControlSet& c = controls();
    std::vector<tbxui::LayoutNode> fields;
    for (const UserText& t : kTexts) {
        if (t.id == IDC_USER_DUT) {
            c.add(IDC_USER_DATE, ControlKind::DateTime);
            c.on(IDC_USER_DATE, tbxui::Notify::Change, [this](const auto&) { OnChange(); });
            fields.push_back(tbxui::field("Test date : ", IDC_USER_DATE));
        }
        tbxui::ControlState& s = c.add(t.id, ControlKind::Edit);
        // The department's limit is the exchange's check, which refuses a longer text.
        s.maxLength = t.id == IDC_USER_DEPARTMENT ? 0 : t.limit;
        s.multiLine = t.id == IDC_USER_COMMENTS;
        c.on(t.id, tbxui::Notify::Change, [this](const auto&) { OnChange(); });
        fields.push_back(tbxui::field(t.label, t.id));
    }
    using namespace tbxui;
    fields.back() = field("Comments : ", IDC_USER_COMMENTS).stretched(1);
    c.setLayout(
        WindowLayout{column({group("User Information", grid(std::move(fields)))}), kSetupPageSize});
    m_date = tbxui::formatDate(dayOf(context_.host.Clock().Now()));
}

void CAbstract::onCreate() {
    initialising_ = true;
    const UserInfo& info = settings_.userInfo;
    for (const UserText& t : kTexts) {
        this->*t.value = info[t.field];
    }
    const std::optional<tbxui::Date> date = tbxui::parseDate(info[kDateOfTest]);
    m_date = tbxui::formatDate(date ? *date : dayOf(context_.host.Clock().Now()));
    UpdateData(false);
    initialising_ = false;
}

void CAbstract::DoDataExchange(tbxui::DataExchange& dx) {
    for (const UserText& t : kTexts) {
        dx.text(t.id, this->*t.value, t.id == IDC_USER_DEPARTMENT ? kDepartmentMax : 0);
    }
    dx.text(IDC_USER_DATE, m_date);
    if (dx.toData() && dx.ok()) {
        const std::optional<tbxui::Date> date = tbxui::parseDate(m_date);
        m_date = tbxui::formatDate(date ? *date : dayOf(context_.host.Clock().Now()));
        UserInfo& info = settings_.userInfo;
        for (const UserText& t : kTexts) {
            info[t.field] = this->*t.value;
        }
        info[kDateOfTest] = m_date;
    }
}

bool CAbstract::UpdateData(bool save) {
    tbxui::DataExchange dx(controls(), tbxui::prompts(), save);
    DoDataExchange(dx);
    return dx.ok();
}

void CAbstract::OnChange() {
    if (initialising_) {
        return;
    }
    UpdateData(true);
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(1);
    }
}

int32_t CAbstract::SaveSettings() {
    if (!realised()) {
        return 1;
    }
    ApplyChanges();
    return UpdateData(true) ? 1 : 0;
}

} // namespace wickmere
