// One port pair of a running benchmark test: the transmitting and the receiving port object,
// configured from the pair's two port records, with their protocol headers addressed to each
// other. The pair forwards configuration, address and frame requests to the right port.
#pragma once

#include "port/bench_port.h"
#include "port_record.h"

#include <cstdint>

namespace benchlib {

class BenchPair {
public:
    // Both port objects with `pairCount` entries in each per-pair buffer; the transmitting port
    // is built first and destroyed last.
    explicit BenchPair(uint32_t pairCount) : TxPort(pairCount), RxPort(pairCount) {}

    // The port object's result: 1, or kActiveMediaFailed.
    int32_t ConfigureTransmitPort(const PortStructure& record) {
        return TxPort.ConfigurePort(record);
    }
    int32_t ConfigureReceivePort(const PortStructure& record) {
        return RxPort.ConfigurePort(record);
    }
    // Addresses the protocol headers of both ports to each other for the test's frame size.
    void PrepareAddresses();

    // The receiving port's own MAC address, one byte per word; 0.
    int32_t GetReceiveMacAddress(int32_t* words) const;
    // The transmitting port's IPX type and header, one byte per word; 0.
    int32_t GetTransmitIpxHeader(int32_t* words) const;
    // The ARP frame of one port into the 60-byte buffer and the 60 words of fill: 42, or 0 for
    // a port that does not carry IP.
    int32_t BuildLearningFrame(uint8_t* bytes, int32_t* fill, int32_t forTransmitPort,
                               int32_t request) const;
    uint16_t GetTransmitCardType() const { return TxPort.uiPortType; }
    uint16_t GetReceiveCardType() const { return RxPort.uiPortType; }
    void GetTransmitAddress(int32_t* hub, int32_t* slot, int32_t* port) const;
    void GetReceiveAddress(int32_t* hub, int32_t* slot, int32_t* port) const;
    // Starts a trial on both ports, the transmitting port first; 0.
    int32_t StartTrial(uint32_t frameSize, int32_t oneToOne);

    BenchPort TxPort;
    BenchPort RxPort;
};

} // namespace benchlib
