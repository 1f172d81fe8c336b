// Express streams: a port of many single-stream IPv4 flows defines as many identical streams as
// it has flows from its first flow's header record (one definition and one copy request), then
// overwrites the fields that differ from flow to flow with one array request per field. The
// number of chassis calls stays fixed however many flows the port has.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace RillwayApi {

class CEthernetPort;
class CFlow;

class IExpress {
public:
    // Loads one packet per flow and gives each flow the stream id of its stream.
    virtual void Prepare() = 0;
    // Defines the streams and writes the per-flow fields.
    virtual void Apply() = 0;
    virtual ~IExpress() = default;
};

// The per-stream values of one flow.
class CIPExpressPacket {
public:
    virtual ~CIPExpressPacket() = default;
    virtual void Load(CFlow& flow);

    uint32_t mSourceIp = 0; // the address bytes read big-endian
    uint32_t mDestinationIp = 0;
    uint32_t mGateway = 0;
    uint32_t mNetmask = 0;
    uint32_t mTos = 0;
};

class CEthernetPacket : public CIPExpressPacket {
public:
    void Load(CFlow& flow) override;

    uint8_t mSourceMac[6] = {};
    uint8_t mDestinationMac[6] = {};
};

class CTaggedEthernetPacket : public CEthernetPacket {
public:
    void Load(CFlow& flow) override;

    uint16_t mVlanId = 0;
};

template <typename P> class CExpress : public IExpress {
public:
    explicit CExpress(CEthernetPort& port);
    void Prepare() override;

protected:
    // The array requests of the address fields, the type of service on the cards that take it,
    // and the MAC addresses' low four bytes.
    void SendAddressArrays();
    // One array request of `field` with a value per stream.
    template <typename Value> void SendArray(uint32_t field, Value value);

    CEthernetPort& mPort;
    uint32_t mStreamCnt;
    std::unique_ptr<P[]> mPackets;
};

class CEthernetExpress : public CExpress<CEthernetPacket> {
public:
    using CExpress::CExpress;
    void Apply() override;
};

class CTaggedEthernetExpress : public CExpress<CTaggedEthernetPacket> {
public:
    using CExpress::CExpress;
    void Apply() override;
};

// The most flows a port can set up the express way: one array request carries them all.
inline constexpr uint32_t kMostExpressFlows = 8192;

// True when every flow is of `flowType` and has one stream, and there are at most 8192 of them:
// the only set-up the express modifier of that type reproduces.
bool FitsExpress(const std::vector<CFlow*>& flows, int32_t flowType);

} // namespace RillwayApi
