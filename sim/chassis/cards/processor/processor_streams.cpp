#include "cards/processor/processor_streams.h"

#include "cards/processor/definition_steps.h"

#include <algorithm>
#include <iterator>

namespace chassis_sim {
namespace {

using Bytes = ProcessorStreams::Bytes;

enum : uint16_t {
    kReadBack = 0x1020,
    kDefineOne = 0x1021,
    kModify = 0x1022,
    kDefineMany = 0x1023,
    kExtension = 0x1026,
};

// Where the reported form keeps what the blocks carry.
constexpr size_t kHeadSize = 24;
constexpr size_t kStreamBlock = 32; // the long block, 44 bytes
constexpr size_t kFrameLength = 36; // value 1 of the long block
constexpr size_t kVariableField1 = 76;
constexpr size_t kVariableField2 = 104;
constexpr size_t kHeaderCount = 132;
constexpr size_t kHeaders = 136;
constexpr size_t kHeaderRoom = 512;
constexpr size_t kMaxHeaders = 32;
constexpr uint32_t kMostStreams = 8191; // the largest stream table of any card

struct SizeOf {
    uint16_t code;
    size_t size;
};
constexpr SizeOf kBlockSizes[] = {{1, 44}, {2, 28}, {3, 28}, {7, 16}, {8, 40}, {11, 28}, {12, 28}};
constexpr SizeOf kHeaderSizes[] = {{32, 16}, {33, 4},  {39, 136}, {40, 68},  {42, 16},
                                   {48, 32}, {49, 68}, {50, 36},  {53, 48},  {64, 16},
                                   {65, 32}, {66, 12}, {67, 18},  {241, 136}};

constexpr uint16_t kBlockHeaders = 6;
constexpr uint16_t kLabelStack = 39;
constexpr uint16_t kAtm = 42;
constexpr uint16_t kIpv6Extension = 54;
// The head of an extension message: the first and last stream (a modify names one stream twice),
// the extension's code and the operation; two leading records precede the records.
constexpr size_t kExtensionHead = 20, kExtensionCode = 10, kExtensionOperation = 11;
constexpr uint8_t kOperationModify = 4;
constexpr size_t kLeadingRecords = 2;

template <size_t N> size_t Lookup(const SizeOf (&table)[N], uint16_t code) {
    const auto* row = std::find_if(std::begin(table), std::end(table),
                                   [code](const SizeOf& entry) { return entry.code == code; });
    return row != std::end(table) ? row->size : 0;
}

uint32_t Get32(const Bytes& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

uint16_t Get16(const Bytes& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

void Put32(Bytes& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

void Put16(Bytes& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

// The frame headers of a reported definition, code by code.
struct HeaderList {
    std::vector<uint16_t> codes;
    std::vector<Bytes> headers;
};

std::optional<HeaderList> ReadHeaders(const Bytes& report) {
    HeaderList list;
    const uint32_t count = Get32(report, kHeaderCount);
    if (count > kMaxHeaders) {
        return std::nullopt;
    }
    size_t at = kHeaders + 2 * count;
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t code = Get16(report, kHeaders + 2 * i);
        const size_t size = Lookup(kHeaderSizes, code);
        if (size == 0 || at + size > kHeaders + kHeaderRoom) {
            return std::nullopt;
        }
        list.codes.push_back(code);
        list.headers.emplace_back(report.begin() + static_cast<std::ptrdiff_t>(at),
                                  report.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    }
    return list;
}

bool WriteHeaders(Bytes& report, const HeaderList& list) {
    size_t at = kHeaders + 2 * list.codes.size();
    size_t total = at;
    for (const Bytes& header : list.headers) {
        total += header.size();
    }
    if (list.codes.size() > kMaxHeaders || total > kHeaders + kHeaderRoom) {
        return false;
    }
    std::fill(report.begin() + kHeaderCount, report.end(), 0);
    Put32(report, kHeaderCount, static_cast<uint32_t>(list.codes.size()));
    for (size_t i = 0; i < list.codes.size(); ++i) {
        Put16(report, kHeaders + 2 * i, list.codes[i]);
        std::copy(list.headers[i].begin(), list.headers[i].end(),
                  report.begin() + static_cast<std::ptrdiff_t>(at));
        at += list.headers[i].size();
    }
    return true;
}

// Puts the header of the code at its place (the label stack behind the outermost header, the
// ATM header in front), replacing one that is there.
bool PlaceHeader(Bytes& report, uint16_t code, const uint8_t* header, size_t size) {
    std::optional<HeaderList> list = ReadHeaders(report);
    if (!list) {
        return false;
    }
    const size_t position = code == kLabelStack ? std::min<size_t>(1, list->codes.size()) : 0;
    const Bytes bytes(header, header + size);
    if (position < list->codes.size() && list->codes[position] == code) {
        list->headers[position] = bytes;
    } else {
        list->codes.insert(list->codes.begin() + static_cast<std::ptrdiff_t>(position), code);
        list->headers.insert(list->headers.begin() + static_cast<std::ptrdiff_t>(position), bytes);
    }
    return WriteHeaders(report, *list);
}

// Applies one definition (head and body) at `at` to the report; the definition's length, or 0
// when it does not parse.
size_t ApplyDefinition(Bytes& report, const Bytes& body, size_t at) {
    if (at + kHeadSize > body.size()) {
        return 0;
    }
    const uint32_t control_mask = Get32(body, at + 12);
    const uint32_t option_mask = Get32(body, at + 16);
    Put32(report, 0, Get32(body, at));
    Put32(report, 4, (Get32(report, 4) & ~control_mask) | (Get32(body, at + 4) & control_mask));
    Put32(report, 8, (Get32(report, 8) & ~option_mask) | (Get32(body, at + 8) & option_mask));
    Put32(report, 12, control_mask);
    Put32(report, 16, option_mask);
    const uint32_t blocks = Get32(body, at + 20);
    size_t codes = at + kHeadSize;
    size_t place = codes + 2 * blocks;
    if (blocks > 8 || place > body.size()) {
        return 0;
    }
    for (uint32_t i = 0; i < blocks; ++i) {
        const uint16_t code = Get16(body, codes + 2 * i);
        const auto from = body.begin() + static_cast<std::ptrdiff_t>(place);
        const auto to = [&](size_t offset) {
            return report.begin() + static_cast<std::ptrdiff_t>(offset);
        };
        if (code == kBlockHeaders) {
            if (place + 4 > body.size()) {
                return 0;
            }
            const uint32_t count = Get32(body, place);
            size_t size = 4 + 2 * static_cast<size_t>(count);
            for (uint32_t h = 0; h < count && place + 4 + 2 * h + 2 <= body.size(); ++h) {
                size += Lookup(kHeaderSizes, Get16(body, place + 4 + 2 * h));
            }
            if (count > kMaxHeaders || size - 4 > kHeaderRoom || place + size > body.size()) {
                return 0;
            }
            std::fill(to(kHeaderCount), report.end(), 0);
            std::copy(from, from + static_cast<std::ptrdiff_t>(size), to(kHeaderCount));
            place += size;
            continue;
        }
        const size_t size = Lookup(kBlockSizes, code);
        if (size == 0 || place + size > body.size()) {
            return 0;
        }
        switch (code) {
        case 1:
            std::copy(from, from + 44, to(kStreamBlock));
            break;
        case 7:
            std::copy(from, from + 4, to(kFrameLength));
            break;
        case 8: // the long block without its frame length
            std::copy(from, from + 4, to(kStreamBlock));
            std::copy(from + 4, from + 40, to(kStreamBlock + 8));
            break;
        case 2:
        case 11:
            std::copy(from, from + 28, to(kVariableField1));
            break;
        default:
            std::copy(from, from + 28, to(kVariableField2));
            break;
        }
        place += size;
    }
    return place - at;
}

} // namespace

Bytes ProcessorStreams::Reported(int32_t port, uint32_t stream) const {
    const auto found = streams_.find({port, stream});
    return found != streams_.end() ? found->second : Bytes{};
}

bool ProcessorStreams::TakeDefinitions(int32_t port, const Bytes& body, size_t at) {
    while (at < body.size()) {
        if (at + 4 > body.size()) {
            return false;
        }
        Bytes& report = streams_[{port, Get32(body, at)}];
        report.resize(kReportSize);
        extension_headers_.erase({port, Get32(body, at)}); // a definition comes without them
        const size_t length = ApplyDefinition(report, body, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

void ProcessorStreams::Clear(int32_t port) {
    std::erase_if(streams_, [port](const auto& entry) { return entry.first.first == port; });
    std::erase_if(extension_headers_,
                  [port](const auto& entry) { return entry.first.first == port; });
}

void ProcessorStreams::SetField(int32_t port, uint32_t stream, uint32_t field, uint32_t value) {
    constexpr uint32_t kActiveBit = 0x80000000;
    constexpr uint16_t kIpv4 = 48;
    // Array fields of the IPv4 header: destination, source, netmask and gateway at 4 to 16.
    constexpr uint32_t kFirstAddressField = 4, kLastAddressField = 7;
    constexpr uint32_t kFrameLengthField = 10, kActiveField = 28;
    const auto found = streams_.find({port, stream});
    if (found == streams_.end()) {
        return;
    }
    Bytes& report = found->second;
    if (field == kFrameLengthField) {
        Put32(report, kFrameLength, value);
    } else if (field == kActiveField) {
        const uint32_t control = Get32(report, 4);
        Put32(report, 4, value != 0 ? control | kActiveBit : control & ~kActiveBit);
    } else if (field >= kFirstAddressField && field <= kLastAddressField) {
        std::optional<HeaderList> list = ReadHeaders(report);
        if (!list) {
            return;
        }
        for (size_t i = 0; i < list->codes.size(); ++i) {
            if (list->codes[i] == kIpv4) {
                Put32(list->headers[i], 4 * (field - kFirstAddressField + 1), value);
            }
        }
        WriteHeaders(report, *list);
    }
}

// The definition after the count holds the steps that copy k adds k times to the stream.
bool ProcessorStreams::TakeCopies(int32_t port, const Bytes& body) {
    constexpr size_t kFirst = 4;
    Bytes steps(kReportSize);
    if (body.size() < kFirst + kHeadSize) {
        return false;
    }
    const uint32_t first = Get32(body, kFirst);
    const uint32_t copies = Get32(body, 0);
    // No card holds more streams; a count past them is refused before anything is taken.
    if (first > kMostStreams || copies > kMostStreams - first ||
        ApplyDefinition(steps, body, kFirst) == 0) {
        return false;
    }
    Bytes& source = streams_[{port, first}];
    source.resize(kReportSize);
    const Bytes base = source;
    for (uint32_t k = 1; k <= copies; ++k) {
        Bytes& copy = streams_[{port, first + k}];
        copy = SteppedDefinition(base, steps, k);
        extension_headers_.erase({port, first + k});
        Put32(copy, 0, first + k);
    }
    return true;
}

std::vector<uint32_t> ProcessorStreams::NamedStreams(uint16_t code, const Bytes& body) {
    std::vector<uint32_t> named;
    if (code == kExtension) {
        // A label stack rewrites the frame headers of the streams from the first to the last;
        // IPv6 extension headers go to those streams.
        if (body.size() >= kExtensionHead &&
            (body[kExtensionCode] == kLabelStack || body[kExtensionCode] == kIpv6Extension)) {
            const uint32_t last = std::min(Get32(body, 4), kMostStreams);
            for (uint32_t stream = Get32(body, 0); stream <= last; ++stream) {
                named.push_back(stream);
            }
        }
        return named;
    }
    Bytes scratch(kReportSize);
    size_t at = code == kDefineMany ? 4 : 0;
    if (code == kDefineOne) {
        at = ApplyDefinition(scratch, body, 0); // the define's own head
        if (at == 0) {
            return named;
        }
    } else if (code != kModify && code != kDefineMany) {
        return named;
    }
    while (at + kHeadSize <= body.size()) {
        named.push_back(Get32(body, at));
        const size_t length = ApplyDefinition(scratch, body, at);
        if (length == 0) {
            break;
        }
        at += length;
    }
    if (code == kDefineMany && !named.empty() && named.front() <= kMostStreams &&
        Get32(body, 0) <= kMostStreams - named.front()) {
        for (uint32_t k = 1; k <= Get32(body, 0); ++k) {
            named.push_back(named.front() + k);
        }
    }
    return named;
}

// IPv6 extension records: a modify adds every record to its stream, a define one record to each
// stream from the first on. Each stream must be defined and each record readable, else nothing
// is taken.
bool ProcessorStreams::TakeExtensionHeaders(int32_t port, const Bytes& body) {
    const uint32_t first = Get32(body, 0);
    const bool modify = body[kExtensionOperation] == kOperationModify;
    std::vector<std::pair<Key, StreamExtensionHeader>> taken;
    size_t at = kExtensionHead + kLeadingRecords * kExtensionRecordSize;
    for (uint32_t k = 0; at + kExtensionRecordSize <= body.size(); ++k) {
        const Key key{port, modify ? first : first + k};
        StreamExtensionHeader header;
        if (!streams_.contains(key) ||
            !ReadExtensionRecord(header, body.data() + at, kExtensionRecordSize)) {
            return false;
        }
        taken.emplace_back(key, std::move(header));
        at += kExtensionRecordSize;
    }
    for (auto& [key, header] : taken) {
        extension_headers_[key].push_back(std::move(header));
    }
    return true;
}

std::vector<StreamExtensionHeader> ProcessorStreams::ExtensionHeaders(int32_t port,
                                                                      uint32_t stream) const {
    const auto found = extension_headers_.find({port, stream});
    return found != extension_headers_.end() ? found->second : std::vector<StreamExtensionHeader>{};
}

// A label stack or an ATM binding goes into the frame headers of each stream it names; tunnels
// are taken as they come.
bool ProcessorStreams::TakeExtension(int32_t port, const Bytes& body) {
    constexpr size_t kHeader = kExtensionHead;
    if (body.size() < kHeader) {
        return false;
    }
    const uint16_t code = body[kExtensionCode];
    if (code == kIpv6Extension) {
        return TakeExtensionHeaders(port, body);
    }
    const size_t record = code == kLabelStack ? 136 : code == kAtm ? 16 : 0;
    if (record == 0) {
        return true;
    }
    const uint32_t first = Get32(body, 0);
    const uint32_t last = Get32(body, 4);
    size_t at = kHeader + 2 * record;
    for (uint32_t stream = first; stream <= last && at + record <= body.size(); ++stream) {
        Bytes& report = streams_[{port, stream}];
        report.resize(kReportSize);
        if (!PlaceHeader(report, code, body.data() + at, record)) {
            return false;
        }
        at += record;
    }
    return true;
}

std::optional<Bytes> ProcessorStreams::Answer(int32_t port, uint16_t code, const Bytes& body,
                                              bool& error) {
    switch (code) {
    case kReadBack: {
        if (body.size() < 4) {
            error = true;
            return Bytes{};
        }
        Bytes report = Reported(port, Get32(body, 0));
        report.resize(kReportSize);
        return report;
    }
    case kDefineOne:
    case kModify:
    case kDefineMany: {
        if (code == kDefineMany) {
            error = !TakeCopies(port, body);
            return Bytes{};
        }
        size_t at = 0;
        if (code == kDefineOne) {
            // The message head: an empty definition that defines no stream. The definitions
            // that follow start the port's streams afresh.
            Bytes ignored(kReportSize);
            at = ApplyDefinition(ignored, body, 0);
            if (at != 0) {
                Clear(port);
            }
        }
        error = (code == kDefineOne && at == 0) || !TakeDefinitions(port, body, at);
        return Bytes{};
    }
    case kExtension:
        error = !TakeExtension(port, body);
        return Bytes{};
    default:
        return std::nullopt;
    }
}

} // namespace chassis_sim
