// Exported functions that tell a caller what sits in the chassis and what a port can do (card
// models and types, port type letters, property words and attributes, version records, frame
// length and gap limits, LED words, TCP table counts), the slot services of a shared chassis,
// and the conversion between the caller's port numbers and a link's native numbers.
#pragma once

#include <cstdint>

extern "C" {

int32_t HTGetHWVersion(void* record, int32_t hub, int32_t slot, int32_t port);
// The card's 20-byte version record.
int32_t HTGetStandardFWVersion(void* record, int32_t hub, int32_t slot, int32_t port);
// 24 bytes: four 16-bit version parts, then 16 zero bytes.
int32_t HTGetCardFWVersion(void* record, int32_t hub, int32_t slot, int32_t port);
int32_t HTPortType(int32_t hub, int32_t slot, int32_t port);
int32_t HTPortTypeChar(char* letter, int32_t hub, int32_t slot, int32_t port);
int32_t HTPortProperty(uint32_t* word, int32_t hub, int32_t slot, int32_t port);
int32_t HTPortAttribute(int32_t attribute, int32_t hub, int32_t slot, int32_t port);

int32_t HTMinAcceptableLength(int32_t hub, int32_t slot, int32_t port);
int32_t HTMaxAcceptableLength(int32_t hub, int32_t slot, int32_t port);
int32_t HTMinAllowableLength(int32_t hub, int32_t slot, int32_t port);
int32_t HTMaxAllowableLength(int32_t hub, int32_t slot, int32_t port);
int32_t HTMinAcceptableGap(int32_t hub, int32_t slot, int32_t port);
int32_t HTMaxAcceptableGap(int32_t hub, int32_t slot, int32_t port);
int32_t HTMinAllowableGap(int32_t hub, int32_t slot, int32_t port);
int32_t HTMaxAllowableGap(int32_t hub, int32_t slot, int32_t port);
int32_t HTMinGapIncrement(int32_t hub, int32_t slot, int32_t port);

// 80 model codes at hub * 20 + slot (port 0 of hubs 0-3, slots 0-19).
int32_t HTCardModels(int32_t* models);
// 320 card types at hub * 80 + slot * 4 + port.
int32_t HTHubSlotPorts(int32_t* types);
// One LED word per slot of the hub, each cut to its low 10 bits.
int32_t HTGetHubLEDs(int32_t hub, int32_t* words);
// One small value of a TCP table record: selector 1 its 16-bit count, others its byte.
int32_t HTTcpRecordCount(int32_t iType, int32_t unused1, int32_t unused2, int32_t selector,
                         int32_t hub, int32_t slot, int32_t port);

// Six 32-bit words, one byte each of the port's built-in MAC address.
int32_t HTGetBuiltInAddress(int32_t* record, int32_t hub, int32_t slot, int32_t port);

int32_t HTSlotReboot(int32_t hub, int32_t slot);
int32_t HTSlotSharingInfo(void* info, int32_t hub, int32_t slot);
// info is a SlotUserInfo record.
int32_t HTGetSlotUserInfo(void* info, int32_t hub, int32_t slot);
// Forwards IP traffic of the controller to the slot's card: 12 bytes of IPv4 address, netmask
// and gateway.
int32_t HTIPForwardLink(const void* record, int32_t hub, int32_t slot);
int32_t HTIPForwardUnLink(int32_t hub, int32_t slot);

int32_t HTMapUserToNative(int32_t hub, int32_t slot, int32_t port, int32_t* native_hub,
                          int32_t* native_slot, int32_t* native_port);
int32_t HTMapNativeToUser(int32_t native_hub, int32_t native_slot, int32_t native_port,
                          int32_t* user_hub, int32_t* user_slot, int32_t* user_port);

} // extern "C"
