// The "DHCP" page of the test set-up sheet: the ports' time-out, retries and request rate for
// flows that take their addresses by DHCP, and the lease expiry the DHCP actions report.
#pragma once

#include "sheet/run_host.h"
#include "test_setup/setup_sheet_page.h"

#include <ctime>

namespace wickmere {

inline constexpr tbxui::ControlId IDC_DHCP_TIMEOUT = 1098;
inline constexpr tbxui::ControlId IDC_DHCP_RETRIES = 1099;
inline constexpr tbxui::ControlId IDC_DHCP_RATE = 1100;
inline constexpr tbxui::ControlId IDC_DHCP_LEASE = 1101;

// The lease time as the page shows it ("Tuesday, November 14, 2023 22:13:20", local time,
// English names); empty at or before the start of 1970 in local time.
std::string FormatLeaseExpiry(std::time_t expiry);
// 1 January 1970 00:00:00 in local time: no lease known.
std::time_t LocalEpoch();

class CTestSetupDHCP final : public SetupSheetPage {
public:
    static constexpr int32_t kDialog = 1097;
    static constexpr int32_t kMaxTimeout = 600;
    static constexpr int32_t kMaxRetries = 100;
    static constexpr int32_t kMaxRequestRate = 4000;

    CTestSetupDHCP(PageContext context, const RunHost& runs);

    // The lease text of the DHCP actions; shown at once when the window exists.
    void SetStatusText(const std::string& text);

    int32_t m_timeout = 60;
    int32_t m_retries = 4;
    int32_t m_requestRate = 50;
    std::string m_leaseText;

protected:
    void OnInitDialog() override;
    void DoDataExchange(tbxui::DataExchange& dx) override;
    void StoreToSetup() override;

private:
    const RunHost& runs_;
    void OnEditChange(tbxui::ControlId edit, uint32_t limit);
};

} // namespace wickmere
