#include "api/stream_config_object.h"

#include "base/result_codes.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstring>
#include <span>

namespace qvtbx::stream_config {
namespace {

struct KindSize {
    uint16_t kind;
    int32_t size;
};

constexpr KindSize kHeaderSizes[] = {
    {BK_HEADER_ETHERNET, sizeof(BKEthernetHeader)},
    {BK_HEADER_VLAN_LIST, sizeof(BKVLANHeaderList)},
    {BK_HEADER_IPV4, sizeof(BKIPv4Header)},
    {BK_HEADER_IPV6, sizeof(BKIPv6Header)},
    {BK_HEADER_TCP, sizeof(BKTCPHeader)},
    {BK_HEADER_UDP, sizeof(BKUDPHeader)},
    {BK_HEADER_CUSTOM, sizeof(BKCustomHeader)},
    {BK_HEADER_ICMP, sizeof(BKICMPHeader)},
    {BK_HEADER_MPLS_LIST, sizeof(BKMPLSHeaderList)},
    {BK_HEADER_IPV6_HOP_BY_HOP, 274},
    {BK_HEADER_IPV6_FRAGMENT, 28},
    {BK_HEADER_IPV6_DESTINATION, 274},
    {BK_HEADER_IPV6_ROUTING, 340},
    {BK_HEADER_IPV6_AUTHENTICATION, 284},
    {BK_HEADER_IPV6_ESP, 796},
    {BK_HEADER_PPP, sizeof(BKPPPHeader)},
};

// A field that copies step: its place, its width in bytes, and whether it is an address kept
// big-endian (else a number in the host's order).
struct StepField {
    uint16_t offset;
    uint8_t width;
    bool big_endian;
};

constexpr StepField kEthernetFields[] = {{0, 6, true}, {6, 6, true}};
constexpr StepField kIpv4Fields[] = {{0, 1, false}, {1, 1, false}, {2, 2, false}, {4, 4, true},
                                     {8, 4, true},  {12, 4, true}, {16, 4, true}, {20, 1, false}};
constexpr StepField kIpv6Fields[] = {{0, 1, false}, {1, 1, false},  {2, 1, false},  {4, 4, false},
                                     {8, 16, true}, {24, 16, true}, {40, 16, true}, {56, 1, false}};
constexpr StepField kTcpFields[] = {{0, 2, false}, {2, 2, false},  {4, 4, false},
                                    {8, 4, false}, {13, 1, false}, {14, 2, false}};
constexpr StepField kUdpFields[] = {{0, 2, false}, {2, 2, false}, {4, 2, false}};
constexpr StepField kIcmpFields[] = {{0, 1, false}, {1, 1, false}, {2, 2, false}};

// Priority, CFI and VLAN id of each tag.
constexpr auto kVlanFields = [] {
    std::array<StepField, 3 * 33> fields{};
    for (uint16_t tag = 0; tag < 33; ++tag) {
        const auto base = static_cast<uint16_t>(offsetof(BKVLANHeaderList, Tags) + 14 * tag);
        fields[3 * tag] = {static_cast<uint16_t>(base + 2), 1, false};
        fields[3 * tag + 1] = {static_cast<uint16_t>(base + 3), 1, false};
        fields[3 * tag + 2] = {static_cast<uint16_t>(base + 4), 2, false};
    }
    return fields;
}();

// Label value, experimental bits and time to live of each label.
constexpr auto kMplsFields = [] {
    std::array<StepField, 3 * 32> fields{};
    for (uint16_t label = 0; label < 32; ++label) {
        const auto base = static_cast<uint16_t>(offsetof(BKMPLSHeaderList, Labels) + 16 * label);
        fields[3 * label] = {base, 4, false};
        fields[3 * label + 1] = {static_cast<uint16_t>(base + 4), 1, false};
        fields[3 * label + 2] = {static_cast<uint16_t>(base + 6), 1, false};
    }
    return fields;
}();

std::span<const StepField> StepFields(uint16_t kind) {
    switch (kind) {
    case BK_HEADER_ETHERNET:
        return kEthernetFields;
    case BK_HEADER_VLAN_LIST:
        return kVlanFields;
    case BK_HEADER_IPV4:
        return kIpv4Fields;
    case BK_HEADER_IPV6:
        return kIpv6Fields;
    case BK_HEADER_TCP:
        return kTcpFields;
    case BK_HEADER_UDP:
        return kUdpFields;
    case BK_HEADER_ICMP:
        return kIcmpFields;
    case BK_HEADER_MPLS_LIST:
        return kMplsFields;
    default:
        return {};
    }
}

// out = base + times * step over `width` big-endian bytes, wrapping.
void StepBigEndian(uint8_t* out, const uint8_t* base, const uint8_t* step, int32_t width,
                   uint32_t times) {
    uint64_t carry = 0;
    for (int32_t i = width - 1; i >= 0; --i) {
        const uint64_t sum = base[i] + uint64_t{step[i]} * times + carry;
        out[i] = static_cast<uint8_t>(sum);
        carry = sum >> 8;
    }
}

template <typename T>
void StepHost(uint8_t* out, const uint8_t* base, const uint8_t* step, uint32_t times) {
    T a = 0, b = 0;
    std::memcpy(&a, base, sizeof a);
    std::memcpy(&b, step, sizeof b);
    const auto sum = static_cast<T>(a + static_cast<T>(b * times));
    std::memcpy(out, &sum, sizeof sum);
}

void ApplyStep(const StepField& field, uint8_t* out, const uint8_t* base, const uint8_t* step,
               uint32_t times) {
    const uint8_t* b = base + field.offset;
    const uint8_t* s = step + field.offset;
    uint8_t* o = out + field.offset;
    if (field.big_endian) {
        StepBigEndian(o, b, s, field.width, times);
    } else if (field.width == 1) {
        StepHost<uint8_t>(o, b, s, times);
    } else if (field.width == 2) {
        StepHost<uint16_t>(o, b, s, times);
    } else {
        StepHost<uint32_t>(o, b, s, times);
    }
}

} // namespace

bool IsExtensionKind(uint16_t kind) {
    return kind >= BK_HEADER_IPV6_HOP_BY_HOP && kind <= BK_HEADER_IPV6_ESP;
}

std::vector<uint8_t> SteppedHeader(uint16_t kind, const std::vector<uint8_t>& base,
                                   const uint8_t* step, uint32_t k) {
    std::vector<uint8_t> copy = base;
    for (const auto& field : StepFields(kind)) {
        ApplyStep(field, copy.data(), base.data(), step, k);
    }
    return copy;
}

BKTxConfig SteppedTxConfig(const BKTxConfig& base, const BKTxConfig& step, uint32_t k) {
    BKTxConfig tx = base;
    tx.ulFrameLength = base.ulFrameLength + k * step.ulFrameLength;
    if (step.ucEnableCustomStreamID == 1) {
        tx.ucEnableCustomStreamID = 1;
        tx.ulCustomStreamID = base.ulCustomStreamID + k * step.ulCustomStreamID;
    }
    return tx;
}

const ObjectHeader* CountedHeader(const ObjectStream& stream, uint16_t number) {
    uint16_t counted = 0;
    for (const ObjectHeader& header : stream.headers) {
        if (IsExtensionKind(header.kind)) {
            continue;
        }
        if (counted++ == number) {
            return &header;
        }
    }
    return nullptr;
}

bool StreamConfigObject::HasStreams(uint32_t first, uint32_t count) const {
    return first >= 1 && count >= 1 && uint64_t{first} + count - 1 <= slots_.size();
}

bool StreamConfigObject::IsCopy(uint32_t number, uint32_t base, uint32_t k) const {
    const Slot& slot = slots_[number - 1];
    return slot.own == nullptr && slot.base == base && slot.copy == k;
}

ObjectStream StreamConfigObject::StreamAt(uint32_t number) const {
    const Slot& slot = slots_.at(number - 1);
    if (slot.own != nullptr) {
        return *slot.own;
    }
    // A copy: its base's headers with the run's steps, and the stepped transmit configuration.
    const ObjectStream& base = *slots_[slot.base - 1].own;
    const CopyRun& run = runs_.at(slot.base);
    ObjectStream copy = base;
    uint16_t counted = 0;
    for (ObjectHeader& header : copy.headers) {
        if (IsExtensionKind(header.kind)) {
            continue;
        }
        const auto step = run.header_steps.find(counted++);
        if (step != run.header_steps.end()) {
            header.bytes = SteppedHeader(header.kind, header.bytes, step->second.data(), slot.copy);
        }
    }
    if (run.tx_step) {
        copy.tx = SteppedTxConfig(base.tx, *run.tx_step, slot.copy);
    }
    return copy;
}

const CopyRun* StreamConfigObject::IntactRun(uint32_t number) const {
    const auto run = runs_.find(number);
    if (run == runs_.end() || !HasStreams(number, uint32_t{run->second.count} + 1)) {
        return nullptr;
    }
    for (uint32_t k = 1; k <= run->second.count; ++k) {
        if (!IsCopy(number + k, number, k)) {
            return nullptr;
        }
    }
    return &run->second;
}

ObjectStream& StreamConfigObject::Own(uint32_t number) {
    Slot& slot = slots_[number - 1];
    if (slot.own == nullptr) {
        slot.own = std::make_unique<ObjectStream>(StreamAt(number));
        slot.base = slot.copy = 0;
    }
    return *slot.own;
}

void StreamConfigObject::OwnCopiesOf(uint32_t number) {
    const auto run = runs_.find(number);
    if (run == runs_.end()) {
        return;
    }
    for (uint32_t k = 1; k <= run->second.count && number + k <= slots_.size(); ++k) {
        if (IsCopy(number + k, number, k)) {
            Own(number + k);
        }
    }
    runs_.erase(run);
}

ObjectStream& StreamConfigObject::Changing(uint32_t number) {
    OwnCopiesOf(number);
    return Own(number);
}

int32_t StreamConfigObject::CreateStreams(const BKStreamRequest& request) {
    // The first stream after a commit or a placeholder starts the next definition of the port's
    // streams.
    const bool afresh = committed_ || placeholder_;
    const size_t kept = afresh ? 0 : slots_.size();
    const auto next = static_cast<uint32_t>(kept + 1);
    if (request.uiCount == 0 || (request.ulStreamIndex != 0 && request.ulStreamIndex != next) ||
        kept + request.uiCount > BK_STREAM_CONFIG_MAX_STREAMS) {
        return rc::kBadArgument;
    }
    if (afresh) {
        slots_.clear();
        runs_.clear();
        committed_.reset();
        placeholder_ = false;
    }
    for (uint32_t i = 0; i < request.uiCount; ++i) {
        slots_.push_back(Slot{std::make_unique<ObjectStream>(), 0, 0});
    }
    return static_cast<int32_t>(next);
}

int32_t StreamConfigObject::AddHeaders(const BKProtocolHeaderRequest& request,
                                       const uint8_t* headers, int32_t length) {
    const int32_t size = BKStreamHeaderSize(request.uiHeaderKind);
    const uint32_t first = Addressed(request.uiStreamIndex);
    if (size == 0 || headers == nullptr || request.uiCount == 0 ||
        int64_t{length} != int64_t{size} * request.uiCount || !HasStreams(first, request.uiCount)) {
        return rc::kBadArgument;
    }
    for (uint32_t i = 0; i < request.uiCount; ++i) {
        const uint8_t* record = headers + static_cast<size_t>(size) * i;
        Changing(first + i).headers.push_back(
            {request.uiHeaderKind, std::vector<uint8_t>(record, record + size)});
    }
    placeholder_ = placeholder_ || request.uiStreamIndex == 0;
    return rc::kOk;
}

int32_t StreamConfigObject::UpdateTxConfig(const BKTxConfigRequest& request,
                                           const BKTxConfig& config, int32_t length) {
    const uint32_t first = Addressed(request.uiStreamIndex);
    if (length != static_cast<int32_t>(sizeof(BKTxConfig)) || !HasStreams(first, request.uiCount)) {
        return rc::kBadArgument;
    }
    for (uint32_t i = 0; i < request.uiCount; ++i) {
        Changing(first + i).tx = config;
    }
    placeholder_ = placeholder_ || request.uiStreamIndex == 0;
    return rc::kOk;
}

int32_t StreamConfigObject::CopyStream(const BKStreamRequest& request) {
    const uint32_t first = request.ulStreamIndex;
    const uint64_t last = uint64_t{first} + request.uiCount;
    if (!HasStreams(first, 1) || request.uiCount == 0 || last > BK_STREAM_CONFIG_MAX_STREAMS) {
        return rc::kBadArgument;
    }
    // The copies stand for the stream as it is now; streams they replace first give the copies
    // that stand for them their own.
    OwnCopiesOf(first);
    Own(first);
    for (uint32_t n = first + 1; n <= std::min<uint64_t>(last, slots_.size()); ++n) {
        OwnCopiesOf(n);
    }
    slots_.resize(std::max<size_t>(slots_.size(), last));
    for (uint32_t k = 1; k <= request.uiCount; ++k) {
        slots_[first - 1 + k] = Slot{nullptr, first, k};
    }
    runs_[first] = CopyRun{request.uiCount, {}, {}};
    return rc::kOk;
}

int32_t StreamConfigObject::CopyHeader(const BKProtocolHeaderCopy& request, const uint8_t* step) {
    const uint16_t kind = request.uiHeaderKind;
    const uint32_t first = request.uiStreamIndex;
    if (step == nullptr || BKStreamHeaderSize(kind) == 0 || IsExtensionKind(kind) ||
        !HasStreams(first, uint32_t{request.uiCount} + 1) || request.uiCount == 0) {
        return rc::kBadArgument;
    }
    const ObjectStream base = StreamAt(first);
    const ObjectHeader* base_header = CountedHeader(base, request.uiHeaderNumber);
    if (base_header == nullptr || base_header->kind != kind) {
        return rc::kBadArgument;
    }
    // Copies that still stand for the stream only need the step.
    const CopyRun* intact = IntactRun(first);
    if (intact != nullptr && intact->count == request.uiCount) {
        runs_[first].header_steps[request.uiHeaderNumber].assign(step,
                                                                 step + base_header->bytes.size());
        return rc::kOk;
    }
    // Every copy must hold the header at that number, of the same kind, before any changes.
    for (uint32_t k = 1; k <= request.uiCount; ++k) {
        const ObjectStream copy = StreamAt(first + k);
        const ObjectHeader* header = CountedHeader(copy, request.uiHeaderNumber);
        if (header == nullptr || header->kind != kind) {
            return rc::kBadArgument;
        }
    }
    for (uint32_t k = 1; k <= request.uiCount; ++k) {
        ObjectStream& copy = Changing(first + k);
        const_cast<ObjectHeader*>(CountedHeader(copy, request.uiHeaderNumber))->bytes =
            SteppedHeader(kind, base_header->bytes, step, k);
    }
    return rc::kOk;
}

int32_t StreamConfigObject::CopyTxConfig(const BKTxConfigRequest& request, const BKTxConfig& step) {
    const uint32_t first = request.uiStreamIndex;
    if (request.uiCount == 0 || !HasStreams(first, uint32_t{request.uiCount} + 1)) {
        return rc::kBadArgument;
    }
    const CopyRun* intact = IntactRun(first);
    if (intact != nullptr && intact->count == request.uiCount) {
        runs_[first].tx_step = step;
        return rc::kOk;
    }
    const BKTxConfig base = StreamAt(first).tx;
    for (uint32_t k = 1; k <= request.uiCount; ++k) {
        Changing(first + k).tx = SteppedTxConfig(base, step, k);
    }
    return rc::kOk;
}

int32_t StreamConfigObject::UpdateVfd(const BKVFDUpdate& request, const BKVFDConfig& config,
                                      int32_t length) {
    if (length != static_cast<int32_t>(sizeof(BKVFDConfig)) || request.ucVFDNumber > 1 ||
        request.ucEnable > 1 || !HasStreams(request.uiStreamIndex, 1)) {
        return rc::kBadArgument;
    }
    ObjectStream& stream = Changing(request.uiStreamIndex);
    stream.vfd[request.ucVFDNumber] = request.ucEnable == 1 ? config : BKVFDConfig{};
    stream.vfd_used[request.ucVFDNumber] = request.ucEnable == 1;
    return rc::kOk;
}

StreamConfigTable& StreamConfigTable::Instance() {
    static StreamConfigTable table;
    return table;
}

uint32_t StreamConfigTable::Create() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (next_handle_ > static_cast<uint32_t>(INT32_MAX)) {
        return 0; // every handle a result can carry has been given
    }
    const uint32_t handle = next_handle_++;
    objects_.emplace(handle, std::make_unique<StreamConfigObject>());
    return handle;
}

int32_t StreamConfigTable::Destroy(uint32_t handle) {
    if (handle == 0) {
        return rc::kOk;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return objects_.erase(handle) == 1 ? rc::kOk : rc::kBadArgument;
}

} // namespace qvtbx::stream_config

extern "C" int32_t BKStreamHeaderSize(int32_t kind) {
    for (const auto& row : qvtbx::stream_config::kHeaderSizes) {
        if (row.kind == kind) {
            return row.size;
        }
    }
    return 0;
}
