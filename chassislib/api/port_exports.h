// Exported per-port commands (HT*): one transmit or receive property of a single port, clearing
// and resetting it, reading its counters and status, and running traffic. Hub, slot and port
// come last and are the caller's numbers; the library maps them to a link and its native port.
#pragma once

#include <cstdint>

#include "base/ht_command_args.h"

extern "C" {

int32_t HTAlign(int32_t bits, int32_t hub, int32_t slot, int32_t port);
int32_t HTCRC(int32_t mode, int32_t hub, int32_t slot, int32_t port);
int32_t HTDribble(int32_t bits, int32_t hub, int32_t slot, int32_t port);
int32_t HTSymbol(int32_t flag, int32_t hub, int32_t slot, int32_t port);
int32_t HTBurst(int32_t count, int32_t hub, int32_t slot, int32_t port);
int32_t HTClearPort(int32_t hub, int32_t slot, int32_t port);
int32_t HTGetCounters(HTCountStructure* record, int32_t hub, int32_t slot, int32_t port);
int32_t HTGetEnhancedCounters(HTEnhancedCountStructure* record, int32_t hub, int32_t slot,
                              int32_t port);
int32_t HTFillPattern(int32_t length, int32_t* pattern, int32_t hub, int32_t slot, int32_t port);
// The port's 44-byte layer-3 address record (Layer3Address).
int32_t HTLayer3SetAddress(void* record, int32_t hub, int32_t slot, int32_t port);
int32_t HTLayer3GetAddress(void* record, int32_t hub, int32_t slot, int32_t port);
int32_t HTModifyFillPattern(int32_t first, int32_t count, int32_t* data, int32_t hub, int32_t slot,
                            int32_t port);
int32_t HTGap(int32_t gap, int32_t hub, int32_t slot, int32_t port);
int32_t HTGapAndScale(int32_t gap, int32_t unit, int32_t hub, int32_t slot, int32_t port);
int32_t HTGapScaleAndMode(int32_t gap, int32_t unit, int32_t mode, int32_t hub, int32_t slot,
                          int32_t port);
int32_t HTTransmitMode(int32_t mode, int32_t hub, int32_t slot, int32_t port);
int32_t HTScheduleMode(int32_t mode, int32_t hub, int32_t slot, int32_t port);
int32_t HTBurstCount(int32_t count, int32_t hub, int32_t slot, int32_t port);
int32_t HTMultiBurstCount(int32_t count, int32_t hub, int32_t slot, int32_t port);
int32_t HTBurstGap(int32_t gap, int32_t hub, int32_t slot, int32_t port);
int32_t HTBurstGapAndScale(int32_t gap, int32_t unit, int32_t hub, int32_t slot, int32_t port);
int32_t HTDataLength(int32_t length, int32_t hub, int32_t slot, int32_t port);
int32_t HTCollisionBackoffAggressiveness(int32_t value, int32_t hub, int32_t slot, int32_t port);
int32_t HTGetEnhancedStatus(uint32_t* word, int32_t hub, int32_t slot, int32_t port);
int32_t HTRun(int32_t action, int32_t hub, int32_t slot, int32_t port);
int32_t HTDuplexMode(int32_t mode, int32_t hub, int32_t slot, int32_t port);
int32_t HTSetSpeed(int32_t speed, int32_t hub, int32_t slot, int32_t port);
int32_t HTResetPort(int32_t kind, int32_t hub, int32_t slot, int32_t port);
int32_t HTLatency(int32_t mode, HTLatencyArgs* record, int32_t hub, int32_t slot, int32_t port);
int32_t HTTrigger(int32_t trigger, int32_t mode, HTTriggerArgs* record, int32_t hub, int32_t slot,
                  int32_t port);
int32_t HTVFD(int32_t number, HTVfdArgs* record, int32_t hub, int32_t slot, int32_t port);
int32_t HTFindMIIAddress(int32_t* address, uint16_t* control, int32_t hub, int32_t slot,
                         int32_t port);
int32_t HTWriteMII(int32_t address, int32_t reg, int32_t value, int32_t hub, int32_t slot,
                   int32_t port);
int32_t HTReadMII(int32_t address, int32_t reg, uint16_t* value, int32_t hub, int32_t slot,
                  int32_t port);
int32_t HTCollision(HTCollisionArgs* record, int32_t hub, int32_t slot, int32_t port);
int32_t HTSetVGProperty(int32_t* record, int32_t hub, int32_t slot, int32_t port);
int32_t HTSetTokenRingProperty(int32_t* record, int32_t hub, int32_t slot, int32_t port);
int32_t HTSetTokenRingErrors(int32_t count, int32_t flags, int32_t hub, int32_t slot, int32_t port);
int32_t HTSetTokenRingLLC(int32_t* record, int32_t hub, int32_t slot, int32_t port);
int32_t HTSetTokenRingMAC(int32_t* record, int32_t hub, int32_t slot, int32_t port);
int32_t HTSetTokenRingSrcRouteAddr(int32_t flag, int32_t* route, int32_t hub, int32_t slot,
                                   int32_t port);
int32_t HTSetTokenRingAdvancedControl(int32_t* record, int32_t hub, int32_t slot, int32_t port);
int32_t HTSelectTransmit(int32_t mode, int32_t hub, int32_t slot, int32_t port);
int32_t HTSelectTMTPort(int32_t number, int32_t mode);
int32_t HTTriggerAndMask(int32_t count, int32_t* flags, HTTriggerAndMaskArgs* record, int32_t hub,
                         int32_t slot, int32_t port);
int32_t HTLatencyTest(HTLatencyTestArgs* record, int32_t* results, int32_t arm);
// The port type letter of every hub 0-3, slot 0-19 and port 0-3 at hub * 80 + slot * 4 + port
// of the caller's 320-byte buffer.
int32_t HTHubId(char* letters);
int32_t HTGroup(int32_t hub, const char* slots);
int32_t HTGroupStart(int32_t hub);
int32_t HTGroupStep(int32_t hub);
int32_t HTGroupStop(int32_t hub);
// Hub LEDs, hub clear, receive selection and echo. A legacy port number counts two ports a slot
// and twenty slots a hub from 1; LED colours 0 to 3 are off, red, green and both.
int32_t HTClear(int32_t hub);
int32_t HTSetLED(int32_t number, int32_t colour);
int32_t HTGetLEDs(int32_t hub, int32_t slot, int32_t port);
// -1 in any place ends the receive selection.
int32_t HTSelectReceive(int32_t hub, int32_t slot, int32_t port);
int32_t HTSelectReceivePort(int32_t number);
int32_t HTEcho(int32_t on, int32_t hub, int32_t slot, int32_t port);
int32_t HTSendCommand(int32_t mode);
int32_t HTSeparateHubCommands(int32_t mode);

} // extern "C"

namespace qvtbx {

class LinkPort;

// A port for the per-port operations below: the link and the native port on it, and the
// caller's numbers, which a card that takes the command itself reads behind the export's value.
struct PortCommandTarget {
    LinkPort* link = nullptr;
    int32_t native_hub = 0, native_slot = 0, native_port = 0;
    int32_t hub = 0, slot = 0, port = 0;
};

// The data-length and fill-pattern operations of HTDataLength and HTFillPattern for a caller
// already inside a call frame: the card's own handling on a structure-path card, else the
// link's text commands.
int32_t PortDataLength(const PortCommandTarget& target, int32_t length);
int32_t PortFillPattern(const PortCommandTarget& target, int32_t length, int32_t* pattern);

} // namespace qvtbx
