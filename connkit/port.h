// One test port of a connected chassis: where it sits, the card that carries it, its firmware
// version, its reservation state, its running number in the port list, whether the user chose
// it, and its alias. It only stores values and derives names from them.
#pragma once

#include "connkit/interfaces.h"

#include <array>

namespace connkit {

class Port final : public com::Object<IPort, ISerializable, ck::IPersistable> {
public:
    static constexpr char kClassName[] = "Port";
    static constexpr int32_t kSlotsPerHub = 20; // PortNameNum counts 20 slots a hub

    void Copy(IPort& src) override;
    void SetCardVersionString(const std::string& majors, const std::string& minors,
                              const std::string& builds) override;
    std::string getMajorVer() const override;
    std::string getMinorVer() const override;
    std::string getBuildNumStr() const override;
    uint8_t getHubNum() const override { return hub_; }
    void putHubNum(uint8_t value) override { set(hub_, value); }
    uint8_t getSlotNum() const override { return slot_; }
    void putSlotNum(uint8_t value) override { set(slot_, value); }
    uint8_t getPortNum() const override { return port_; }
    void putPortNum(uint8_t value) override { set(port_, value); }
    std::string getCardModel() const override { return cardModel_; }
    void putCardModel(const std::string& value) override { set(cardModel_, value); }
    int32_t getCardProperty() const override { return cardProperty_; }
    void putCardProperty(int32_t value) override { set(cardProperty_, value); }
    int32_t getCardType() const override { return cardType_; }
    void putCardType(int32_t value) override { set(cardType_, value); }
    std::string getPortName() const override;
    int16_t getPortNameNum() const override;
    void WriteObject(IObjectStreamFile& out, const std::string& ObjectTag) override;
    bool getReleaseVer() const override { return releaseVer_; }
    void putReleaseVer(bool value) override { releaseVer_ = value; }
    int32_t getIsPortReserved() const override { return reserved_; }
    void putIsPortReserved(int32_t value) override { reserved_ = value; }
    int16_t getPortIndex() const override { return portIndex_; }
    void putPortIndex(int16_t value) override { portIndex_ = value; }
    bool getSelected() const override { return selected_; }
    void putSelected(bool value) override { selected_ = value; }
    std::string getPortAlias() const override { return alias_; }
    void putPortAlias(const std::string& value) override { alias_ = value; }

    std::string persistClassName() const override { return kClassName; }
    void writeProperties(ck::PropertyBag& bag) override;
    void readProperties(const ck::PropertyBag& bag) override;
    bool changed() const { return changed_; }

private:
    template <class T> void set(T& field, const T& value) {
        field = value;
        changed_ = true;
    }
    // Part `index` (0 major, 1 minor, 2 the rest) of the card version text.
    std::string versionPart(int index) const;

    uint8_t hub_ = 0;
    uint8_t slot_ = 0;
    uint8_t port_ = 0;
    std::string cardModel_;
    int32_t cardProperty_ = 0;
    int32_t cardType_ = 0;
    std::string cardVersion_;
    bool releaseVer_ = false;
    int32_t reserved_ = 0;
    int16_t portIndex_ = 0;
    bool selected_ = false;
    std::string alias_;
    std::array<int32_t, 5> reservedLong_{};
    std::string reservedString_;
    bool changed_ = false;
};

} // namespace connkit
