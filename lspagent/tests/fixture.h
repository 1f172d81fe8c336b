// An in-process card for the daemon's tests: a temporary card root, the card state built by
// the daemon's own start-up, recorded debug lines, recorded pauses, and helpers that send host
// messages through the dispatcher exactly as the card channel hands them over.
#pragma once

#include "daemon.h"
#include "model.h"
#include "protocol.h"
#include "workers.h"

#include "cardsvc/brannock.h"
#include "cardsvc/host.h"
#include "cardsvc/observe.h"
#include "cardsvc/wire.h"
#include "mpls/sim_peer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace lsptest {

using Bytes = std::vector<std::uint8_t>;

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "lspXXXXXX").string();
        path_ = ::mkdtemp(tmpl.data()) ? tmpl : "";
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Big-endian record builder.
class Rec {
public:
    explicit Rec(std::size_t size = 0) : b_(size) {}
    Rec& U8(std::size_t off, std::uint8_t v) { return Put(off, v, 1); }
    Rec& U16(std::size_t off, std::uint16_t v) { return Put(off, v, 2); }
    Rec& U32(std::size_t off, std::uint32_t v) { return Put(off, v, 4); }
    Rec& Ip(std::size_t off, std::uint32_t v) { return U32(off, v); }
    Rec& Append(const Bytes& more) {
        b_.insert(b_.end(), more.begin(), more.end());
        return *this;
    }
    const Bytes& bytes() const { return b_; }
    operator const Bytes&() const { return b_; }

private:
    Rec& Put(std::size_t off, std::uint32_t v, int n) {
        Grow(off + static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            b_[off + i] = static_cast<std::uint8_t>(v >> (8 * (n - 1 - i)));
        return *this;
    }
    // Kept out of line: inlined, GCC 12 warns about bounds on the path it cannot rule out.
    __attribute__((noinline)) void Grow(std::size_t size) {
        if (b_.size() < size)
            b_.resize(size);
    }
    Bytes b_;
};

inline std::uint32_t Be32(const Bytes& b, std::size_t off) {
    return cardsvc::wire::GetU32(b.data() + off);
}

constexpr std::uint32_t Ip(int a, int b, int c, int d) {
    return (std::uint32_t(a) << 24) | (std::uint32_t(b) << 16) | (std::uint32_t(c) << 8) |
           std::uint32_t(d);
}

struct Reply {
    int rc = 0;
    bool error = false;
    Bytes payload;
    int segments = 0;
};

struct IfSpec {
    std::uint32_t protocol = 1, options = 0;
    std::uint16_t minLabel = 0, maxLabel = 0;
    std::uint32_t local = Ip(10, 0, 0, 1), peer = Ip(10, 0, 0, 2), mask = Ip(255, 255, 255, 0);
    std::uint32_t maxReq = 10, maxDis = 4, refreshMs = 30000;
};

inline Bytes IfConfig(const IfSpec& s) {
    return Rec(104)
        .U32(0, s.protocol)
        .U32(4, s.options)
        .U16(8, s.minLabel)
        .U16(10, s.maxLabel)
        .Ip(12, s.local)
        .Ip(16, s.peer)
        .Ip(20, s.mask)
        .U32(24, s.maxReq)
        .U32(28, s.maxDis)
        .U32(32, s.refreshMs);
}

inline Bytes ReqRecord(std::uint32_t ifHandle, std::uint32_t egress, std::uint16_t tunnel,
                       std::uint16_t flags = 0) {
    return Rec(24).U32(0, ifHandle).U16(6, flags).Ip(8, egress).U16(16, tunnel);
}

inline Bytes DisRecord(std::uint32_t ifHandle, std::uint32_t egress, std::uint32_t tunnel) {
    return Rec(24).U32(0, ifHandle).Ip(8, egress).U32(12, Ip(10, 0, 0, 9)).U32(16, tunnel);
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

class Card : public ::testing::Test {
protected:
    static constexpr std::uint32_t kPorts = 2;
    static constexpr std::uint32_t kStreams = 64;

    void SetUp() override {
        cardsvc::CardDescription desc;
        desc.portCount = kPorts;
        desc.streamLimit = kStreams;
        desc.firstIfIndex = 5;
        desc.linkType = LinkType();
        ASSERT_TRUE(cardsvc::PrepareCardRoot(root_.Path(), desc));
        cardsvc::UseCardRoot(root_.Path());
        cardsvc::SetDebugObserver([this](std::uint32_t cls, const std::string& text) {
            std::lock_guard lock(mutex_);
            records_.emplace_back(cls, text);
        });
        mpls_sim::Configure({});
        mpls_sim::ClearFailures();
        mpls_sim::ClearRecords();
        lspagent::SetPauseHook([this](std::uint32_t usec) {
            std::lock_guard lock(mutex_);
            pauses_.push_back(usec);
        });
        set_last_error_filter(0x40000);
        ASSERT_EQ(1, lspagent::mpls_card_init());
    }

    void TearDown() override {
        lspagent::mpls_card_term();
        lspagent::SetPauseHook({});
        cardsvc::SetDebugObserver({});
        cardsvc::UseCardRoot("");
    }

    virtual std::uint32_t LinkType() const { return 0; }

    // Sends one message through the dispatcher, in segments of the channel's size, and fetches
    // every segment of the answer with the continuation flag.
    Reply Send(std::uint16_t type, const Bytes& payload = {}, std::uint16_t port = 0) {
        Reply r;
        const std::uint32_t seg = cardsvc::wire::kSegmentSize;
        std::size_t off = 0;
        Bytes data(seg);
        ipc_reply_hdr_t rh{};
        do {
            std::size_t n = std::min<std::size_t>(seg, payload.size() - off);
            Bytes part(payload.begin() + static_cast<long>(off),
                       payload.begin() + static_cast<long>(off + n));
            off += n;
            rh = {};
            r.rc = Dispatch(type, port, part, 0, off < payload.size(),
                            static_cast<std::uint32_t>(payload.size()), rh, data);
        } while (off < payload.size());
        for (;;) {
            ++r.segments;
            r.payload.insert(r.payload.end(), data.begin(), data.begin() + rh.len);
            r.error = rh.err_flag != 0;
            if (r.error || !rh.more)
                break;
            Bytes none;
            rh = {};
            Dispatch(type, port, none, FRAGS_DATA_FLAG, false, 0, rh, data);
        }
        return r;
    }

    int Dispatch(std::uint16_t type, std::uint16_t port, Bytes& part, std::uint8_t flag, bool more,
                 std::uint32_t total, ipc_reply_hdr_t& rh, Bytes& data) {
        ipc_msg_hdr_t hdr{type, port, static_cast<std::uint32_t>(part.size())};
        ipc_env_t env{&hdr, part.data(), flag, static_cast<std::uint8_t>(more ? 1 : 0), total};
        ipc_reply_t reply{&rh, data.data(), static_cast<std::uint32_t>(data.size())};
        return lspagent::mpls_msg_dispatch(nullptr, &env, &reply);
    }

    std::uint32_t ConfigureIf(const IfSpec& shape = {}, std::uint16_t port = 0) {
        Reply r = Send(0xC241, IfConfig(shape), port);
        EXPECT_FALSE(r.error);
        return r.payload.size() >= 4 ? Be32(r.payload, 0) : 0xFFFFFFFFu;
    }

    std::vector<std::uint32_t> CreateReqs(const std::vector<Bytes>& records,
                                          std::uint16_t port = 0) {
        Bytes all;
        for (const auto& rec : records)
            all.insert(all.end(), rec.begin(), rec.end());
        Reply r = Send(0xC281, all, port);
        std::vector<std::uint32_t> handles;
        for (std::size_t i = 0; i + 8 <= r.payload.size(); i += 8)
            handles.push_back(Be32(r.payload, i));
        return handles;
    }

    void ConfigurePools(std::initializer_list<std::pair<std::uint16_t, std::uint16_t>> pairs,
                        std::uint16_t port = 0) {
        Rec rec;
        std::size_t off = 0;
        for (auto [kind, size] : pairs) {
            rec.U16(off, kind).U16(off + 2, size);
            off += 4;
        }
        ASSERT_FALSE(Send(0xC204, rec, port).error);
    }

    Reply AddObjects(std::uint16_t kind, const std::vector<Bytes>& records,
                     std::uint16_t port = 0) {
        Bytes all = Rec(8).U16(0, kind).U16(2, static_cast<std::uint16_t>(records.size()));
        for (const auto& r : records)
            all.insert(all.end(), r.begin(), r.end());
        return Send(0xC205, all, port);
    }

    // Waits until the establish and teardown threads and the stack's task are idle.
    void Settle() {
        ASSERT_TRUE(lspagent::WaitWorkers(std::chrono::seconds(10)));
        ASSERT_TRUE(mpls_sim::WaitIdle());
        ASSERT_TRUE(lspagent::WaitWorkers(std::chrono::seconds(10)));
    }

    bool Recorded(const std::string& text) {
        std::lock_guard lock(mutex_);
        for (const auto& [cls, t] : records_)
            if (t == text)
                return true;
        return false;
    }
    bool RecordedWith(std::uint32_t cls, const std::string& text) {
        std::lock_guard lock(mutex_);
        for (const auto& [c, t] : records_)
            if (t == text && c == cls)
                return true;
        return false;
    }
    void ClearRecorded() {
        std::lock_guard lock(mutex_);
        records_.clear();
        pauses_.clear();
    }
    std::vector<std::uint32_t> Pauses() {
        std::lock_guard lock(mutex_);
        return pauses_;
    }

    std::string ReadFile(const std::string& cardPath) {
        std::ifstream in(root_.Path() + cardPath);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void WriteFile(const std::string& cardPath, const std::string& text) {
        std::ofstream(root_.Path() + cardPath) << text;
    }

    TempDir root_;
    std::mutex mutex_;
    std::vector<std::pair<std::uint32_t, std::string>> records_;
    std::vector<std::uint32_t> pauses_;
};

} // namespace lsptest
