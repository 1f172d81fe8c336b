// The application object's interface, _Utility, with its members in the slot order its clients
// bind to; and the sheets of the card information dialog.
#pragma once

#include "connkit/globals.h"
#include "connkit/interfaces.h"

#include <optional>
#include <vector>

namespace connkit {

// The address set the layer-3 dialog edits.
class ILayer3;

enum VersionSheetNameTabs : int32_t {
    connkitSheetTBX = 1,
    connkitSheetGiga = 2,
    connkitSheetATM = 3,
    connkitSheetTokenRing = 4,
    connkitSheetMetrics = 5,
    connkitSheetFrameRelay = 6,
};

class IUtility : public com::IUnknownLike {
public:
    static constexpr com::Guid iid = com::Guid::literal("{F98251EE-8B68-41BD-917E-FD602F50FB75}");

    virtual com::Ref<ITarnboxList> CloneTBXConnectionList() = 0;
    virtual bool IsValidIP(const std::string& str) = 0;
    virtual void ShowWaitForConnectingDialog(ck::Variant& parent) = 0;
    virtual void UnloadWaitForConnectingDialog() = 0;
    virtual ck::Variant ShowDefaultFilesDialog() = 0;
    virtual void ShowCardVersionDialog(com::Ref<IPortList>& portlistx) = 0;
    virtual void ShowControllerAndCardInfoDialog(com::Ref<ITarnboxList>& tbxlist,
                                                 com::Ref<IPortList>& portlistx) = 0;
    virtual void ShowControllerAndCardInfoDialogEx(com::Ref<ITarnboxList>& tbxlist,
                                                   com::Ref<IPortList>& portlistx,
                                                   const std::string& cardModelx, int32_t majorx,
                                                   int32_t minorx, int32_t buildx) = 0;
    virtual void ShowSlotStatusDialog(com::Ref<ITarnboxList>& tbxlist,
                                      com::Ref<IPortList>& portlistx) = 0;
    virtual void ShowConnectionDialog(std::optional<int16_t> style = std::nullopt,
                                      std::optional<bool> bEditable = std::nullopt) = 0;
    virtual void ShowConnectionDialog2(int16_t style, bool bEditable, const std::string& helpFile,
                                       int16_t helpID) = 0;
    virtual void ShowLayer3SetupDialog(ILayer3* l3,
                                       std::optional<bool> bEditable = std::nullopt) = 0;
    virtual void SaveConnConfirmRegistry(const std::string& myAppName) = 0;
    virtual void GetConnConfirmRegistry(const std::string& myAppName) = 0;
    virtual void SaveConnkitRegistry(const std::string& myAppName) = 0;
    virtual void GetConnkitRegistry(const std::string& myAppName) = 0;
    virtual void SaveConnectionRegistry(const std::string& myAppName) = 0;
    virtual void GetConnectionRegistry(const std::string& myAppName) = 0;
    virtual void SaveDefFilesRegistry(const std::string& myAppName) = 0;
    virtual void GetDefFilesRegistry(const std::string& myAppName) = 0;
    virtual com::Ref<ITarnboxList> getTBXWholeList() = 0;
    virtual void putTBXWholeList(const com::Ref<ITarnboxList>& list) = 0;
    virtual com::Ref<ITarnboxList> getTBXConnectList() = 0;
    virtual void putTBXConnectList(const com::Ref<ITarnboxList>& list) = 0;
    virtual MACArray StringtoMAC(const std::string& strval) = 0;
    virtual std::string MACtoString(const MACArray& mac) = 0;
    virtual std::string IPtoString(const IPArray& IP) = 0;
    virtual IPArray StringtoIP(const std::string& strval) = 0;
    virtual void AssignIPAddress(IPArray& ipout, const std::optional<std::string>& ipstr,
                                 const std::optional<IPArray>& ipin) = 0;
    virtual void AssignMACAddress(MACArray& ipout, const std::string& ipstr) = 0;
    virtual bool ByteArrayToString(std::vector<uint8_t>& ByteArray, std::string& ReturnString,
                                   bool& TreatLastNullAsStringTerminator) = 0;
    virtual bool StringToByteArray(std::string& TheString, std::vector<uint8_t>& ByteArray,
                                   bool& IncludeNullChar) = 0;
    virtual bool CheckFirmwareOK(IPort& portx, int16_t majx, int16_t minx, int16_t buildx) = 0;
    virtual bool TCP430FirmwareOK(IPort& portx, int16_t majx, int16_t minx, int16_t buildx) = 0;
    virtual void SelectVersionSheet(VersionSheetNameTabs shnum) = 0;
    virtual bool getUseDefFiles() const = 0;
    virtual void putUseDefFiles(bool value) = 0;
    virtual std::string getDefConfigPath() const = 0;
    virtual void putDefConfigPath(const std::string& value) = 0;
    virtual std::string getDefResultsPath() const = 0;
    virtual void putDefResultsPath(const std::string& value) = 0;
    virtual std::string getLastConfigPath() const = 0;
    virtual void putLastConfigPath(const std::string& value) = 0;
    virtual std::string getLastResultsPath() const = 0;
    virtual void putLastResultsPath(const std::string& value) = 0;
    virtual bool ShowConnectionConfirmDialog() = 0;
    virtual bool ValidateIP(const ck::Variant& aText) = 0;
    virtual void SetConnectionDialogHelp(const std::string& helpFileName, int32_t helpID) = 0;
    virtual bool getPortStatusChanged() = 0;
    virtual void ReleasePorts(IPortList& aportlist) = 0;
    virtual bool GetDefFilesRegistryEx(const std::string& myAppName) = 0;
    virtual int16_t ReleaseUnselectedPorts(IPortList& aportlist) = 0;
    virtual void SetCardInfoHelp(const std::string& helpFileName, int32_t helpID) = 0;
    virtual void SetCardReserveHelp(const std::string& helpFileName, int32_t helpID) = 0;
    virtual void SetConnectConfirmHelp(const std::string& helpFileName, int32_t helpID) = 0;
    virtual void ReservePorts(IPortList& aportlist) = 0;
    virtual void ReserveAPort(com::Ref<IPortList>& aportlist, int16_t hub, int16_t slot,
                              int16_t Port) = 0;

protected:
    ~IUtility() = default;
};

inline constexpr com::Guid CLSID_Utility =
    com::Guid::literal("{7E69BFDB-E995-4989-AE50-A2FF5B1B91D4}");

} // namespace connkit
