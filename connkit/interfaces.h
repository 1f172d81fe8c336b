// The published interfaces of the connection components, each in the slot order its clients
// bind to. Properties are a get and a put in the order the interface lists them. No member
// returns an error code: a failure reaches the caller as a forms run-time error (ck::Error).
//
// The interfaces keep the names of their type library with an "I" in place of the leading
// underscore: _Tarnbox is ITarnbox, _TarnboxList ITarnboxList, _Port IPort, _PortList IPortList.
#pragma once

#include "tbx/ck/property_bag.h"
#include "tbx/ck/variant.h"
#include "tbx/com/object.h"
#include "tbx/com/unknown.h"
#include "ui/core/owner_windows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace connkit {

namespace com = tbx::com;
namespace ck = tbx::ck;

class IObjectStreamFile;

// An object that writes itself into a stream's property bag under a tag.
class ISerializable : public com::IUnknownLike {
public:
    static constexpr com::Guid iid = com::Guid::literal("{29B99F13-D6E8-4A0F-8AE1-E9C95E96D90C}");
    virtual void WriteObject(IObjectStreamFile& out, const std::string& ObjectTag) = 0;

protected:
    ~ISerializable() = default;
};

class ITarnbox : public com::IUnknownLike {
public:
    static constexpr com::Guid iid = com::Guid::literal("{7E69BFC5-E995-4989-AE50-A2FF5B1B91D4}");

    virtual void Copy(ITarnbox& src) = 0;
    virtual void putIPPort(uint16_t value) = 0;
    virtual uint16_t getIPPort() const = 0;
    virtual void putIPAddress(const std::string& value) = 0;
    virtual std::string getIPAddress() const = 0;
    virtual void putIsOpen(bool value) = 0;
    virtual bool getIsOpen() const = 0;
    virtual void putIsIP(bool value) = 0;
    virtual bool getIsIP() const = 0;
    virtual void putCommSpeed(int32_t value) = 0;
    virtual int32_t getCommSpeed() const = 0;
    virtual void putCommPort(int32_t value) = 0;
    virtual int32_t getCommPort() const = 0;
    virtual void TBXOpen() = 0;
    virtual void TBXOpenEx(int16_t iConnectOption) = 0;
    virtual void TBXClose() = 0;
    virtual bool getConnectChecked() const = 0;
    virtual void putConnectChecked(bool value) = 0;
    virtual std::string getConnectionString() const = 0;
    virtual void AssignProperties(const std::string& strConn) = 0;
    virtual void WriteObject(IObjectStreamFile& out, const std::string& ObjectTag) = 0;
    virtual std::string getSerialNumber() const = 0;
    virtual void putSerialNumber(const std::string& value) = 0;
    virtual std::string getControllerType() const = 0;
    virtual void putControllerType(const std::string& value) = 0;
    virtual std::string getControllerTypeId() const = 0;
    virtual void putControllerTypeId(const std::string& value) = 0;
    virtual std::string getFirmwareVersion() const = 0;
    virtual void putFirmwareVersion(const std::string& value) = 0;
    virtual std::string getDescription() const = 0;
    virtual void putDescription(const std::string& value) = 0;
    virtual void putControllerIdentifier(int16_t value) = 0;
    virtual int16_t getControllerIdentifier() const = 0;
    virtual void putIsMultiusersSupport(bool value) = 0;
    virtual bool getIsMultiusersSupport() const = 0;

protected:
    ~ITarnbox() = default;
};

class IPort : public com::IUnknownLike {
public:
    static constexpr com::Guid iid = com::Guid::literal("{5C705F09-9084-472D-8ED4-1DEE5C0D7C3F}");

    virtual void Copy(IPort& src) = 0;
    virtual void SetCardVersionString(const std::string& majors, const std::string& minors,
                                      const std::string& builds) = 0;
    virtual std::string getMajorVer() const = 0;
    virtual std::string getMinorVer() const = 0;
    virtual std::string getBuildNumStr() const = 0;
    virtual uint8_t getHubNum() const = 0;
    virtual void putHubNum(uint8_t value) = 0;
    virtual uint8_t getSlotNum() const = 0;
    virtual void putSlotNum(uint8_t value) = 0;
    virtual uint8_t getPortNum() const = 0;
    virtual void putPortNum(uint8_t value) = 0;
    virtual std::string getCardModel() const = 0;
    virtual void putCardModel(const std::string& value) = 0;
    virtual int32_t getCardProperty() const = 0;
    virtual void putCardProperty(int32_t value) = 0;
    virtual int32_t getCardType() const = 0;
    virtual void putCardType(int32_t value) = 0;
    virtual std::string getPortName() const = 0;
    virtual int16_t getPortNameNum() const = 0;
    virtual void WriteObject(IObjectStreamFile& out, const std::string& ObjectTag) = 0;
    virtual bool getReleaseVer() const = 0;
    virtual void putReleaseVer(bool value) = 0;
    virtual int32_t getIsPortReserved() const = 0;
    virtual void putIsPortReserved(int32_t value) = 0;
    virtual int16_t getPortIndex() const = 0;
    virtual void putPortIndex(int16_t value) = 0;
    virtual bool getSelected() const = 0;
    virtual void putSelected(bool value) = 0;
    virtual std::string getPortAlias() const = 0;
    virtual void putPortAlias(const std::string& value) = 0;

protected:
    ~IPort() = default;
};

// The enumerator that NewEnum hands out: the members in position order, as a for-each loop
// walks them.
class IEnumVariant : public com::IUnknownLike {
public:
    static constexpr com::Guid iid = com::Guid::literal("{00020404-0000-0000-C000-000000000046}");
    // The next member, or false at the end.
    virtual bool Next(ck::Variant& item) = 0;
    virtual void Reset() = 0;

protected:
    ~IEnumVariant() = default;
};

class IPortList;

class ITarnboxList : public com::IUnknownLike {
public:
    static constexpr com::Guid iid = com::Guid::literal("{7E69BFC7-E995-4989-AE50-A2FF5B1B91D4}");

    virtual void Add(const com::Ref<ITarnbox>& Item,
                     const ck::Variant& Key = ck::Variant::missing(),
                     const ck::Variant& Before = ck::Variant::missing(),
                     const ck::Variant& After = ck::Variant::missing()) = 0;
    virtual com::Ref<ITarnbox> Item(const ck::Variant& Index) const = 0;
    virtual void Remove(const ck::Variant& Index) = 0;
    virtual int32_t getCount() const = 0;
    virtual com::Ref<IEnumVariant> NewEnum() const = 0;
    virtual bool ConnectAll() = 0;
    virtual bool ConnectAllEx(int16_t iConnectOption) = 0;
    // The caller's window travels as the program's window handle (wide enough for an address).
    virtual bool ConnectAllEx2(int16_t iConnectOption, tbxui::WindowHandle hwnd) = 0;
    virtual bool DisconnectAll() = 0;
    virtual bool RemoveAll() = 0;
    virtual std::string getFailedString() const = 0;
    virtual std::string IsStillLinked2() = 0;
    virtual int16_t IsStillLinked(IPortList& portlst) = 0;

protected:
    ~ITarnboxList() = default;
};

class IPortList : public com::IUnknownLike {
public:
    static constexpr com::Guid iid = com::Guid::literal("{95A31C28-8BB9-4002-998F-00E9FF942651}");

    virtual void RealizePorts(const com::Ref<ITarnboxList>& tbxlist) = 0;
    virtual void ClearPorts() = 0;
    virtual void Add(const com::Ref<IPort>& Item, const ck::Variant& Key = ck::Variant::missing(),
                     const ck::Variant& Before = ck::Variant::missing(),
                     const ck::Variant& After = ck::Variant::missing()) = 0;
    virtual com::Ref<IPort> Item(const ck::Variant& Index) const = 0;
    virtual void Remove(const ck::Variant& Index) = 0;
    virtual int32_t getCount() const = 0;
    virtual com::Ref<IEnumVariant> NewEnum() const = 0;
    virtual com::Ref<IPort> FindNamedPort(const std::string& name) const = 0;
    virtual void UpdateVersion(IPort& portx) = 0;
    virtual com::Ref<IPort> FindNamedPort110AB(int16_t hub, int16_t slot, int16_t port,
                                               const std::string& name) const = 0;

protected:
    ~IPortList() = default;
};

class IObjectStreamFile : public com::IUnknownLike {
public:
    static constexpr com::Guid iid = com::Guid::literal("{693D3A0F-80BA-4CB9-9689-932C11D441E4}");

    virtual ck::PropertyBag& getPropertyBag() = 0;
    virtual bool WriteLong(int32_t numx, const std::string& tagx) = 0;
    virtual bool WriteObject(ISerializable& ser, const std::string& OjectTag) = 0;
    virtual std::string getFileName() const = 0;
    virtual void putFileName(const std::string& name) = 0;
    virtual void CloseFile() = 0;
    virtual ck::Variant getOpened() const = 0;
    virtual int32_t ReadLong(const std::string& tagx) = 0;
    virtual com::Ref<ISerializable> ReadObject(const std::string& OjectTag) = 0;

protected:
    ~IObjectStreamFile() = default;
};

// Private to the component: splits a text at a set of one-character delimiters.
class ITokenizer : public com::IUnknownLike {
public:
    static constexpr com::Guid iid = com::Guid::literal("{FD9A5EF6-0A8C-46C1-A547-12E8FECE5A2C}");

    virtual void Tokenize(const std::string& str, const std::string& delim) = 0;
    virtual std::vector<std::string> getTokens() const = 0;
    virtual int16_t getTokenCount() const = 0;

protected:
    ~ITokenizer() = default;
};

// Class identities.
inline constexpr com::Guid CLSID_Tarnbox =
    com::Guid::literal("{7E69BFC6-E995-4989-AE50-A2FF5B1B91D4}");
inline constexpr com::Guid CLSID_TarnboxList =
    com::Guid::literal("{7E69BFC8-E995-4989-AE50-A2FF5B1B91D4}");
inline constexpr com::Guid CLSID_Port =
    com::Guid::literal("{7E69BFC4-E995-4989-AE50-A2FF5B1B91D4}");
inline constexpr com::Guid CLSID_PortList =
    com::Guid::literal("{FB180B02-15EF-461A-988B-129CC130B05F}");
inline constexpr com::Guid CLSID_ObjectStreamFile =
    com::Guid::literal("{A46F4CE3-B291-45F1-AF38-040723E6D917}");
inline constexpr com::Guid CLSID_Serializable =
    com::Guid::literal("{770674E7-4AD4-4B6B-BBA5-F0E314AD09D9}");

} // namespace connkit
