// The driver of the layer-3 Ethernet cards (models 10 and 21, port letter 'A') and the layer-3
// engine that a multi-layer card (models 23 and 24, letter 'F') embeds. Every typed structure of
// these cards leaves as a record download of hexadecimal record lines, an "MDL" text command or
// a short structure download, and comes back as a record upload or a structure upload.
#pragma once

#include "cards/ethernet/ethernet_card_driver.h"
#include "cards/layer3/layer3_records.h"
#include "cards/layer3/layer3_text_commands.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qvtbx {

class Layer3CardDriver : public EthernetCardDriver {
public:
    Layer3CardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code);
    ~Layer3CardDriver() override = default;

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
    int32_t SendStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 55
                          const void* record, int32_t size, int32_t port) override;
    int32_t ReceiveStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, // 56
                             void* record, int32_t size, int32_t port) override;
    void ReadCardVersion() override;                                  // 58
    int32_t MapCaptureStatus(uint32_t* out, uint8_t status) override; // 61
    int32_t GetWireItemSize(int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;

    // The record address of the iType; the data pointer to use for its command (the caller's,
    // or the two-word block).
    const void* MapIType(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                         RecordAddress* address, const void* data,
                         std::array<uint32_t, 2>& block) const;
    static int32_t GetRecordTypeCode(int32_t iType);
    // 1 for the iTypes whose body goes as a word list in a text command, else 2.
    static int32_t SendsWordList(int32_t iType);
    // 1 for the iTypes that come back through the structure upload with extended firmware.
    static int32_t UsesStructureUpload(int32_t iType);
    // The card's PPP command code; -5 for another iType.
    static int32_t GetPppCommandCode(int32_t iType);

    // 430 on a model-23 card, 420 on a model-24 card, 1969 otherwise.
    uint16_t GetModelWord() const;
    // Model 23, version minor 107 or more, controller firmware build 650 or more.
    bool HasExtendedFirmware() const;

    // The record transfer: 1 or a negative code; the host bytes decoded or a negative code.
    int32_t DownloadRecords(uint16_t model_word, int32_t iType, const uint8_t* body, int32_t length,
                            int32_t port);
    int32_t UploadRecords(uint16_t model_word, int32_t iType1, int32_t iType2, int32_t iType3,
                          int32_t iType4, void* record, int32_t length, int32_t port);
    // Sends one command the text command builder made: the last result, 0 when nothing went.
    int32_t SendLayer3Command(const Layer3Command& command, int32_t port);

    uint16_t GetVersionMajor() const { return version_major_; }
    uint16_t GetVersionMinor() const { return version_minor_; }
    int32_t GetVersionHighFlag() const { return version_high_; }
    int32_t GetReceivedByteCount() const { return received_bytes_; }
    const char* GetUploadHeaderLine() const { return upload_header_.data(); }

private:
    // The PPP records of one reply (wire bytes into at most room bytes of the record) and, when
    // the caller wanted more than one batch holds, the rest read batch after batch until every
    // record wanted has come or a read brings none: the records decoded.
    int32_t DecodePppRecords(int32_t room, void* record, const uint8_t* wire, int32_t wire_length,
                             int32_t iType, int32_t first, int32_t wanted, int32_t iType4);
    // The records of one reply: every statistics record, else at most 2500 bytes' worth.
    int32_t DecodePppBatch(int32_t room, uint8_t* record, const uint8_t* wire, int32_t wire_length,
                           int32_t iType, int32_t size);
    // One read of the records not received yet; the status read is tried again, 10 ms apart,
    // up to 5 times while the card answers it malformed.
    int32_t ReadPppRest(int32_t iType, int32_t first, int32_t count, int32_t iType4,
                        uint8_t* record, int32_t bytes);
    Layer3CodecFacts CodecFacts() const;
    Layer3CommandFacts CommandFacts(int32_t iType) const;
    // T(n): 5000 ms a card of the link plus n characters at the baud rate, at least the long
    // reply time-out.
    int32_t TransferTimeout(int32_t characters) const;
    int32_t Fail(int32_t code);
    int32_t ReadRecordLines(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                            int32_t length, int32_t port);
    bool AcceptHeaderRecord(const char* line, int32_t length);
    bool AcceptDataRecord(const char* line, int32_t iType1, int32_t iType2, int32_t iType3,
                          int32_t iType4, int32_t length, int32_t port);
    int32_t SendGenericToGroup(const std::string& tail);

    uint16_t version_major_ = 0;
    uint16_t version_minor_ = 0;
    int32_t version_high_ = 0;
    int32_t received_bytes_ = 0;
    std::array<char, 81> upload_header_{};
    // The length the caller's read expects of the upload that follows a query.
    int32_t expected_length_ = 0;
    std::vector<uint8_t> data_buffer_;
    // The port and the caller's length of the structure being received, for the reads that
    // follow a PPP batch.
    int32_t receiving_port_ = 0;
    int32_t receiving_size_ = 0;
    // Set while the rest of a PPP read is read: those replies are decoded as one batch each.
    bool reading_ppp_rest_ = false;
    // The records the last PPP batch decoded, and the first failure of the reads that followed.
    int32_t ppp_batch_records_ = 0;
    int32_t ppp_rest_result_ = 0;
};

// Model 10 (the Theta-750 and Theta-770 cards).
class Theta750Card final : public Layer3CardDriver {
public:
    using Layer3CardDriver::Layer3CardDriver;
    ~Theta750Card() override = default;
};
// Model 21.
class Theta760Card final : public Layer3CardDriver {
public:
    using Layer3CardDriver::Layer3CardDriver;
    ~Theta760Card() override = default;
};

} // namespace qvtbx
