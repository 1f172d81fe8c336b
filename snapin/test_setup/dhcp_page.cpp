#include "test_setup/dhcp_page.h"

#include "core/setup.h"
#include "sheet/page_host.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace wickmere {

namespace {

constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr int kYearBase = 1900;
constexpr int kEpochYear = 70; // years since kYearBase

struct LimitedEdit {
    tbxui::ControlId id;
    const char* label;
    uint32_t limit;
};
constexpr std::array<LimitedEdit, 3> kEdits = {{
    {IDC_DHCP_TIMEOUT, "Port Timeout (Sec)", CTestSetupDHCP::kMaxTimeout},
    {IDC_DHCP_RETRIES, "Port Retries", CTestSetupDHCP::kMaxRetries},
    {IDC_DHCP_RATE, "Request rate (Packets/Sec) ", CTestSetupDHCP::kMaxRequestRate},
}};

} // namespace

std::time_t LocalEpoch() {
    std::tm start{};
    start.tm_year = kEpochYear;
    start.tm_mday = 1;
    start.tm_isdst = -1;
    return std::mktime(&start);
}

std::string FormatLeaseExpiry(std::time_t expiry) {
    std::tm t{};
    if (expiry <= LocalEpoch() || localtime_r(&expiry, &t) == nullptr) {
        return {};
    }
    char text[96];
    std::snprintf(text, sizeof text, "%s, %s %02d, %d %02d:%02d:%02d", kDayNames[size_t(t.tm_wday)],
                  kMonthNames[size_t(t.tm_mon)], t.tm_mday, t.tm_year + kYearBase, t.tm_hour,
                  t.tm_min, t.tm_sec);
    return text;
}

CTestSetupDHCP::CTestSetupDHCP(PageContext context, const RunHost& runs)
    : SetupSheetPage(context, "DHCP", kDialog), runs_(runs) {
    tbxui::ControlSet& c = controls();
    std::vector<tbxui::LayoutNode> fields;
    for (const LimitedEdit& e : kEdits) {
        c.add(e.id, tbxui::ControlKind::Edit);
        c.on(e.id, tbxui::Notify::Change,
             [this, e](const tbxui::ControlEvent&) { OnEditChange(e.id, e.limit); });
        fields.push_back(tbxui::field(e.label, e.id));
    }
    c.add(IDC_DHCP_LEASE, tbxui::ControlKind::Edit).readOnly = true;
    fields.push_back(tbxui::field("Lease Expiry Time", IDC_DHCP_LEASE));
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({row({group("DHCP Parameters", grid(std::move(fields))).stretched(1)}), stretch()}),
        kSetupSubPageSize});
}

void CTestSetupDHCP::OnInitDialog() {
    m_timeout = setup_.Parameters().dhcpTimeout;
    m_retries = setup_.Parameters().dhcpRetries;
    m_requestRate = setup_.Parameters().dhcpRequestRate;
    m_leaseText = FormatLeaseExpiry(runs_.DhcpLeaseExpiry());
    UpdateData(false);
}

void CTestSetupDHCP::DoDataExchange(tbxui::DataExchange& dx) {
    dx.int32(IDC_DHCP_TIMEOUT, m_timeout);
    dx.int32(IDC_DHCP_RETRIES, m_retries);
    dx.int32(IDC_DHCP_RATE, m_requestRate);
    dx.text(IDC_DHCP_LEASE, m_leaseText);
}

void CTestSetupDHCP::StoreToSetup() {
    setup_.Parameters().dhcpTimeout = m_timeout;
    setup_.Parameters().dhcpRetries = m_retries;
    setup_.Parameters().dhcpRequestRate = m_requestRate;
}

void CTestSetupDHCP::OnEditChange(tbxui::ControlId edit, uint32_t limit) {
    if (Initialising()) {
        return;
    }
    tbxui::ControlSet& c = controls();
    if (std::strtoull(c.text(edit).c_str(), nullptr, 10) > limit) {
        c.setText(edit, std::to_string(limit)); // the caret stays where it was
    }
    ReportChange();
}

void CTestSetupDHCP::SetStatusText(const std::string& text) {
    m_leaseText = text;
    if (realised()) {
        controls().setText(IDC_DHCP_LEASE, text);
    }
}

} // namespace wickmere
