#include "benchgui/core/wan_sections.h"

#include "benchgui/core/conversion_helpers.h"
#include "benchgui/core/elan_sections.h"
#include "benchgui/core/model_match.h"
#include "benchgui/core/sig_keys.h"
#include "benchgui/core/sig_sections.h"

#include "tbx/ck/conversions.h"
#include "tbx/ck/error.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

namespace benchgui {

namespace {

using Document = tbx::settings::profile::Document;

enum class Kind : uint8_t {
    Byte,     // decimal, 0 to 255
    Short,    // decimal, signed 16-bit
    Long,     // decimal, stored as 32 bits
    Rounded,  // decimal text with a fraction, rounded, signed 32-bit
    Address,  // hexadecimal, two digits a byte
    Channels, // one decimal digit a channel
    Name,     // plain text, 32 bytes
    Password, // sealed text, 32 bytes
    Echo,     // the program-wide echo request flag
};

enum class Line : uint8_t { T1E1, Serial, All };

struct WanKey {
    const char* key;
    Kind kind;
    Line line;
    size_t offset;    // in SCFrameRelay
    size_t size;      // bytes of an address or text field
    int32_t dflt;     // numbers
    const char* text; // the default text of texts and addresses
};

constexpr size_t kIpBytes = 4;
constexpr size_t kMacBytes = 6;
constexpr size_t kTextBytes = 32;
constexpr size_t kChannelCount = 32;
constexpr char kZeroIp[] = "00000000";
constexpr char kDefaultNetmask[] = "ffffff00";
constexpr char kZeroMac[] = "000000000000";
constexpr char kAllChannels[] = "11111111111111111111111111111111";
constexpr char kDefaultSpeed[] = "1024000";

#define TBX_FR(field) offsetof(SCFrameRelay, field)
#define TBX_NUM(key, kind, line, field, dflt)                                                      \
    { key, Kind::kind, Line::line, TBX_FR(field), 0, dflt, nullptr }
#define TBX_TXT(key, kind, line, field, size, text)                                                \
    { key, Kind::kind, Line::line, TBX_FR(field), size, 0, text }
// The keys in the order they are written.
constexpr WanKey kWanKeys[] = {
    TBX_NUM("FRT1E1LineMode", Byte, T1E1, T1E1Line.ucLineMode, 0),
    TBX_NUM("FRT1E1Clocking", Byte, T1E1, T1E1Line.ucClocking, 0),
    TBX_NUM("FRT1E1CRCOff", Byte, T1E1, T1E1Line.ucCrcOff, 0),
    TBX_NUM("FRT1E1UseCRC32", Byte, T1E1, T1E1Line.ucUseCRC32, 0),
    TBX_NUM("FRT1E1DataEncoding", Byte, T1E1, T1E1Line.ucDataEncoding, 1),
    TBX_NUM("FRT1E1DataUnchanged", Byte, T1E1, T1E1Line.ucDataUnchanged, 0),
    TBX_NUM("FRT1E1GapCtl", Byte, T1E1, T1E1Line.ucGapCtl, 1),
    TBX_NUM("FRT1E1LineBuildout", Byte, T1E1, T1E1Line.ucLineBuildout, 2),
    TBX_NUM("FRT1E1LineCoding", Byte, T1E1, T1E1Line.ucLineCoding, 1),
    TBX_NUM("FRT1E1LineFraming", Byte, T1E1, T1E1Line.ucLineFraming, 1),
    TBX_NUM("FRT1E1LoopbackEnable", Byte, T1E1, T1E1Line.ucLoopbackEnable, 0),
    TBX_TXT("FRT1E1Channels", Channels, T1E1, T1E1Line.ucChannels, kChannelCount, kAllChannels),
    TBX_NUM("FRLineMode", Byte, Serial, Line.ucLineMode, 0),
    TBX_NUM("FRClocking", Byte, Serial, Line.ucClocking, 0),
    TBX_NUM("FRCRCOff", Byte, Serial, Line.ucCrcOff, 0),
    TBX_NUM("FRUseCRC32", Byte, Serial, Line.ucUseCRC32, 0),
    TBX_NUM("FRDataEncoding", Byte, Serial, Line.ucEncoding, 1),
    TBX_NUM("FRDataUnchanged", Byte, Serial, Line.ucDataUnchanged, 0),
    TBX_NUM("FRGapCtl", Byte, Serial, Line.ucGapCtl, 1),
    TBX_NUM("FRLoopbackEnable", Byte, Serial, Line.ucLoopbackOn, 0),
    TBX_NUM("FRCtsOn", Byte, Serial, Line.ucCtsOn, 1),
    TBX_NUM("FRDcdOn", Byte, Serial, Line.ucDcdOn, 1),
    TBX_NUM("FRDsrOn", Byte, Serial, Line.ucDsrOn, 1),
    TBX_NUM("FRDtrOn", Byte, Serial, Line.ucDtrOn, 1),
    TBX_NUM("FRLlbOn", Byte, Serial, Line.ucLlbOn, 1),
    TBX_NUM("FRRdlOn", Byte, Serial, Line.ucRdlOn, 1),
    TBX_NUM("FRRtsOn", Byte, Serial, Line.ucRtsOn, 1),
    TBX_NUM("FRTmOn", Byte, Serial, Line.ucTmOn, 1),
    TBX_NUM("FRClkPolarity", Byte, Serial, Line.ucClkPolarity, 0),
    TBX_NUM("FRRxClkPolarity", Byte, Serial, Line.ucRxClkPolarity, 1),
    TBX_NUM("FRRxClocking", Byte, Serial, Line.ucRxClocking, 1),
    TBX_TXT("FRProgBits", Rounded, Serial, Line.ulProgBits, 0, "0"),
    TBX_TXT("FRProgBitsLen", Rounded, Serial, Line.ulProgBitsLen, 0, "0"),
    TBX_TXT("FRSpeed", Rounded, Serial, Line.ulSpeed, 0, kDefaultSpeed),
    TBX_NUM("FRLinkManagement", Byte, All, Lmi.ucLinkManagement, 0),
    TBX_NUM("FRUNIMode", Byte, All, Lmi.ucUNIMode, 0),
    TBX_NUM("FRNN1", Byte, All, Lmi.ucNN1, 6),
    TBX_NUM("FRNN3", Byte, All, Lmi.ucNN3, 4),
    TBX_NUM("FRNT1", Byte, All, Lmi.ucNT1, 10),
    TBX_NUM("FRNT2", Byte, All, Lmi.ucNT2, 15),
    TBX_TXT("FRMACAddress", Address, All, Card.ucMACAddress, kMacBytes, kZeroMac),
    TBX_TXT("FRIPAddress", Address, All, Card.ucIPAddress, kIpBytes, kZeroIp),
    TBX_TXT("FRPingTargetAddress", Address, All, Card.ucPingTargetAddress, kIpBytes, kZeroIp),
    TBX_TXT("FRDefaultGateway", Address, All, Card.ucDefaultGateway, kIpBytes, kZeroIp),
    TBX_TXT("FRNetmask", Address, All, Card.ucNetmask, kIpBytes, kDefaultNetmask),
    TBX_NUM("FREncapType", Byte, All, Card.ucEncapType, 2),
    TBX_NUM("FRCardNum", Byte, All, Card.ucCardNum, 0),
    TBX_NUM("FRGeneralIPResponse", Byte, All, Card.ucGeneralIPResponse, 1),
    TBX_NUM("FRGroupMember", Byte, All, Card.ucGroupMember, 0),
    TBX_NUM("FRHistogramType", Byte, All, Card.ucHistogramType, 0),
    TBX_NUM("FRLatencyScaling", Byte, All, Card.ucLatencyScaling, 0),
    TBX_NUM("FRLmiOn", Byte, All, Card.ucLmiOn, 0),
    TBX_NUM("FRPingFrames", Byte, All, Card.ucPingFrames, 1),
    TBX_NUM("FRPingPeriod", Byte, All, Card.ucPingPeriod, 3),
    TBX_NUM("FRProtocolFrames", Byte, All, Card.ucProtocolFrames, 0),
    TBX_NUM("FRSnmpFrames", Byte, All, Card.ucSnmpFrames, 0),
    TBX_NUM("FRRipPeriod", Byte, All, Card.ucRipPeriod, 3),
    TBX_NUM("FRSnmpPeriod", Byte, All, Card.ucSnmpPeriod, 3),
    TBX_NUM("FRDLCI", Short, All, Pvc.uiDLCI, 32),
    TBX_NUM("ProtoStack", Byte, All, CardPrCfg.ucProtoStack, 1),
    TBX_NUM("pppEnablePPP", Byte, All, PPPPaCfg.ucpppEnablePPP, 1),
    TBX_NUM("pppIPEnable", Byte, All, PPPPaCfg.ucpppIPEnable, 1),
    TBX_NUM("pppIPAddrNegotiationOff", Byte, All, PPPPaCfg.ucpppNegotiateIPAddr, 0),
    TBX_NUM("pppMagicNumber", Long, All, PPPPaCfg.ulpppMagicNumber, 2),
    TBX_NUM("pppMaxConfigure", Short, All, PPPPaCfg.uipppMaxConfigure, 10),
    TBX_NUM("pppRetryCount", Short, All, PPPPaCfg.uipppRetryCount, 1),
    TBX_NUM("pppRestartTimer", Short, All, PPPPaCfg.uipppRestartTimer, 3),
    TBX_NUM("pppMaxFailure", Short, All, PPPPaCfg.uipppMaxFailure, 5),
    TBX_NUM("pppMaxTerminate", Short, All, PPPPaCfg.uipppMaxTerminate, 2),
    TBX_NUM("pppMRU", Short, All, PPPPaCfg.uipppMRU, 1500),
    TBX_NUM("pppWeCan", Short, All, PPPPaCfg.uipppWeCan, 129),
    TBX_NUM("pppWeMust", Short, All, PPPPaCfg.uipppWeMust, 0),
    TBX_NUM("pppWeWish", Short, All, PPPPaCfg.uipppWeWish, 129),
    TBX_NUM("pppCHAPAlgo", Byte, All, PPPPaCfg.ucpppCHAPAlgo, 0),
    TBX_TXT("pppOurIPAddr", Address, All, PPPPaCfg.ucpppOurIPAddr, kIpBytes, kZeroIp),
    TBX_TXT("pppPeerIPAddr", Address, All, PPPPaCfg.ucpppPeerIPAddr, kIpBytes, kZeroIp),
    {"EchoRequest", Kind::Echo, Line::All, 0, 0, 0, nullptr},
    TBX_NUM("pppEchoFreq", Long, All, PPPCtCfg.ulpppEchoFreq, 1),
    TBX_NUM("pppEchoErrFreq", Long, All, PPPCtCfg.ulpppEchoErrFreq, 0),
    TBX_TXT("pppOurID", Name, All, PPPPaCfg.ucpppOurID, kTextBytes, ""),
    TBX_TXT("pppOurPW", Password, All, PPPPaCfg.ucpppOurPW, kTextBytes, ""),
    TBX_TXT("pppPeerID", Name, All, PPPPaCfg.ucpppPeerID, kTextBytes, ""),
    TBX_TXT("pppPeerPW", Password, All, PPPPaCfg.ucpppPeerPW, kTextBytes, ""),
};
#undef TBX_TXT
#undef TBX_NUM
#undef TBX_FR

constexpr int32_t keysOf(Line line) {
    int32_t n = 0;
    for (const WanKey& k : kWanKeys) {
        n += k.line == line || k.line == Line::All ? 1 : 0;
    }
    return n;
}
static_assert(keysOf(Line::T1E1) == kWanT1E1KeyCount);
static_assert(keysOf(Line::Serial) == kWanSerialKeyCount);

constexpr std::string_view kT1E1Models[] = {"Lambda-590", "Lambda-600"};
constexpr uint32_t kFixedCir = 64000;
constexpr uint32_t kFixedBc = 64000;
constexpr uint16_t kSubnetNotDefined = 65535;

uint8_t* at(SCFrameRelay& r, size_t offset) { return reinterpret_cast<uint8_t*>(&r) + offset; }
const uint8_t* at(const SCFrameRelay& r, size_t offset) {
    return reinterpret_cast<const uint8_t*>(&r) + offset;
}
template <class T> T load(const SCFrameRelay& r, size_t offset) {
    T v{};
    std::memcpy(&v, at(r, offset), sizeof v);
    return v;
}
template <class T> void store(SCFrameRelay& r, size_t offset, T v) {
    std::memcpy(at(r, offset), &v, sizeof v);
}

bool fits(int64_t v, int64_t low, int64_t high) { return v >= low && v <= high; }

// The characters of a 32-byte field up to its first zero byte.
std::string fieldText(const SCFrameRelay& r, size_t offset) {
    return FixedBytesToText({at(r, offset), kTextBytes});
}

// Byte i takes character i; the bytes after the text are 0 and a longer text is cut at 32.
void storeText(SCFrameRelay& r, size_t offset, std::string_view text) {
    std::memset(at(r, offset), 0, kTextBytes);
    std::memcpy(at(r, offset), text.data(), std::min(text.size(), kTextBytes));
}

std::string sealed(std::string_view plain) {
    if (plain.empty()) {
        return {}; // nothing to protect
    }
    return tbx::secret::SecretBox::ForUser().SealText(plain);
}

tbx::secret::OpenedValue opened(std::string_view stored, tbx::secret::ForeignKeyNotice& notice) {
    if (!stored.starts_with(tbx::secret::kTextMarker)) {
        return {std::string(stored), tbx::secret::StoredForm::Plain};
    }
    try {
        return tbx::secret::SecretBox::ForUser().OpenText(stored);
    } catch (const tbx::secret::SecretError& e) {
        notice.NoteKeyFault(e.what()); // no key of the user's own to open it with
        return {{}, tbx::secret::StoredForm::Plain};
    }
}

std::string keyText(const WanKey& k, const SCFrameRelay& record, int16_t echoRequest) {
    const auto number = [](int64_t v) { return (v >= 0 ? " " : "") + std::to_string(v); };
    switch (k.kind) {
    case Kind::Byte:
        return number(*at(record, k.offset));
    case Kind::Short:
        return number(load<int16_t>(record, k.offset));
    case Kind::Long:
    case Kind::Rounded:
        return number(load<int32_t>(record, k.offset));
    case Kind::Echo:
        return number(echoRequest);
    case Kind::Address: {
        std::string out;
        for (size_t i = 0; i < k.size; ++i) {
            out += ByteToHex2(*at(record, k.offset + i));
        }
        return out;
    }
    case Kind::Channels: {
        std::string out;
        for (size_t i = 0; i < kChannelCount; ++i) {
            out += std::to_string(*at(record, k.offset + i));
        }
        return out;
    }
    case Kind::Name:
        return fieldText(record, k.offset);
    case Kind::Password:
        return sealed(fieldText(record, k.offset));
    }
    return {};
}

void readChannels(std::string_view text, uint8_t* channels) {
    for (size_t i = 0; i < kChannelCount; ++i) {
        const char c = i < text.size() ? text[i] : '\0';
        channels[i] = c >= '0' && c <= '9' ? uint8_t(c - '0') : 0;
    }
}

struct ReadState {
    int16_t& echoRequest;
    tbx::secret::ForeignKeyNotice& notice;
};

void readKey(const SigReader& r, const WanKey& k, SCFrameRelay& record, ReadState& state) {
    switch (k.kind) {
    case Kind::Byte: {
        const int64_t v = r.readInt(k.key, k.dflt);
        if (fits(v, 0, std::numeric_limits<uint8_t>::max())) {
            *at(record, k.offset) = uint8_t(v);
        }
        break;
    }
    case Kind::Short:
    case Kind::Echo: {
        const int64_t v = r.readInt(k.key, k.dflt);
        if (!fits(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max())) {
            break;
        }
        if (k.kind == Kind::Echo) {
            state.echoRequest = int16_t(v);
        } else {
            store(record, k.offset, int16_t(v));
        }
        break;
    }
    case Kind::Long:
        store(record, k.offset, uint32_t(r.readInt(k.key, k.dflt)));
        break;
    case Kind::Rounded:
        try {
            store(record, k.offset, tbx::ck::cLng(tbx::ck::val(r.rawText(k.key, k.text))));
        } catch (const tbx::ck::Error&) {
            // does not fit: the field keeps its value
        }
        break;
    case Kind::Address:
        ReadHexBytes(r.rawText(k.key, k.text), {at(record, k.offset), k.size});
        break;
    case Kind::Channels:
        readChannels(r.rawText(k.key, k.text), at(record, k.offset));
        break;
    case Kind::Name:
        storeText(record, k.offset, r.rawText(k.key, k.text));
        break;
    case Kind::Password: {
        const tbx::secret::OpenedValue value = opened(r.rawText(k.key, k.text), state.notice);
        state.notice.Note(value);
        storeText(record, k.offset, value.value);
        break;
    }
    }
}

// The values the reader fixes after the encapsulation and the DLCI.
void afterKey(const WanKey& k, SCFrameRelay& record) {
    if (k.offset == offsetof(SCFrameRelay, Card.ucEncapType) && k.kind == Kind::Byte) {
        record.CardPrCfg.ucEncapType = record.Card.ucEncapType;
    } else if (k.offset == offsetof(SCFrameRelay, Pvc.uiDLCI) && k.kind == Kind::Short) {
        record.Pvc.ulCIR = kFixedCir;
        record.Pvc.ulBc = kFixedBc;
        record.Pvc.ulBe = 0;
        record.Pvc.ulAccessRate = record.Line.ulSpeed;
        record.Pvc.uiIPSubnetId = kSubnetNotDefined;
        record.CardPrCfg.ucEncapType = record.Card.ucEncapType;
    }
}

bool ofLine(const WanKey& k, bool t1e1) {
    return k.line == Line::All || k.line == (t1e1 ? Line::T1E1 : Line::Serial);
}

std::optional<std::string_view> modelOf(const SigContext& context) {
    if (context.portIndex < 1 || size_t(context.portIndex) > context.ports.size()) {
        return std::nullopt;
    }
    return context.ports[size_t(context.portIndex - 1)].cardModel;
}

void readWanPortKeys(SigContext& context) {
    PortStructure* row = context.data.portRow(context.portIndex);
    if (row == nullptr) {
        return;
    }
    ReadWanPortSettings(context.doc, row->FR, GetPortSectionName(context.ports, context.portIndex),
                        modelOf(context), context.data.EchoRequest, context.passwords);
}

bool writeWanPortKeys(SigContext& context) {
    const PortStructure* row = context.data.portRow(context.portIndex);
    return row == nullptr ||
           WriteWanPortSettings(context.doc, row->FR,
                                GetPortSectionName(context.ports, context.portIndex),
                                modelOf(context), context.data.EchoRequest);
}

} // namespace

bool IsT1E1WanPort(std::optional<std::string_view> cardModel) {
    return !cardModel || ModelContainsAny(*cardModel, kT1E1Models);
}

bool WriteWanPortSettings(Document& doc, const SCFrameRelay& record, std::string_view section,
                          std::optional<std::string_view> cardModel, int16_t echoRequest) {
    const bool t1e1 = IsT1E1WanPort(cardModel);
    bool ok = true;
    for (const WanKey& k : kWanKeys) {
        if (!ofLine(k, t1e1)) {
            continue;
        }
        SigWriter w(doc, std::string(section));
        w.text(k.key, keyText(k, record, echoRequest));
        ok = w.ok() && ok;
    }
    return ok;
}

void ReadWanPortSettings(const Document& doc, SCFrameRelay& record, std::string_view section,
                         std::optional<std::string_view> cardModel, int16_t& echoRequest,
                         tbx::secret::ForeignKeyNotice& notice) {
    std::vector<LoadFault> unused;
    const SigReader r(doc, std::string(section), unused);
    const bool t1e1 = IsT1E1WanPort(cardModel);
    ReadState state{echoRequest, notice};
    for (const WanKey& k : kWanKeys) {
        if (ofLine(k, t1e1)) {
            readKey(r, k, record, state);
            afterKey(k, record);
        }
    }
}

void InstallWanSections() {
    SetSigSectionHandler(SigSection::WanPortKeys, {readWanPortKeys, writeWanPortKeys});
}

} // namespace benchgui
