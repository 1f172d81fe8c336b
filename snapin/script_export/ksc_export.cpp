#include "script_export/ksc_export.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace wickmere::ksc {

namespace {

constexpr int kMaxSpaces = 255;
constexpr int kBannerFrame = 4;
constexpr int kByteValues = 256;
constexpr int kMaskBits = 16;
constexpr std::string_view kRunNote = "Please use 'tbxapi filename.ksc' to run your ksc file.";
constexpr std::string_view kFirstLine = "ksc rillway";
constexpr std::string_view kTestDefaults = "testdefaults";

#define KSC_TITLES(name, ...) constexpr std::string_view name[] = {__VA_ARGS__};
#include "script_export/ksc_table_titles.def"
#undef KSC_TITLES

template <std::size_t N>
int TitleRow(RowList& rows, const std::string_view (&titles)[N], char delimiter) {
    std::string row = " ";
    row += delimiter;
    for (auto title : titles) {
        row += title;
        row += delimiter;
    }
    row += '\n';
    rows.push_back(std::move(row));
    return static_cast<int>(rows.size());
}

struct CardRange {
    int first;
    int last;
};

constexpr CardRange kStepCardTypes[] = {{40, 42}, {47, 50}, {56, 58},   {60, 60},
                                        {62, 63}, {65, 76}, {120, 120}, {130, 130}};
constexpr CardRange kMediaChoiceCards = {69, 74};

int LeadingOnes(std::uint8_t byte) {
    int count = 0;
    for (int bit = 7; bit >= 0 && (byte >> bit & 1) != 0; --bit)
        ++count;
    return count;
}

} // namespace

std::string CKSCExport::Spaces(int n) {
    return std::string(static_cast<std::size_t>(std::clamp(n, 0, kMaxSpaces)), ' ');
}

std::string CKSCExport::Banner(const std::string& title) {
    const std::string frame(title.size() + kBannerFrame, '#');
    return frame + "\n# " + title + " #\n" + frame;
}

void CKSCExport::WriteHeader() {
    const std::string banner = Banner(std::string(kRunNote));
    if (rsvpMode) {
        m_sink.Write(std::string(kFirstLine) + "\n\n" + banner + "\n");
    } else {
        m_sink.Write(banner + "\n" + std::string(kFirstLine) + "\n");
    }
}

void CKSCExport::WriteTestDefaultsBanner() {
    m_sink.Write("\n\n" + Banner(std::string(kTestDefaults)) + "\n\n" + std::string(kTestDefaults) +
                 "\n");
}

std::string CKSCExport::AddressText(const Ipv4Bytes& bytes) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

std::string CKSCExport::Ipv6Text(const Ipv6Bytes& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        text += hex;
        if (i % 2 == 1 && i + 1 < bytes.size())
            text += ':';
    }
    return text;
}

int CKSCExport::PrefixLength(const Ipv4Bytes& mask) {
    int length = 0;
    for (auto byte : mask)
        length += LeadingOnes(byte);
    return length;
}

// Adds to the last byte and carries whole multiples of 256 into the bytes before it; nothing
// carries out of the first byte.
void CKSCExport::AddToAddress(Ipv4Bytes* address, int addend) {
    if (address == nullptr)
        return;
    long carry = addend;
    for (auto byte = address->rbegin(); byte != address->rend() && carry != 0; ++byte) {
        const long sum = *byte + carry;
        *byte = static_cast<std::uint8_t>(sum % kByteValues);
        carry = sum / kByteValues;
    }
}

BitRangeResult CKSCExport::BitRange(std::uint16_t mask) {
    BitRangeResult range;
    int last = 0;
    for (int index = 0; index < kMaskBits; ++index) {
        if ((mask >> (kMaskBits - 1 - index) & 1) == 0)
            continue;
        if (!range.any)
            range.first = index;
        range.any = true;
        last = index;
    }
    if (range.any)
        range.count = last - range.first + 1;
    return range;
}

bool CKSCExport::StepCardType(int cardType) {
    return std::any_of(
        std::begin(kStepCardTypes), std::end(kStepCardTypes),
        [cardType](CardRange r) { return cardType >= r.first && cardType <= r.last; });
}

bool CKSCExport::HasMediaChoice(int cardType) {
    return cardType >= kMediaChoiceCards.first && cardType <= kMediaChoiceCards.last;
}

int CKSCExport::FlowTableHeader(RowList& rows, char delimiter) {
    rows.clear();
    TitleRow(rows, kFlowTitles1, delimiter);
    return TitleRow(rows, kFlowTitles2, delimiter);
}

int CKSCExport::PortTableHeader(RowList& rows, char delimiter) const {
    rows.clear();
    return rsvpMode ? TitleRow(rows, kPortTitlesRsvpTe, delimiter)
                    : TitleRow(rows, kPortTitlesNormal, delimiter);
}

int CKSCExport::AtmPortTableHeader(RowList& rows, char delimiter) {
    rows.clear();
    return TitleRow(rows, kAtmPortTitles, delimiter);
}

int CKSCExport::PosPortTableHeader(RowList& rows, char delimiter) {
    rows.clear();
    return TitleRow(rows, kPosPortTitles, delimiter);
}

int CKSCExport::WanPortTableHeader(RowList& rows, char delimiter) {
    rows.clear();
    return TitleRow(rows, kWanPortTitles, delimiter);
}

} // namespace wickmere::ksc
