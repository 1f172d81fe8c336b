#include "engine/test_frames.h"

#include <algorithm>
#include <array>

namespace benchlib {
namespace {

// Fill bytes of the fill-pattern contents 0 to 4; IP, UDP and IPX frames are filled with 0.
constexpr std::array<uint8_t, 5> kFillBytes = {0x00, 0xFF, 0x55, 0xAA, 0xCC};
// Room for the longest header a port writes.
constexpr size_t kHeaderRoom = 256;

uint8_t FillByte(const BenchPort& port) {
    const auto content = static_cast<size_t>(port.iProtocol);
    return content < kFillBytes.size() ? kFillBytes[content] : 0;
}

} // namespace

int32_t BenchBuildFrameHeader(const BenchPair& pair, int32_t* words, bool forTransmitPort,
                              int32_t length, uint32_t streamOffset) {
    const BenchPort& port = forTransmitPort ? pair.TxPort : pair.RxPort;
    const uint32_t destination = forTransmitPort ? pair.RxPort.GetIPSourceAddress() + streamOffset
                                                 : pair.TxPort.GetIPSourceAddress();
    std::array<uint8_t, kHeaderRoom> header{};
    const int32_t size =
        port.BuildFrameHeader(header.data(), destination, static_cast<uint32_t>(length));
    std::copy_n(header.begin(), size, words);
    return size;
}

void BenchBuildTestFrame(const BenchPair& pair, int32_t* words, bool forTransmitPort,
                         int32_t length, uint32_t streamOffset) {
    const int32_t header =
        BenchBuildFrameHeader(pair, words, forTransmitPort, length, streamOffset);
    const uint8_t fill = FillByte(forTransmitPort ? pair.TxPort : pair.RxPort);
    if (length > header) {
        std::fill(words + header, words + length, fill);
    }
}

} // namespace benchlib
