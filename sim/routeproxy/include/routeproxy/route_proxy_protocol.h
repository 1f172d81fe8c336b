// The conversation between the flow engine and the route proxy program: requests and replies
// over one TCP connection to the loopback address. Every frame is an 8-byte header (type,
// reserved, body length, big-endian) and a body; every reply carries the request's type with the
// reply flag and starts with a 32-bit status.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace routeproxy {

inline constexpr char kProgramName[] = "rtproxy";
inline constexpr uint16_t kProxyPort = 4247;
inline constexpr size_t kHeaderSize = 8;
// No frame the engine sends comes near this; a larger length ends the connection.
inline constexpr uint32_t kMaxBodySize = 64 * 1024;

enum class Request : uint16_t {
    OpenSession = 1,
    Advertise = 2,
    Withdraw = 3,
    FlapControl = 4,
    CloseSession = 5,
    QueryState = 6,
};
inline constexpr uint16_t kReplyFlag = 0x8000;
// Sent instead of any reply to a client that connects while another is served.
inline constexpr uint16_t kBusyFrame = 0xFFFF;

enum class Status : int32_t {
    Ok = 0,
    NoSession = 1,
    Malformed = 2,
    UnknownRequest = 3,
    TooManyRoutes = 4,
};

// The base route and the additional routes flap independently.
enum class RouteSet : uint8_t { Base = 0, Additional = 1 };
inline constexpr size_t kRouteSetCount = 2;

enum class FlapMode : uint32_t { None = 1, Once = 2, Repeated = 3 };

// Addresses are held as host-order integers, 10.0.0.0 = 0x0A000000.
struct SessionParameters {
    uint32_t ownAddress = 0;
    uint32_t routerAddress = 0;
    uint16_t asNumber = 0;
    uint16_t routerPort = 0;
    uint16_t holdTime = 0;
    bool operator==(const SessionParameters&) const = default;
};
inline constexpr size_t kOpenSessionSize = 14;

// `count` consecutive networks of the prefix length, the first at `network`.
struct RouteRange {
    uint32_t network = 0;
    uint8_t prefixLength = 0;
    uint32_t count = 0;
    bool operator==(const RouteRange&) const = default;
};
inline constexpr size_t kRouteRangeSize = 12;
inline constexpr size_t kAdvertiseHeadSize = 4;
// Advertise body: set (u8), reserved (u8), range count (u16), ranges. A count of 0 advertises
// the set's routes of the last advertisement again. A set holds at most this many ranges, so
// that a state report of both sets fits in one frame.
inline constexpr uint16_t kMaxRangesPerSet = 2048;

struct FlapSettings {
    FlapMode mode = FlapMode::None;
    uint32_t flapDelaySeconds = 0;
    uint32_t unflapDelaySeconds = 0;
    bool operator==(const FlapSettings&) const = default;
};
inline constexpr size_t kFlapControlSize = 16;
inline constexpr size_t kSetReportHeadSize = 17;
static_assert(4 + 1 + kOpenSessionSize +
                  kRouteSetCount * (kSetReportHeadSize + kMaxRangesPerSet * kRouteRangeSize) <=
              kMaxBodySize);

// What a state query answers.
struct RouteSetReport {
    bool advertised = false;
    FlapSettings flap;
    std::vector<RouteRange> routes;
    bool operator==(const RouteSetReport&) const = default;
};
struct StateReport {
    bool sessionOpen = false;
    SessionParameters session;
    std::array<RouteSetReport, kRouteSetCount> sets;
    bool operator==(const StateReport&) const = default;
};

// Appends big-endian fields to a frame.
class FrameWriter {
public:
    explicit FrameWriter(uint16_t type) : bytes_(kHeaderSize, 0) { PutAt(0, type, 2); }
    FrameWriter& U8(uint8_t v) { return Put(v, 1); }
    FrameWriter& U16(uint16_t v) { return Put(v, 2); }
    FrameWriter& U32(uint32_t v) { return Put(v, 4); }
    // The finished frame with the body length in its header.
    std::vector<uint8_t> Finish() {
        PutAt(4, static_cast<uint32_t>(bytes_.size() - kHeaderSize), 4);
        return bytes_;
    }

private:
    FrameWriter& Put(uint32_t v, int width) {
        for (int i = width - 1; i >= 0; --i) {
            bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
        return *this;
    }
    void PutAt(size_t at, uint32_t v, int width) {
        for (int i = 0; i < width; ++i) {
            bytes_[at + i] = static_cast<uint8_t>(v >> (8 * (width - 1 - i)));
        }
    }
    std::vector<uint8_t> bytes_;
};

// Reads big-endian fields of a body; a read past the end sets the failed mark and gives 0.
class BodyReader {
public:
    BodyReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t U8() { return static_cast<uint8_t>(Get(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Get(2)); }
    uint32_t U32() { return Get(4); }
    size_t Remaining() const { return failed_ ? 0 : size_ - at_; }
    bool Failed() const { return failed_; }

private:
    uint32_t Get(size_t width) {
        if (failed_ || size_ - at_ < width) {
            failed_ = true;
            return 0;
        }
        uint32_t v = 0;
        for (size_t i = 0; i < width; ++i) {
            v = (v << 8) | data_[at_++];
        }
        return v;
    }
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    bool failed_ = false;
};

struct FrameHeader {
    uint16_t type = 0;
    uint32_t bodyLength = 0;
};

inline FrameHeader ReadHeader(const uint8_t* header) {
    BodyReader reader(header, kHeaderSize);
    FrameHeader out;
    out.type = reader.U16();
    reader.U16();
    out.bodyLength = reader.U32();
    return out;
}

inline void WriteSession(FrameWriter& frame, const SessionParameters& p) {
    frame.U32(p.ownAddress).U32(p.routerAddress).U16(p.asNumber).U16(p.routerPort).U16(p.holdTime);
}

inline SessionParameters ReadSession(BodyReader& reader) {
    SessionParameters p;
    p.ownAddress = reader.U32();
    p.routerAddress = reader.U32();
    p.asNumber = reader.U16();
    p.routerPort = reader.U16();
    p.holdTime = reader.U16();
    return p;
}

inline void WriteRange(FrameWriter& frame, const RouteRange& r) {
    frame.U32(r.network).U8(r.prefixLength).U8(0).U16(0).U32(r.count);
}

inline RouteRange ReadRange(BodyReader& reader) {
    RouteRange r;
    r.network = reader.U32();
    r.prefixLength = reader.U8();
    reader.U8();
    reader.U16();
    r.count = reader.U32();
    return r;
}

inline void WriteFlap(FrameWriter& frame, const FlapSettings& f) {
    frame.U32(static_cast<uint32_t>(f.mode)).U32(f.flapDelaySeconds).U32(f.unflapDelaySeconds);
}

inline FlapSettings ReadFlap(BodyReader& reader) {
    FlapSettings f;
    f.mode = static_cast<FlapMode>(reader.U32());
    f.flapDelaySeconds = reader.U32();
    f.unflapDelaySeconds = reader.U32();
    return f;
}

// The state query's reply body after the status: session flag, parameters, then per set the
// advertised flag, the flap settings and the ranges.
inline void WriteStateReport(FrameWriter& frame, const StateReport& report) {
    frame.U8(report.sessionOpen ? 1 : 0);
    WriteSession(frame, report.session);
    for (const RouteSetReport& set : report.sets) {
        frame.U8(set.advertised ? 1 : 0);
        WriteFlap(frame, set.flap);
        frame.U32(static_cast<uint32_t>(set.routes.size()));
        for (const RouteRange& range : set.routes) {
            WriteRange(frame, range);
        }
    }
}

inline std::optional<StateReport> ReadStateReport(BodyReader& reader) {
    StateReport report;
    report.sessionOpen = reader.U8() != 0;
    report.session = ReadSession(reader);
    for (RouteSetReport& set : report.sets) {
        set.advertised = reader.U8() != 0;
        set.flap = ReadFlap(reader);
        const uint32_t count = reader.U32();
        if (count > reader.Remaining() / kRouteRangeSize) {
            return std::nullopt;
        }
        for (uint32_t i = 0; i < count; ++i) {
            set.routes.push_back(ReadRange(reader));
        }
    }
    if (reader.Failed()) {
        return std::nullopt;
    }
    return report;
}

} // namespace routeproxy
