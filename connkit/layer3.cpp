#include "connkit/layer3.h"

#include <algorithm>

namespace connkit {
namespace {

constexpr const char* kAddressKeys[] = {"IP", "Netmask", "Gateway", "PingTargetAddress"};
// Written behind every key the earlier versions knew; a reader that does not know it skips it.
constexpr char kGeneralIPResponseKey[] = "iGeneralIPResponse";

std::string numberedKey(const char* stem, int n) { return stem + std::to_string(n); }

} // namespace

void Layer3::Copy(ILayer3& src) {
    mac_ = src.getszMACAddress();
    ip_ = src.getIP();
    netmask_ = src.getNetmask();
    gateway_ = src.getGateway();
    pingTarget_ = src.getPingTargetAddress();
    putiControl(src.getiControl());
    putiPingTime(src.getiPingTime());
    putiSNMPTime(src.getiSNMPTime());
    putiRIPTime(src.getiRIPTime());
    putiGeneralIPResponse(src.getiGeneralIPResponse());
}

void Layer3::CopyStructure(const Layer3Address& l3) {
    std::copy(std::begin(l3.szMACAddress), std::end(l3.szMACAddress), mac_.begin());
    std::copy(std::begin(l3.IP), std::end(l3.IP), ip_.begin());
    std::copy(std::begin(l3.Netmask), std::end(l3.Netmask), netmask_.begin());
    std::copy(std::begin(l3.Gateway), std::end(l3.Gateway), gateway_.begin());
    std::copy(std::begin(l3.PingTargetAddress), std::end(l3.PingTargetAddress),
              pingTarget_.begin());
    putiControl(l3.iControl);
    putiPingTime(l3.iPingTime);
    putiSNMPTime(l3.iSNMPTime);
    putiRIPTime(l3.iRIPTime);
    putiGeneralIPResponse(l3.iGeneralIPResponse);
}

void Layer3::WriteObject(IObjectStreamFile& out, const std::string& ObjectTag) {
    out.getPropertyBag().writeProperty(ObjectTag,
                                       ck::Variant(ck::ObjectRef(static_cast<ILayer3*>(this))));
}

void Layer3::writeProperties(ck::PropertyBag& bag) {
    bag.writeProperty("MACAddress", MACArrayToText(mac_));
    const IPArray* addresses[] = {&ip_, &netmask_, &gateway_, &pingTarget_};
    for (size_t i = 0; i < std::size(kAddressKeys); ++i) {
        bag.writeProperty(kAddressKeys[i], IPArrayToText(*addresses[i]));
    }
    bag.writeProperty("Control", control_, int32_t{0});
    bag.writeProperty("PingTime", pingTime_, int32_t{0});
    bag.writeProperty("SNMPTime", snmpTime_, int32_t{0});
    bag.writeProperty("RIPTime", ripTime_, int32_t{0});
    for (int i = 0; i < kReservedBools; ++i) {
        bag.writeProperty(numberedKey("ReservedBool", i + 1), reservedBool_[i], false);
    }
    for (int i = 0; i < kReservedLongs; ++i) {
        bag.writeProperty(numberedKey("ReservedLong", i + 1), reservedLong_[i], int32_t{0});
    }
    for (int i = 0; i < kReservedStrings; ++i) {
        bag.writeProperty(numberedKey("ReservedString", i + 1), reservedString_[i], "");
    }
    bag.writeProperty(kGeneralIPResponseKey, generalIPResponse_, int32_t{0});
}

void Layer3::readProperties(const ck::PropertyBag& bag) {
    FillMACArray(mac_, bag.readProperty("MACAddress").toString());
    IPArray* addresses[] = {&ip_, &netmask_, &gateway_, &pingTarget_};
    for (size_t i = 0; i < std::size(kAddressKeys); ++i) {
        FillIPArray(*addresses[i], bag.readProperty(kAddressKeys[i]).toString());
    }
    control_ = bag.readProperty("Control", int32_t{0}).toInt32();
    pingTime_ = bag.readProperty("PingTime", int32_t{0}).toInt32();
    snmpTime_ = bag.readProperty("SNMPTime", int32_t{0}).toInt32();
    ripTime_ = bag.readProperty("RIPTime", int32_t{0}).toInt32();
    for (int i = 0; i < kReservedBools; ++i) {
        reservedBool_[i] = bag.readProperty(numberedKey("ReservedBool", i + 1), false).toBool();
    }
    for (int i = 0; i < kReservedLongs; ++i) {
        reservedLong_[i] =
            bag.readProperty(numberedKey("ReservedLong", i + 1), int32_t{0}).toInt32();
    }
    for (int i = 0; i < kReservedStrings; ++i) {
        reservedString_[i] = bag.readProperty(numberedKey("ReservedString", i + 1), "").toString();
    }
    generalIPResponse_ = bag.readProperty(kGeneralIPResponseKey, int32_t{0}).toInt32();
    lastChanged_.clear();
}

namespace {
com::Ref<ILayer3>& editedLayer3() {
    static com::Ref<ILayer3> l3;
    return l3;
}
} // namespace

com::Ref<ILayer3> EditedLayer3() { return editedLayer3(); }
void SetEditedLayer3(com::Ref<ILayer3> l3) { editedLayer3() = std::move(l3); }

} // namespace connkit
