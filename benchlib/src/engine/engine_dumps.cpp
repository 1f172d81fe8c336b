// The two diagnostic files every test start writes in the current directory: "dump42.txt" with
// the sizes and contents of the caller's port records, "Dump.Txt" with the ports' T1/E1 line
// settings. PPP passwords never reach the file: they print as a row of stars.
#include "engine/bench_engine.h"

#include "host/text_file.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace benchlib {
namespace {

constexpr char kPortDumpFile[] = "dump42.txt";
constexpr char kHiddenSecret[] = "********";

struct RecordSize {
    const char* name;
    size_t size;
};
constexpr RecordSize kRecordSizes[] = {
    {"_MAX_PATH", kBenchPathSize},
    {"PortPairStruct", sizeof(PortPairStruct)},
    {"PortStructure", sizeof(PortStructure)},
    {"SCTokenRing", sizeof(SCTokenRing)},
    {"SCAtm", sizeof(SCAtm)},
    {"SCFrameRelay", sizeof(SCFrameRelay)},
    {"FRLineCfg", sizeof(FRLineCfg)},
    {"FRCardCfg", sizeof(FRCardCfg)},
    {"FRLmiCfg", sizeof(FRLmiCfg)},
    {"FRPvcTableEntry", sizeof(FRPvcTableEntry)},
    {"FRIPSubnetRegister", sizeof(FRIPSubnetRegister)},
    {"FRT1E1LineCfg", sizeof(FRT1E1LineCfg)},
    {"FRCardProtocolCfg", sizeof(FRCardProtocolCfg)},
    {"PPPParamCfg", sizeof(PPPParamCfg)},
    {"PPPControlCfg", sizeof(PPPControlCfg)},
    {"GIGAutoFiberNegotiate", sizeof(GIGAutoFiberNegotiate)},
};

// How one field of a PPP record is printed.
enum class FieldKind {
    kLong,    // unsigned 32-bit, "%ld"
    kShort,   // unsigned 16-bit, "%d"
    kByte,    // unsigned 8-bit, "%d"
    kText,    // byte array holding a name
    kSecret,  // byte array holding a password: never printed
    kAddress, // four bytes of an IP address, "%03d" each
    kNode,    // six bytes of an IPX node, "%02X" each
};

struct DumpField {
    const char* name;
    size_t offset;
    FieldKind kind;
    size_t size;
};

#define PPP_FIELD(record, field, kind)                                                             \
    DumpField { #field, offsetof(record, field), kind, sizeof(record::field) }

// The session parameters of the PPP parameter record, from its instance to its retry count.
constexpr DumpField kPppParamFields[] = {
    PPP_FIELD(PPPParamCfg, ulpppInstance, FieldKind::kLong),
    PPP_FIELD(PPPParamCfg, uipppWeWish, FieldKind::kShort),
    PPP_FIELD(PPPParamCfg, uipppWeMust, FieldKind::kShort),
    PPP_FIELD(PPPParamCfg, uipppWeCan, FieldKind::kShort),
    PPP_FIELD(PPPParamCfg, ucpppEnablePPP, FieldKind::kByte),
    PPP_FIELD(PPPParamCfg, ucpppCHAPAlgo, FieldKind::kByte),
    PPP_FIELD(PPPParamCfg, uipppMRU, FieldKind::kShort),
    PPP_FIELD(PPPParamCfg, uipppMaxFailure, FieldKind::kShort),
    PPP_FIELD(PPPParamCfg, uipppMaxConfigure, FieldKind::kShort),
    PPP_FIELD(PPPParamCfg, uipppMaxTerminate, FieldKind::kShort),
    PPP_FIELD(PPPParamCfg, ulpppMagicNumber, FieldKind::kLong),
    PPP_FIELD(PPPParamCfg, ucpppOurID, FieldKind::kText),
    PPP_FIELD(PPPParamCfg, ucpppOurPW, FieldKind::kSecret),
    PPP_FIELD(PPPParamCfg, ucpppPeerID, FieldKind::kText),
    PPP_FIELD(PPPParamCfg, ucpppPeerPW, FieldKind::kSecret),
    PPP_FIELD(PPPParamCfg, ucpppIPEnable, FieldKind::kByte),
    PPP_FIELD(PPPParamCfg, ucpppNegotiateIPAddr, FieldKind::kByte),
    PPP_FIELD(PPPParamCfg, uipppIPCompress, FieldKind::kShort),
    PPP_FIELD(PPPParamCfg, ucpppOurIPAddr, FieldKind::kAddress),
    PPP_FIELD(PPPParamCfg, ucpppPeerIPAddr, FieldKind::kAddress),
    PPP_FIELD(PPPParamCfg, ulpppIPXNet, FieldKind::kLong),
    PPP_FIELD(PPPParamCfg, ucpppIPXEnable, FieldKind::kByte),
    PPP_FIELD(PPPParamCfg, ucpppIPXNode, FieldKind::kNode),
    PPP_FIELD(PPPParamCfg, uipppIPXCompress, FieldKind::kShort),
    PPP_FIELD(PPPParamCfg, uipppIPXRoutingProt, FieldKind::kShort),
    PPP_FIELD(PPPParamCfg, uipppRestartTimer, FieldKind::kShort),
    PPP_FIELD(PPPParamCfg, uipppRetryCount, FieldKind::kShort),
};

constexpr DumpField kPppControlFields[] = {
    PPP_FIELD(PPPControlCfg, ulLineNo, FieldKind::kLong),
    PPP_FIELD(PPPControlCfg, ulChannelNo, FieldKind::kLong),
    PPP_FIELD(PPPControlCfg, ulpppCount, FieldKind::kLong),
    PPP_FIELD(PPPControlCfg, ulpppInstance, FieldKind::kLong),
    PPP_FIELD(PPPControlCfg, ucpppAction, FieldKind::kByte),
    PPP_FIELD(PPPControlCfg, ucpppLCPPassiveMode, FieldKind::kByte),
    PPP_FIELD(PPPControlCfg, ucpppIPCPPassiveMode, FieldKind::kByte),
    PPP_FIELD(PPPControlCfg, ucpppSessionBurstSize, FieldKind::kByte),
    PPP_FIELD(PPPControlCfg, ulpppEchoFreq, FieldKind::kLong),
    PPP_FIELD(PPPControlCfg, ulpppEchoErrFreq, FieldKind::kLong),
    PPP_FIELD(PPPControlCfg, ulpppInterConnDelay, FieldKind::kLong),
    PPP_FIELD(PPPControlCfg, uiLCPStartDelay, FieldKind::kShort),
    PPP_FIELD(PPPControlCfg, uiIPCPStartDelay, FieldKind::kShort),
};

#undef PPP_FIELD

std::string FieldValue(const uint8_t* record, const DumpField& field) {
    const uint8_t* bytes = record + field.offset;
    switch (field.kind) {
    case FieldKind::kLong: {
        uint32_t value = 0;
        std::memcpy(&value, bytes, sizeof value);
        return BenchFormat("%ld", static_cast<long>(value));
    }
    case FieldKind::kShort: {
        uint16_t value = 0;
        std::memcpy(&value, bytes, sizeof value);
        return BenchFormat("%d", value);
    }
    case FieldKind::kByte:
        return BenchFormat("%d", bytes[0]);
    case FieldKind::kText:
        return {reinterpret_cast<const char*>(bytes),
                strnlen(reinterpret_cast<const char*>(bytes), field.size)};
    case FieldKind::kSecret:
        return kHiddenSecret;
    case FieldKind::kAddress:
        return BenchFormat("%03d %03d %03d %03d", bytes[0], bytes[1], bytes[2], bytes[3]);
    case FieldKind::kNode:
        return BenchFormat("%02X %02X %02X %02X %02X %02X", bytes[0], bytes[1], bytes[2], bytes[3],
                           bytes[4], bytes[5]);
    }
    return {};
}

template <typename Record, size_t N>
void WriteFields(BenchTextFile& file, const char* prefix, const Record& record,
                 const DumpField (&fields)[N]) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    for (const DumpField& field : fields) {
        file.Printf("%s.%s = %s\n", prefix, field.name, FieldValue(bytes, field).c_str());
    }
}

void WriteAddresses(BenchTextFile& file, const PortStructure& p) {
    const uint8_t* d = p.MACDestinationAddr;
    const uint8_t* s = p.MACSourceAddr;
    const uint8_t* r = p.IPRouterAddr;
    const uint8_t* i = p.IPSourceAddr;
    const uint8_t* xs = p.IPXNetworkSource;
    const uint8_t* xd = p.IPXNetworkDestination;
    file.Printf("iType = %d\niHub  = %d\niSlot  = %d\niPort = %d\niSpeedLevel = %d\n"
                "iDuplexLevel  = %d\n"
                "MACDestinationAddr  = %02X %02X %02X %02X %02X %02X\n"
                "MACSourceAddr  = %02X %02X %02X %02X %02X %02X\n"
                "IPRouterAddr  = %03d %03d %03d %03d\nIPSourceAddr  = %03d %03d %03d %03d\n"
                "IPXNetworkSource  = %02X%02X%02X%02X\nIPXNetworkDestination  = %02X%02X%02X%02X\n",
                p.iType, p.iHub, p.iSlot, p.iPort, p.iSpeedLevel, p.iDuplexLevel, d[0], d[1], d[2],
                d[3], d[4], d[5], s[0], s[1], s[2], s[3], s[4], s[5], r[0], r[1], r[2], r[3], i[0],
                i[1], i[2], i[3], xs[0], xs[1], xs[2], xs[3], xd[0], xd[1], xd[2], xd[3]);
}

void WriteTokenRing(BenchTextFile& file, const SCTokenRing& tr) {
    file.Write("\n     ***** Token Ring\r\n");
    file.Printf("TR.bTR_MSAU_Port = %d\nTR.iTR_EarlyTokenRelease  = %d\nTR.cSRA  = ",
                tr.bTR_MSAU_Port, tr.iTR_EarlyTokenRelease);
    for (const uint8_t byte : tr.cSRA) {
        file.Printf("%02X", byte);
    }
    file.Printf("\nTR.bSendMonitorPolls = %d\nTR.bUseSRA = %d\nTR.bUseSNAPFrames  = %d\n",
                tr.bSendMonitorPolls, tr.bUseSRA, tr.bUseSNAPFrames);
}

void WriteAtm(BenchTextFile& file, const SCConfigureDUT& dut) {
    file.Write("\n     ***** ATM\r\n");
    file.Printf("AS.ConfigureDUT.iPortID = %d\nAS.ConfigureDUT.iIlmiMethod  = %d\n"
                "AS.ConfigureDUT.ucConnectionType  = %d\nAS.ConfigureDUT.ucEncaptionType = %d\n"
                "AS.ConfigureDUT.ucVPI = %02X\nAS.ConfigureDUT.ucVCI = %02X %02X\n",
                dut.iPortID, dut.iIlmiMethod, dut.ucConnectionType, dut.ucEncaptionType, dut.ucVPI,
                dut.ucVCI[0], dut.ucVCI[1]);
}

void WriteFrameRelay(BenchTextFile& file, const SCFrameRelay& fr) {
    file.Write("\n     ***** Frame Relay\r\n");
    file.Printf("FR.Line.ulSpeed = %ld\nFR.Line.ucLineMode  = %d\nFR.Line.ucClocking  = %d\n"
                "FR.Line.ucEncoding = %d\nFR.Line.ucCrcOff = %d\nFR.Pvc.uiDLCI = %d\n"
                "FR.Line.ucDataUnchanged = %d\n",
                static_cast<long>(fr.Line.ulSpeed), fr.Line.ucLineMode, fr.Line.ucClocking,
                fr.Line.ucEncoding, fr.Line.ucCrcOff, fr.Pvc.uiDLCI, fr.Line.ucDataUnchanged);
    file.Printf("FR.CardPrCfg.ucProtoStack = %ld\nFR.CardPrCfg.ucEncapType = %d\n",
                static_cast<long>(fr.CardPrCfg.ucProtoStack), fr.CardPrCfg.ucEncapType);
    WriteFields(file, "FR.PPPPaCfg", fr.PPPPaCfg, kPppParamFields);
    WriteFields(file, "FR.PPPCtCfg", fr.PPPCtCfg, kPppControlFields);
}

void WritePortRecord(BenchTextFile& file, const PortStructure& record, bool transmitting) {
    file.Write(transmitting ? "\n*********** Tx Parameter **\r\n"
                            : "\n*********** Rx Parameter **\r\n");
    WriteAddresses(file, record);
    WriteTokenRing(file, record.TR);
    file.Printf("iProtocol = %d\n", record.iProtocol);
    WriteAtm(file, record.AS.ConfigureDUT);
    WriteFrameRelay(file, record.FR);
    file.Printf("cObeyPauseControl = %d\n", record.cObeyPauseControl);
    file.Printf("cUseAutoNegotiation = %d\n", record.cUseAutoNegotiation);
    file.Write("\n     ***** Auto-Negotiation\r\n");
    file.Printf("AFN.ucMode = %d\nAFN.uiLinkConfiguration  = %d\nAFN.ucEnableCCode = %d\n",
                record.AFN.ucMode, record.AFN.uiLinkConfiguration, record.AFN.ucEnableCCode);
}

void WriteLineSettings(BenchTextFile& file, const FRT1E1LineCfg& line) {
    file.Printf("\n*********** T1E1 Line of Tmt **\r\nucLineMode = %d\nucClocking  = %d\n"
                "ucDataEncoding  = %d\nucGapCtl  = %d\nucCrcOff  = %d\nucUseCRC32  = %d\n"
                "ucDataUnchanged  = %d\nucLoopbackEnable  = %d\nucLineBuildout  = %d\n"
                "ucLineCoding  = %d\nucLineFraming  = %d\n\n",
                line.ucLineMode, line.ucClocking, line.ucDataEncoding, line.ucGapCtl, line.ucCrcOff,
                line.ucUseCRC32, line.ucDataUnchanged, line.ucLoopbackEnable, line.ucLineBuildout,
                line.ucLineCoding, line.ucLineFraming);
}

} // namespace

int32_t BenchDumpPortStructures(const std::string& folder, const PortPairStruct* pairs,
                                uint32_t pairCount) {
    if (folder.empty()) {
        return 0;
    }
    auto file = BenchTextFile::Open(folder + kPortDumpFile, "wt");
    if (file == nullptr) {
        return 0;
    }
    for (const RecordSize& record : kRecordSizes) {
        file->Printf("sizeof(%s) = %d\n\n", record.name, static_cast<int>(record.size));
    }
    for (uint32_t i = 0; i < pairCount; ++i) {
        // A copy, so that nothing here can touch the caller's records.
        const PortPairStruct pair = pairs[i];
        WritePortRecord(*file, pair.TxPort, true);
        WritePortRecord(*file, pair.RxPort, false);
    }
    file->Close();
    return 0;
}

int32_t BenchDumpLineSettings(const std::string& folder, const char* fileName,
                              const PortPairStruct* pairs, uint32_t pairCount) {
    if (folder.empty()) {
        return 0;
    }
    auto file = BenchTextFile::Open(folder + fileName, "wt");
    if (file == nullptr) {
        return 0;
    }
    for (uint32_t i = 0; i < pairCount; ++i) {
        WriteLineSettings(*file, pairs[i].TxPort.FR.T1E1Line);
        WriteLineSettings(*file, pairs[i].RxPort.FR.T1E1Line);
    }
    file->Close();
    return 0;
}

} // namespace benchlib
