// The "[Flow Core]" parser: each line is tested against the keys in table order; the first key
// that is a prefix of the line reads its value with the key's format ("Key= value").
#include "core/flow_settings.h"

#include "api/error_exports.h"
#include "core/bounded_line_reader.h"

#include <array>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <variant>

namespace RillwayApi {
namespace {

// The longest lines the parser reads; a longer line is read in pieces of this length.
inline constexpr size_t kMaxHeaderLine = 99;
inline constexpr size_t kMaxKeyLine = 149;
// The engine's settings file holds a few dozen short keys; a file larger than this is a damaged
// or crafted one and is not read at all (the options keep their defaults).
inline constexpr uintmax_t kMaxSettingsFileBytes = uintmax_t{1} << 20;
inline constexpr int kIcmpIdDigits = 4;
inline constexpr int32_t kLongestTimeout = 2147483647;
inline constexpr uint32_t kShortestReferenceDelay = 12;
inline constexpr uint32_t kNoReferenceDelay = 0xFFFFFFFFu;
inline constexpr uint32_t kSentReferenceDelay = 0xFFFFFFFEu;

// How the value after "Key=" and the blanks is read.
enum class Format {
    Decimal,  // "%d"
    Unsigned, // "%u"
    Hex,      // "%x"
    Float,    // "%f"
    Token,    // "%s"
};

// What a line whose value cannot be read stores.
enum class Malformed { False, True, Unchanged, Zero };

using Field =
    std::variant<bool FlowCoreOptions::*, int32_t FlowCoreOptions::*, uint32_t FlowCoreOptions::*,
                 uint16_t FlowCoreOptions::*, float FlowCoreOptions::*>;

struct KeyRow {
    std::string_view key;
    Format format;
    Field field;
    Malformed malformed;
    bool trueOnlyForOne = false;              // bool keys true only for exactly 1
    void (*rule)(FlowCoreOptions&) = nullptr; // applied after the value is stored
};

// The rules beyond the format.
// QvSetTimeout: 0 becomes 1, negative values the longest time-out.
void ApplyTimeoutRule(FlowCoreOptions& options) {
    if (options.QvSetTimeout == 0) {
        options.QvSetTimeout = 1;
    } else if (options.QvSetTimeout < 0) {
        options.QvSetTimeout = kLongestTimeout;
    }
}

// ExternalTimeReferenceDelay: 0 to 11 become 12; -1 becomes -2 so that the value is sent.
void ApplyReferenceDelayRule(FlowCoreOptions& options) {
    if (options.ExternalTimeReferenceDelay < kShortestReferenceDelay) {
        options.ExternalTimeReferenceDelay = kShortestReferenceDelay;
    }
    if (options.ExternalTimeReferenceDelay == kNoReferenceDelay) {
        options.ExternalTimeReferenceDelay = kSentReferenceDelay;
    }
}

using O = FlowCoreOptions;
constexpr auto D = Format::Decimal;
constexpr auto kFalse = Malformed::False;
constexpr auto kKeep = Malformed::Unchanged;

const std::array kKeys{
    KeyRow{"Express", D, &O::Express, kFalse},
    KeyRow{"DumpInput", D, &O::DumpInput, kFalse},
    KeyRow{"DumpHistogram", D, &O::DumpHistogram, kFalse},
    KeyRow{"OneAS", D, &O::OneAS, kFalse},
    KeyRow{"UseRouteFile", D, &O::UseRouteFile, kFalse},
    KeyRow{"HideBgpProxy", D, &O::HideBgpProxy, kFalse},
    KeyRow{"ICMP_ID", Format::Token, &O::ICMP_ID, Malformed::Zero},
    KeyRow{"CyclicSupportAll", D, &O::CyclicSupportAll, kFalse},
    KeyRow{"ArpDstIp", D, &O::ArpDstIp, kFalse},
    KeyRow{"ArpExtraWaitTime", D, &O::ArpExtraWaitTime, kKeep},
    KeyRow{"CyclicArpingWaitTime", D, &O::CyclicArpingWaitTime, kKeep},
    KeyRow{"ClassicGigCardArpWaitTime", D, &O::ClassicGigCardArpWaitTime, kKeep},
    KeyRow{"QvSetTimeout", D, &O::QvSetTimeout, kKeep, false, ApplyTimeoutRule},
    KeyRow{"SupportClockFreq40MHz", D, &O::SupportClockFreq40MHz, kFalse},
    KeyRow{"MinFramesizeClassicPOS", D, &O::MinFramesizeClassicPOS, kKeep},
    KeyRow{"DelayForLoadSetupTm", D, &O::DelayForLoadSetupTm, kKeep},
    KeyRow{"DIErrorEnabled", D, &O::DIErrorEnabled, kFalse},
    KeyRow{"SleepTime", D, &O::SleepTime, kKeep},
    KeyRow{"PreLearningPhaseDelay", D, &O::PreLearningPhaseDelay, kKeep},
    KeyRow{"L2TrainingTxDurationElongation", D, &O::L2TrainingTxDurationElongation, kKeep},
    KeyRow{"ExternalTimeReferenceDelay", D, &O::ExternalTimeReferenceDelay, kKeep, false,
           ApplyReferenceDelayRule},
    KeyRow{"OverwriteChassisSyncMode", D, &O::OverwriteChassisSyncMode, kFalse},
    KeyRow{"txprompt", D, &O::txprompt, kFalse},
    KeyRow{"Delta110FwVerSupportIgmpMultiVlan", Format::Float,
           &O::Delta110FwVerSupportIgmpMultiVlan, kKeep},
    KeyRow{"ToolvaneVerSupportDelta110IgmpMultiVlan", Format::Hex,
           &O::ToolvaneVerSupportDelta110IgmpMultiVlan, kKeep},
    KeyRow{"LibCmdMinTimeInterval", D, &O::LibCmdMinTimeInterval, kKeep},
    KeyRow{"LibCmdExtraDelayDuration", D, &O::LibCmdExtraDelayDuration, kKeep},
    KeyRow{"LibCmdExtraDelayInsertFreq", D, &O::LibCmdExtraDelayInsertFreq, kKeep},
    KeyRow{"StatusCheckTimeoutDs3", D, &O::StatusCheckTimeoutDs3, kKeep},
    KeyRow{"StatusCheckTimeoutE1T1", D, &O::StatusCheckTimeoutE1T1, kKeep},
    KeyRow{"StatusCheckTimeoutChannel", D, &O::StatusCheckTimeoutChannel, kKeep},
    KeyRow{"StatusCheckTimeoutPvc", D, &O::StatusCheckTimeoutPvc, kKeep},
    KeyRow{"DlciGlobalNumberingConvention", D, &O::DlciGlobalNumberingConvention, kKeep},
    KeyRow{"FlowWanDebug", D, &O::FlowWanDebug, kKeep},
    KeyRow{"NeighborDiscoveryWaitTime", D, &O::NeighborDiscoveryWaitTime, kKeep},
    KeyRow{"ProbeDuringNeighborDiscovery", D, &O::ProbeDuringNeighborDiscovery, kKeep},
    KeyRow{"NumBitsForIPv6Prefix", D, &O::NumBitsForIPv6Prefix, kKeep},
    KeyRow{"AlternateKeyHash", D, &O::AlternateKeyHash, Malformed::True},
    KeyRow{"TurnOffToolvaneCM", D, &O::TurnOffToolvaneCM, kFalse},
    KeyRow{"StrayStreamsPerPort", Format::Unsigned, &O::StrayStreamsPerPort, Malformed::Zero},
    KeyRow{"10GigDeficitIdleCount", D, &O::TenGigDeficitIdleCount, kFalse},
    KeyRow{"110CustomStreamId", D, &O::OneTenCustomStreamId, kFalse},
    KeyRow{"OLoadPacketBased", D, &O::OLoadPacketBased, kFalse},
    KeyRow{"StartOfTxSamplingDelay", Format::Unsigned, &O::StartOfTxSamplingDelay, kKeep},
    KeyRow{"WriteBackMulticastGroupOrientedResults", D, &O::WriteBackMulticastGroupOrientedResults,
           kFalse, true},
    KeyRow{"VerifyTxStart", D, &O::VerifyTxStart, kFalse, true},
    KeyRow{"NoAtmArpReply", D, &O::NoAtmArpReply, kFalse, true},
};

BlockingModeHook& BlockingHook() {
    static BlockingModeHook hook = nullptr;
    return hook;
}

// Lines as a bounded text-mode read gives them, without their line ends: a line longer than the
// bound comes in pieces of at most that many characters, each read as a line of its own.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A number as the C library's scanf reads it: optional sign, then digits of the base (hex may
// start with 0x); the 32-bit value wraps as the scanner stores it.
std::optional<uint32_t> ScanInteger(std::string_view text, int base) {
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::string_view digits = text.substr(pos);
    const bool hexPrefix = digits.size() > 2 &&
                           (digits.starts_with("0x") || digits.starts_with("0X")) &&
                           std::isxdigit(static_cast<unsigned char>(digits[2])) != 0;
    if (base == 16 && hexPrefix) {
        pos += 2;
    }
    uint64_t value = 0;
    const char* first = text.data() + pos;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value, base);
    if (end == first) {
        return std::nullopt;
    }
    if (error == std::errc::result_out_of_range) {
        value = UINT64_MAX;
    }
    const auto wrapped = static_cast<uint32_t>(value);
    return negative ? static_cast<uint32_t>(0u - wrapped) : wrapped;
}

std::optional<float> ScanFloat(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    float value = 0.0F;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end == text.data() || error != std::errc()) {
        return std::nullopt;
    }
    return value;
}

// "ICMP_ID": up to four hexadecimal digits from the left, the first into the top nibble.
std::optional<uint32_t> ScanIcmpId(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    uint32_t value = 0;
    for (int i = 0; i < kIcmpIdDigits && i < static_cast<int>(text.size()); ++i) {
        const char c = text[static_cast<size_t>(i)];
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            break;
        }
        const uint32_t digit = static_cast<uint32_t>(
            std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
        value |= digit << (4 * (kIcmpIdDigits - 1 - i));
    }
    return value;
}

struct ScannedValue {
    uint32_t integer = 0;
    float real = 0.0F;
};

// The value of "Key= value": the key, "=", blanks, then the value; nothing when the line does
// not follow the format.
std::optional<ScannedValue> ScanLine(std::string_view line, const KeyRow& row) {
    std::string_view rest = line.substr(row.key.size());
    if (rest.empty() || rest.front() != '=') {
        return std::nullopt;
    }
    rest.remove_prefix(1);
    while (!rest.empty() && IsBlank(rest.front())) {
        rest.remove_prefix(1);
    }
    ScannedValue value;
    std::optional<uint32_t> integer;
    switch (row.format) {
    case Format::Decimal:
    case Format::Unsigned:
        integer = ScanInteger(rest, 10);
        break;
    case Format::Hex:
        integer = ScanInteger(rest, 16);
        break;
    case Format::Token:
        integer = ScanIcmpId(rest.substr(0, std::min(rest.size(), rest.find_first_of(" \t\r\n"))));
        break;
    case Format::Float: {
        const std::optional<float> real = ScanFloat(rest);
        if (!real) {
            return std::nullopt;
        }
        value.real = *real;
        return value;
    }
    }
    if (!integer) {
        return std::nullopt;
    }
    value.integer = *integer;
    return value;
}

void StoreMalformed(FlowCoreOptions& options, const KeyRow& row) {
    if (row.malformed == Malformed::Unchanged) {
        return;
    }
    const bool flag = row.malformed == Malformed::True;
    std::visit(
        [&](auto member) {
            using Value = std::remove_reference_t<decltype(options.*member)>;
            options.*member = static_cast<Value>(flag ? 1 : 0);
        },
        row.field);
}

void StoreValue(FlowCoreOptions& options, const KeyRow& row, const ScannedValue& value) {
    std::visit(
        [&](auto member) {
            using Value = std::remove_reference_t<decltype(options.*member)>;
            if constexpr (std::is_same_v<Value, bool>) {
                options.*member = row.trueOnlyForOne ? value.integer == 1 : value.integer != 0;
            } else if constexpr (std::is_same_v<Value, float>) {
                options.*member = value.real;
            } else {
                options.*member = static_cast<Value>(value.integer);
            }
        },
        row.field);
}

// "DefaultPppCredential=" and blanks, then the credential up to the line end.
bool ApplyCredentialLine(FlowCoreOptions& options, std::string_view line) {
    constexpr std::string_view kKey = "DefaultPppCredential=";
    constexpr size_t kLongestCredential = 31;
    if (!line.starts_with(kKey)) {
        return false;
    }
    std::string_view value = line.substr(kKey.size());
    while (!value.empty() && IsBlank(value.front())) {
        value.remove_prefix(1);
    }
    options.DefaultPppCredential = std::string(value.substr(0, kLongestCredential));
    return true;
}

void ApplyLine(FlowCoreOptions& options, std::string_view line) {
    if (ApplyCredentialLine(options, line)) {
        return;
    }
    for (const KeyRow& row : kKeys) {
        if (!KeyMatches(line, row.key)) {
            continue;
        }
        const std::optional<ScannedValue> value = ScanLine(line, row);
        if (!value) {
            StoreMalformed(options, row);
            return;
        }
        StoreValue(options, row, *value);
        if (row.rule != nullptr) {
            row.rule(options);
        }
        return;
    }
}

} // namespace

bool KeyMatches(std::string_view line, std::string_view key) { return line.starts_with(key); }

bool ReadSectionHeader(std::istream& stream, std::string_view header) {
    BoundedLineReader reader(stream, kMaxHeaderLine);
    std::string line;
    while (reader.Next(line)) {
        if (line == header) {
            return true;
        }
    }
    return false;
}

void FlowCoreOptions::Load(const std::string& path) {
    *this = FlowCoreOptions{};
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream file(error || size > kMaxSettingsFileBytes ? std::string() : path,
                       std::ios::binary);
    if (file && ReadSectionHeader(file, kFlowCoreSection)) {
        BoundedLineReader reader(file, kMaxKeyLine);
        std::string line;
        while (reader.Next(line) && !line.starts_with('[')) {
            ApplyLine(*this, line);
        }
    }
    if (TurnOffToolvaneCM) {
        BKSetNonBlockingMode(0);
        if (BlockingHook() != nullptr) {
            BlockingHook()();
        }
    }
}

FlowCoreOptions& FlowOptions() {
    static FlowCoreOptions options;
    return options;
}

void SetBlockingModeHook(BlockingModeHook hook) { BlockingHook() = hook; }

} // namespace RillwayApi
