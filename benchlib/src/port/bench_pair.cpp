#include "port/bench_pair.h"

#include "port/port_test_values.h"

#include <array>

namespace benchlib {
namespace {

void AddressOf(const BenchPort& port, int32_t* hub, int32_t* slot, int32_t* number) {
    *hub = port.iHub;
    *slot = port.iSlot;
    *number = port.iPort;
}

// Addresses one port's headers, with the partner's own MAC address as its IPX destination.
void PreparePort(BenchPort& port, const BenchPort& partner, uint32_t frameSize) {
    switch (port.iProtocol) {
    case kContentIp:
    case kContentUdp:
        port.RestoreMACDestination();
        port.SetIPHeader(frameSize);
        if (port.iProtocol == kContentUdp) {
            port.SetUDPHeader();
        }
        break;
    case kContentIpx: {
        port.SetIPXHeader(frameSize);
        port.RestoreMACDestination();
        std::array<int32_t, 6> node{};
        partner.GetMACSource(node.data());
        port.SetIPXDestinationNode(node.data());
        break;
    }
    default:
        break;
    }
}

} // namespace

void BenchPair::PrepareAddresses() {
    const uint32_t frameSize = TestFrameSize();
    PreparePort(TxPort, RxPort, frameSize);
    PreparePort(RxPort, TxPort, frameSize);
}

int32_t BenchPair::GetReceiveMacAddress(int32_t* words) const {
    RxPort.GetMACSource(words);
    return 0;
}

int32_t BenchPair::GetTransmitIpxHeader(int32_t* words) const {
    TxPort.BuildIPXFill(words);
    return 0;
}

int32_t BenchPair::BuildLearningFrame(uint8_t* bytes, int32_t* fill, int32_t forTransmitPort,
                                      int32_t request) const {
    const BenchPort& port = forTransmitPort != 0 ? TxPort : RxPort;
    return port.BuildARPFrame(bytes, fill, request);
}

void BenchPair::GetTransmitAddress(int32_t* hub, int32_t* slot, int32_t* port) const {
    AddressOf(TxPort, hub, slot, port);
}

void BenchPair::GetReceiveAddress(int32_t* hub, int32_t* slot, int32_t* port) const {
    AddressOf(RxPort, hub, slot, port);
}

int32_t BenchPair::StartTrial(uint32_t frameSize, int32_t /*oneToOne*/) {
    TxPort.SetFrameSize(frameSize);
    RxPort.SetFrameSize(frameSize);
    return 0;
}

} // namespace benchlib
