// The drivers of the channelised WAN line cards: DS3 and T1/E1 lines, channels made of
// timeslots, frame-relay PVCs, streams, triggers, capture, histograms, IGMP and PPP sessions, all
// addressed by line and channel over the frame-relay driver's text structure transfer. On the
// one-line card the port argument names the port; on the multi-line cards it names the line and
// every transfer goes to port 0.
#pragma once

#include "cards/wan/wan_card_driver.h"

#include <array>

namespace qvtbx {

struct WnITypeRow;

class WanCardDriverB : public WanCardDriver {
public:
    using WanCardDriver::WanCardDriver;

    static constexpr int32_t kLines = 28;
    static constexpr int32_t kTimeslots = 32;

    int32_t SetBoxTag(int32_t tag, int32_t port) override;
    // The front ends: the port names the line on the multi-line cards.
    int32_t SetStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                         int32_t size, int32_t port) override;
    int32_t GetStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                         void* record, int32_t size, int32_t port) override;
    int32_t SetCommand(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                       int32_t port) override;
    int32_t GetStructureSize(int32_t iType, int32_t iType2, int32_t iType3,
                             int32_t iType4) override;
    int32_t DecodeStructure(int32_t record_size, void* record, const uint8_t* wire,
                            int32_t wire_length, int32_t iType, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    uint16_t GetIgmpTableSize() override;
    int32_t UsesStructurePath(int32_t) override { return 1; }
    int32_t HandleHTCommand(int32_t port, int32_t code, void* first, void* second,
                            void* third) override;
    int32_t MapITypeToTextCode(int32_t iType, int32_t iType2, int32_t iType3,
                               int32_t iType4) override;
    int32_t EncodeStructure(std::vector<uint8_t>& wire, const void* record, int32_t size,
                            int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                            int32_t port) override;
    int32_t GetTransferMode(int32_t iType) override;

    // 1 when the timeslot is marked in use on the line.
    int32_t IsTimeslotInUse(int32_t line, int32_t timeslot) const;

protected:
    // True on the multi-line cards, whose port argument names the line.
    virtual bool PortNamesLine() const { return false; }

private:
    int32_t SetPath(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                    int32_t size, int32_t port);
    int32_t CommandPath(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                        int32_t port);
    // Encodes, downloads and, after a successful histogram select, sends its reset.
    int32_t Send(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                 int32_t size, int32_t port);
    int32_t DeleteLine(int32_t iType2, int32_t iType3, int32_t iType4, void* data, int32_t size,
                       int32_t port);
    int32_t ControlLines(int32_t iType, void* data, int32_t size, int32_t port);
    // Checks every selected timeslot of a channel configuration before any is marked.
    int32_t CheckTimeslots(const uint8_t* record, int32_t size) const;
    void MarkTimeslots(const uint8_t* record);
    int32_t PreparePpp(int32_t iType, int32_t* iType2, int32_t* iType3, int32_t iType4, void* data,
                       int32_t size);
    int32_t SendCardConfig(uint32_t slot_number, uint32_t box_tag, int32_t port);
    int32_t FillPattern(const int32_t* count, const int32_t* values, int32_t port);
    int32_t GetCounters(uint32_t* record, int32_t port);

    std::array<std::array<int32_t, kTimeslots>, kLines> timeslots_{};
};

class WanCardDriverC : public WanCardDriverB {
public:
    using WanCardDriverB::WanCardDriverB;

protected:
    bool PortNamesLine() const override { return true; }
};

class Lambda630ACard final : public WanCardDriverB {
public:
    using WanCardDriverB::WanCardDriverB;
};
class Lambda620ACard final : public WanCardDriverC {
public:
    using WanCardDriverC::WanCardDriverC;
};
class Lambda610ACard final : public WanCardDriverC {
public:
    using WanCardDriverC::WanCardDriverC;
};

} // namespace qvtbx
