#include "connkit/port.h"

namespace connkit {
namespace {

constexpr char kVersionSeparator = ':';
constexpr std::array<const char*, 5> kReservedLongs = {
    "ReservedLong1", "ReservedLong2", "ReservedLong3", "ReservedLong4", "ReservedLong5"};

} // namespace

void Port::Copy(IPort& src) {
    hub_ = src.getHubNum();
    slot_ = src.getSlotNum();
    port_ = src.getPortNum();
    cardModel_ = src.getCardModel();
    cardProperty_ = src.getCardProperty();
    cardType_ = src.getCardType();
}

void Port::SetCardVersionString(const std::string& majors, const std::string& minors,
                                const std::string& builds) {
    set(cardVersion_, majors + kVersionSeparator + minors + kVersionSeparator + builds);
}

std::string Port::versionPart(int index) const {
    const size_t first = cardVersion_.find(kVersionSeparator);
    if (first == std::string::npos) {
        return {};
    }
    if (index == 0) {
        return cardVersion_.substr(0, first);
    }
    const size_t second = cardVersion_.find(kVersionSeparator, first + 1);
    if (second == std::string::npos) {
        return {};
    }
    return index == 1 ? cardVersion_.substr(first + 1, second - first - 1)
                      : cardVersion_.substr(second + 1);
}

std::string Port::getMajorVer() const { return versionPart(0); }
std::string Port::getMinorVer() const { return versionPart(1); }
std::string Port::getBuildNumStr() const { return versionPart(2); }

std::string Port::getPortName() const {
    return cardModel_ + " (" + std::to_string(hub_ + 1) + " ," + std::to_string(slot_ + 1) + " ," +
           std::to_string(port_ + 1) + ")";
}

int16_t Port::getPortNameNum() const {
    return static_cast<int16_t>(hub_ * kSlotsPerHub + slot_ + 1);
}

void Port::WriteObject(IObjectStreamFile& out, const std::string& ObjectTag) {
    out.getPropertyBag().writeProperty(ObjectTag,
                                       ck::Variant(ck::ObjectRef(static_cast<IPort*>(this))));
}

void Port::writeProperties(ck::PropertyBag& bag) {
    bag.writeProperty("Hub", int32_t{hub_}, int32_t{0});
    bag.writeProperty("Slot", int32_t{slot_}, int32_t{0});
    bag.writeProperty("Port", int32_t{port_}, int32_t{0});
    bag.writeProperty("CardModel", cardModel_, "");
    bag.writeProperty("CardProperty", cardProperty_, int32_t{0});
    bag.writeProperty("CardType", cardType_, int32_t{0});
    bag.writeProperty("ReservedBool1", releaseVer_, false);
    bag.writeProperty("ReservedBool2", reserved_, int32_t{0});
    bag.writeProperty("ReservedBool3", portIndex_, int16_t{0});
    bag.writeProperty("ReservedBool4", selected_, false);
    for (size_t i = 0; i < kReservedLongs.size(); ++i) {
        bag.writeProperty(kReservedLongs[i], reservedLong_[i], int32_t{0});
    }
    bag.writeProperty("ReservedString1", cardVersion_, "");
    bag.writeProperty("ReservedString2", alias_, "");
    bag.writeProperty("ReservedString3", reservedString_, "");
}

void Port::readProperties(const ck::PropertyBag& bag) {
    hub_ = bag.readProperty("Hub", int32_t{0}).toByte();
    slot_ = bag.readProperty("Slot", int32_t{0}).toByte();
    port_ = bag.readProperty("Port", int32_t{0}).toByte();
    cardModel_ = bag.readProperty("CardModel", "").toString();
    cardProperty_ = bag.readProperty("CardProperty", int32_t{0}).toInt32();
    cardType_ = bag.readProperty("CardType", int32_t{0}).toInt32();
    releaseVer_ = bag.readProperty("ReservedBool1", false).toBool();
    reserved_ = bag.readProperty("ReservedBool2", int32_t{0}).toInt32();
    portIndex_ = bag.readProperty("ReservedBool3", int16_t{0}).toInt16();
    selected_ = bag.readProperty("ReservedBool4", false).toBool();
    for (size_t i = 0; i < kReservedLongs.size(); ++i) {
        reservedLong_[i] = bag.readProperty(kReservedLongs[i], int32_t{0}).toInt32();
    }
    cardVersion_ = bag.readProperty("ReservedString1", "").toString();
    alias_ = bag.readProperty("ReservedString2", "").toString();
    reservedString_ = bag.readProperty("ReservedString3", "").toString();
    changed_ = false;
}

} // namespace connkit
