// The procedure both ATM virtual-connection tests (PVC load, incoming SVC) follow on the
// signalling engine: the test's parameters from the VC parameter record, the tear-down, the
// start and stop of the port group, the line set-up and line checks of the ports in use, error
// injection, and their reports and ".log" line.
#pragma once

#include "signal/sig_engine.h"
#include "signal/vc_wire.h"

#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/atm_structs.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace benchlib {

// The VC tests walk ports 1 to 80 of the configuration record.
inline constexpr size_t kVcPorts = 80;

// Error types of the VC parameter record (the frames' `ulFrameFlags`).
inline constexpr uint32_t kVcNoErrors = 0;
inline constexpr uint32_t kVcCrcError = 1;
inline constexpr uint32_t kVcLengthError = 2;

// Failure codes of the VC tests' streams, frames and their connection.
inline constexpr int32_t kVcStreamControlFailed = -114;
inline constexpr int32_t kVcStreamRefused = -130;
inline constexpr int32_t kVcFrameRefused = -131;

// Status codes of a stream, a frame and a connection (the connection's number is put in).
inline constexpr int32_t kVcStatusStream = 20;
inline constexpr int32_t kVcStatusFrame = 21;
inline constexpr int32_t kVcStatusConnect = 26;

class BenchVcTest : public BenchSignalTestEngine {
public:
    BenchVcTest(const SigCallbacks& callbacks, SigTestConfig& config, const VcTestParams& params);

    uint16_t ConnectionCount() const { return connectionCount_; }
    const std::string& InterfaceType() const { return interfaceType_; }

protected:
    int32_t Setup() override { return 1; }
    int32_t Execute() override;
    int32_t CollectResults() override;
    void TearDownTrial() override;
    int32_t SetupLines() override;
    void WriteReport(int32_t how) override;
    int32_t WriteReportHeader(int32_t unused) override;
    int32_t WritePortTable(int32_t unused) override;
    int32_t LogTrial() override;

    // What each test adds to the procedure.
    virtual bool PvcTest() const = 0;
    virtual std::string_view Unit() const = 0;
    // Before the line parameters (the incoming SVC test bounds its connections here).
    virtual int32_t BeforeLines() { return 1; }
    // After the line checks: the PVC streams or the signalling chain and calls.
    virtual int32_t SetupConnections() = 0;
    // Per port in use in the tear-down, once its streams were reset.
    virtual void TearDownPort(size_t entry, const VcCardCapabilities& capability, bool read) = 0;
    virtual int64_t TearDownWaitMs() const = 0;
    // After the tear-down's wait.
    virtual void AfterTearDown() {}

    template <typename Fn> int32_t Call(int32_t line, std::string_view text, Fn call) {
        return GuardedAs(Unit(), line, text, call);
    }

    bool InUse(size_t entry) const { return plan_.Used[entry] != 0; }
    // Sources the set-up and reports use: every one with direction 3, else the first.
    size_t ReportedSources() const;
    // The slot index (hub x 20 + slot) a source transmits from and the one it sends to (the
    // last of its destinations).
    size_t TxEntry(size_t source) const;
    size_t RxEntry(size_t source) const;
    // The port group of transmission: sources and destinations with direction 3, else sources.
    void GroupTransmission();
    // `ulFrameFlags` of connection c on the port: the error type where it is injected.
    uint32_t FrameFlags(size_t entry, uint32_t connection) const;
    // Reads the port's capabilities; false when the read failed (the record is then zero).
    bool ReadCapability(size_t entry, VcCardCapabilities& capability);
    // The caller's per-connection result entry c (c below 2048).
    VcConnectionResult ResultEntry(size_t connection) const;
    void StoreResult(size_t connection, const VcConnectionResult& result);

    uint16_t connectionCount_ = 0;
    int16_t errorConnection_ = 0;
    uint32_t errorType_ = 0;
    std::string errorText_;
    std::string interfaceType_;
    std::string encapsulationText_;
    std::array<std::string, kVcPorts> models_;
    std::array<bool, kVcPorts> triggerCapable_{};
    std::vector<ATMStream> pAtmStream;
    std::vector<ATMFrameDefinition> pAtmFrameDefinition;
    std::unique_ptr<VcStreamDetails> pAtmStreamDetailedInfo = std::make_unique<VcStreamDetails>();
    std::unique_ptr<VcVccCounters> pAtmVCCInfoTx = std::make_unique<VcVccCounters>();
    std::unique_ptr<VcVccCounters> pAtmVCCInfoRx = std::make_unique<VcVccCounters>();

private:
    void SetLineParams(size_t entry);
    int32_t CheckLine(size_t entry);
    int32_t CheckSonet(size_t entry);
    int32_t LineDown(size_t entry, int32_t code, const char* format);
    // One source's part of the connection table; false when the table ends.
    bool WriteSourceRows(size_t source);
    bool ReadCounters(size_t entry, uint16_t first, uint16_t count, VcVccCounters& vcc,
                      VcConnTriggers& triggers, VcPortTriggers& portTriggers);
    void WriteErrorStatistics();

    SigTestConfig& config_record_;
};

} // namespace benchlib
