// The driver of the multi-layer Ethernet cards: a 10/100 stream card combined with the layer-3
// engine. The card keeps the Ethernet and FST_ structures of the stream family and hands every
// other structure to an embedded layer-3 driver made for the same hub, slot, link and model. It
// reads its transmit settings back from a register dump laid out differently from the 10/100
// cards, and fetches long capture and histogram tables piece by piece.
#pragma once

#include "cards/ethernet/stream_ethernet_card_driver.h"

#include <cstdint>
#include <memory>

namespace qvtbx {

// Makes the layer-3 driver a multi-layer card embeds; none when it cannot be made.
std::unique_ptr<EthernetCardDriver> MakeEmbeddedLayer3Driver(int32_t hub, int32_t slot,
                                                             LinkPort* link, int32_t model_code);

class MultiLayerCardDriver : public StreamEthernetCardDriver {
public:
    MultiLayerCardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code);
    ~MultiLayerCardDriver() override;

    int32_t SetBoxTag(int32_t tag, int32_t port) override;                               // 7
    int32_t GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 12
                         void* record, int32_t size, int32_t port) override;
    int32_t SetCommand(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 13
                       void* data, int32_t port) override;
    int32_t GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3, // 14
                             int32_t iType4) override;
    int32_t DecodeStructure(int32_t reply_length, void* record, const uint8_t* reply, // 16
                            int32_t record_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    int32_t EncodeStructure(int32_t* body_length, uint8_t* body, const void* data, // 17
                            int32_t data_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    uint32_t GetIndexLimit() override { return 12800; }                                   // 47
    int32_t SendStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 55
                          const void* record, int32_t size, int32_t port) override;
    int32_t ReceiveStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 56
                             void* record, int32_t size, int32_t port) override;
    int32_t DecodeTransmitWords(const uint32_t* words, void* record, int32_t port) override; // 60

    // The embedded layer-3 driver; none when it could not be made.
    EthernetCardDriver* Layer3() const { return layer3_.get(); }

protected:
    // The card record size of the embedded layer-3 driver for the iType (at least 1).
    int32_t Layer3WireItemSize(int32_t iType) const;

private:
    // The capture count of the port, read through the embedded driver.
    int32_t ReadCaptureCount(int32_t port, uint32_t* count);
    // Entries to read from first on: asked, lowered to what the capture holds and to 96.
    static int32_t EntriesToRead(int32_t asked, int32_t first, uint32_t count);
    int32_t ReadCaptureEntries(int32_t first, int32_t asked, void* record, int32_t port);
    int32_t ReadCaptureStats(int32_t first, void* record, int32_t size, int32_t port);
    int32_t ReadSignatureHistogram(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                                   void* record, int32_t size, int32_t port);

    std::unique_ptr<EthernetCardDriver> layer3_;
};

// Model 23.
class Kappa430Card final : public MultiLayerCardDriver {
public:
    Kappa430Card(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code);
    ~Kappa430Card() override = default;
};

// Model 24: 10 Mb/s only; its embedded driver carries the PPP structures.
class Kappa420ACard final : public MultiLayerCardDriver {
public:
    Kappa420ACard(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code);
    ~Kappa420ACard() override = default;
    int32_t GetPortSpeed(int32_t port) const override;
};

} // namespace qvtbx
