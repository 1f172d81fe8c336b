// One chassis controller connection, serial or TCP: its description, its connect mark, its open
// state and the identification of its controller. It opens and closes its own link through the
// chassis library, renders itself as the connection text and parses such a text back.
#pragma once

#include "connkit/interfaces.h"

#include <array>

namespace connkit {

class Tarnbox final : public com::Object<ITarnbox, ISerializable, ck::IPersistable> {
public:
    static constexpr char kClassName[] = "Tarnbox";
    static constexpr char kBackgroundFailedMessage[] =
        "QVEnableBackgroundProcessing returned error. Connection will be closed";

    Tarnbox() = default;
    ~Tarnbox() override;

    void Copy(ITarnbox& src) override;
    void putIPPort(uint16_t value) override;
    uint16_t getIPPort() const override;
    void putIPAddress(const std::string& value) override { set(ipAddress_, value); }
    std::string getIPAddress() const override { return ipAddress_; }
    void putIsOpen(bool value) override { set(isOpen_, value); }
    bool getIsOpen() const override { return isOpen_; }
    void putIsIP(bool value) override { set(isIP_, value); }
    bool getIsIP() const override { return isIP_; }
    void putCommSpeed(int32_t value) override { set(commSpeed_, value); }
    int32_t getCommSpeed() const override { return commSpeed_; }
    void putCommPort(int32_t value) override { set(commPort_, value); }
    int32_t getCommPort() const override { return commPort_; }
    void TBXOpen() override { open(1); }
    void TBXOpenEx(int16_t iConnectOption) override { open(iConnectOption > 0 ? 1 : 0); }
    void TBXClose() override;
    bool getConnectChecked() const override { return connectChecked_; }
    void putConnectChecked(bool value) override { set(connectChecked_, value); }
    std::string getConnectionString() const override;
    void AssignProperties(const std::string& strConn) override;
    void WriteObject(IObjectStreamFile& out, const std::string& ObjectTag) override;
    std::string getSerialNumber() const override { return serialNumber_; }
    void putSerialNumber(const std::string& value) override { set(serialNumber_, value); }
    std::string getControllerType() const override { return controllerType_; }
    void putControllerType(const std::string& value) override { set(controllerType_, value); }
    std::string getControllerTypeId() const override;
    void putControllerTypeId(const std::string& value) override;
    std::string getFirmwareVersion() const override { return firmwareVersion_; }
    void putFirmwareVersion(const std::string& value) override { set(firmwareVersion_, value); }
    std::string getDescription() const override { return description_; }
    void putDescription(const std::string& value) override { set(description_, value); }
    void putControllerIdentifier(int16_t value) override {
        set(controllerIdentifier_, int32_t{value});
    }
    int16_t getControllerIdentifier() const override;
    void putIsMultiusersSupport(bool value) override { set(multiUsers_, value); }
    bool getIsMultiusersSupport() const override { return multiUsers_; }

    // Persistence.
    std::string persistClassName() const override { return kClassName; }
    void writeProperties(ck::PropertyBag& bag) override;
    void readProperties(const ck::PropertyBag& bag) override;
    // A put changed the object since it was created or loaded.
    bool changed() const { return changed_; }

    // Makes this connection's own link current; false when it has none.
    bool selectLink() const;

private:
    template <class T> void set(T& field, const T& value) {
        field = value;
        changed_ = true;
    }
    void open(int32_t reservation);
    void unlinkCurrent() const;
    // The link book knows the connection by its interface, as the lists hold it.
    const void* bookKey() const { return static_cast<const ITarnbox*>(this); }

    int32_t commPort_ = 0;
    int32_t commSpeed_ = 0;
    bool isIP_ = false;
    bool isOpen_ = false;
    std::string ipAddress_;
    int32_t ipPort_ = 0; // parsing and loading may store a value no put can give
    bool connectChecked_ = false;
    int16_t controllerTypeId_ = 0;
    bool multiUsers_ = false;
    bool reservedBool3_ = false;
    bool reservedBool4_ = false;
    std::array<int32_t, 4> reservedLong_{};
    int32_t controllerIdentifier_ = 0;
    std::string firmwareVersion_;
    std::string serialNumber_;
    std::string controllerType_;
    std::string description_;
    bool changed_ = false;
};

} // namespace connkit
