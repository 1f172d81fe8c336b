// The application object of the connection components: the dialogs and the data they are handed,
// the two component-wide connection lists, the settings kept per application in the settings
// store, the reservation of the slots of listed ports, address conversions and firmware checks,
// the help settings of the dialogs and the default and last-used folders.
#pragma once

#include "connkit/utility_interface.h"

#include "tbx/settings/store.h"

namespace connkit {

class Utility final : public com::Object<IUtility> {
public:
    static constexpr char kTitle[] = "connkit2"; // the component's title, caption of its boxes

    // Settings go to the current user's store, or to the one given.
    Utility();
    explicit Utility(tbx::settings::Store& store) : store_(&store) {}

    com::Ref<ITarnboxList> CloneTBXConnectionList() override;
    bool IsValidIP(const std::string& str) override { return CheckIPFormat(str); }
    void ShowWaitForConnectingDialog(ck::Variant& parent) override;
    void UnloadWaitForConnectingDialog() override;
    ck::Variant ShowDefaultFilesDialog() override;
    void ShowCardVersionDialog(com::Ref<IPortList>& portlistx) override;
    void ShowControllerAndCardInfoDialog(com::Ref<ITarnboxList>& tbxlist,
                                         com::Ref<IPortList>& portlistx) override;
    void ShowControllerAndCardInfoDialogEx(com::Ref<ITarnboxList>& tbxlist,
                                           com::Ref<IPortList>& portlistx,
                                           const std::string& cardModelx, int32_t majorx,
                                           int32_t minorx, int32_t buildx) override;
    void ShowSlotStatusDialog(com::Ref<ITarnboxList>& tbxlist,
                              com::Ref<IPortList>& portlistx) override;
    void ShowConnectionDialog(std::optional<int16_t> style = std::nullopt,
                              std::optional<bool> bEditable = std::nullopt) override;
    void ShowConnectionDialog2(int16_t style, bool bEditable, const std::string& helpFile,
                               int16_t helpID) override;
    void ShowLayer3SetupDialog(ILayer3* l3, std::optional<bool> bEditable = std::nullopt) override;

    // Settings in the store.
    void SaveConnConfirmRegistry(const std::string& myAppName) override;
    void GetConnConfirmRegistry(const std::string& myAppName) override;
    void SaveConnkitRegistry(const std::string& myAppName) override;
    void GetConnkitRegistry(const std::string& myAppName) override;
    void SaveConnectionRegistry(const std::string& myAppName) override;
    void GetConnectionRegistry(const std::string& myAppName) override;
    void SaveDefFilesRegistry(const std::string& myAppName) override;
    void GetDefFilesRegistry(const std::string& myAppName) override;
    bool GetDefFilesRegistryEx(const std::string& myAppName) override;

    com::Ref<ITarnboxList> getTBXWholeList() override { return WholeList(); }
    void putTBXWholeList(const com::Ref<ITarnboxList>& list) override { SetWholeList(list); }
    com::Ref<ITarnboxList> getTBXConnectList() override { return ConnectList(); }
    void putTBXConnectList(const com::Ref<ITarnboxList>& list) override { SetConnectList(list); }

    // Addresses and firmware.
    MACArray StringtoMAC(const std::string& strval) override { return TextToMACArray(strval); }
    std::string MACtoString(const MACArray& mac) override { return MACArrayToText(mac); }
    std::string IPtoString(const IPArray& IP) override { return IPArrayToText(IP); }
    IPArray StringtoIP(const std::string& strval) override { return TextToIPArray(strval); }
    void AssignIPAddress(IPArray& ipout, const std::optional<std::string>& ipstr,
                         const std::optional<IPArray>& ipin) override;
    void AssignMACAddress(MACArray& ipout, const std::string& ipstr) override {
        FillMACArray(ipout, ipstr);
    }
    bool ByteArrayToString(std::vector<uint8_t>& ByteArray, std::string& ReturnString,
                           bool& TreatLastNullAsStringTerminator) override;
    bool StringToByteArray(std::string& TheString, std::vector<uint8_t>& ByteArray,
                           bool& IncludeNullChar) override;
    bool CheckFirmwareOK(IPort& portx, int16_t majx, int16_t minx, int16_t buildx) override {
        return FirmwareAtLeast(portx, majx, minx, buildx);
    }
    bool TCP430FirmwareOK(IPort& portx, int16_t majx, int16_t minx, int16_t buildx) override {
        return CheckFirmwareOK(portx, majx, minx, buildx);
    }
    bool ValidateIP(const ck::Variant& aText) override { return ValidateIPText(aText.toString()); }

    void SelectVersionSheet(VersionSheetNameTabs shnum) override;

    // Folders: plain stored values.
    bool getUseDefFiles() const override { return useDefFiles_; }
    void putUseDefFiles(bool value) override { useDefFiles_ = value; }
    std::string getDefConfigPath() const override { return defConfigPath_; }
    void putDefConfigPath(const std::string& value) override { defConfigPath_ = value; }
    std::string getDefResultsPath() const override { return defResultsPath_; }
    void putDefResultsPath(const std::string& value) override { defResultsPath_ = value; }
    std::string getLastConfigPath() const override { return lastConfigPath_; }
    void putLastConfigPath(const std::string& value) override { lastConfigPath_ = value; }
    std::string getLastResultsPath() const override { return lastResultsPath_; }
    void putLastResultsPath(const std::string& value) override { lastResultsPath_ = value; }

    bool ShowConnectionConfirmDialog() override;
    void SetConnectionDialogHelp(const std::string& helpFileName, int32_t helpID) override;
    bool getPortStatusChanged() override;
    void SetCardInfoHelp(const std::string& helpFileName, int32_t helpID) override;
    void SetCardReserveHelp(const std::string& helpFileName, int32_t helpID) override;
    void SetConnectConfirmHelp(const std::string& helpFileName, int32_t helpID) override;

    // Slot reservation of listed ports.
    void ReservePorts(IPortList& aportlist) override;
    void ReserveAPort(com::Ref<IPortList>& aportlist, int16_t hub, int16_t slot,
                      int16_t Port) override;
    void ReleasePorts(IPortList& aportlist) override;
    int16_t ReleaseUnselectedPorts(IPortList& aportlist) override;

private:
    static bool SlotHasNoSelectedPort(int16_t hub, int16_t slot, IPortList& aportlist);
    // Whether the whole list holds a connection with the connection text of a stored value.
    static bool IsKnownConnection(const std::string& storedValue);

    tbx::settings::Store* store_;
    bool useDefFiles_ = false;
    std::string defConfigPath_;
    std::string defResultsPath_;
    std::string lastConfigPath_;
    std::string lastResultsPath_;
};

} // namespace connkit
