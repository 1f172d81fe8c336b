// CWickmereIn: the snap-in object behind IVantaSnapIn. It owns the whole flow-test set-up, the
// set-up sheet, the snap-in's settings and the run flags, and talks back to the host only through
// ILoomhall. The object that was made last is the current snap-in object of the process.
#pragma once

#include "core/bit_field.h"
#include "core/engine_tables.h"
#include "core/host_program.h"
#include "core/imix.h"
#include "core/setup.h"
#include "core/setup_parameters.h"
#include "core/setup_records.h"
#include "core/snapin_settings.h"
#include "core/wall_clock.h"
#include "flowengine/flow_status_records.h"
#include "ibenchkit/ok_snapin.h"
#include "ibenchkit/vanta_snapin.h"
#include "sheet/bgp_session_host.h"
#include "sheet/change_bus.h"
#include "sheet/flow_edit_host.h"
#include "sheet/group_wizard_host.h"
#include "sheet/page_context.h"
#include "sheet/page_host.h"
#include "sheet/run_host.h"
#include "sheet/vanta_wizard.h"
#include "tbx/com/guid.h"
#include "ui/core/splash.h"

#include <array>
#include <atomic>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace wickmere {

class ParameterIo;
class TestRunners;
class CDHCP;
class RunLoad;
struct RunFieldSettings;
class CWizPattern;

// Sorting order of VLAN id lists: 0 when equal, else the difference.
int32_t CompareVlanIds(uint16_t a, uint16_t b);
using ibenchkit::HRESULT;
using ibenchkit::VANTAPORT;

inline constexpr tbx::com::Guid CLSID_WickmereIn =
    tbx::com::Guid::literal("{C40987C7-C5BC-47EB-A7CC-B9D555D81F42}");
inline constexpr tbx::com::Guid LIBID_WICKMERELib =
    tbx::com::Guid::literal("{C40987B7-C5BC-47EB-A7CC-B9D555D81F42}");

class CWickmereIn final : public ibenchkit::OkSnapIn<>,
                          public PageHost,
                          public FlowEditHost,
                          public GroupWizardHost,
                          public BgpSessionHost,
                          public RunHost {
public:
    static constexpr int32_t kTestCount = SetupParameters::kTestCount;
    static constexpr int32_t kLastChartTest = 8;
    static constexpr int32_t kFastModeDetailSamples = 9999999;
    static constexpr const char* kDefaultTrackerField = "QoS";
    static constexpr const char* kNotImplemented = "Test not implemented yet!";
    static constexpr const char* kSplashCaption = "Tarnbox";
    static constexpr int32_t kSplashDisplayMs = 1000;
    static constexpr std::array<double, 8> kDefaultBuckets = SetupTables::kDefaultBuckets;
    // The sheet's watermark and header bitmaps on screens of more than 7 bits a pixel.
    static constexpr int32_t kWatermarkBitmap = 21;
    static constexpr int32_t kFlowHeaderBitmap = 14;
    static constexpr int32_t kVoiceHeaderBitmap = 259;

    CWickmereIn();
    // `host` and `libraryDir` given: the settings file, edition and sound folder they name.
    CWickmereIn(const HostProgram& host, std::string libraryDir);
    ~CWickmereIn() override;

    // The current snap-in object of the process; null when none lives.
    static CWickmereIn* Current();
    // True while the object lives.
    static bool IsLive(const CWickmereIn* object);

    // IVantaSnapIn
    HRESULT Initialize(ibenchkit::SNAPINPROPERTY* property) override;
    HRESULT VerifyPortName(std::string* name) override;
    HRESULT GetOfferedLoadFlag(int32_t* flag) override;
    HRESULT CreateSetupScreen(ibenchkit::WindowRef parent) override;
    HRESULT DestroySetupScreen() override;
    HRESULT PrepareForRun(int16_t test, int32_t* error) override;
    HRESULT Run(int16_t test) override;
    HRESULT Stop(int16_t how) override;
    HRESULT GetChartInfo(ibenchkit::SnapInChartInfoArray* charts, int16_t test) override;
    HRESULT SetChartInfo(ibenchkit::SnapInChartInfoArray* charts, int16_t test) override;
    HRESULT GetCurrentVariantInfo(ibenchkit::SnapInVariantInfoArray* variants,
                                  int16_t test) override;
    HRESULT SetCurrentVariantInfo(ibenchkit::SnapInVariantInfoArray* variants,
                                  int16_t test) override;
    // "<=5 uSec": the bound with trailing zeros and point dropped.
    static std::string BucketLabel(double bound);
    HRESULT FilterDllMsg(ibenchkit::WindowMessage* message, int32_t* processed) override;
    HRESULT CreateSplash(ibenchkit::WindowRef* splash) override;
    HRESULT Splash() override;
    HRESULT UpdateData(int32_t* ok) override;
    HRESULT GetVoIPFlag(int32_t* flag) override;
    HRESULT SamplingChartNum(int32_t* value) override;
    HRESULT SamplingDetailNum(int32_t* value) override;
    HRESULT TrackerFieldName(std::string* name) override;
    HRESULT GetDHCPFlowState(int32_t* state) override;
    // The DHCP actions (9 request, 10 release, 11 the host's DHCP state), the results the engine
    // posted handed back by the host's main window, and the lease time the host reports
    // (runners/dhcp_operations.cpp).
    HRESULT DHCPAction(int32_t command, int32_t* state) override;
    HRESULT ProcessDHCPFlows(void* results, void* status) override;
    HRESULT DHCPLeaseExpireyTime(uint32_t seconds) override;
    HRESULT OnBeforeConnect() override;
    HRESULT OnConnect() override;
    HRESULT SyncPortData() override;
    HRESULT GetSnapShotSampleSize(int32_t* frames, int32_t* streams) override;
    HRESULT GetMultiportFlowsFlag(int32_t* flag) override;
    // The script command (script_writers/ksc_command.cpp): asks for the file and the
    // tests and writes the set-up as a script; succeeds in every case.
    HRESULT WriteKSCOutputFile() override;
    // The test parameters, then the set-up in the profile's archive (setup_archive/). A damaged
    // archive ends the load with the archive's error and the previous set-up kept.
    HRESULT Serialize(ibenchkit::CArchive* archive, int32_t* error) override;
    // Whether an active flow takes an address by DHCP, set again.
    void RecheckDhcpUse();

    // The set-up the pages, runners, archive and script writers read and fill.
    Setup& GetSetup() { return setup_; }
    const Setup& GetSetup() const { return setup_; }
    // What the set-up sheet's pages receive: the set-up, the change bus, the pages' marks and the
    // object's services to them.
    PageContext Context() { return {setup_, changeBus_, m_changes, *this}; }

    // What the BGP page's session workers ask of the object (object/bgp_session_host.cpp).
    BgpSettings& BgpSessionSettings() override;
    void FillSessionRecord(FlowSetupRecord& record) const override;
    void FillSessionBgpBlock(BgpSetupRecord& block) const override;
    uintptr_t SessionContext() const override;
    const PageHost& SessionPageHost() const override;
    void MarkRunError(bool failed) override;
    void MarkRunWarning() override;

    // The host's and the runners' small queries (object/run_queries.cpp).
    bool IsDetailSampleFlow(int32_t flowIndex);
    bool WarnUsbBurst();
    // The latency snapshot's sampling divisors, set when that test is prepared.
    void PrepareSnapshotDivisors();

    // The port list (object/connection_events.cpp): re-read from the host's records, answering
    // the number of ports; every port entry built anew.
    int32_t SyncPorts();
    void RebuildPorts();
    // The entries alone, without the pages' reload; `warnOnDefaults` false for a new set-up,
    // which has no configuration the chassis could fail to match.
    void RebuildPortEntries(bool warnOnDefaults = true);
    // The pages that show ports load them again (those whose windows exist).
    void ReloadPortPages();
    // After a connect that found cards but none the set-up can use, tells the user so.
    void TellNoUsableCards();
    // Without a chassis: the host's placeholder ports replaced by the archived ports, or by 32
    // on hub 64; false when the host's list holds no placeholder.
    bool BuildPlaceholderPorts();
    // The engine set-up tables (object/engine_tables.cpp); a table whose memory is refused fails
    // its build (false) and is left empty.
    bool FillFrameSizeTable(FlowStepTables& table);
    bool SetupCustomLoadTable(FlowStepTables& table);
    void FreeCustomLoadTable(FlowStepTables& table);
    bool SetupFrameLenTable(FlowStepTables& table);
    void FreeFrameLenTable(FlowStepTables& table);
    bool BuildCustomFrameTable(FlowCustomFrames& table);
    void FreeCustomFrameTable(FlowCustomFrames& table);
    EngineTables& EngineTableStore() { return m_engineTables; }
    // The test parameters in the open profile's settings file (object/test_parameters.cpp).
    void SaveTestParameters(int32_t* error);
    void LoadTestParameters();

    // Run preparation (runners/run_preparation.cpp): the check of the set-up with the slot
    // reservation of the run, 1 when it may run; the release of what it reserved.
    int32_t ValidateSetup(int32_t* error, int16_t test);
    void ReleaseReservedSlots();
    // Loading the set-up into the engine (runners/run_load.h), what stops it shown; the load's
    // records live in `load` until the run is over.
    bool BuildEngineSetup(FlowSetupRecord& record, RunLoad& load, bool clear);
    // What the set-up's run fields read from the snap-in's settings.
    RunFieldSettings RunFieldSettingsOf() const;
    // A run's load for the floors that see no runner; its rate lists and group block freed.
    std::shared_ptr<RunLoad> NewRunLoad();
    void FreeRateTables(RunLoad& load, FlowStepTables& tables);
    void FreeGroups(RunLoad& load);
    // The paths an MPLS flow's labels name to the engine, in the order of its stack (the stack
    // itself is a run field, runners/run_fields.h); a path's refusal stands in for its label
    // (runners/path_receiver_download.cpp).
    // False, with the user told, when the engine refuses a path of the flow's label stack.
    bool AddMplsLsps(const CFlowData& flow);
    void ReportRefusedPath(const CLSPStore& path, const CFlowData& flow, int32_t code) const;
    void FillLspRecord(const CLSPStore& path, const CFlowData& flow, FlowLspRecord& record);
    // The receiving ports of every multicast group, one entry per VLAN, to the engine.
    void AddMulticastRxInfo();
    bool IsMulticastReceiver(int32_t portIndex) const;
    // The set-up record's common part as a run fills it, and its BGP block from the settings.
    void FillCommonSetup(FlowSetupRecord& record) const;
    void FillBgpBlock(BgpSetupRecord& block) const;
    static int32_t OnEngineError(FlowErrorRecord* error);
    static int32_t OnEngineStatus(FlowStatusRecord* status, void* attachment);
    // The object a record's caller context names, or the current one when it names none.
    static CWickmereIn* FromContext(uintptr_t context);
    // The flow the engine knows by the number it gave it; null when none.
    CFlowData* FlowOfEngineId(uint32_t id) const;
    // Whether a sequence of the frame-length table exists and holds no size (every cell empty,
    // or none).
    bool IsEmptyFrameSequence(int32_t row) const;
    // The test runners, one per test, made with the first use.
    TestRunners& Runners();
    CDHCP& DhcpRunner();
    // Whether an active flow of an active group, or of none, takes an address by DHCP.
    void UpdateDhcpInUse();
    int32_t DhcpRequest();
    int32_t DhcpRelease();
    // The lease expiry on the DHCP page: the time, or an empty text.
    void ShowLeaseExpiry(bool known);
    // The host's main window, to which the DHCP results go.
    ibenchkit::WindowRef MainWindow() const { return m_hMainWnd; }
    // A box through the host, answering the button (OK without a host); a status text.
    int32_t Ask(const std::string& text, int32_t type) const override;
    void SetStatus(const char* text) const override;
    // Load steps of a run: NumLoads when stepped, else the custom load table's.
    int32_t RunStepCount() const;

    // Helpers the set-up's pages and runners use.
    // Null (and a null *vantaPort) outside the port list.
    // Null (a null *vantaPort and index -1) when no port has that address.
    // The group of that address text, or the one at that position; a miss answers the shared
    // empty group, never null.
    // True when a flow names the group of that address text (case-sensitive).
    std::string FormatPortMac(const CPortData& port, int32_t n, bool dashes) const override;
    // Where the engine writes its logs and reports and reads its settings (the host program's
    // files folder).
    const std::string& FilesDirectory() const { return m_filesDirectory; }
    // The pages' change codes and the views they show to the rest of the set-up.
    ChangeBus& Bus() { return changeBus_; }
    enum class FlowSide { Tx, Rx };
    // One pass of VLAN fixes: the box's runner and whether Yes To All was answered.
    struct VlanPass {
        tbxui::IDialogRunner* runner;
        bool yesToAll;
    };
    static bool FindVlanInList(int32_t id, const CPortData& port, size_t subnet, bool ipv6);
    static void FixSubnetVlan(CFlowData& flow, const CPortData& port, size_t subnet, FlowSide side,
                              bool ipv6);
    bool FixFlowVlan(CFlowData& flow, bool show, VlanPass& pass, FlowSide side);
    void RecheckFlowVlans(bool ipv6Flows);
    void RefreshFlowMacs();
    void RefreshIpv4FlowAddresses();
    void RefreshFlowAddresses();
    void RecheckIpv6Capability();
    // The calendar time of the pages and generators; the system's unless a test sets another.
    const WallClock& Clock() const override { return *m_clock; }
    void SetClock(const WallClock& clock) { m_clock = &clock; }
    // Re-reads CollectAllPorts, Log and Report before a run.
    void RereadRunSwitches() { rereadRunSwitches(m_settingsFile, m_settings.general); }

    const SnapInSettings& Settings() const override { return m_settings; }
    SnapInSettings& Settings() { return m_settings; }
    CVantaWizard& Sheet() override { return *m_pSheet; }
    tbxui::IDialogRunner* DialogRunner() const override { return m_pSheet->DialogRunner(); }
    // The snap-in's settings file.
    const std::string& SettingsFile() const override { return m_settingsFile; }
    // The host's callback and its port list; null before Initialize.
    ibenchkit::ILoomhall* Loomhall() const override { return m_pLoomhall; }
    ibenchkit::VantaPortArray* HostPorts() const { return m_pHostPorts; }
    const tbxui::SplashScreen* SplashWindow() const { return m_pSplash.get(); }
    bool VoiceEdition() const override { return m_bVoipEdition != 0; }
    const std::vector<std::vector<uint32_t>>* TestLists() const { return m_pTestLists.get(); }

    // RunHost: the runs outside a test (object/run_host.cpp).
    bool ReserveForRun(int16_t test) override;
    void ReleaseRunSlots() override;
    std::shared_ptr<RunLoad> MakeRunLoad() override;
    bool LoadIntoEngine(FlowSetupRecord& record, RunLoad& load) override;
    void FreeLoadTables(RunLoad& load, FlowSetupRecord& record) override;
    void FreeLoadGroups(RunLoad& load) override;
    bool StopRequested() const override;
    bool RunFailed() const override;
    void SetRunFailed(bool failed) override;
    std::time_t DhcpLeaseExpiry() const override;

    // The object's run and page state beside the set-up.
    int16_t m_currentTest = 0;
    int32_t m_sheetWatermark = 0; // bitmap numbers of the sheet's pictures
    int32_t m_sheetHeader = 0;
    std::atomic<int32_t> m_userStop{0};
    std::atomic<int32_t> m_runError{0};
    std::atomic<int32_t> m_runWarning{0};
    std::atomic<int32_t> m_keepReservations{0};
    // The profile section of the aliases, keyed by the port's display name.
    static constexpr const char* kPortAliasSection = "PORTNAME";
    std::map<VANTAPORT*, uint16_t> m_reservedSlots;
    std::time_t m_dhcpLeaseExpiry = 0;
    int32_t m_dhcpState = 0;      // non-zero while DHCP results are in effect
    int32_t m_dhcpInUse = 0;      // an active flow takes an address by DHCP
    int32_t m_framesDivisor = 10; // the snapshot's sample sizes
    int32_t m_streamsDivisor = 1;
    ChangeMarks m_changes;
    // The traffic pattern of the group wizard while the groups page runs it, else null.
    CWizPattern* activeGroupWizard = nullptr;

    // The flow sheet's services (object/flow_edit_host.cpp).
    void RecountDhcpUse() override;
    void SetDhcpInUse(bool inUse) override;
    bool DhcpResultsInEffect() const override;
    void FixFlowVlanQuietly(CFlowData& flow, bool transmit) override;

    // The group wizard's services (object/group_wizard_host.cpp).
    CWizPattern* ActiveGroupWizard() const override;
    void SetActiveGroupWizard(CWizPattern* pattern) override;
    int32_t SheetWatermark() const override;
    int32_t SheetHeader() const override;

private:
    friend class RunLoad;
    // The end of every store and load: the flows' ports clamped after a port-list mismatch.
    void FinishSerialize();
    static constexpr int16_t kThroughputIndex = 5;
    bool PrepareAfterValidation(int16_t test);
    bool ThroughputRatesArePercent() const;
    int32_t CountFrameTableRows() const;
    template <class Fail> bool CheckFlows(int16_t test, std::set<size_t>& used, const Fail& fail);
    void MarkReceivers(const CFlowData& flow, std::set<size_t>& used);
    void WriteImixFields(CFlowData& flow);
    void CompleteUsedPorts(std::set<size_t>& used);
    bool ReserveSlots(const std::set<size_t>& used);
    void FillSampleFields(FlowSetupRecord& record) const;
    std::vector<FlowFlowRecord*> m_engineFlows; // by the engine's flow number
    std::shared_ptr<TestRunners> m_runners;
    std::shared_ptr<CDHCP> m_dhcpRunner;
    bool MainWindowEnabled() const;
    bool MainWindowUntitled() const;
    // The display name and the profile's alias written into the port's record.
    void NamePort(size_t index);
    // The name older versions showed the port under (the link name where the display name has
    // the card model text), under which their profiles keep its alias; empty when it is the
    // display name itself.
    // Stored paths whose ingress port is a port's former name take its current name.
    // Whether the entries (`before` of them) stand for the host's ports at the same places
    // with the same cards.
    bool SamePortList(size_t before) const;
    void GiveDefaults(CPortData& entry, int32_t n);
    struct ChartText {
        const char* title;
        const char* xAxis;
        const char* yAxis;
        const char* yMin;
        const char* yMax;
        int32_t xKind;
        int32_t graph, styleA, styleB;
    };
    void AppendChart(ibenchkit::SnapInChartInfoArray& charts, int16_t test,
                     const ChartText& text) const;
    void ExchangeTestParameters(ParameterIo& io);
    void ExchangeLoads(ParameterIo& io);
    void ExchangeLearning(ParameterIo& io);
    void ExchangePerTest(ParameterIo& io);
    void ExchangeOptions(ParameterIo& io);
    void ExchangeRunOptions(ParameterIo& io);
    void WritePortAliases(ParameterIo& io);
    // Empties the port's alias under its former name (`displays`: every port's display name).
    void ClearLegacyPortAlias(size_t index, const std::vector<std::string>& displays);
    void KeepLoadedParametersInRange();
    template <class Rules, class Table>
    bool BuildCellRows(const Table& source, EngineCellRows<typename Rules::Cell>& rows,
                       const typename Rules::Cell* const*& pointers, const uint32_t*& counts,
                       uint32_t& rowCount);
    EngineTables m_engineTables;
    // The flows brought in line where a change code says so, before the pages hear the code
    // (object/page_sync.cpp).
    void BringFlowsInLine(int32_t code);
    ChangeBus changeBus_{[this](int32_t code) { BringFlowsInLine(code); }};
    // Enters the picture's file in the UI image table under the snap-in's number for it.
    // Registers a picture of the share folder under the snap-in's image number of it, or under
    // `imageId` where a platform view asks for the number itself.
    void RegisterPicture(int32_t resource, int32_t imageId = -1) const;

    Setup setup_;
    std::string m_settingsFile;
    std::string m_hostDirectory;
    std::string m_filesDirectory;
    std::string m_libraryDirectory;
    int32_t m_bVoipEdition = 0;
    SnapInSettings m_settings;
    std::unique_ptr<CVantaWizard> m_pSheet;
    std::unique_ptr<tbxui::SplashScreen> m_pSplash;
    std::shared_ptr<void> m_splashView; // the splash on the screen, when views show it
    std::unique_ptr<std::vector<std::vector<uint32_t>>> m_pTestLists;
    ibenchkit::ILoomhall* m_pLoomhall = nullptr;
    ibenchkit::WindowRef m_hMainWnd = ibenchkit::WindowRef::None;
    ibenchkit::VantaPortArray* m_pHostPorts = nullptr;
    const WallClock* m_clock = &systemWallClock();
};

} // namespace wickmere
