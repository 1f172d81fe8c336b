// The records the snap-in hands the flow engine: flows, flow groups, multicast receivers, ports
// and the test set-up, with the type codes that pick the engine's classes. One header for both
// sides, so both lay every record out the same way.
//
// The records were first laid out for 4-byte pointers. Here every pointer is a native 8-byte
// pointer and the records keep natural alignment, so the fields behind the first pointer of a
// record move. Each field's comment gives "old | here": its byte in the 4-byte-pointer layout
// (relative to the start of its block where the block is a nested record) and its byte in this
// build. The static_asserts at the end of the file pin every offset and size of this build.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Type codes
// ---------------------------------------------------------------------------------------------

// First field of the set-up record: which test runs.
enum FlowTestType : int32_t {
    kFlowTestLatency = 2,
    kFlowTestFrameLoss = 3,
    kFlowTestJitter = 4,
    kFlowTestJumbo = 5,
    kFlowTestLatencySnapshot = 6,
    kFlowTestRxRate = 7,
    kFlowTestVoip = 8,
    kFlowTestTrafficShaping = 9,
    kFlowTestThroughput = 10,
    kFlowTestLatencyOverTime = 11,
    kFlowTestQosTracker = 12,
    kFlowTestAsymmetricThroughput = 13,
};

// First field of a flow record: the flow's kind. 1016 and 1017 are never accepted in a record: an
// Ethernet IPv6 flow takes them when its header chain carries a TCP or a UDP header.
enum FlowTypeCode : int32_t {
    kFlowIp = 1002,
    kFlowUdp = 1003,
    kFlowTcp = 1004,
    kFlowVlanIp = 1005,
    kFlowVlanUdp = 1006,
    kFlowVlanTcp = 1007,
    kFlowRtp = 1008,
    kFlowVlanRtp = 1009,
    kFlowIcmp = 1010,
    kFlowMplsIp = 1012,
    kFlowMplsUdp = 1014,
    kFlowIPv6 = 1015,
    kFlowIPv6Tcp = 1016,
    kFlowIPv6Udp = 1017,
    kFlowPosIp = 2002,
    kFlowPosUdp = 2003,
    kFlowPosTcp = 2004,
    kFlowPosMplsIp = 2005,
    kFlowPosIcmp = 2006,
    kFlowPosMplsUdp = 2007,
    kFlowPosIPv6 = 2008,
    kFlowPosIPv6Second = 2009,
    kFlowPosIPv6Third = 2010,
    kFlowWanIp = 3001,
    kFlowWanUdp = 3002,
    kFlowAtmIp = 4001,
    kFlowAtmUdp = 4002,
    kFlowAtmTcp = 4003,
    kFlowAtmIcmp = 4004,
    kFlowCustomFrame = 5000,
};

// First field of a port record.
enum FlowPortType : int32_t {
    kFlowPortEthernet = 1,
    kFlowPortPos = 2,
    kFlowPortWan = 3,
    kFlowPortAtm = 4,
    kFlowPortEthernetWanPhy = 5,
};

// Kind of device under test, as the trainers take it.
enum FlowDutType : int32_t {
    kFlowDutLayer2Switch = 2,
    kFlowDutLayer3Device = 3,
};

// Cast type of a flow record's flow.
enum FlowCastType : uint32_t {
    kFlowCastUnicast = 1,
    kFlowCastMulticast = 2,
};

inline constexpr int kFlowNameSize = 87;        // flow name in the flow record
inline constexpr int kFlowPortNameSize = 80;    // port names everywhere
inline constexpr int kFlowGroupNameSize = 80;   // group name and the group's flow names
inline constexpr int kFlowVariableSteps = 16;   // step words of a flow record
inline constexpr int kFlowMplsLabelLimit = 32;  // label entries a record holds and a flow copies
inline constexpr int kFlowPathSize = 260;       // file and directory names of the set-up record
inline constexpr uint16_t kFlowNoVlanId = 4096; // VLAN id of an untagged flow
inline constexpr uint32_t kFlowLinkCrcSize = 4; // CRC bytes of a frame on LAN, ATM and POS ports

// ---------------------------------------------------------------------------------------------
// Flow record
// ---------------------------------------------------------------------------------------------

// One label of an MPLS flow's stack. The flow marks the bottom of its own copy itself.
struct FlowMplsLabelEntry {
    uint32_t label;       // 0 | 0
    uint8_t experimental; // 4 | 4
    uint8_t timeToLive;   // 5 | 5
    uint8_t notRead[2];   // 6 | 6
};

// Label count and entries of an MPLS flow. A count above the entries held is kept by the flow (and
// refused when its streams are defined); only the entries held are ever read.
struct FlowMplsLabelStack {
    uint32_t labelCount;                            // 0 | 0
    FlowMplsLabelEntry labels[kFlowMplsLabelLimit]; // 4 | 4
};

// Header fields of the Ethernet IPv4 kinds (1002, 1003, 1004, 1008, 1010, 1012, 1014) from
// byte 376 of the record on; which member applies follows from the flow type.
// A stacked VLAN tag of an Ethernet ICMP or IPv6 flow; the flow classes give its bytes their
// meaning.
struct FlowStackedVlanEntry {
    uint8_t bytes[8];
};

struct FlowIcmpFields {
    uint8_t type; // 376 | 384
    uint8_t code; // 377 | 385
};

// The Ethernet ICMP flow's fields: type and code, its own tag and its stacked tags.
struct FlowEthernetIcmpFields {
    uint8_t type;                             // 376 | 384
    uint8_t code;                             // 377 | 385
    uint8_t notRead[2];                       // 378 | 386
    uint16_t vlanId;                          // 380 | 388: 1 to 4095 tags the flow
    uint16_t vlanPriority;                    // 382 | 390
    uint16_t vlanCfi;                         // 384 | 392
    const FlowStackedVlanEntry* stackedVlans; // 388 | 400
    uint32_t stackedVlanCount;                // 392 | 408
};

struct FlowUdpTcpRtpFields {
    uint16_t sourcePort;      // 376 | 384
    uint16_t destinationPort; // 378 | 386
    uint16_t udpLength;       // 380 | 388 (UDP, RTP and MPLS UDP flows)
    uint8_t notRead[2];       // 382 | 390
    union {
        int32_t rtpSsrc;         // 384 | 392 (RTP flows)
        FlowMplsLabelStack mpls; // 384 | 392 (MPLS UDP flows)
    } tail;
};

struct FlowEthernetIPv4Part {
    uint8_t destinationMac[6]; // 352 | 360
    uint8_t sourceMac[6];      // 358 | 366
    uint8_t typeOfService;     // 364 | 372
    uint8_t timeToLive;        // 365 | 373
    uint8_t ipProtocol;        // 366 | 374 (IP flows)
    uint8_t notRead;           // 367 | 375
    uint8_t sourceIp[4];       // 368 | 376, network order
    uint8_t destinationIp[4];  // 372 | 380, network order
    union {
        FlowUdpTcpRtpFields ports;   // 376 | 384 (UDP, TCP, RTP, MPLS UDP)
        FlowEthernetIcmpFields icmp; // 376 | 384 (ICMP)
        FlowMplsLabelStack mplsIp;   // 376 | 384 (MPLS IP)
    } l4;
};

// VLAN-tagged IPv4 kinds (1005, 1006, 1007, 1009). The stacked tags' pointer keeps its natural
// alignment, which moves the fields behind it by 4 bytes against the 32-bit layout.
struct FlowVlanIPv4Part {
    uint8_t destinationMac[6];                // 352 | 360
    uint8_t sourceMac[6];                     // 358 | 366
    uint16_t vlanId;                          // 364 | 372
    uint16_t vlanPriority;                    // 366 | 374
    uint16_t vlanCfi;                         // 368 | 376
    uint8_t notRead1[2];                      // 370 | 378
    const FlowStackedVlanEntry* stackedVlans; // 372 | 384: outermost first
    uint32_t stackedVlanCount;                // 376 | 392
    uint8_t typeOfService;                    // 380 | 396
    uint8_t timeToLive;                       // 381 | 397
    uint8_t ipProtocol;                       // 382 | 398 (VLAN IP flows)
    uint8_t notRead3;                         // 383 | 399
    uint8_t sourceIp[4];                      // 384 | 400
    uint8_t destinationIp[4];                 // 388 | 404
    uint16_t sourcePort;                      // 392 | 408 (VLAN UDP, TCP and RTP flows)
    uint16_t destinationPort;                 // 394 | 410 (same)
    uint16_t udpLength;                       // 396 | 412 (VLAN UDP and RTP flows)
    uint8_t notRead4[2];                      // 398 | 414
    int32_t rtpSsrc;                          // 400 | 416 (VLAN RTP flows)
};

// Next-header codes of the IPv6 header chain.
enum IPv6NextHeader : uint8_t {
    kIPv6HopByHop = 0,
    kIPv6Tcp = 6,
    kIPv6Udp = 17,
    kIPv6Routing = 43,
    kIPv6Fragment = 44,
    kIPv6Esp = 50,
    kIPv6Authentication = 51,
    kIPv6NoNextHeader = 59,
    kIPv6DestinationOptions = 60,
};

// One link of the IPv6 header chain; the chain ends at a node whose code is 59.
struct IPv6HeaderNode {
    uint8_t nextHeader;         // 0 | 0
    uint8_t notRead[3];         // 1 | 1
    const void* data;           // 4 | 8, the header's bytes (size by code)
    const IPv6HeaderNode* next; // 8 | 16
};

struct IPv6HeaderBlock {
    uint8_t trafficClass;     // 0 | 0
    uint8_t notRead1[3];      // 1 | 1
    uint32_t flowLabel;       // 4 | 4
    IPv6HeaderNode firstNode; // 8 | 8
    uint8_t hopLimit;         // 20 | 32
    uint8_t notRead2[3];      // 21 | 33
};

// Ethernet IPv6 kind (1015).
struct FlowEthernetIPv6Part {
    uint8_t destinationMac[6];                // 352 | 360
    uint8_t sourceMac[6];                     // 358 | 366
    const void* headerBlock;                  // 364 | 376: IPv6HeaderBlock (source length 16) or
                                              //   one uint32 (source length 4)
    const uint8_t* sourceAddress;             // 368 | 384
    uint8_t sourceAddressLength;              // 372 | 392: 4 or 16
    uint8_t notRead1[3];                      // 373 | 393
    const uint8_t* destinationAddress;        // 376 | 400
    uint8_t destinationAddressLength;         // 380 | 408
    uint8_t notRead2[3];                      // 381 | 409
    int32_t txNetworkIndex;                   // 384 | 412
    int32_t rxNetworkIndex;                   // 388 | 416
    uint8_t vlanPriority;                     // 392 | 420
    uint8_t notRead3;                         // 393 | 421
    uint16_t vlanCfi;                         // 394 | 422
    uint16_t vlanId;                          // 396 | 424: 1 to 4095 tags the flow
    uint8_t notRead4[2];                      // 398 | 426
    const FlowStackedVlanEntry* stackedVlans; // 400 | 432
    uint32_t stackedVlanCount;                // 404 | 440
};

// POS IPv4 kinds (2002 to 2007); POS frames carry no MAC addresses.
struct FlowPosTcpFields {
    uint32_t acknowledgement; // 372 | 380
    uint32_t sequence;        // 376 | 384
    uint16_t window;          // 380 | 388
    uint8_t flags;            // 382 | 390
};

struct FlowPosPortFields {
    uint16_t sourcePort;      // 364 | 372
    uint16_t destinationPort; // 366 | 374
    uint16_t udpLength;       // 368 | 376 (POS UDP and MPLS UDP flows)
    uint8_t notRead[2];       // 370 | 378
    union {
        FlowPosTcpFields tcp;    // 372 | 380 (POS TCP flows)
        FlowMplsLabelStack mpls; // 372 | 380 (POS MPLS UDP flows)
    } tail;
};

struct FlowPosIPv4Part {
    uint8_t typeOfService;    // 352 | 360
    uint8_t timeToLive;       // 353 | 361
    uint8_t ipProtocol;       // 354 | 362 (POS IP and POS MPLS IP flows)
    uint8_t notRead;          // 355 | 363
    uint8_t sourceIp[4];      // 356 | 364
    uint8_t destinationIp[4]; // 360 | 368
    union {
        FlowPosPortFields ports;   // 364 | 372 (POS UDP, TCP, MPLS UDP)
        FlowIcmpFields icmp;       // 364 | 372 (POS ICMP)
        FlowMplsLabelStack mplsIp; // 364 | 372 (POS MPLS IP)
    } l4;
};

// POS IPv6 kinds (2008 to 2010). The four unread bytes behind each address pointer of the old
// layout are taken up by the native pointer.
struct FlowPosIPv6Part {
    const IPv6HeaderBlock* headerBlock; // 352 | 360
    const uint8_t* sourceAddress;       // 356 | 368, 16 bytes
    const uint8_t* destinationAddress;  // 364 | 376, 16 bytes
    int32_t txNetworkIndex;             // 372 | 384
    int32_t rxNetworkIndex;             // 376 | 388
};

// WAN kinds (3001, 3002): the POS IP or POS UDP header, then the circuit: the Tx card's line,
// channel and DLCI, then the Rx card's (the engine reads the Tx three).
struct FlowWanCircuit {
    uint16_t line;      // block 0: Tx card E1/T1 line number
    uint16_t channel;   // block 2: Tx card channel number (its position on the line)
    uint16_t dlci;      // block 4: Tx card DLCI
    uint16_t rxLine;    // block 6: Rx card E1/T1 line number
    uint16_t rxChannel; // block 8: Rx card channel number
    uint16_t rxDlci;    // block 10: Rx card DLCI
};

struct FlowWanIpPart {
    uint8_t typeOfService;    // 352 | 360
    uint8_t timeToLive;       // 353 | 361
    uint8_t ipProtocol;       // 354 | 362
    uint8_t notRead;          // 355 | 363
    uint8_t sourceIp[4];      // 356 | 364
    uint8_t destinationIp[4]; // 360 | 368
    FlowWanCircuit circuit;   // 364 | 372
};

struct FlowWanUdpPart {
    uint8_t typeOfService;    // 352 | 360
    uint8_t timeToLive;       // 353 | 361
    uint8_t ipProtocol;       // 354 | 362
    uint8_t notRead;          // 355 | 363
    uint8_t sourceIp[4];      // 356 | 364
    uint8_t destinationIp[4]; // 360 | 368
    uint16_t sourcePort;      // 364 | 372
    uint16_t destinationPort; // 366 | 374
    uint16_t udpLength;       // 368 | 376
    FlowWanCircuit circuit;   // 370 | 378
};

// ATM kinds (4001 to 4004): the Ethernet IPv4 header up to the addresses, the kind's own
// fields, then the circuit.
struct FlowAtmCircuit {
    uint16_t vpi;             // block 0
    uint16_t vci;             // block 2
    uint8_t cellLossPriority; // block 4
};

struct FlowAtmHeader {
    uint8_t destinationMac[6]; // 352 | 360
    uint8_t sourceMac[6];      // 358 | 366
    uint8_t typeOfService;     // 364 | 372
    uint8_t timeToLive;        // 365 | 373
    uint8_t ipProtocol;        // 366 | 374 (ATM IP flows)
    uint8_t notRead;           // 367 | 375
    uint8_t sourceIp[4];       // 368 | 376
    uint8_t destinationIp[4];  // 372 | 380
};

struct FlowAtmIpFields {
    FlowAtmCircuit circuit; // 376 | 384
};

struct FlowAtmUdpFields {
    uint16_t sourcePort;      // 376 | 384
    uint16_t destinationPort; // 378 | 386
    uint16_t udpLength;       // 380 | 388
    FlowAtmCircuit circuit;   // 382 | 390
};

struct FlowAtmTcpFields {
    uint16_t sourcePort;      // 376 | 384
    uint16_t destinationPort; // 378 | 386
    uint8_t notRead1[4];      // 380 | 388
    uint32_t acknowledgement; // 384 | 392
    uint32_t sequence;        // 388 | 396
    uint16_t window;          // 392 | 400
    uint8_t flags;            // 394 | 402
    uint8_t notRead2;         // 395 | 403
    FlowAtmCircuit circuit;   // 396 | 404
};

struct FlowAtmIcmpFields {
    uint8_t type;           // 376 | 384
    uint8_t code;           // 377 | 385
    FlowAtmCircuit circuit; // 378 | 386
};

struct FlowAtmPart {
    FlowAtmHeader header;
    union {
        FlowAtmIpFields ip;
        FlowAtmUdpFields udp;
        FlowAtmTcpFields tcp;
        FlowAtmIcmpFields icmp;
    } kind;
};

// Custom-frame kind (5000): the header is an entry of the set-up record's custom frames.
struct FlowCustomPart {
    uint16_t headerIndex;       // 352 | 360
    uint16_t headerLength;      // 354 | 362
    uint8_t firstFieldOn;       // 356 | 364
    uint8_t secondFieldOn;      // 357 | 365
    uint16_t firstFieldOffset;  // 358 | 366
    uint16_t firstFieldWidth;   // 360 | 368: 0 to 6
    uint16_t secondFieldOffset; // 362 | 370
    uint16_t secondFieldWidth;  // 364 | 372: 0 to 6
    uint16_t thirdFieldOffset;  // 366 | 374
    uint16_t thirdFieldRange;   // 368 | 376: 0 to 128
    uint8_t notRead1[2];        // 370 | 378
    uint32_t firstFieldStart;   // 372 | 380
    uint32_t secondFieldStart;  // 376 | 384
    uint16_t keptValue1;        // 380 | 388
    uint8_t keptValue2;         // 382 | 390
    uint8_t notRead2;           // 383 | 391
    uint16_t keptValue3;        // 384 | 392
};

// One flow. The caller owns it and keeps it unchanged until FlowClear: the flow keeps a pointer.
// Integers are little-endian; IPv4 and MAC addresses are in network order.
struct FlowFlowRecord {
    int32_t flowType;                             // 0 | 0: FlowTypeCode
    uint8_t tagField;                             // 4 | 4
    char flowName[kFlowNameSize];                 // 5 | 5
    char txPortName[kFlowPortNameSize];           // 92 | 92
    int32_t rxPortCount;                          // 172 | 172
    const char (*rxPortNames)[kFlowPortNameSize]; // 176 | 176
    int32_t variableCount;                        // 180 | 184: 0 = none, at most 65536
    int32_t variableSteps[kFlowVariableSteps];    // 184 | 188
    uint32_t weight;                              // 248 | 252
    int16_t frameLength;                          // 252 | 256
    uint8_t notRead1[2];                          // 254 | 258: kept 0 (POS IPv6 reads 4 bytes)
    int32_t automationGroupIndex;                 // 256 | 260
    uint8_t automationMode;                       // 260 | 264: 1 = the group's fixed length
    uint8_t notRead2[11];                         // 261 | 265
    int32_t streamParameter1;                     // 272 | 276
    int32_t streamParameter2;                     // 276 | 280
    int32_t highDensity;                          // 280 | 284
    uint8_t highDensityParameter1;                // 284 | 288
    uint8_t stepBitOffset;                        // 285 | 289
    uint8_t highDensityParameter2;                // 286 | 290
    uint8_t highDensityParameter3;                // 287 | 291
    int32_t skipSpecialAddress;                   // 288 | 292
    uint8_t keptValue1;                           // 292 | 296
    uint8_t keptValue2;                           // 293 | 297
    uint16_t stutterCount;                        // 294 | 298
    uint16_t secondStutterCount;                  // 296 | 300
    uint8_t notRead3[2];                          // 298 | 302
    int32_t secondVariableCount;                  // 300 | 304: 0 = none, at most 65536
    uint8_t notRead4[4];                          // 304 | 308
    uint8_t secondVariableOn;                     // 308 | 312
    uint8_t notRead5[3];                          // 309 | 313
    float load;                                   // 312 | 316: -1 none, -10 or less IMIX table
    uint16_t vlanId;                              // 316 | 320
    uint8_t imixEnabled;                          // 318 | 322
    uint8_t notRead6;                             // 319 | 323
    float imixRate;                               // 320 | 324: percent of load, -2 rest
    int16_t imixMinimumSize;                      // 324 | 328
    int16_t imixMaximumSize;                      // 326 | 330
    int16_t imixId;                               // 328 | 332: the IMIX table number
    uint8_t keptValue3;                           // 330 | 334
    uint8_t keptValue4;                           // 331 | 335
    uint8_t sourceByDhcp;                         // 332 | 336
    uint8_t destinationByDhcp;                    // 333 | 337
    uint8_t notRead7[18];                         // 334 | 338
    union {                                       // 352 | 360
        FlowEthernetIPv4Part ethernetIPv4;
        FlowVlanIPv4Part vlanIPv4;
        FlowEthernetIPv6Part ethernetIPv6;
        FlowPosIPv4Part posIPv4;
        FlowPosIPv6Part posIPv6;
        FlowWanIpPart wanIp;
        FlowWanUdpPart wanUdp;
        FlowAtmPart atm;
        FlowCustomPart custom;
    } protocol;
};

// ---------------------------------------------------------------------------------------------
// Group and multicast receiver records
// ---------------------------------------------------------------------------------------------

// One flow group. The engine copies what it needs during FlowAddGroup.
struct FlowGroupRecord {
    char groupName[kFlowGroupNameSize];          // 0 | 0
    int32_t flowNameCount;                       // 80 | 80
    const char (*flowNames)[kFlowGroupNameSize]; // 84 | 88
    uint64_t groupValue;                         // 88 | 96: copied into the group (the caller
                                                 //   sends 0)
    uint8_t notRead[128];                        // 96 | 104
};

// One receiver of a multicast group, handed over in arrays.
struct tagMulticastRxInfo {
    uint8_t groupAddress[4];          // 0 | 0, network order
    char portName[kFlowPortNameSize]; // 4 | 4
    uint16_t vlanId;                  // 84 | 84: VLAN of the port's IGMP membership
};

// ---------------------------------------------------------------------------------------------
// Port record: a common part read by every port, then a medium part laid out by the port type
// ---------------------------------------------------------------------------------------------

inline constexpr int kFlowPatternTextLimit = 128; // hexadecimal characters of a pattern text

// One IPv4 network of a port; the port copies the array and keeps the copies.
struct FlowIPv4NetworkEntry {
    uint8_t gateway[4];      // 0 | 0, network order
    uint8_t mask[4];         // 4 | 4
    uint8_t address[4];      // 8 | 8: the port's address on this network
    uint8_t network[4];      // 12 | 12
    uint8_t reserved1[4];    // 16 | 16
    const uint16_t* vlanIds; // 20 | 24
    uint16_t vlanIdCount;    // 24 | 32
    uint8_t vlanListPresent; // 26 | 34: non-zero = the list is copied
    uint8_t reserved2[9];    // 27 | 35
};

// One IPv6 network of a port; the three address buffers hold addressLength bytes each.
struct FlowIPv6NetworkEntry {
    uint16_t prefixLength;   // 0 | 0: above 128 is taken as 0 by the IPv6 flows
    uint8_t reserved1[2];    // 2 | 2
    const uint8_t* address;  // 4 | 8
    const uint8_t* prefix;   // 8 | 16
    const uint8_t* gateway;  // 12 | 24
    uint8_t addressLength;   // 16 | 32
    uint8_t reserved2[3];    // 17 | 33
    const uint16_t* vlanIds; // 20 | 40
    uint16_t vlanIdCount;    // 24 | 48
    uint8_t vlanListPresent; // 26 | 50
    uint8_t reserved3;       // 27 | 51
};

// Medium part of an Ethernet port (types 1 and 5); offsets relative to the record.
struct FlowEthernetPortPart {
    uint8_t macAddress[6];   // 304 | 328, transmission order
    uint8_t reserved1[2];    // 310 | 334
    uint32_t sequenceMode;   // 312 | 336
    uint8_t reserved2[4];    // 316 | 340
    uint32_t startStream;    // 320 | 344
    uint8_t autoNegotiation; // 324 | 348: 0-6
    uint8_t codecType;       // 325 | 349: 1-5
    uint16_t codecFrames;    // 326 | 350: codec frames per packet
    uint16_t vlanTpid;       // 328 | 352
    uint8_t reserved3[2];    // 330 | 354
    int32_t wanPhySetting;   // 332 | 356: port type 5 only
    uint8_t wanPhyMode;      // 336 | 360
    uint8_t wanPhyScramble;  // 337 | 361
    uint8_t wanPhyInterface; // 338 | 362: 1 WAN physical interface, 0 LAN (the snap-in's)
    uint8_t reserved4;       // 339 | 363
    uint8_t lanPhyRateFlag;  // 340 | 364: 10-gigabit LAN-PHY rate flag
    uint8_t reserved5[251];  // 341 | 365
};

// One VC of an ATM port's VC table (72 bytes, little-endian), as the snap-in's VC record
// begins with it.
struct AtmVcEntry {
    uint8_t connectionType;     // 0: 0 PVC, 1 SVC
    uint8_t reserved1;          // 1
    uint16_t vpi;               // 2
    uint16_t vci;               // 4
    uint8_t gfc;                // 6
    uint8_t pti;                // 7: 0 not congested, 2 congested
    uint8_t aalType;            // 8: 0 or 5
    uint8_t encapsulation;      // 9: 1, 4, 8 or 9
    uint8_t customHeaderLength; // 10: 0 = the standard bridged header
    uint8_t customHeader[12];   // 11: LLC/SNAP bridged header
    uint8_t rateClass;          // 23: 0 CBR, 1 UBR
    uint32_t speed;             // 24: kbit/s in the record; bit/s in the port's copy
    uint32_t cdvt;              // 28: ms
    uint32_t burstCount;        // 32
    uint8_t clipInArpEnable;    // 36: classical IP inverse ARP (a 32-bit 0 or 1)
    uint8_t reserved2[3];       // 37
    uint32_t inverseArpReply;   // 40
    uint16_t arpInterval;       // 44: seconds
    uint8_t address[4];         // 46: the VC's network, network order
    uint16_t prefixLength;      // 50
    uint8_t extraBytes[15];     // 52: kept and handed on
    uint8_t reserved3;          // 67
    uint16_t extraWord;         // 68: kept and handed on
    uint8_t extraFlag;          // 70: kept and handed on
    uint8_t reserved4;          // 71
};

// Medium part of an ATM port (type 4).
struct FlowAtmPortPart {
    uint8_t framingMode;        // 304 | 328: 0 SONET, 1 SDH
    uint8_t clockSource;        // 305 | 329: 0 internal, 1 external
    uint8_t cellScrambling;     // 306 | 330
    uint8_t hecCoset;           // 307 | 331
    uint8_t idleCellGfc;        // 308 | 332
    uint8_t reserved1;          // 309 | 333
    uint16_t idleCellVpi;       // 310 | 334
    uint16_t idleCellVci;       // 312 | 336
    uint8_t idleCellPti;        // 314 | 338
    uint8_t idleCellClp;        // 315 | 339
    uint8_t idleCellPayload;    // 316 | 340
    uint8_t pathSignalLabel;    // 317 | 341: 19 = ATM
    uint8_t hecErrorHandling;   // 318 | 342: 0 pass, 1 discard, 2 correct
    uint8_t sonetCountMode;     // 319 | 343: 0 individual, 1 block
    uint32_t vcInterleaveDepth; // 320 | 344
    uint32_t errorInjection;    // 324 | 348
    const void* vcTable;        // 328 | 352: 72-byte entries
    uint32_t vcCount;           // 332 | 360
    const char* payloadPattern; // 336 | 368: hexadecimal text
    uint8_t reserved2[252];     // 340 | 376
};

// PPP settings of a POS port, relative to the block.
struct FlowPppSettings {
    uint8_t chapAlgorithm;         // 0 | 0
    uint8_t reserved1;             // 1 | 1
    uint16_t mru;                  // 2 | 2
    uint16_t maxFailures;          // 4 | 4
    uint16_t maxConfigureRequests; // 6 | 6
    uint16_t maxTerminateRequests; // 8 | 8
    uint8_t reserved2[6];          // 10 | 10
    uint32_t magicNumber;          // 16 | 16: non-zero = on (IPv6: exactly 1)
    uint16_t ownAuthentication;    // 20 | 20: 16 PAP, 32 CHAP, other none
    uint16_t peerAuthentication;   // 22 | 22
    char ownUserName[32];          // 24 | 24
    char ownPassword[32];          // 56 | 56
    char peerUserName[32];         // 88 | 88
    char peerPassword[32];         // 120 | 120
    uint8_t reserved3;             // 152 | 152
    uint8_t negotiateIpAddress;    // 153 | 153
    uint8_t reserved4[2];          // 154 | 154
    uint8_t ownIpAddress[4];       // 156 | 156
    uint8_t peerIpAddress[4];      // 160 | 160
    uint16_t restartTimer;         // 164 | 164
    uint16_t retryCount;           // 166 | 166
    uint8_t reserved5[2];          // 168 | 168
    uint8_t ownIpv6Address[16];    // 170 | 170
    uint8_t peerIpv6Address[16];   // 186 | 186
    uint8_t reserved6[66];         // 202 | 202
};

// Medium part of a POS port (type 2).
struct FlowPosPortPart {
    uint32_t crcSize;       // 304 | 328: bytes
    uint32_t encapsulation; // 308 | 332: 33 = PPP
    uint32_t scramble;      // 312 | 336
    uint8_t framingMode;    // 316 | 340
    uint8_t payloadType;    // 317 | 341
    uint8_t posMode;        // 318 | 342
    uint8_t reserved1;      // 319 | 343
    FlowPppSettings ppp;    // 320 | 344: read only with encapsulation 33
    uint8_t reserved2[4];   // 588 | 612
};

// Medium part of a WAN port (type 3); the entry layouts belong to the WAN lines.
struct FlowWanPortPart {
    int32_t lineModeFlag;   // 304 | 328: read on card model code 34 only
    int32_t keptValue;      // 308 | 332
    const void* lines;      // 312 | 336: 68-byte entries
    uint32_t lineCount;     // 316 | 344
    const void* channels;   // 320 | 352: 20-byte entries
    uint32_t channelCount;  // 324 | 360
    const void* pvcs;       // 328 | 368: 14-byte frame-relay PVC entries
    uint32_t pvcCount;      // 332 | 376
    const void* pppEntries; // 336 | 384: 272-byte entries
    uint32_t pppCount;      // 340 | 392
    const void* fifthList;  // 344 | 400
    uint32_t fifthCount;    // 348 | 408
    uint8_t reserved[240];  // 352 | 412
};

struct FlowPortRecord {
    int32_t portType;                         // 0 | 0: FlowPortType
    char portName[kFlowPortNameSize];         // 4 | 4
    uint32_t hub;                             // 84 | 84
    uint32_t slot;                            // 88 | 88
    uint32_t port;                            // 92 | 92
    int32_t speed;                            // 96 | 96: Ethernet 2, 8, 64, 256
    int32_t duplex;                           // 100 | 100: 0 full, 1 half
    int16_t recordWord;                       // 104 | 104
    uint8_t reserved1[2];                     // 106 | 106
    const FlowIPv4NetworkEntry* ipv4Networks; // 108 | 112
    uint32_t ipv4NetworkCount;                // 112 | 120
    uint8_t ipAddress[4];                     // 116 | 124, network order
    const FlowIPv6NetworkEntry* ipv6Networks; // 120 | 128: read only when ipv6Enable is 1
    uint32_t ipv6NetworkCount;                // 124 | 136
    uint8_t ipv6Address[16];                  // 128 | 140
    int32_t dutType;                          // 144 | 156: 3 = address resolution on
    uint8_t reserved2[4];                     // 148 | 160
    double startLoad;                         // 152 | 168: percent
    double loadStep;                          // 160 | 176: percent
    int32_t loadMode;                         // 168 | 184: -1 = this port's loads apply
    uint32_t randomSeed;                      // 172 | 188: 0 = the engine seeds itself
    uint32_t burstSize;                       // 176 | 192: frames per burst
    uint32_t burstCount;                      // 180 | 196: 0 in duration mode
    uint8_t flowControl;                      // 184 | 200: non-zero = on
    uint8_t reserved3[3];                     // 185 | 201
    int32_t usbMode;                          // 188 | 204: non-zero = USB, burst size 1
    const char* backgroundPattern;            // 192 | 208: hexadecimal text or null
    int32_t randomBackground;                 // 196 | 216
    int16_t recordWord2;                      // 200 | 220
    uint8_t reserved4[2];                     // 202 | 222
    int32_t recordFlag;                       // 204 | 224
    uint8_t reserved5[16];                    // 208 | 228
    uint8_t igmpVersion;                      // 224 | 244: 1 or 2
    uint8_t reserved6[3];                     // 225 | 245
    int32_t rsvpTeEnable;                     // 228 | 248
    int32_t mplsSetting2;                     // 232 | 252
    uint8_t lastStoredNetwork[4];             // 236 | 256: the snap-in's, not read
    uint8_t mplsPeerAddress[4];               // 240 | 260, network order
    uint8_t reserved8[16];                    // 244 | 264
    uint8_t ipv6Enable;                       // 260 | 280: 1 = IPv6 networks and address apply
    uint8_t ipv6RouterAddress[16];            // 261 | 281: network 0's router, not read
    uint8_t reserved9[7];                     // 277 | 297
    int16_t latencyOption;                    // 284 | 304: 1 = average latency
    uint8_t optionBit;                        // 286 | 306
    uint8_t timestampMode;                    // 287 | 307: 1 or 3
    uint8_t reserved10[16];                   // 288 | 308
    union {
        FlowEthernetPortPart ethernet;
        FlowAtmPortPart atm;
        FlowPosPortPart pos;
        FlowWanPortPart wan;
    } medium; // 304 | 328
};

// Label-switched path record: handed on unchanged to the MPLS path registry, which reads it.
// One hop of the path's explicit route.
struct FlowLspHop {
    uint8_t address[4];   // 0: IPv4, network order
    int32_t prefixLength; // 4: default 32
    int32_t kind;         // 8: default 1
    uint8_t flag;         // 12
    uint8_t reserved[3];  // 13
};

inline constexpr size_t kLspIngressNameSize = 50;
inline constexpr size_t kLspPathNameSize = 100;
inline constexpr size_t kLspMaxHops = 40;

struct FlowLspRecord {
    char ingressName[kLspIngressNameSize]; // 0: the Tx port's name, zero-terminated
    uint8_t destination[4];                // 50: egress IPv4 address, network order
    uint8_t optionFlag;                    // 54
    uint8_t reserved1;                     // 55
    float tokenBucketRate;                 // 56: default 1000
    float tokenBucketSize;                 // 60: default 15000
    float peakRate;                        // 64: default 10000
    int32_t trafficSpec;                   // 68: default 1
    uint16_t maxPacketSize;                // 72: default 255
    uint8_t secondOptionFlag;              // 74
    uint8_t setupPriority;                 // 75: default 7
    uint8_t holdPriority;                  // 76: default 7
    uint8_t sessionFlag;                   // 77: default 48
    char pathName[kLspPathNameSize];       // 78: zero-terminated
    uint8_t reserved2[2];                  // 178
    int32_t hopCount;                      // 180: 0 when the explicit route is off
    FlowLspHop hops[kLspMaxHops];          // 184
};

// ---------------------------------------------------------------------------------------------
// Test set-up record
// ---------------------------------------------------------------------------------------------

// Step tables of the set-up record (frame-length automation, frame sizes, loads, rate lists).
struct FlowFrameSizeCell {
    uint32_t frameLength;        // 0 | 0: 0 = random
    const uint32_t* randomRange; // 4 | 8: minimum and maximum when random
};

struct FlowLoadCell {
    double load;           // 0 | 0: -1 = the pointer gives a rate block
    const void* rateBlock; // 8 | 8: uint32, uint32, uint16
};

struct FlowRateList {
    uint16_t count;      // 0 | 0
    uint8_t reserved[2]; // 2 | 2
    const float* rates;  // 4 | 8
};

struct FlowStepTables {
    const uint32_t* automationValues;              // 0 | 0
    int32_t automationValueCount;                  // 4 | 8: 0 = no automation
    const FlowFrameSizeCell* const* frameSizeRows; // 8 | 16
    const uint32_t* frameSizeCellCounts;           // 12 | 24
    uint32_t frameSizeRowCount;                    // 16 | 32
    uint32_t lengthsExcludeCrc;                    // 20 | 36
    const FlowLoadCell* const* loadRows;           // 24 | 40
    const uint32_t* loadCellCounts;                // 28 | 48
    uint32_t loadRowCount;                         // 32 | 56
    uint32_t rateListCount;                        // 36 | 60
    const FlowRateList* rateLists;                 // 40 | 64
};

// BGP block: in use when the first word is non-zero; the session is closed after the run when
// the word at block byte 20 is non-zero. Addresses are in network order. Flap modes: 1 none,
// 2 once, 3 repeated; delays in seconds.
struct BgpSetupRecord {
    int32_t enabled;               // 0: advertise flag
    uint16_t ASId;                 // 4
    uint8_t ownAddress[4];         // 6
    uint8_t routerAddress[4];      // 10
    uint16_t RouterTcpPort;        // 14
    uint16_t HoldTime;             // 16
    uint8_t reserved1[2];          // 18
    int32_t closeSessionAfterRun;  // 20: RemoveRoutes
    int32_t unused[2];             // 24
    int32_t AdditionalRoutes;      // 32
    uint8_t baseNetwork[4];        // 36
    uint8_t prefixLength;          // 40
    uint8_t reserved2[3];          // 41
    int32_t routeFlapMode;         // 44
    int32_t routeFlapDelay;        // 48
    int32_t routeUnflapDelay;      // 52
    int32_t additionalFlapMode;    // 56
    int32_t additionalFlapDelay;   // 60
    int32_t additionalUnflapDelay; // 64
};

// DHCP block, copied whole into the DHCP manager.
struct FlowDhcpBlock {
    uint8_t value1;       // 0
    uint8_t value2;       // 1
    int16_t value3;       // 2
    int32_t value4;       // 4
    int32_t acquireFirst; // 8: low byte non-zero: acquire before training, release at the end
    int32_t value5;       // 12
    int32_t value6;       // 16
};

struct FlowCustomFrameEntry {
    const uint8_t* bytes; // 0 | 0
    uint16_t length;      // 4 | 8
    uint8_t reserved[2];  // 6 | 10
};

struct FlowCustomFrames {
    const FlowCustomFrameEntry* entries; // 0 | 0
    uint16_t count;                      // 4 | 8
    uint8_t reserved[2];                 // 6 | 10
};

// The shared part of the set-up record; each test type appends its own tail behind it. The
// caller owns it and every block it reaches; the engine copies what it keeps in FlowAddSetup.
struct FlowSetupRecord {
    int32_t TestType;                           // 0 | 0: FlowTestType
    char TestName[80];                          // 4 | 4
    uint32_t Duration;                          // 84 | 84: ms; 0 = by frame count
    uint32_t LinkType;                          // 88 | 88
    uint32_t linkEntryCount;                    // 92 | 92
    const uint32_t* linkValues;                 // 96 | 96 (LinkType 2)
    const void* const* linkPointers;            // 100 | 104 (other link types)
    int32_t reportOverall;                      // 104 | 112: report mask bit 8
    int32_t reportGroupRecords;                 // 108 | 116: report flag bit 0
    int32_t reportTxPorts;                      // 112 | 120: report mask bit 16
    int32_t reportRxPorts;                      // 116 | 124: report mask bit 32
    int32_t reportFlowRecords;                  // 120 | 128: report flag bit 1
    int32_t reportStreamRecords;                // 124 | 132: report flag bit 2
    int32_t reportPortRecords;                  // 128 | 136: report flag bit 3
    char LogFileName[kFlowPathSize];            // 132 | 140
    char LogReportFileName[kFlowPathSize];      // 392 | 400
    char DebugFileName[kFlowPathSize];          // 652 | 660
    char portCountersReportName[kFlowPathSize]; // 912 | 920
    char resultsDirectory[kFlowPathSize];       // 1172 | 1180
    char mplsLabelsFileName[kFlowPathSize];     // 1432 | 1440
    uint32_t stepCount;                         // 1692 | 1700
    uint8_t reserved1[4];                       // 1696 | 1704
    uint32_t customLoadTableInUse;              // 1700 | 1708
    uintptr_t callerContext;                    // 1704 | 1712
    uint32_t customFrameSizeTableInUse;         // 1708 | 1720
    uint32_t TrainingCount;                     // 1712 | 1724
    uint32_t TrainingRate;                      // 1716 | 1728
    uint32_t TrainingMethod;                    // 1720 | 1732: 1 = FlowLearnTest refuses
    uint8_t trainingCustomLength;               // 1724 | 1736
    uint8_t reserved2[3];                       // 1725 | 1737
    uint32_t trainingFrameLength;               // 1728 | 1740
    int16_t addressResolutionOptions;           // 1732 | 1744
    uint8_t reserved3[2];                       // 1734 | 1746
    uint32_t learningFlag;                      // 1736 | 1748
    FlowStepTables stepTables;                  // 1740 | 1752
    int32_t testStopWaitingTime;                // 1784 | 1824: ms
    uint32_t beforeTransmitWaitingTime;         // 1788 | 1828: ms
    uint32_t snapinValue;                       // 1792 | 1832: not read
    BgpSetupRecord bgp;                         // 1796 | 1836
    uint8_t reserved4[116];                     // 1864 | 1904
    uint32_t errorCallbackMode;                 // 1980 | 2020: non-zero = always ask
    int32_t presetErrorAnswer;                  // 1984 | 2024: -2 abort, else ignore
    uint32_t offeredLoad;                       // 1988 | 2028
    uint32_t continuousMode;                    // 1992 | 2032
    uint32_t sampleIterationEnabled;            // 1996 | 2036
    uint32_t confirmPacketReceipt;              // 2000 | 2040
    uint8_t reserved5[4];                       // 2004 | 2044
    double sampleIterationPortLoad;             // 2008 | 2048
    uint32_t sampleIterationDuration;           // 2016 | 2056
    uint32_t igmpJoinDelay;                     // 2020 | 2060
    uint32_t igmpPacing;                        // 2024 | 2064
    uint32_t keepIgmpMemberships;               // 2028 | 2068
    uint8_t packetRateSamplingMode;             // 2032 | 2072
    uint8_t reserved6[3];                       // 2033 | 2073
    uint32_t packetRateSamplingInterval;        // 2036 | 2076: s
    char packetRateReportName[kFlowPathSize];   // 2040 | 2080
    uint32_t mplsSetupWait;                     // 2300 | 2340: ms, 0 = 30000
    uint32_t mplsAllowRetry;                    // 2304 | 2344
    uint8_t receiveTriggerOption;               // 2308 | 2348
    uint8_t allowOversizedFrames;               // 2309 | 2349
    uint8_t reserved7[2];                       // 2310 | 2350
    uint32_t staggerStart;                      // 2312 | 2352: ms
    uint8_t signatureDetectionOption;           // 2316 | 2356
    uint8_t transmitByFrameCount;               // 2317 | 2357
    uint8_t reserved8[2];                       // 2318 | 2358
    uint32_t ArpExtraWaitTime;                  // 2320 | 2360
    uint32_t CyclicArpingWaitTime;              // 2324 | 2364
    uint8_t AlternateKeyHash;                   // 2328 | 2368
    uint8_t reserved9[3];                       // 2329 | 2369
    uint32_t PreLearningPhaseDelay;             // 2332 | 2372
    uint32_t sampleIterationBetweenIterations;  // 2336 | 2376
    uint8_t overrideMask;                       // 2340 | 2380
    uint8_t reserved10[3];                      // 2341 | 2381
    FlowCustomFrames customFrames;              // 2344 | 2384
    uint8_t noCyclicArpOption;                  // 2352 | 2400
    uint8_t dhcpEnabled;                        // 2353 | 2401
    uint8_t reserved11[2];                      // 2354 | 2402
    FlowDhcpBlock dhcp;                         // 2356 | 2404
    uint8_t reserved12[104];                    // 2376 | 2424
};

// Size of each test type's tail behind the shared part.
inline constexpr size_t kFlowSetupTailLatency = 16;    // latency, frame loss
inline constexpr size_t kFlowSetupTailSnapshot = 24;   // latency snapshot
inline constexpr size_t kFlowSetupTailThroughput = 72; // throughput
inline constexpr size_t kFlowSetupTailJitter = 80;     // jitter
inline constexpr size_t kFlowSetupTailQosTracker = 120;
inline constexpr size_t kFlowSetupTailJumbo = 192; // jumbo, VoIP

// The throughput test's block behind the shared part of its set-up record (zeroed before filling).
struct FlowThroughputBlock {
    int32_t searchMode;     // 0: 1 binary, 2 step, 3 step then binary, 5 stepped binary, 6 step on
    int16_t extendedSearch; // 4: "Continue beyond min or max" when nonzero
    uint8_t frameLossFlags; // 6: bit 0 overall, bit 1 per group, bit 2 per flow
    uint8_t reserved1;      // 7
    double overallLoss;     // 8: percent
    double startLoad;       // 16: percent
    double maxLoad;         // 24: percent (binary search)
    double minLoad;         // 32: percent (binary search)
    double resolution;      // 40: percent
    float scale;            // 48: the back-off ratio of the binary search
    uint8_t reserved2[4];   // 52
    double stepLoad;        // 56: percent
    uint32_t stepCount;     // 64
    uint8_t reserved3[4];   // 68
};
struct FlowThroughputSetupRecord {
    FlowSetupRecord common;
    FlowThroughputBlock throughput;
};

// ---------------------------------------------------------------------------------------------
// Layout checks of this build
// ---------------------------------------------------------------------------------------------

static_assert(sizeof(FlowThroughputBlock) == kFlowSetupTailThroughput &&
              offsetof(FlowThroughputBlock, frameLossFlags) == 6 &&
              offsetof(FlowThroughputBlock, overallLoss) == 8 &&
              offsetof(FlowThroughputBlock, scale) == 48 &&
              offsetof(FlowThroughputBlock, stepLoad) == 56 &&
              offsetof(FlowThroughputBlock, stepCount) == 64);
static_assert(offsetof(FlowThroughputSetupRecord, throughput) == sizeof(FlowSetupRecord));
static_assert(offsetof(FlowMplsLabelEntry, experimental) == 4 &&
              offsetof(FlowMplsLabelEntry, timeToLive) == 5 && sizeof(FlowMplsLabelEntry) == 8);
static_assert(offsetof(FlowMplsLabelStack, labels) == 4);
static_assert(sizeof(FlowLspHop) == 16 && offsetof(FlowLspHop, flag) == 12);
static_assert(sizeof(FlowLspRecord) == 824 && offsetof(FlowLspRecord, destination) == 50 &&
              offsetof(FlowLspRecord, tokenBucketRate) == 56 &&
              offsetof(FlowLspRecord, maxPacketSize) == 72 &&
              offsetof(FlowLspRecord, sessionFlag) == 77 &&
              offsetof(FlowLspRecord, pathName) == 78 && offsetof(FlowLspRecord, hopCount) == 180 &&
              offsetof(FlowLspRecord, hops) == 184);
static_assert(offsetof(FlowUdpTcpRtpFields, destinationPort) == 2 &&
              offsetof(FlowUdpTcpRtpFields, udpLength) == 4 && offsetof(FlowIcmpFields, code) == 1);
static_assert(offsetof(FlowEthernetIPv4Part, sourceMac) == 6 &&
              offsetof(FlowEthernetIPv4Part, typeOfService) == 12 &&
              offsetof(FlowEthernetIPv4Part, timeToLive) == 13 &&
              offsetof(FlowEthernetIPv4Part, ipProtocol) == 14);
static_assert(sizeof(FlowMplsLabelStack) == 4 + 8 * kFlowMplsLabelLimit);
static_assert(offsetof(FlowUdpTcpRtpFields, tail) == 8);
static_assert(offsetof(FlowEthernetIPv4Part, sourceIp) == 16 &&
              offsetof(FlowEthernetIPv4Part, destinationIp) == 20 &&
              offsetof(FlowEthernetIPv4Part, l4) == 24);
static_assert(offsetof(FlowEthernetIcmpFields, vlanId) == 4 &&
              offsetof(FlowEthernetIcmpFields, vlanCfi) == 8 &&
              offsetof(FlowEthernetIcmpFields, stackedVlans) == 16 &&
              offsetof(FlowEthernetIcmpFields, stackedVlanCount) == 24);
// The ICMP pointer aligns the header union to 8 bytes: 268 bytes of port fields and label stack
// take 272.
static_assert(sizeof(FlowEthernetIPv4Part) == 24 + 272);
static_assert(
    offsetof(FlowVlanIPv4Part, vlanId) == 12 && offsetof(FlowVlanIPv4Part, vlanPriority) == 14 &&
    offsetof(FlowVlanIPv4Part, vlanCfi) == 16 && offsetof(FlowVlanIPv4Part, stackedVlans) == 24 &&
    offsetof(FlowVlanIPv4Part, stackedVlanCount) == 32 &&
    offsetof(FlowVlanIPv4Part, typeOfService) == 36 && offsetof(FlowVlanIPv4Part, sourceIp) == 40 &&
    offsetof(FlowVlanIPv4Part, sourcePort) == 48 && offsetof(FlowVlanIPv4Part, udpLength) == 52 &&
    offsetof(FlowVlanIPv4Part, rtpSsrc) == 56 && sizeof(FlowVlanIPv4Part) == 64);
static_assert(offsetof(IPv6HeaderNode, data) == 8 && offsetof(IPv6HeaderNode, next) == 16 &&
              sizeof(IPv6HeaderNode) == 24);
static_assert(offsetof(IPv6HeaderBlock, flowLabel) == 4 &&
              offsetof(IPv6HeaderBlock, firstNode) == 8 &&
              offsetof(IPv6HeaderBlock, hopLimit) == 32 && sizeof(IPv6HeaderBlock) == 40);
static_assert(sizeof(FlowStackedVlanEntry) == 8);
static_assert(offsetof(FlowEthernetIPv6Part, headerBlock) == 16 &&
              offsetof(FlowEthernetIPv6Part, sourceAddress) == 24 &&
              offsetof(FlowEthernetIPv6Part, sourceAddressLength) == 32 &&
              offsetof(FlowEthernetIPv6Part, destinationAddress) == 40 &&
              offsetof(FlowEthernetIPv6Part, destinationAddressLength) == 48 &&
              offsetof(FlowEthernetIPv6Part, txNetworkIndex) == 52 &&
              offsetof(FlowEthernetIPv6Part, rxNetworkIndex) == 56 &&
              offsetof(FlowEthernetIPv6Part, vlanPriority) == 60 &&
              offsetof(FlowEthernetIPv6Part, vlanCfi) == 62 &&
              offsetof(FlowEthernetIPv6Part, vlanId) == 64 &&
              offsetof(FlowEthernetIPv6Part, stackedVlans) == 72 &&
              offsetof(FlowEthernetIPv6Part, stackedVlanCount) == 80 &&
              sizeof(FlowEthernetIPv6Part) == 88);
static_assert(offsetof(FlowPosTcpFields, sequence) == 4 &&
              offsetof(FlowPosTcpFields, window) == 8 && offsetof(FlowPosTcpFields, flags) == 10);
static_assert(offsetof(FlowPosPortFields, tail) == 8);
static_assert(offsetof(FlowPosIPv4Part, sourceIp) == 4 && offsetof(FlowPosIPv4Part, l4) == 12 &&
              sizeof(FlowPosIPv4Part) == 12 + 8 + sizeof(FlowMplsLabelStack));
static_assert(offsetof(FlowPosIPv6Part, sourceAddress) == 8 &&
              offsetof(FlowPosIPv6Part, destinationAddress) == 16 &&
              offsetof(FlowPosIPv6Part, txNetworkIndex) == 24 &&
              offsetof(FlowPosIPv6Part, rxNetworkIndex) == 28 && sizeof(FlowPosIPv6Part) == 32);
static_assert(sizeof(FlowWanCircuit) == 12 && offsetof(FlowWanCircuit, rxLine) == 6 &&
              offsetof(FlowWanIpPart, circuit) == 12 && offsetof(FlowWanUdpPart, circuit) == 18);
static_assert(offsetof(FlowAtmCircuit, cellLossPriority) == 4 && sizeof(FlowAtmCircuit) == 6);
static_assert(sizeof(FlowAtmHeader) == 24 && offsetof(FlowAtmPart, kind) == 24);
static_assert(offsetof(FlowAtmUdpFields, circuit) == 6 &&
              offsetof(FlowAtmTcpFields, acknowledgement) == 8 &&
              offsetof(FlowAtmTcpFields, window) == 16 && offsetof(FlowAtmTcpFields, flags) == 18 &&
              offsetof(FlowAtmTcpFields, circuit) == 20 &&
              offsetof(FlowAtmIcmpFields, circuit) == 2);
static_assert(offsetof(FlowCustomPart, firstFieldOffset) == 6 &&
              offsetof(FlowCustomPart, thirdFieldRange) == 16 &&
              offsetof(FlowCustomPart, firstFieldStart) == 20 &&
              offsetof(FlowCustomPart, secondFieldStart) == 24 &&
              offsetof(FlowCustomPart, keptValue1) == 28 &&
              offsetof(FlowCustomPart, keptValue3) == 32 && sizeof(FlowCustomPart) == 36);

static_assert(offsetof(FlowFlowRecord, tagField) == 4 && offsetof(FlowFlowRecord, flowName) == 5 &&
              offsetof(FlowFlowRecord, txPortName) == 92 &&
              offsetof(FlowFlowRecord, rxPortCount) == 172 &&
              offsetof(FlowFlowRecord, rxPortNames) == 176);
static_assert(offsetof(FlowFlowRecord, variableCount) == 184 &&
              offsetof(FlowFlowRecord, variableSteps) == 188 &&
              offsetof(FlowFlowRecord, weight) == 252 &&
              offsetof(FlowFlowRecord, frameLength) == 256 &&
              offsetof(FlowFlowRecord, automationGroupIndex) == 260 &&
              offsetof(FlowFlowRecord, automationMode) == 264 &&
              offsetof(FlowFlowRecord, streamParameter1) == 276 &&
              offsetof(FlowFlowRecord, highDensity) == 284 &&
              offsetof(FlowFlowRecord, stepBitOffset) == 289 &&
              offsetof(FlowFlowRecord, skipSpecialAddress) == 292 &&
              offsetof(FlowFlowRecord, stutterCount) == 298 &&
              offsetof(FlowFlowRecord, secondStutterCount) == 300 &&
              offsetof(FlowFlowRecord, secondVariableCount) == 304 &&
              offsetof(FlowFlowRecord, secondVariableOn) == 312 &&
              offsetof(FlowFlowRecord, load) == 316 && offsetof(FlowFlowRecord, vlanId) == 320 &&
              offsetof(FlowFlowRecord, imixEnabled) == 322 &&
              offsetof(FlowFlowRecord, imixRate) /* the IMIX rate */ == 324 &&
              offsetof(FlowFlowRecord, imixMinimumSize) == 328 &&
              offsetof(FlowFlowRecord, imixMaximumSize) == 330 &&
              offsetof(FlowFlowRecord, imixId) /* the IMIX table */ == 332 &&
              offsetof(FlowFlowRecord, sourceByDhcp) == 336 &&
              offsetof(FlowFlowRecord, destinationByDhcp) == 337 &&
              offsetof(FlowFlowRecord, protocol) == 360);
static_assert(
    offsetof(FlowFlowRecord, notRead1) == 258 && offsetof(FlowFlowRecord, notRead2) == 265 &&
    offsetof(FlowFlowRecord, streamParameter2) == 280 &&
    offsetof(FlowFlowRecord, highDensityParameter1) == 288 &&
    offsetof(FlowFlowRecord, highDensityParameter2) == 290 &&
    offsetof(FlowFlowRecord, highDensityParameter3) == 291 &&
    offsetof(FlowFlowRecord, keptValue1) == 296 && offsetof(FlowFlowRecord, keptValue2) == 297 &&
    offsetof(FlowFlowRecord, notRead3) == 302 && offsetof(FlowFlowRecord, notRead4) == 308 &&
    offsetof(FlowFlowRecord, notRead5) == 313 && offsetof(FlowFlowRecord, notRead6) == 323 &&
    offsetof(FlowFlowRecord, keptValue3) == 334 && offsetof(FlowFlowRecord, keptValue4) == 335 &&
    offsetof(FlowFlowRecord, notRead7) == 338);
static_assert(sizeof(FlowFlowRecord) == 656);

static_assert(offsetof(FlowGroupRecord, flowNameCount) == 80 &&
              offsetof(FlowGroupRecord, flowNames) == 88 &&
              offsetof(FlowGroupRecord, groupValue) == 96 &&
              offsetof(FlowGroupRecord, notRead) == 104 && sizeof(FlowGroupRecord) == 232);

static_assert(offsetof(tagMulticastRxInfo, portName) == 4 &&
              offsetof(tagMulticastRxInfo, vlanId) == 84 && sizeof(tagMulticastRxInfo) == 86);

static_assert(offsetof(FlowIPv4NetworkEntry, mask) == 4 &&
              offsetof(FlowIPv4NetworkEntry, address) == 8 &&
              offsetof(FlowIPv4NetworkEntry, network) == 12 &&
              offsetof(FlowIPv4NetworkEntry, vlanIds) == 24 &&
              offsetof(FlowIPv4NetworkEntry, vlanIdCount) == 32 &&
              offsetof(FlowIPv4NetworkEntry, vlanListPresent) == 34 &&
              sizeof(FlowIPv4NetworkEntry) == 48);
static_assert(offsetof(FlowIPv6NetworkEntry, address) == 8 &&
              offsetof(FlowIPv6NetworkEntry, prefix) == 16 &&
              offsetof(FlowIPv6NetworkEntry, gateway) == 24 &&
              offsetof(FlowIPv6NetworkEntry, addressLength) == 32 &&
              offsetof(FlowIPv6NetworkEntry, vlanIds) == 40 &&
              offsetof(FlowIPv6NetworkEntry, vlanIdCount) == 48 &&
              offsetof(FlowIPv6NetworkEntry, vlanListPresent) == 50 &&
              sizeof(FlowIPv6NetworkEntry) == 56);
static_assert(sizeof(AtmVcEntry) == 72 && offsetof(AtmVcEntry, vpi) == 2 &&
              offsetof(AtmVcEntry, encapsulation) == 9 &&
              offsetof(AtmVcEntry, customHeader) == 11 && offsetof(AtmVcEntry, rateClass) == 23 &&
              offsetof(AtmVcEntry, speed) == 24 && offsetof(AtmVcEntry, burstCount) == 32 &&
              offsetof(AtmVcEntry, clipInArpEnable) == 36 &&
              offsetof(AtmVcEntry, inverseArpReply) == 40 &&
              offsetof(AtmVcEntry, arpInterval) == 44 && offsetof(AtmVcEntry, address) == 46 &&
              offsetof(AtmVcEntry, prefixLength) == 50 && offsetof(AtmVcEntry, extraBytes) == 52 &&
              offsetof(AtmVcEntry, extraWord) == 68 && offsetof(AtmVcEntry, extraFlag) == 70);
static_assert(offsetof(FlowEthernetPortPart, sequenceMode) == 8 &&
              offsetof(FlowEthernetPortPart, startStream) == 16 &&
              offsetof(FlowEthernetPortPart, autoNegotiation) == 20 &&
              offsetof(FlowEthernetPortPart, codecType) == 21 &&
              offsetof(FlowEthernetPortPart, codecFrames) == 22 &&
              offsetof(FlowEthernetPortPart, vlanTpid) == 24 &&
              offsetof(FlowEthernetPortPart, wanPhySetting) == 28 &&
              offsetof(FlowEthernetPortPart, wanPhyMode) == 32 &&
              offsetof(FlowEthernetPortPart, wanPhyScramble) == 33 &&
              offsetof(FlowEthernetPortPart, wanPhyInterface) == 34 &&
              offsetof(FlowEthernetPortPart, lanPhyRateFlag) == 36 &&
              sizeof(FlowEthernetPortPart) == 288);
static_assert(offsetof(FlowAtmPortPart, idleCellVpi) == 6 &&
              offsetof(FlowAtmPortPart, idleCellVci) == 8 &&
              offsetof(FlowAtmPortPart, sonetCountMode) == 15 &&
              offsetof(FlowAtmPortPart, vcInterleaveDepth) == 16 &&
              offsetof(FlowAtmPortPart, errorInjection) == 20 &&
              offsetof(FlowAtmPortPart, vcTable) == 24 &&
              offsetof(FlowAtmPortPart, vcCount) == 32 &&
              offsetof(FlowAtmPortPart, payloadPattern) == 40 && sizeof(FlowAtmPortPart) == 304);
static_assert(offsetof(FlowPppSettings, magicNumber) == 16 &&
              offsetof(FlowPppSettings, ownAuthentication) == 20 &&
              offsetof(FlowPppSettings, peerAuthentication) == 22 &&
              offsetof(FlowPppSettings, ownUserName) == 24 &&
              offsetof(FlowPppSettings, ownPassword) == 56 &&
              offsetof(FlowPppSettings, peerUserName) == 88 &&
              offsetof(FlowPppSettings, peerPassword) == 120 &&
              offsetof(FlowPppSettings, negotiateIpAddress) == 153 &&
              offsetof(FlowPppSettings, ownIpAddress) == 156 &&
              offsetof(FlowPppSettings, peerIpAddress) == 160 &&
              offsetof(FlowPppSettings, restartTimer) == 164 &&
              offsetof(FlowPppSettings, retryCount) == 166 &&
              offsetof(FlowPppSettings, ownIpv6Address) == 170 &&
              offsetof(FlowPppSettings, peerIpv6Address) == 186 && sizeof(FlowPppSettings) == 268);
static_assert(offsetof(FlowPosPortPart, framingMode) == 12 &&
              offsetof(FlowPosPortPart, posMode) == 14 && offsetof(FlowPosPortPart, ppp) == 16 &&
              sizeof(FlowPosPortPart) == 288);
static_assert(offsetof(FlowWanPortPart, lines) == 8 && offsetof(FlowWanPortPart, lineCount) == 16 &&
              offsetof(FlowWanPortPart, channels) == 24 && offsetof(FlowWanPortPart, pvcs) == 40 &&
              offsetof(FlowWanPortPart, pppEntries) == 56 &&
              offsetof(FlowWanPortPart, fifthList) == 72 &&
              offsetof(FlowWanPortPart, fifthCount) == 80 && sizeof(FlowWanPortPart) == 328);
static_assert(
    offsetof(FlowPortRecord, portName) == 4 && offsetof(FlowPortRecord, hub) == 84 &&
    offsetof(FlowPortRecord, speed) == 96 && offsetof(FlowPortRecord, duplex) == 100 &&
    offsetof(FlowPortRecord, recordWord) == 104 && offsetof(FlowPortRecord, ipv4Networks) == 112 &&
    offsetof(FlowPortRecord, ipv4NetworkCount) == 120 &&
    offsetof(FlowPortRecord, ipAddress) == 124 && offsetof(FlowPortRecord, ipv6Networks) == 128 &&
    offsetof(FlowPortRecord, ipv6NetworkCount) == 136 &&
    offsetof(FlowPortRecord, ipv6Address) == 140 && offsetof(FlowPortRecord, dutType) == 156 &&
    offsetof(FlowPortRecord, startLoad) == 168 && offsetof(FlowPortRecord, loadStep) == 176 &&
    offsetof(FlowPortRecord, loadMode) == 184 && offsetof(FlowPortRecord, randomSeed) == 188 &&
    offsetof(FlowPortRecord, lastStoredNetwork) == 256 &&
    offsetof(FlowPortRecord, ipv6RouterAddress) == 281 &&
    offsetof(FlowPortRecord, burstSize) == 192 && offsetof(FlowPortRecord, burstCount) == 196);
static_assert(
    offsetof(FlowPortRecord, flowControl) == 200 && offsetof(FlowPortRecord, usbMode) == 204 &&
    offsetof(FlowPortRecord, backgroundPattern) == 208 &&
    offsetof(FlowPortRecord, randomBackground) == 216 &&
    offsetof(FlowPortRecord, recordWord2) == 220 && offsetof(FlowPortRecord, recordFlag) == 224 &&
    offsetof(FlowPortRecord, igmpVersion) == 244 && offsetof(FlowPortRecord, rsvpTeEnable) == 248 &&
    offsetof(FlowPortRecord, mplsSetting2) == 252 &&
    offsetof(FlowPortRecord, mplsPeerAddress) == 260 &&
    offsetof(FlowPortRecord, ipv6Enable) == 280 && offsetof(FlowPortRecord, latencyOption) == 304 &&
    offsetof(FlowPortRecord, optionBit) == 306 && offsetof(FlowPortRecord, timestampMode) == 307 &&
    offsetof(FlowPortRecord, medium) == 328 && sizeof(FlowPortRecord) == 656);

static_assert(sizeof(FlowFrameSizeCell) == 16 && sizeof(FlowLoadCell) == 16 &&
              offsetof(FlowRateList, rates) == 8 && sizeof(FlowRateList) == 16);
static_assert(offsetof(FlowStepTables, automationValueCount) == 8 &&
              offsetof(FlowStepTables, frameSizeRows) == 16 &&
              offsetof(FlowStepTables, frameSizeCellCounts) == 24 &&
              offsetof(FlowStepTables, frameSizeRowCount) == 32 &&
              offsetof(FlowStepTables, lengthsExcludeCrc) == 36 &&
              offsetof(FlowStepTables, loadRows) == 40 &&
              offsetof(FlowStepTables, loadCellCounts) == 48 &&
              offsetof(FlowStepTables, loadRowCount) == 56 &&
              offsetof(FlowStepTables, rateListCount) == 60 &&
              offsetof(FlowStepTables, rateLists) == 64 && sizeof(FlowStepTables) == 72);
static_assert(offsetof(BgpSetupRecord, ASId) == 4 && offsetof(BgpSetupRecord, ownAddress) == 6 &&
              offsetof(BgpSetupRecord, routerAddress) == 10 &&
              offsetof(BgpSetupRecord, RouterTcpPort) == 14 &&
              offsetof(BgpSetupRecord, HoldTime) == 16 &&
              offsetof(BgpSetupRecord, closeSessionAfterRun) == 20 &&
              offsetof(BgpSetupRecord, AdditionalRoutes) == 32 &&
              offsetof(BgpSetupRecord, baseNetwork) == 36 &&
              offsetof(BgpSetupRecord, prefixLength) == 40 &&
              offsetof(BgpSetupRecord, routeFlapMode) == 44 &&
              offsetof(BgpSetupRecord, additionalFlapMode) == 56 && sizeof(BgpSetupRecord) == 68);
static_assert(offsetof(FlowDhcpBlock, acquireFirst) == 8 && sizeof(FlowDhcpBlock) == 20);
static_assert(offsetof(FlowCustomFrameEntry, length) == 8 && sizeof(FlowCustomFrameEntry) == 16 &&
              offsetof(FlowCustomFrames, count) == 8 && sizeof(FlowCustomFrames) == 16);

static_assert(offsetof(FlowSetupRecord, TestName) == 4 &&
              offsetof(FlowSetupRecord, Duration) == 84 &&
              offsetof(FlowSetupRecord, LinkType) == 88 &&
              offsetof(FlowSetupRecord, linkEntryCount) == 92 &&
              offsetof(FlowSetupRecord, linkValues) == 96 &&
              offsetof(FlowSetupRecord, linkPointers) == 104 &&
              offsetof(FlowSetupRecord, reportOverall) == 112 &&
              offsetof(FlowSetupRecord, reportGroupRecords) == 116 &&
              offsetof(FlowSetupRecord, reportTxPorts) == 120 &&
              offsetof(FlowSetupRecord, reportRxPorts) == 124 &&
              offsetof(FlowSetupRecord, reportFlowRecords) == 128 &&
              offsetof(FlowSetupRecord, reportStreamRecords) == 132 &&
              offsetof(FlowSetupRecord, reportPortRecords) == 136);
static_assert(offsetof(FlowSetupRecord, LogFileName) == 140 &&
              offsetof(FlowSetupRecord, LogReportFileName) == 400 &&
              offsetof(FlowSetupRecord, DebugFileName) == 660 &&
              offsetof(FlowSetupRecord, portCountersReportName) == 920 &&
              offsetof(FlowSetupRecord, resultsDirectory) == 1180 &&
              offsetof(FlowSetupRecord, mplsLabelsFileName) == 1440 &&
              offsetof(FlowSetupRecord, stepCount) == 1700 &&
              offsetof(FlowSetupRecord, customLoadTableInUse) == 1708 &&
              offsetof(FlowSetupRecord, callerContext) == 1712 &&
              offsetof(FlowSetupRecord, customFrameSizeTableInUse) == 1720 &&
              offsetof(FlowSetupRecord, TrainingCount) == 1724 &&
              offsetof(FlowSetupRecord, TrainingRate) == 1728 &&
              offsetof(FlowSetupRecord, TrainingMethod) == 1732 &&
              offsetof(FlowSetupRecord, trainingCustomLength) == 1736 &&
              offsetof(FlowSetupRecord, trainingFrameLength) == 1740 &&
              offsetof(FlowSetupRecord, addressResolutionOptions) == 1744 &&
              offsetof(FlowSetupRecord, learningFlag) == 1748 &&
              offsetof(FlowSetupRecord, stepTables) == 1752);
static_assert(offsetof(FlowSetupRecord, testStopWaitingTime) == 1824 &&
              offsetof(FlowSetupRecord, beforeTransmitWaitingTime) == 1828 &&
              offsetof(FlowSetupRecord, bgp) == 1836 &&
              offsetof(FlowSetupRecord, errorCallbackMode) == 2020 &&
              offsetof(FlowSetupRecord, presetErrorAnswer) == 2024 &&
              offsetof(FlowSetupRecord, offeredLoad) == 2028 &&
              offsetof(FlowSetupRecord, continuousMode) == 2032 &&
              offsetof(FlowSetupRecord, sampleIterationEnabled) == 2036 &&
              offsetof(FlowSetupRecord, confirmPacketReceipt) == 2040 &&
              offsetof(FlowSetupRecord, sampleIterationPortLoad) == 2048 &&
              offsetof(FlowSetupRecord, sampleIterationDuration) == 2056 &&
              offsetof(FlowSetupRecord, igmpJoinDelay) == 2060 &&
              offsetof(FlowSetupRecord, igmpPacing) == 2064 &&
              offsetof(FlowSetupRecord, keepIgmpMemberships) == 2068 &&
              offsetof(FlowSetupRecord, packetRateSamplingMode) == 2072 &&
              offsetof(FlowSetupRecord, packetRateSamplingInterval) == 2076 &&
              offsetof(FlowSetupRecord, packetRateReportName) == 2080);
static_assert(offsetof(FlowSetupRecord, mplsSetupWait) == 2340 &&
              offsetof(FlowSetupRecord, mplsAllowRetry) == 2344 &&
              offsetof(FlowSetupRecord, receiveTriggerOption) == 2348 &&
              offsetof(FlowSetupRecord, allowOversizedFrames) == 2349 &&
              offsetof(FlowSetupRecord, staggerStart) == 2352 &&
              offsetof(FlowSetupRecord, signatureDetectionOption) == 2356 &&
              offsetof(FlowSetupRecord, transmitByFrameCount) == 2357 &&
              offsetof(FlowSetupRecord, ArpExtraWaitTime) == 2360 &&
              offsetof(FlowSetupRecord, CyclicArpingWaitTime) == 2364 &&
              offsetof(FlowSetupRecord, AlternateKeyHash) == 2368 &&
              offsetof(FlowSetupRecord, PreLearningPhaseDelay) == 2372 &&
              offsetof(FlowSetupRecord, sampleIterationBetweenIterations) == 2376 &&
              offsetof(FlowSetupRecord, overrideMask) == 2380 &&
              offsetof(FlowSetupRecord, customFrames) == 2384 &&
              offsetof(FlowSetupRecord, noCyclicArpOption) == 2400 &&
              offsetof(FlowSetupRecord, dhcpEnabled) == 2401 &&
              offsetof(FlowSetupRecord, dhcp) == 2404 &&
              offsetof(FlowSetupRecord, reserved12) == 2424 && sizeof(FlowSetupRecord) == 2528);
static_assert(
    offsetof(FlowSetupRecord, reserved1) == 1704 && offsetof(FlowSetupRecord, reserved2) == 1737 &&
    offsetof(FlowSetupRecord, reserved3) == 1746 &&
    offsetof(FlowSetupRecord, snapinValue) == 1832 &&
    offsetof(FlowSetupRecord, reserved4) == 1904 && offsetof(FlowSetupRecord, reserved5) == 2044 &&
    offsetof(FlowSetupRecord, reserved6) == 2073 && offsetof(FlowSetupRecord, reserved7) == 2350 &&
    offsetof(FlowSetupRecord, reserved8) == 2358 && offsetof(FlowSetupRecord, reserved9) == 2369 &&
    offsetof(FlowSetupRecord, reserved10) == 2381 && offsetof(FlowSetupRecord, reserved11) == 2402);
