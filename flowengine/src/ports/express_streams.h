// Express streams: a port defines its streams once and then patches the address fields of all of
// them with a few array requests, one per field. CExpress is the template over the packet image
// that holds the values taken from each flow; the Ethernet stream definition makes one express
// object per port, builds it, commits it and drops it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace RillwayApi {

class CEthernetPort;
class CFlow;

class IExpress {
public:
    virtual void Build() = 0;
    virtual void Commit() = 0;
    virtual ~IExpress() = default;
};

// The five values of a flow's stream record that express mode patches: source IP, destination
// IP, gateway, netmask and the one-byte stream value.
class CEthernetPacket {
public:
    static constexpr size_t kValues = 5;
    void Fill(CFlow& flow);
    uint32_t Value(size_t n) const { return values_[n]; }

private:
    std::array<uint32_t, kValues> values_{};
};

class CTaggedEthernetPacket : public CEthernetPacket {};

template <typename P> class CExpress : public IExpress {
public:
    explicit CExpress(CEthernetPort& port);
    // Fills one packet image per flow and runs each flow's per-stream set-up.
    void Build() override;
    // Sends one array request per field (pieces of at most 8192 streams).
    void Commit() override;

    uint32_t PacketCount() const { return packetCount_; }

private:
    CEthernetPort& port_;
    uint32_t packetCount_;
    std::unique_ptr<P[]> packets_;
};

class CEthernetExpress : public CExpress<CEthernetPacket> {
    using CExpress::CExpress;
};
class CTaggedEthernetExpress : public CExpress<CTaggedEthernetPacket> {
    using CExpress::CExpress;
};

} // namespace RillwayApi
