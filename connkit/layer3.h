// The layer-3 address set of one test port: MAC, IP, netmask, gateway and ping target, and the
// periods of its ping, SNMP and RIP activity. It only carries the values; a client fills it from
// a record or another set, edits it in the layer-3 dialog and keeps it in an object stream.
#pragma once

#include "connkit/globals.h"
#include "connkit/interfaces.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace connkit {

// The chassis library's layer-3 address record, little-endian, 44 bytes.
struct Layer3Address {
    uint8_t szMACAddress[6];
    uint8_t IP[4];
    uint8_t Netmask[4];
    uint8_t Gateway[4];
    uint8_t PingTargetAddress[4];
    uint8_t pad[2];
    int32_t iControl;
    int32_t iPingTime; // tenths of a second
    int32_t iSNMPTime;
    int32_t iRIPTime;
    int32_t iGeneralIPResponse;
};
static_assert(sizeof(Layer3Address) == 44);
static_assert(offsetof(Layer3Address, szMACAddress) == 0);
static_assert(offsetof(Layer3Address, IP) == 6);
static_assert(offsetof(Layer3Address, Netmask) == 10);
static_assert(offsetof(Layer3Address, Gateway) == 14);
static_assert(offsetof(Layer3Address, PingTargetAddress) == 18);
static_assert(offsetof(Layer3Address, pad) == 22);
static_assert(offsetof(Layer3Address, iControl) == 24);
static_assert(offsetof(Layer3Address, iPingTime) == 28);
static_assert(offsetof(Layer3Address, iSNMPTime) == 32);
static_assert(offsetof(Layer3Address, iRIPTime) == 36);
static_assert(offsetof(Layer3Address, iGeneralIPResponse) == 40);

class ILayer3 : public com::IUnknownLike {
public:
    static constexpr com::Guid iid = com::Guid::literal("{5B0C2E71-3D94-4C8A-9F1E-7A62D0B48C13}");

    virtual void Copy(ILayer3& src) = 0;
    virtual void CopyStructure(const Layer3Address& l3) = 0;
    virtual MACArray getszMACAddress() const = 0;
    virtual void putszMACAddress(const MACArray& value) = 0;
    virtual IPArray getIP() const = 0;
    virtual void putIP(const IPArray& value) = 0;
    virtual IPArray getNetmask() const = 0;
    virtual void putNetmask(const IPArray& value) = 0;
    virtual IPArray getGateway() const = 0;
    virtual void putGateway(const IPArray& value) = 0;
    virtual IPArray getPingTargetAddress() const = 0;
    virtual void putPingTargetAddress(const IPArray& value) = 0;
    virtual int32_t getiControl() const = 0;
    virtual void putiControl(int32_t value) = 0;
    virtual int32_t getiPingTime() const = 0;
    virtual void putiPingTime(int32_t value) = 0;
    virtual int32_t getiSNMPTime() const = 0;
    virtual void putiSNMPTime(int32_t value) = 0;
    virtual int32_t getiRIPTime() const = 0;
    virtual void putiRIPTime(int32_t value) = 0;
    virtual int32_t getiGeneralIPResponse() const = 0;
    virtual void putiGeneralIPResponse(int32_t value) = 0;
    virtual void WriteObject(IObjectStreamFile& out, const std::string& ObjectTag) = 0;

protected:
    ~ILayer3() = default;
};

inline constexpr com::Guid CLSID_Layer3 =
    com::Guid::literal("{5B0C2E72-3D94-4C8A-9F1E-7A62D0B48C13}");

class Layer3 final : public com::Object<ILayer3, ISerializable, ck::IPersistable> {
public:
    static constexpr char kClassName[] = "Layer3";
    static constexpr int kReservedBools = 4;
    static constexpr int kReservedLongs = 5;
    static constexpr int kReservedStrings = 3;

    void Copy(ILayer3& src) override;
    void CopyStructure(const Layer3Address& l3) override;
    MACArray getszMACAddress() const override { return mac_; }
    void putszMACAddress(const MACArray& value) override { set(mac_, value, "MACAddress"); }
    IPArray getIP() const override { return ip_; }
    void putIP(const IPArray& value) override { set(ip_, value, "IP"); }
    IPArray getNetmask() const override { return netmask_; }
    void putNetmask(const IPArray& value) override { set(netmask_, value, "Netmask"); }
    IPArray getGateway() const override { return gateway_; }
    void putGateway(const IPArray& value) override { set(gateway_, value, "Gateway"); }
    IPArray getPingTargetAddress() const override { return pingTarget_; }
    void putPingTargetAddress(const IPArray& value) override {
        set(pingTarget_, value, "PingTargetAddress");
    }
    int32_t getiControl() const override { return control_; }
    void putiControl(int32_t value) override { set(control_, value, "Control"); }
    int32_t getiPingTime() const override { return pingTime_; }
    void putiPingTime(int32_t value) override { set(pingTime_, value, "PingTime"); }
    int32_t getiSNMPTime() const override { return snmpTime_; }
    void putiSNMPTime(int32_t value) override { set(snmpTime_, value, "SNMPTime"); }
    int32_t getiRIPTime() const override { return ripTime_; }
    void putiRIPTime(int32_t value) override { set(ripTime_, value, "RIPTime"); }
    int32_t getiGeneralIPResponse() const override { return generalIPResponse_; }
    void putiGeneralIPResponse(int32_t value) override {
        set(generalIPResponse_, value, "iGeneralIPResponse");
    }
    void WriteObject(IObjectStreamFile& out, const std::string& ObjectTag) override;

    std::string persistClassName() const override { return kClassName; }
    void writeProperties(ck::PropertyBag& bag) override;
    void readProperties(const ck::PropertyBag& bag) override;
    // The key of the last property a setter changed, empty when none since the last load.
    const std::string& lastChanged() const { return lastChanged_; }

private:
    template <class T> void set(T& field, const T& value, const char* key) {
        field = value;
        lastChanged_ = key;
    }

    MACArray mac_{0, 0, 0, 0, 0, 1};
    IPArray ip_{1, 1, 1, 1};
    IPArray netmask_{255, 255, 255, 0};
    IPArray gateway_{};
    IPArray pingTarget_{};
    int32_t control_ = 0;
    int32_t pingTime_ = 10;
    int32_t snmpTime_ = 0;
    int32_t ripTime_ = 0;
    int32_t generalIPResponse_ = 0;
    std::array<bool, kReservedBools> reservedBool_{};
    std::array<int32_t, kReservedLongs> reservedLong_{};
    std::array<std::string, kReservedStrings> reservedString_{};
    std::string lastChanged_;
};

// The address set the layer-3 dialog edits; it lives until the component is unloaded.
com::Ref<ILayer3> EditedLayer3();
void SetEditedLayer3(com::Ref<ILayer3> l3);

} // namespace connkit
