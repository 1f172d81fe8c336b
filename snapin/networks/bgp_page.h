// The "BGP" page of the set-up sheet: the tester's own address and AS number, the router under
// test, the additional routes of each port and their flapping, kept in the snap-in's BGP
// settings; "Advertise " and "Remove " open or close the BGP session at once, outside a test,
// on a worker thread.
#pragma once

#include "networks/tester_addresses.h"
#include "sheet/page_context.h"
#include "sheet/vanta_wizard.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace wickmere {

class BgpSessionHost;
class Setup;

// The strings of the BGP page in the snap-in's string table.
inline constexpr int32_t kStringNoConnections = 54;
inline constexpr int32_t kStringHoldTime = 166;
void AddBgpStrings();

class CBGP final : public SetupPage {
public:
    enum Control : tbxui::ControlId {
        IDC_ADVERTISE = 390,
        IDC_ADVERTISE_AT_RUN = 391,
        IDC_TESTER_ADDRESS = 392,
        IDC_ROUTER_PORT = 394,
        IDC_HOLD_TIME = 396,
        IDC_ROUTER_IP = 397,
        IDC_AS_ID = 398,
        IDC_BASE_NETWORK = 400,
        IDC_REMOVE = 402,
        IDC_REMOVE_AFTER_TEST = 403,
        IDC_TESTER_LABEL = 404,
        IDC_AS_ID_LABEL = 405,
        IDC_ROUTER_IP_LABEL = 406,
        IDC_ROUTER_PORT_LABEL = 407,
        IDC_HOLD_LABEL = 408,
        IDC_HOLD_UNIT = 409,
        IDC_BASE_MASK = 413,
        IDC_NET_FLAP_ONCE = 449,
        IDC_NET_FLAP_CONTINUOUS = 450,
        IDC_ROUTES_PER_PORT = 451,
        IDC_NET_FLAP_AFTER = 452,
        IDC_NET_UNFLAP_AFTER = 453,
        IDC_ADD_FLAP_AFTER = 454,
        IDC_ADD_UNFLAP_AFTER = 455,
        IDC_ADD_FLAP_ONCE = 456,
        IDC_ADD_FLAP_CONTINUOUS = 457,
        IDC_ADDITIONAL_ROUTES = 497,
        IDC_ADD_FLAPPING = 508,
        IDC_NET_FLAPPING = 514,
        IDC_ADD_FLAP_AFTER_LABEL = 516,
        IDC_ADD_UNFLAP_AFTER_LABEL = 517,
        IDC_NET_FLAP_AFTER_LABEL = 518,
        IDC_NET_UNFLAP_AFTER_LABEL = 519,
        IDC_ROUTES_LABEL = 520,
        IDC_BASE_NETWORK_LABEL = 521,
        IDC_BASE_MASK_LABEL = 522,
    };
    static constexpr int32_t kDialogId = 242;
    static constexpr int32_t kMaxRoutesPerPort = 100000;
    static constexpr int32_t kDefaultRoutesPerPort = 1000;
    static constexpr int32_t kContinuousFlaps = -1;

    CBGP(PageContext context, BgpSessionHost& session);
    ~CBGP() override;

    void onCreate() override;
    int32_t SaveSettings() override;
    void PublishChanges() override {}
    void ApplyChanges() override {}

    // The local host's addresses; the system's unless a test gives its own.
    void SetTesterAddressProvider(TesterAddressProvider provider) {
        testerAddresses_ = std::move(provider);
    }
    void OnAdvertise();
    void OnRemove();
    // Returns once the last worker started has ended.
    void WaitForWorker();
    PageContext Context() const { return context_; }
    BgpSessionHost& Session() { return session_; }
    // The worker's end: the host's run state off, its own button enabled, the sheet enabled.
    void WorkerEnded(tbxui::ControlId button);

    // The page's values; a new page's until it opens.
    int32_t asId = 1;
    int32_t routerPort = 1;
    int32_t holdTime = 1;
    int32_t advertiseAtRun = 0;
    int32_t advertiseAlways = 0;
    int32_t removeAfterTest = 0;
    int32_t additionalRoutes = 0;
    int32_t routesPerPort = 0;
    int32_t networkFlapping = 0;
    int32_t networkFlapAfter = 30;
    int32_t networkUnflapAfter = 30;
    int32_t networkFlapMode = 0; // 0 once, 1 continuous
    int32_t additionalFlapping = 0;
    int32_t additionalFlapAfter = 30;
    int32_t additionalUnflapAfter = 30;
    int32_t additionalFlapMode = 0;
    std::array<uint8_t, 4> routerIp{};
    std::array<uint8_t, 4> baseNetwork{};
    std::array<uint8_t, 4> baseMask{};

protected:
    void doExchange(tbxui::DataExchange& dx);

private:
    bool Exchange(bool toData);
    void AddControls();
    void Load();
    void EnableRouteFields(bool on);
    void EnableNetworkFlapFields(bool on);
    void EnableAdditionalFlapFields(bool on);
    void OnHoldTimeTyped();
    void ShowHoldTimeColour(int32_t value);
    void OnAdditionalRoutes();
    void OnNetworkFlapping();
    void OnAdditionalFlapping();
    void ReadAndMark();
    void Modified() const;
    // The saves and the link check both buttons start with; false stops the button.
    bool ReadyForWorker();
    void StartWorker(void (*worker)(CBGP&));
    void StoreTesterAddress(const std::string& dotted);

    PageContext context_;
    Setup& setup_;
    BgpSessionHost& session_;
    TesterAddressProvider testerAddresses_ = LocalTesterAddresses;
    bool opened_ = false;
    bool loading_ = false; // the page's own writes raise no handler
    std::mutex workerLock_;
    std::thread worker_;
    // Cleared when the page goes: what a worker posted to the UI thread then does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Both workers of the page's buttons; each runs on its own thread with the page as argument.
void AdvertiseWorker(CBGP& page);
void RemoveWorker(CBGP& page);

} // namespace wickmere
