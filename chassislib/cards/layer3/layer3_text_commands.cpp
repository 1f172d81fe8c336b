#include "cards/layer3/layer3_text_commands.h"

#include "base/byte_order.h"
#include "cards/card_driver.h"
#include "catalogue/structs/capture_structs.h"
#include "catalogue/structs/igmp_ipv6_structs.h"
#include "catalogue/structs/misc_structs.h"
#include "catalogue/structs/tcp_structs.h"

#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace qvtbx {
namespace {

constexpr int32_t kWordListLimit = 506;

template <typename T> T Read(const void* data, size_t offset) {
    T value{};
    std::memcpy(&value, static_cast<const uint8_t*>(data) + offset, sizeof value);
    return value;
}
#define FIELD(Record, field, data) Read<decltype(Record::field)>(data, offsetof(Record, field))

template <typename... Values> std::string Format(const char* format, Values... values) {
    char text[640];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

Layer3Command Text(std::string tail, bool generic = false) {
    Layer3Command command;
    command.kind = Layer3Command::Kind::kText;
    command.generic = generic;
    command.tails.push_back(std::move(tail));
    return command;
}

Layer3Command Generic(const RecordAddress& a, const std::string& text = "") {
    return Text(Format(" %X %X %X %X", a.cls, a.kind, a.item, a.index) + text, true);
}

Layer3Command Words(int32_t code, int32_t mode, std::vector<uint32_t> words) {
    Layer3Command command;
    command.kind = Layer3Command::Kind::kWords;
    command.code = code;
    command.mode = mode;
    command.words = std::move(words);
    return command;
}

// Commands of a fixed text whose class, kind and item the iType chooses.
struct FixedForm {
    int32_t iType;
    int32_t cls, kind, item;
    enum Args : uint8_t { kNone, kArg2, kArgs23 } args;
};

constexpr FixedForm kWithData[] = {
    {0x7004, 3, 1, 0x4, FixedForm::kNone},    {0x7006, 3, 1, 0x6, FixedForm::kNone},
    {0x700E, 3, 1, 0xD, FixedForm::kNone},    {0x7012, 3, 1, 0x10, FixedForm::kNone},
    {0x7013, 3, 1, 0x11, FixedForm::kNone},   {0x7032, 3, 1, 0x50, FixedForm::kNone},
    {0x7033, 3, 1, 0x51, FixedForm::kNone},   {0x7007, 3, 2, 0x7, FixedForm::kArgs23},
    {0x7008, 3, 2, 0x8, FixedForm::kArgs23},  {0x7009, 3, 2, 0x9, FixedForm::kArgs23},
    {0x700A, 3, 2, 0xA, FixedForm::kArgs23},  {0x700B, 3, 2, 0xA, FixedForm::kArgs23},
    {0x7021, 3, 2, 0x20, FixedForm::kArgs23}, {0x700C, 3, 1, 0xB, FixedForm::kArg2},
    {0x7031, 3, 1, 0x31, FixedForm::kArg2},   {0x7029, 3, 0, 0x52, FixedForm::kNone},
    {0x7042, 4, 0, 0x2, FixedForm::kArgs23},  {0x709D, 4, 0, 0xA, FixedForm::kArgs23},
    {0x7048, 4, 2, 0x5, FixedForm::kArgs23},  {0x7019, 0, 0, 0x19, FixedForm::kNone},
    {0x7028, 0, 0, 0x19, FixedForm::kNone},   {0x7105, 1, 0, 0x4B, FixedForm::kNone},
};

constexpr FixedForm kWithoutData[] = {
    {0x1802, 0, 2, 0x10, FixedForm::kArgs23}, {0x7004, 3, 0, 0x4, FixedForm::kNone},
    {0x7006, 3, 0, 0x6, FixedForm::kNone},    {0x7007, 3, 0, 0x7, FixedForm::kNone},
    {0x7008, 3, 0, 0x8, FixedForm::kNone},    {0x7009, 3, 0, 0x9, FixedForm::kNone},
    {0x700A, 3, 0, 0xA, FixedForm::kNone},    {0x700D, 3, 0, 0xC, FixedForm::kNone},
    {0x700E, 3, 0, 0xD, FixedForm::kNone},    {0x7010, 3, 0, 0xF, FixedForm::kNone},
    {0x7012, 3, 0, 0x10, FixedForm::kNone},   {0x7013, 3, 0, 0x11, FixedForm::kNone},
    {0x7021, 3, 0, 0x20, FixedForm::kNone},   {0x7032, 3, 0, 0x50, FixedForm::kNone},
    {0x7033, 3, 0, 0x51, FixedForm::kNone},   {0x700C, 3, 1, 0xB, FixedForm::kArg2},
    {0x7015, 0, 0, 0x15, FixedForm::kNone},   {0x7024, 0, 0, 0x15, FixedForm::kNone},
    {0x7042, 4, 0, 0x2, FixedForm::kNone},    {0x7047, 4, 0, 0x4, FixedForm::kNone},
    {0x7048, 4, 2, 0x5, FixedForm::kArgs23},  {0x7049, 4, 1, 0x6, FixedForm::kArg2},
    {0x709A, 4, 1, 0x7, FixedForm::kArg2},
};

template <size_t N> const FixedForm* FindForm(const FixedForm (&forms)[N], int32_t iType) {
    for (const FixedForm& form : forms) {
        if (form.iType == iType) {
            return &form;
        }
    }
    return nullptr;
}

Layer3Command FromForm(const FixedForm& form, int32_t iType2, int32_t iType3) {
    std::string tail = Format(" %X %X %X", form.cls, form.kind, form.item);
    if (form.args == FixedForm::kArg2) {
        tail += Format(" %X", iType2);
    } else if (form.args == FixedForm::kArgs23) {
        tail += Format(" %X %X", iType2, iType3);
    }
    return Text(tail);
}

std::string WordText(const void* data, int32_t count, bool sixteen_bit) {
    std::string text;
    for (int32_t i = 0; i < count; ++i) {
        text += sixteen_bit ? Format(" %X", Read<uint16_t>(data, static_cast<size_t>(i) * 2))
                            : Format(" %" PRIX32, Read<uint32_t>(data, static_cast<size_t>(i) * 4));
    }
    return text;
}

// The histogram set-ups (class 1, item 3) that carry values.
Layer3Command HistogramSetup(const RecordAddress& a, const void* data) {
    switch (a.index) {
    case 2:
    case 6:
    case 0x3022: {
        RecordAddress printed = a;
        printed.index = a.index == 0x3022 ? 6 : a.index;
        return Generic(printed, Format(" %" PRIX32, Read<uint32_t>(data, 0)));
    }
    case 4:
        return Generic(a, WordText(data, 16, true));
    case 7:
    case 9:
    case 0xE:
    case 0xF:
    case 0x3021: {
        RecordAddress printed = a;
        printed.index = a.index == 0x3021 ? 7 : a.index;
        return Generic(printed, WordText(data, 16, false));
    }
    case 0xB: {
        RecordAddress printed = a;
        printed.index = 4;
        return Generic(printed, WordText(data, 16, false));
    }
    default:
        return Generic(a);
    }
}

// Histogram information indices that a card with extended firmware asks for with words.
bool IsExtendedHistogram(int32_t index) {
    constexpr int32_t kIndices[] = {1, 2, 3, 5, 6, 7, 0xA, 0x3025, 0x3026, 0x3027, 0x3028};
    for (const int32_t entry : kIndices) {
        if (entry == index) {
            return true;
        }
    }
    return false;
}

uint32_t HistogramCount(const RecordAddress& a, const Layer3CommandFacts& facts) {
    const int32_t size = HostSizeOfAddress(a);
    return size > 0 ? static_cast<uint32_t>(facts.expected_length / size) : 0;
}

// The queries that a card with extended firmware takes as a word download; none otherwise.
bool ExtendedQuery(const RecordAddress& a, const Layer3CommandFacts& facts,
                   Layer3Command* command) {
    if (a.cls == 0 && a.item == 0xC) {
        *command = Words(0, 1, {0xC});
    } else if (a.cls == 1 && a.item == 1) {
        *command = Words(1, 1, {1, static_cast<uint32_t>(a.index)});
    } else if (a.cls == 1 && a.item == 5 && IsExtendedHistogram(a.index)) {
        *command = Words(1, 1, {0xF, static_cast<uint32_t>(a.kind), HistogramCount(a, facts)});
    } else if (a.cls == 1 && (a.item == 7 || a.item == 9)) {
        *command = Words(1, 1, {static_cast<uint32_t>(a.item)});
    } else if (a.cls == 1 && a.item == 0x2003) {
        *command = Words(1, 1, {0x11, static_cast<uint32_t>(a.kind)});
    } else {
        return false;
    }
    return true;
}

Layer3Command MeasurementQuery(const RecordAddress& a, const void* data,
                               const Layer3CommandFacts& facts) {
    switch (a.item) {
    case 3:
        return HistogramSetup(a, data);
    case 5:
        if (facts.card_type == 3) {
            Layer3Command command;
            command.kind = Layer3Command::Kind::kText;
            if (a.kind == 0) {
                command.tails.push_back(" 1 0 5");
            }
            command.tails.push_back(Format(" 1 0 F %X %" PRIX32, a.kind, HistogramCount(a, facts)));
            return command;
        }
        return Text(Format(" 1 %X 5", a.kind));
    case 7:
        return Text(" 1 0 7");
    case 8:
        return Text(Format(" 1 0 8 %" PRIX32 " %" PRIX32, Read<uint32_t>(data, 0),
                           Read<uint32_t>(data, 4)));
    case 0xC:
        return Text(Format(" 1 0 C  %" PRIX32 " %" PRIX32, Read<uint32_t>(data, 0),
                           Read<uint32_t>(data, 4)));
    case 0x2003:
        return Text(Format(" 1 2 11 %X", a.kind));
    case 0x3210:
    case 0x7022:
        return Text(" 0 0 20");
    default:
        return Generic(a);
    }
}

Layer3Command TcpSetupLine(int32_t item, const void* d) {
    return Text(Format(" 3 12 %X %" PRIX32 " %X %" PRIX32 " %X %" PRIX32
                       " %X %X %X %X %X %X %" PRIX32 " %X %" PRIX32 " %" PRIX32 " %" PRIX32
                       " %" PRIX32 " %" PRIX32,
                       item, FIELD(TCPSetup, ulMeAddress, d), FIELD(TCPSetup, uiMePort, d),
                       FIELD(TCPSetup, ulHisAddress, d), FIELD(TCPSetup, uiHisPort, d),
                       FIELD(TCPSetup, ulRouterAddress, d), FIELD(TCPSetup, uiRetransmitTimeout, d),
                       FIELD(TCPSetup, uiSendTimeout, d), FIELD(TCPSetup, uiMss, d),
                       FIELD(TCPSetup, ucTtl, d), FIELD(TCPSetup, ucTos, d),
                       FIELD(TCPSetup, uiWindowSize, d), FIELD(TCPSetup, ulDataToSend, d),
                       FIELD(TCPSetup, ucRetry, d), FIELD(TCPSetup, ulFrameGap, d),
                       FIELD(TCPSetup, ulOption1, d), FIELD(TCPSetup, ulOption2, d),
                       FIELD(TCPSetup, ulOption3, d), FIELD(TCPSetup, ulOption4, d)));
}

std::string IpText(const uint8_t* address) {
    return Format("%02X%02X%02X%02X", address[0], address[1], address[2], address[3]);
}

// The iTypes whose line with data is built from their record's fields.
bool RecordForm(int32_t iType, int32_t iType2, int32_t iType3, const void* d,
                const Layer3CommandFacts& facts, Layer3Command* command) {
    switch (iType) {
    case 0x7001:
    case 0x7002:
        *command = TcpSetupLine(iType == 0x7001 ? 1 : 2, d);
        return true;
    case 0x7003:
    case 0x7005:
        *command = Text(Format(" 3 1 %X %X", iType == 0x7003 ? 3 : 5, Read<uint16_t>(d, 0)));
        return true;
    case 0x700D:
        *command = Text(Format(" 3 1 C %" PRIX32, FIELD(TCPInitStackMode, ulRateThrottle, d)));
        return true;
    case 0x700F:
        *command =
            Text(Format(" 3 4 1E %" PRIX32 " %" PRIX32 " %" PRIX32 " %" PRIX32,
                        FIELD(TCPArpParams, ulClearEntries, d), FIELD(TCPArpParams, ulAgingTime, d),
                        FIELD(TCPArpParams, ulGetRetries, d), FIELD(TCPArpParams, ulGetDelay, d)));
        return true;
    case 0x7020:
        *command =
            Text(Format(" 3 4 1F %" PRIX32 " %" PRIX32 " %X %X", FIELD(TCPArpEntry, ulIpAddress, d),
                        FIELD(TCPArpEntry, ulMacAddr1_4, d), FIELD(TCPArpEntry, uiMacAddr56, d),
                        FIELD(TCPArpEntry, ucType, d)));
        return true;
    case 0x7030:
        *command = Text(Format(" 3 5 30 %" PRIX32 " %" PRIX32 " %" PRIX32 " %X",
                               FIELD(TCPICMPPing, ulDestIP, d), FIELD(TCPICMPPing, ulRouterIP, d),
                               FIELD(TCPICMPPing, ulSourceIP, d),
                               FIELD(TCPICMPPing, uiTraceRouterNumb, d)));
        return true;
    case 0x7041:
        *command =
            Text(Format(" 4 0 1 %" PRIX32 " %" PRIX32 " %" PRIX32 " %" PRIX32,
                        FIELD(TCPGaps, ulSYNGap, d), FIELD(TCPGaps, ulFINGap, d),
                        FIELD(TCPGaps, ulInterframeGap, d), FIELD(TCPGaps, ulTimeInterval, d)));
        return true;
    case 0x7046:
        *command =
            Text(Format(" 4 3 3 %" PRIX32 " %" PRIX32 " %" PRIX32, FIELD(TCPGaps, ulFINGap, d),
                        FIELD(TCPGaps, ulInterframeGap, d), FIELD(TCPGaps, ulTimeInterval, d)));
        return true;
    case 0x709B:
        *command = Text(Format(" 4 0 8 %X %X", FIELD(TCPConfigExt, ucHTTPReplyCount, d),
                               FIELD(TCPConfigExt, uiHTTPReplyLength, d)));
        return true;
    case 0x709C: {
        // An iType3 of 0 asks for as many records as the caller's length holds.
        const int32_t count = iType3 != 0 ? iType3 : facts.expected_length / 12;
        *command = Text(Format(" 4 0 9 %X %X", iType2, count));
        return true;
    }
    case 0x5203:
    case 0x5204:
    case 0x5208:
        *command = Words(2, facts.ppp_kind,
                         {static_cast<uint32_t>(facts.ppp_code), static_cast<uint32_t>(iType2),
                          static_cast<uint32_t>(iType3)});
        return true;
    case 0x8003: {
        Layer3Command bytes;
        bytes.kind = Layer3Command::Kind::kBytes;
        bytes.code = 0;
        bytes.mode = 1;
        bytes.bytes.assign(6, 0);
        WriteU32BE(bytes.bytes.data(), 0, 70);
        WriteU16BE(bytes.bytes.data(), 4,
                   static_cast<uint16_t>(FIELD(USBProtocolPower, ucProtocol, d) * 256 +
                                         FIELD(USBProtocolPower, ucPower, d)));
        *command = bytes;
        return true;
    }
    default: {
        Layer3Command structure =
            BuildLayer3StructureCommand(iType, static_cast<const uint8_t*>(d), INT32_MAX);
        if (structure.kind != Layer3Command::Kind::kNone) {
            *command = structure;
            return true;
        }
        return false;
    }
    }
}

} // namespace

Layer3Command BuildLayer3StructureCommand(int32_t iType, const uint8_t* d, int32_t length) {
    switch (iType) {
    case 0x7016:
    case 0x7025:
        if (length < 2) {
            break;
        }
        return Text(Format(" 0 0 16 %02X%02X%04X", d[0], d[1], 0x3EA));
    case 0x7017:
    case 0x7026:
    case 0x7018:
    case 0x7027:
        if (length < 4) {
            break;
        }
        return Text(Format(" 0 0 %X %s", iType == 0x7017 || iType == 0x7026 ? 0x17 : 0x18,
                           IpText(d).c_str()));
    case 0x7023: {
        if (length < static_cast<int32_t>(sizeof(BKIGMPAddressVLAN))) {
            break;
        }
        const uint32_t tag = 0x81000000u | PackVlanTag(FIELD(BKIGMPAddressVLAN, ucPRI, d),
                                                       FIELD(BKIGMPAddressVLAN, ucCFI, d),
                                                       FIELD(BKIGMPAddressVLAN, uiVID, d));
        return Text(Format(" 0 0 27 %s %" PRIX32 " %s", IpText(d).c_str(), tag,
                           IpText(d + offsetof(BKIGMPAddressVLAN, ucReserved)).c_str()));
    }
    case 0x999B: {
        if (length < static_cast<int32_t>(offsetof(BKCaptureSetup, ulCaptureEvents) + 4)) {
            break;
        }
        const uint32_t events = FIELD(BKCaptureSetup, ulCaptureEvents, d);
        const int32_t type = events == 1 || events == 0x200 ? 2 : events == 0x40 ? 4 : 1;
        return Text(Format(" 1 0 2 %X", type), true);
    }
    default:
        break;
    }
    return {};
}

Layer3Command BuildLayer3Command(int32_t iType, int32_t iType2, int32_t iType3,
                                 const RecordAddress& a, const void* data,
                                 const Layer3CommandFacts& facts) {
    if (data == nullptr) {
        if (iType == 0x2015) {
            return {};
        }
        if (iType == 0x5217) {
            return Words(2, facts.ppp_kind,
                         {0x70, static_cast<uint32_t>(iType2), static_cast<uint32_t>(iType3)});
        }
        const FixedForm* form = FindForm(kWithoutData, iType);
        return form != nullptr ? FromForm(*form, iType2, iType3) : Generic(a);
    }
    Layer3Command command;
    if (facts.extended && ExtendedQuery(a, facts, &command)) {
        return command;
    }
    if (a.cls == 0) {
        if (a.item == 0xC || a.item == 0x2A || a.item == 0x2B || a.item == 0x2C || a.item == 0x31 ||
            a.item == 0x32) {
            return Text(Format(" 0 %X %X %" PRIX32 " %" PRIX32, a.kind, a.item,
                               Read<uint32_t>(data, 0), Read<uint32_t>(data, 4)));
        }
        if (a.item == 0x26) {
            return Text(Format(" 0 0 26 %X %X", a.kind, a.index));
        }
    }
    if (a.cls == 1 && iType != 0x7105) {
        return MeasurementQuery(a, data, facts);
    }
    if (const FixedForm* form = FindForm(kWithData, iType)) {
        return FromForm(*form, iType2, iType3);
    }
    if (RecordForm(iType, iType2, iType3, data, facts, &command)) {
        return command;
    }
    return Generic(a);
}

Layer3Command BuildLayer3WordList(const RecordAddress& a, const uint32_t* words, int32_t count) {
    std::string text;
    for (int32_t i = 0; i < count; ++i) {
        if (text.size() > static_cast<size_t>(kWordListLimit)) {
            Layer3Command refused;
            refused.kind = Layer3Command::Kind::kTooLong;
            return refused;
        }
        text += Format(" %" PRIX32, words[i]);
    }
    return Text(Format(" %X %X %X", a.cls, a.kind, a.item) + text);
}

} // namespace qvtbx
