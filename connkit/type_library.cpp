// The type library of the connection components: every published interface with its members in
// slot order (a property's get and put share the member id), and the creatable classes.
#include "connkit/type_library.h"

#include "connkit/layer3.h"
#include "connkit/utility_interface.h"

namespace connkit {
namespace {

constexpr com::MethodDescription kTarnboxMembers[] = {
    {"Copy", 1, com::MemberKind::Method, "", {}},
    {"IPPort", 2, com::MemberKind::PropertyPut, "", {}},
    {"IPPort", 2, com::MemberKind::PropertyGet, "", {}},
    {"IPAddress", 3, com::MemberKind::PropertyPut, "", {}},
    {"IPAddress", 3, com::MemberKind::PropertyGet, "", {}},
    {"isOpen", 4, com::MemberKind::PropertyPut, "", {}},
    {"isOpen", 4, com::MemberKind::PropertyGet, "", {}},
    {"isIP", 5, com::MemberKind::PropertyPut, "", {}},
    {"isIP", 5, com::MemberKind::PropertyGet, "", {}},
    {"CommSpeed", 6, com::MemberKind::PropertyPut, "", {}},
    {"CommSpeed", 6, com::MemberKind::PropertyGet, "", {}},
    {"CommPort", 7, com::MemberKind::PropertyPut, "", {}},
    {"CommPort", 7, com::MemberKind::PropertyGet, "", {}},
    {"TBXOpen", 8, com::MemberKind::Method, "", {}},
    {"TBXOpenEx", 9, com::MemberKind::Method, "", {}},
    {"TBXClose", 10, com::MemberKind::Method, "", {}},
    {"ConnectChecked", 11, com::MemberKind::PropertyGet, "", {}},
    {"ConnectChecked", 11, com::MemberKind::PropertyPut, "", {}},
    {"ConnectionString", 12, com::MemberKind::PropertyGet, "", {}},
    {"AssignProperties", 13, com::MemberKind::Method, "", {}},
    {"WriteObject", 14, com::MemberKind::Method, "", {}},
    {"SerialNumber", 15, com::MemberKind::PropertyGet, "", {}},
    {"SerialNumber", 15, com::MemberKind::PropertyPut, "", {}},
    {"ControllerType", 16, com::MemberKind::PropertyGet, "", {}},
    {"ControllerType", 16, com::MemberKind::PropertyPut, "", {}},
    {"ControllerTypeId", 17, com::MemberKind::PropertyGet, "", {}},
    {"ControllerTypeId", 17, com::MemberKind::PropertyPut, "", {}},
    {"FirmwareVersion", 18, com::MemberKind::PropertyGet, "", {}},
    {"FirmwareVersion", 18, com::MemberKind::PropertyPut, "", {}},
    {"Description", 19, com::MemberKind::PropertyGet, "", {}},
    {"Description", 19, com::MemberKind::PropertyPut, "", {}},
    {"ControllerIdentifier", 20, com::MemberKind::PropertyPut, "", {}},
    {"ControllerIdentifier", 20, com::MemberKind::PropertyGet, "", {}},
    {"isMultiusersSupport", 21, com::MemberKind::PropertyPut, "", {}},
    {"isMultiusersSupport", 21, com::MemberKind::PropertyGet, "", {}},
};
constexpr com::MethodDescription kTarnboxListMembers[] = {
    {"Add", 1, com::MemberKind::Method, "", {}},
    {"Item", 0, com::MemberKind::Method, "", {}},
    {"Remove", 3, com::MemberKind::Method, "", {}},
    {"Count", 4, com::MemberKind::PropertyGet, "", {}},
    {"NewEnum", -4, com::MemberKind::Method, "", {}},
    {"ConnectAll", 6, com::MemberKind::Method, "", {}},
    {"ConnectAllEx", 7, com::MemberKind::Method, "", {}},
    {"ConnectAllEx2", 8, com::MemberKind::Method, "", {}},
    {"DisconnectAll", 9, com::MemberKind::Method, "", {}},
    {"RemoveAll", 10, com::MemberKind::Method, "", {}},
    {"FailedString", 11, com::MemberKind::PropertyGet, "", {}},
    {"IsStillLinked2", 12, com::MemberKind::Method, "", {}},
    {"IsStillLinked", 13, com::MemberKind::Method, "", {}},
};
constexpr com::MethodDescription kPortMembers[] = {
    {"Copy", 1, com::MemberKind::Method, "", {}},
    {"SetCardVersionString", 2, com::MemberKind::Method, "", {}},
    {"MajorVer", 3, com::MemberKind::PropertyGet, "", {}},
    {"MinorVer", 4, com::MemberKind::PropertyGet, "", {}},
    {"BuildNumStr", 5, com::MemberKind::PropertyGet, "", {}},
    {"HubNum", 6, com::MemberKind::PropertyGet, "", {}},
    {"HubNum", 6, com::MemberKind::PropertyPut, "", {}},
    {"SlotNum", 7, com::MemberKind::PropertyGet, "", {}},
    {"SlotNum", 7, com::MemberKind::PropertyPut, "", {}},
    {"PortNum", 8, com::MemberKind::PropertyGet, "", {}},
    {"PortNum", 8, com::MemberKind::PropertyPut, "", {}},
    {"CardModel", 9, com::MemberKind::PropertyGet, "", {}},
    {"CardModel", 9, com::MemberKind::PropertyPut, "", {}},
    {"CardProperty", 10, com::MemberKind::PropertyGet, "", {}},
    {"CardProperty", 10, com::MemberKind::PropertyPut, "", {}},
    {"CardType", 11, com::MemberKind::PropertyGet, "", {}},
    {"CardType", 11, com::MemberKind::PropertyPut, "", {}},
    {"PortName", 12, com::MemberKind::PropertyGet, "", {}},
    {"PortNameNum", 13, com::MemberKind::PropertyGet, "", {}},
    {"WriteObject", 14, com::MemberKind::Method, "", {}},
    {"ReleaseVer", 15, com::MemberKind::PropertyGet, "", {}},
    {"ReleaseVer", 15, com::MemberKind::PropertyPut, "", {}},
    {"IsPortReserved", 16, com::MemberKind::PropertyGet, "", {}},
    {"IsPortReserved", 16, com::MemberKind::PropertyPut, "", {}},
    {"PortIndex", 17, com::MemberKind::PropertyGet, "", {}},
    {"PortIndex", 17, com::MemberKind::PropertyPut, "", {}},
    {"Selected", 18, com::MemberKind::PropertyGet, "", {}},
    {"Selected", 18, com::MemberKind::PropertyPut, "", {}},
    {"PortAlias", 19, com::MemberKind::PropertyGet, "", {}},
    {"PortAlias", 19, com::MemberKind::PropertyPut, "", {}},
};
constexpr com::MethodDescription kPortListMembers[] = {
    {"RealizePorts", 1, com::MemberKind::Method, "", {}},
    {"ClearPorts", 2, com::MemberKind::Method, "", {}},
    {"Add", 3, com::MemberKind::Method, "", {}},
    {"Item", 0, com::MemberKind::Method, "", {}},
    {"Remove", 5, com::MemberKind::Method, "", {}},
    {"Count", 6, com::MemberKind::PropertyGet, "", {}},
    {"NewEnum", -4, com::MemberKind::Method, "", {}},
    {"FindNamedPort", 8, com::MemberKind::Method, "", {}},
    {"UpdateVersion", 9, com::MemberKind::Method, "", {}},
    {"FindNamedPort110AB", 10, com::MemberKind::Method, "", {}},
};
constexpr com::MethodDescription kObjectStreamFileMembers[] = {
    {"PropertyBag", 1, com::MemberKind::PropertyGet, "", {}},
    {"WriteLong", 2, com::MemberKind::Method, "", {}},
    {"WriteObject", 3, com::MemberKind::Method, "", {}},
    {"FileName", 4, com::MemberKind::PropertyGet, "", {}},
    {"FileName", 4, com::MemberKind::PropertyPut, "", {}},
    {"CloseFile", 5, com::MemberKind::Method, "", {}},
    {"Opened", 6, com::MemberKind::PropertyGet, "", {}},
    {"ReadLong", 7, com::MemberKind::Method, "", {}},
    {"ReadObject", 8, com::MemberKind::Method, "", {}},
};
constexpr com::MethodDescription kSerializableMembers[] = {
    {"WriteObject", 1, com::MemberKind::Method, "", {}},
};

constexpr com::MethodDescription kLayer3Members[] = {
    {"Copy", 1, com::MemberKind::Method, "", {}},
    {"CopyStructure", 2, com::MemberKind::Method, "", {}},
    {"szMACAddress", 3, com::MemberKind::PropertyGet, "", {}},
    {"szMACAddress", 3, com::MemberKind::PropertyPut, "", {}},
    {"IP", 4, com::MemberKind::PropertyGet, "", {}},
    {"IP", 4, com::MemberKind::PropertyPut, "", {}},
    {"Netmask", 5, com::MemberKind::PropertyGet, "", {}},
    {"Netmask", 5, com::MemberKind::PropertyPut, "", {}},
    {"Gateway", 6, com::MemberKind::PropertyGet, "", {}},
    {"Gateway", 6, com::MemberKind::PropertyPut, "", {}},
    {"PingTargetAddress", 7, com::MemberKind::PropertyGet, "", {}},
    {"PingTargetAddress", 7, com::MemberKind::PropertyPut, "", {}},
    {"iControl", 8, com::MemberKind::PropertyGet, "", {}},
    {"iControl", 8, com::MemberKind::PropertyPut, "", {}},
    {"iPingTime", 9, com::MemberKind::PropertyGet, "", {}},
    {"iPingTime", 9, com::MemberKind::PropertyPut, "", {}},
    {"iSNMPTime", 10, com::MemberKind::PropertyGet, "", {}},
    {"iSNMPTime", 10, com::MemberKind::PropertyPut, "", {}},
    {"iRIPTime", 11, com::MemberKind::PropertyGet, "", {}},
    {"iRIPTime", 11, com::MemberKind::PropertyPut, "", {}},
    {"iGeneralIPResponse", 12, com::MemberKind::PropertyGet, "", {}},
    {"iGeneralIPResponse", 12, com::MemberKind::PropertyPut, "", {}},
    {"WriteObject", 13, com::MemberKind::Method, "", {}},
};

constexpr com::MethodDescription kUtilityMembers[] = {
    {"CloneTBXConnectionList", 1, com::MemberKind::Method, "", {}},
    {"IsValidIP", 2, com::MemberKind::Method, "", {}},
    {"ShowWaitForConnectingDialog", 3, com::MemberKind::Method, "", {}},
    {"UnloadWaitForConnectingDialog", 4, com::MemberKind::Method, "", {}},
    {"ShowDefaultFilesDialog", 5, com::MemberKind::Method, "", {}},
    {"ShowCardVersionDialog", 6, com::MemberKind::Method, "", {}},
    {"ShowControllerAndCardInfoDialog", 7, com::MemberKind::Method, "", {}},
    {"ShowControllerAndCardInfoDialogEx", 8, com::MemberKind::Method, "", {}},
    {"ShowSlotStatusDialog", 9, com::MemberKind::Method, "", {}},
    {"ShowConnectionDialog", 10, com::MemberKind::Method, "", {}},
    {"ShowConnectionDialog2", 11, com::MemberKind::Method, "", {}},
    {"ShowLayer3SetupDialog", 12, com::MemberKind::Method, "", {}},
    {"SaveConnConfirmRegistry", 13, com::MemberKind::Method, "", {}},
    {"GetConnConfirmRegistry", 14, com::MemberKind::Method, "", {}},
    {"SaveConnkitRegistry", 15, com::MemberKind::Method, "", {}},
    {"GetConnkitRegistry", 16, com::MemberKind::Method, "", {}},
    {"SaveConnectionRegistry", 17, com::MemberKind::Method, "", {}},
    {"GetConnectionRegistry", 18, com::MemberKind::Method, "", {}},
    {"SaveDefFilesRegistry", 19, com::MemberKind::Method, "", {}},
    {"GetDefFilesRegistry", 20, com::MemberKind::Method, "", {}},
    {"TBXWholeList", 21, com::MemberKind::PropertyGet, "", {}},
    {"TBXWholeList", 21, com::MemberKind::PropertyPut, "", {}},
    {"TBXConnectList", 22, com::MemberKind::PropertyGet, "", {}},
    {"TBXConnectList", 22, com::MemberKind::PropertyPut, "", {}},
    {"StringtoMAC", 23, com::MemberKind::Method, "", {}},
    {"MACtoString", 24, com::MemberKind::Method, "", {}},
    {"IPtoString", 25, com::MemberKind::Method, "", {}},
    {"StringtoIP", 26, com::MemberKind::Method, "", {}},
    {"AssignIPAddress", 27, com::MemberKind::Method, "", {}},
    {"AssignMACAddress", 28, com::MemberKind::Method, "", {}},
    {"ByteArrayToString", 29, com::MemberKind::Method, "", {}},
    {"StringToByteArray", 30, com::MemberKind::Method, "", {}},
    {"CheckFirmwareOK", 31, com::MemberKind::Method, "", {}},
    {"TCP430FirmwareOK", 32, com::MemberKind::Method, "", {}},
    {"SelectVersionSheet", 33, com::MemberKind::Method, "", {}},
    {"UseDefFiles", 34, com::MemberKind::PropertyGet, "", {}},
    {"UseDefFiles", 34, com::MemberKind::PropertyPut, "", {}},
    {"DefConfigPath", 35, com::MemberKind::PropertyGet, "", {}},
    {"DefConfigPath", 35, com::MemberKind::PropertyPut, "", {}},
    {"DefResultsPath", 36, com::MemberKind::PropertyGet, "", {}},
    {"DefResultsPath", 36, com::MemberKind::PropertyPut, "", {}},
    {"LastConfigPath", 37, com::MemberKind::PropertyGet, "", {}},
    {"LastConfigPath", 37, com::MemberKind::PropertyPut, "", {}},
    {"LastResultsPath", 38, com::MemberKind::PropertyGet, "", {}},
    {"LastResultsPath", 38, com::MemberKind::PropertyPut, "", {}},
    {"ShowConnectionConfirmDialog", 39, com::MemberKind::Method, "", {}},
    {"ValidateIP", 40, com::MemberKind::Method, "", {}},
    {"SetConnectionDialogHelp", 41, com::MemberKind::Method, "", {}},
    {"PortStatusChanged", 42, com::MemberKind::PropertyGet, "", {}},
    {"ReleasePorts", 43, com::MemberKind::Method, "", {}},
    {"GetDefFilesRegistryEx", 44, com::MemberKind::Method, "", {}},
    {"ReleaseUnselectedPorts", 45, com::MemberKind::Method, "", {}},
    {"SetCardInfoHelp", 46, com::MemberKind::Method, "", {}},
    {"SetCardReserveHelp", 47, com::MemberKind::Method, "", {}},
    {"SetConnectConfirmHelp", 48, com::MemberKind::Method, "", {}},
    {"ReservePorts", 49, com::MemberKind::Method, "", {}},
    {"ReserveAPort", 50, com::MemberKind::Method, "", {}},
};

constexpr com::Guid LIBID_connkit2 = com::Guid::literal("{3C1E7A52-96D4-4F0B-8E21-5AB7C90D14E6}");

constexpr com::InterfaceDescription kInterfaces[] = {
    {"_Tarnbox", ITarnbox::iid, "", com::InterfaceKind::Dual, kTarnboxMembers},
    {"_TarnboxList", ITarnboxList::iid, "", com::InterfaceKind::Dual, kTarnboxListMembers},
    {"_Port", IPort::iid, "", com::InterfaceKind::Dual, kPortMembers},
    {"_PortList", IPortList::iid, "", com::InterfaceKind::Dual, kPortListMembers},
    {"_ObjectStreamFile", IObjectStreamFile::iid, "", com::InterfaceKind::Dual,
     kObjectStreamFileMembers},
    {"_Serializable", ISerializable::iid, "", com::InterfaceKind::Dual, kSerializableMembers},
    {"_Layer3", ILayer3::iid, "", com::InterfaceKind::Dual, kLayer3Members},
    {"_Utility", IUtility::iid, "", com::InterfaceKind::Dual, kUtilityMembers},
};

constexpr com::Guid kTarnboxInterfaces[] = {ITarnbox::iid, ISerializable::iid};
constexpr com::Guid kTarnboxListInterfaces[] = {ITarnboxList::iid};
constexpr com::Guid kPortInterfaces[] = {IPort::iid, ISerializable::iid};
constexpr com::Guid kPortListInterfaces[] = {IPortList::iid};
constexpr com::Guid kStreamInterfaces[] = {IObjectStreamFile::iid};
constexpr com::Guid kSerializableInterfaces[] = {ISerializable::iid};
constexpr com::Guid kLayer3Interfaces[] = {ILayer3::iid, ISerializable::iid};
constexpr com::Guid kUtilityInterfaces[] = {IUtility::iid};

constexpr com::CoclassDescription kCoclasses[] = {
    {"Tarnbox", CLSID_Tarnbox, "", kTarnboxInterfaces},
    {"TarnboxList", CLSID_TarnboxList, "", kTarnboxListInterfaces},
    {"Port", CLSID_Port, "", kPortInterfaces},
    {"PortList", CLSID_PortList, "", kPortListInterfaces},
    {"ObjectStreamFile", CLSID_ObjectStreamFile, "", kStreamInterfaces},
    {"Serializable", CLSID_Serializable, "", kSerializableInterfaces},
    {"Layer3", CLSID_Layer3, "", kLayer3Interfaces},
    {"Utility", CLSID_Utility, "the application object", kUtilityInterfaces},
};

constexpr com::TypeLibDescription kTypeLib{"connkit2", LIBID_connkit2, 1,           0,
                                           0,          "connkit2",     kInterfaces, kCoclasses};

} // namespace

const com::TypeLibDescription& connkitTypeLibrary() { return kTypeLib; }

} // namespace connkit
