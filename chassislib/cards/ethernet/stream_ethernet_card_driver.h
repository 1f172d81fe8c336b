// The driver of the 10/100 stream cards: the 10/100 driver plus the FST_ structures of these
// cards: VLAN tagging with the tag placed inside the third variable field, flow control and
// preamble, capture set-up, start, stop and upload, and alternate transmit frames.
#pragma once

#include "cards/ethernet/fast_ethernet_card_driver.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qvtbx {

class StreamEthernetCardDriver : public FastEthernetCardDriver {
public:
    static constexpr int32_t kStreamPorts = 16;
    static constexpr int32_t kMaxVlanTags = 512;
    static constexpr int32_t kVfdBytes = 8192;

    using FastEthernetCardDriver::FastEthernetCardDriver;

    int32_t Setup() override;                                                            // 2
    int32_t GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 12
                         void* record, int32_t size, int32_t port) override;
    int32_t SetCommand(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 13
                       void* data, int32_t port) override;
    int32_t GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3, // 14
                             int32_t iType4) override;
    int32_t DecodeStructure(int32_t reply_length, void* record, const uint8_t* reply, // 16
                            int32_t record_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    int32_t SendStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 55
                          const void* record, int32_t size, int32_t port) override;
    int32_t ReceiveStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 56
                             void* record, int32_t size, int32_t port) override;
    int32_t GetPreambleLength(int32_t port) override; // 62

    // Keeps (keep not 0) or drops the port's copy of its third variable field: offset in bits,
    // item size in bytes, count data bytes (one in the low byte of each word). 0, -5 for a bad
    // port or item size, -14 without memory.
    int32_t SetVfdBuffer(int32_t port, int32_t offset, int32_t item_size, const int32_t* data,
                         int32_t count, int32_t keep);
    // The bytes of the kept third variable field with the VLAN tags (BuildVlanVfd).
    int32_t GetVfdBytes(int32_t port, uint8_t* destination, int32_t capacity);
    // Keeps the port's 2-byte control record (flow control pause, preamble length): 0, or -5.
    int32_t KeepControlAux(const uint8_t* record, int32_t port);

    // The bytes of the kept third variable field with the port's VLAN tags placed inside it,
    // written into a buffer of capacity bytes: their count; -5 for a bad port or when they do
    // not fit; 0 without a buffer.
    int32_t BuildVlanVfd(int32_t port, uint8_t* buffer, int32_t capacity) const;
    // 1 when the kept third variable field starts before bit 96 and ends after it.
    int32_t VfdCrossesTag(int32_t port) const;
    // Keeps the port's VLAN tags (enabled by the first entry) or drops them.
    int32_t SetVlanTable(int32_t port, const uint8_t* entries, int32_t count);

protected:
    // The stream family's record size, else the 10/100 family's.
    static int32_t StreamStructureSize(int32_t iType);
    static bool IsStreamStructure(int32_t iType);
    // The FST_ structures and the capture set-up.
    int32_t SendStreamStructure(int32_t iType, const void* record, int32_t size, int32_t port);
    // The capture commands of SetCommand; -5 for other iTypes.
    int32_t SendCaptureCommand(int32_t iType1, int32_t iType2, int32_t iType3, const void* data,
                               int32_t port);
    // The port's 8-byte capture record that BK_CAPTURE_SETUP keeps; null for another port.
    const uint8_t* KeptCaptureParams(int32_t port) const {
        return port >= 0 && port < static_cast<int32_t>(capture_params_.size())
                   ? capture_params_[static_cast<size_t>(port)].data()
                   : nullptr;
    }
    // Capture counts and uploads.
    int32_t ReceiveCapture(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                           void* record, int32_t size, int32_t port);

private:
    struct VlanTable {
        int32_t count = 0;
        std::array<uint8_t, 4 * kMaxVlanTags> tags{};
    };
    struct KeptVfd {
        int32_t item_count = 0;
        int32_t offset_bits = 0;
        int32_t item_size = 0;
        std::array<uint8_t, kVfdBytes> data{};
    };
    bool IsStreamPort(int32_t port) const { return port >= 0 && port < kStreamPorts; }
    int32_t SendVlan(const uint8_t* record, int32_t size, int32_t port);
    int32_t SendControlAux(const uint8_t* record, int32_t size, int32_t port);
    int32_t SendCaptureParams(const uint8_t* record, int32_t size, int32_t port);
    int32_t SendAlternateTx(const uint8_t* record, int32_t size, int32_t port);
    int32_t KeepCaptureSetup(const uint8_t* record, int32_t size, int32_t port);
    int32_t StartCapture(uint32_t flags, int32_t port);
    // The "CCL" flag bits of an 8-byte capture parameter record.
    static uint32_t CaptureFlagsOf(const uint8_t* params);
    // The port's text address for the capture and stream commands.
    std::string Address(int32_t port) const;
    int32_t CommandClass() const;

    std::array<std::unique_ptr<VlanTable>, kStreamPorts> vlan_tables_;
    std::array<std::unique_ptr<KeptVfd>, kStreamPorts> kept_vfds_;
    std::vector<std::array<uint8_t, 8>> capture_params_;
    std::vector<std::array<uint8_t, 2>> control_aux_;
    // Bytes of the caller's record that the decoder of the upload in progress may fill.
    int32_t decode_capacity_ = 0;
};

// Models 7 and 22: the 10/100 stream cards.
class Eta670Card final : public StreamEthernetCardDriver {
public:
    using StreamEthernetCardDriver::StreamEthernetCardDriver;
    ~Eta670Card() override = default;
};
class Eta650Card final : public StreamEthernetCardDriver {
public:
    using StreamEthernetCardDriver::StreamEthernetCardDriver;
    ~Eta650Card() override = default;
};

} // namespace qvtbx
