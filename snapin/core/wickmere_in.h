// CWickmereIn: the snap-in object behind IVantaSnapIn. It owns the whole flow-test set-up, the
// set-up sheet, the snap-in's settings and the run flags, and talks back to the host only through
// ILoomhall. The object that was made last is the current snap-in object of the process.
#pragma once

#include "core/host_program.h"
#include "core/imix.h"
#include "core/setup_records.h"
#include "core/snapin_settings.h"
#include "ibenchkit/ok_snapin.h"
#include "ibenchkit/vanta_snapin.h"
#include "sheet/vanta_wizard.h"
#include "tbx/com/guid.h"
#include "ui/core/splash.h"

#include <array>
#include <atomic>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wickmere {

using ibenchkit::HRESULT;
using ibenchkit::VANTAPORT;

inline constexpr tbx::com::Guid CLSID_WickmereIn =
    tbx::com::Guid::literal("{C40987C7-C5BC-47EB-A7CC-B9D555D81F42}");
inline constexpr tbx::com::Guid LIBID_WICKMERELib =
    tbx::com::Guid::literal("{C40987B7-C5BC-47EB-A7CC-B9D555D81F42}");

// The test parameters the profile keeps, with the values a new set-up starts from.
struct TestParameters {
    int32_t burstCount = 2500000;
    int32_t frameCountOrDuration = 0; // 0 duration
    int32_t duration = 30;
    int32_t burst = 1;
    int32_t learningMode = 2;
    int32_t learningCount = 1;
    int32_t learningDelta = 100;
    int32_t steppedLoading = 1;
    int32_t numberOfLoads = 10;
    double startLoad = 10.0;
    double stepLoad = 10.0;
    int32_t frameSizeAutomation = 0;
    int32_t steppedFrameSizes = 1;
    int32_t frameSizeStart = 128;
    int32_t frameSizeEnd = 1518;
    int32_t frameSizeStep = 128;
    int32_t offeredLoadFlag = 0;
    int32_t continuous = 0;
    int32_t stopOnError = 1;
    int32_t collectAllPorts = 0;
    int32_t respondToArp = 1;
    int32_t txToCounterDelayMs = 2000;
    int32_t mplsSetupTimerMs = 30000;
    int32_t mplsRetry = 1;
    int32_t latencyResultType = 0;
    int32_t latencySummaryType = 1;
};

// Sample-iteration, IGMP timing and packet-rate settings.
struct SampleIteration {
    int32_t enabled = 0;
    double load = 10.0;
    int32_t duration = 10;
    int32_t packetRateInterval = 9;
};

// The tracking fields' names and the chosen one (-1 none).
struct TrackerFields {
    std::array<std::string, 6> names;
    int32_t index = -1;
};

class CWickmereIn final : public ibenchkit::OkSnapIn<> {
public:
    static constexpr int32_t kTestCount = 16;
    static constexpr int32_t kLastChartTest = 8;
    static constexpr int32_t kFastModeDetailSamples = 9999999;
    static constexpr const char* kDefaultTrackerField = "QoS";
    static constexpr const char* kNotImplemented = "Test not implemented yet!";
    static constexpr const char* kSplashCaption = "Tarnbox";
    static constexpr int32_t kSplashDisplayMs = 1000;
    static constexpr std::array<double, 8> kDefaultBuckets = {5, 7, 10, 20, 50, 100, 150, 300};

    CWickmereIn();
    // `host` and `libraryDir` given: the settings file, edition and sound folder they name.
    CWickmereIn(const HostProgram& host, std::string libraryDir);
    ~CWickmereIn() override;

    // The current snap-in object of the process; null when none lives.
    static CWickmereIn* Current();

    // IVantaSnapIn
    HRESULT Initialize(ibenchkit::SNAPINPROPERTY* property) override;
    HRESULT VerifyPortName(std::string* name) override;
    HRESULT GetOfferedLoadFlag(int32_t* flag) override;
    HRESULT CreateSetupScreen(ibenchkit::WindowRef parent) override;
    HRESULT DestroySetupScreen() override;
    HRESULT PrepareForRun(int16_t test, int32_t* error) override;
    HRESULT Stop(int16_t how) override;
    HRESULT GetChartInfo(ibenchkit::SnapInChartInfoArray* charts, int16_t test) override;
    HRESULT FilterDllMsg(ibenchkit::WindowMessage* message, int32_t* processed) override;
    HRESULT CreateSplash(ibenchkit::WindowRef* splash) override;
    HRESULT Splash() override;
    HRESULT UpdateData(int32_t* ok) override;
    HRESULT GetVoIPFlag(int32_t* flag) override;
    HRESULT SamplingChartNum(int32_t* value) override;
    HRESULT SamplingDetailNum(int32_t* value) override;
    HRESULT TrackerFieldName(std::string* name) override;
    HRESULT GetDHCPFlowState(int32_t* state) override;

    // Helpers the set-up's pages and runners use.
    int32_t CountActiveFlows();
    void FlowsChanged() { m_flowsChanged = 1; }
    // Null (and a null *vantaPort) outside the port list.
    CPortData* GetPort(int32_t index, VANTAPORT** vantaPort = nullptr);
    CPortData* FindPort(int32_t hub, int32_t slot, int32_t port, int32_t* index = nullptr);
    void ApplyPortAlias(std::string& name) const;
    std::string FormatPortMac(const CPortData& port, int32_t n, bool dashes) const;
    static bool IsListedCardType(int32_t cardType);
    void FreeCustomTables();
    // Re-reads CollectAllPorts, Log and Report before a run.
    void RereadRunSwitches() { rereadRunSwitches(m_settingsFile, m_settings.general); }

    const SnapInSettings& Settings() const { return m_settings; }
    SnapInSettings& Settings() { return m_settings; }
    CVantaWizard& Sheet() { return *m_pSheet; }
    // The snap-in's settings file.
    const std::string& SettingsFile() const { return m_settingsFile; }
    // The host's callback; null before Initialize.
    ibenchkit::ILoomhall* Loomhall() const { return m_pLoomhall; }
    const tbxui::SplashScreen* SplashWindow() const { return m_pSplash.get(); }
    bool VoiceEdition() const { return m_bVoipEdition != 0; }
    const std::vector<std::vector<uint32_t>>* TestLists() const { return m_pTestLists.get(); }

    // The set-up (owned here; the pages, runners and archive fill it).
    std::vector<std::unique_ptr<CMulticastIPGroup>> m_multicastGroups;
    std::vector<int32_t> m_idList;
    std::vector<std::unique_ptr<ImixTable>> m_imixTables;
    int16_t m_currentTest = 0;
    std::string m_setupVersion;
    std::vector<std::unique_ptr<CPortData>> m_portEntries;
    std::vector<std::unique_ptr<CGroupData>> m_groups;
    std::vector<VANTAPORT*> m_ports;  // the host's records
    std::vector<int32_t> m_portState; // 0 inactive, 1 active, 2 listening
    CFlowDataPtrArray m_flows;
    std::vector<std::unique_ptr<CWANPort>> m_wanPorts; // ports/wan_port.h
    std::vector<std::unique_ptr<CLSPStore>> m_lsps;
    std::vector<std::unique_ptr<CATMPort>> m_atmPorts;
    TestParameters m_params;
    int32_t m_checkRxDataIntegrity = 0; // "Check receive data integrity error"
    int32_t m_bgpProxyPresent = 0;
    std::array<double, 8> m_latencyBuckets = kDefaultBuckets;
    std::atomic<int32_t> m_userStop{0};
    std::atomic<int32_t> m_runError{0};
    std::atomic<int32_t> m_runWarning{0};
    std::atomic<int32_t> m_keepReservations{0};
    std::map<std::string, std::string> m_portAliases;
    std::vector<std::vector<double>> m_customFrameSizes;
    std::vector<std::vector<double>> m_customLoads;
    std::vector<uint16_t> m_customRowWords;
    std::vector<uint8_t> m_customRowRandom;
    SampleIteration m_sampleIteration;
    std::map<std::string, std::unique_ptr<CPortData>> m_savedPorts; // "%d, %d, %d"
    std::map<VANTAPORT*, uint16_t> m_reservedSlots;
    uint8_t m_fastMode = 1;
    int32_t m_activeFlowCount = 0;
    int32_t m_flowsChanged = 1;
    TrackerFields m_trackerFields;
    CTracker m_tracker;
    CTrafficFilter m_trafficFilter;
    std::vector<std::vector<double>> m_rateRows;
    int32_t m_dhcpTimeout = 30;
    int32_t m_dhcpRetries = 2;
    int32_t m_dhcpRequestRate = 50;
    std::time_t m_dhcpLeaseExpiry = 0;
    std::array<int32_t, kTestCount> m_chartStyle{};
    CosRateTable m_tosRates;
    CosRateTable m_diffServRates;

private:
    bool MainWindowEnabled() const;
    // Enters the picture's file in the UI image table under the snap-in's number for it.
    void RegisterPicture(int32_t resource) const;

    std::string m_settingsFile;
    std::string m_hostDirectory;
    std::string m_libraryDirectory;
    int32_t m_bVoipEdition = 0;
    SnapInSettings m_settings;
    std::unique_ptr<CVantaWizard> m_pSheet;
    std::unique_ptr<tbxui::SplashScreen> m_pSplash;
    std::unique_ptr<std::vector<std::vector<uint32_t>>> m_pTestLists;
    ibenchkit::ILoomhall* m_pLoomhall = nullptr;
    ibenchkit::WindowRef m_hMainWnd = ibenchkit::WindowRef::None;
    ibenchkit::VantaPortArray* m_pHostPorts = nullptr;
};

} // namespace wickmere
