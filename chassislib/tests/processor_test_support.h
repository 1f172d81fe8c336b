// What the card processor driver tests share: a link that never connects (no card is listed on
// it, so a driver stands for its own card), a driver on it that notes the timestamp scale it is
// given, and stream-definition routines that show what the driver asked of them.
#pragma once

#include "cards/processor/card_processor_driver.h"
#include "msglink/message_link_port.h"

#include <sys/socket.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace processor_test {

using namespace qvtbx;

inline MessageLinkPort& OfflineLink() {
    static MessageLinkPort link("127.0.0.1", 1, AF_INET, SOCK_STREAM, 0);
    return link;
}

class OfflineProcessor : public CardProcessorDriver {
public:
    explicit OfflineProcessor(int32_t model = 49)
        : CardProcessorDriver(0, 3, &OfflineLink(), model) {}
    void SetInventoryWord(uint32_t word) {
        std::memcpy(inventory_, &word, sizeof word);
        SetCardContext(inventory_);
    }
    void SetTimestampScale(int32_t factor) override { scale = factor; }
    int32_t scale = 0;

private:
    uint8_t inventory_[8] = {};
};

// Builds a four-byte body holding the stream kind, with the stream number in head word 0 and
// the kind in word 5; converts a definition into `convert_size` bytes of 0xAB.
class RecordingStreams final : public ProcessorStreamDefinitions {
public:
    struct Built {
        int32_t stream;
        int32_t kind;
    };
    int32_t BuildStreamDefinition(int32_t stream, int32_t kind, const void*,
                                  StreamDefinitionHead& head, uint8_t* body,
                                  int32_t* length) override {
        built.push_back({stream, kind});
        head = StreamDefinitionHead{};
        head.words[0] = static_cast<uint32_t>(stream);
        head.words[5] = static_cast<uint32_t>(kind);
        std::memset(body, 0, 4);
        body[3] = static_cast<uint8_t>(kind);
        *length = 4;
        return build_result;
    }
    int32_t ConvertDefinitionToStream(int32_t, void* destination, const uint8_t*) override {
        std::memset(destination, 0xAB, static_cast<size_t>(convert_size));
        return convert_size;
    }
    // The reported definition: `reported` when set, else 0x11 bytes.
    int32_t DecodeStreamReadBack(const uint8_t*, int32_t, uint8_t* definition) override {
        if (reported.empty()) {
            std::memset(definition, 0x11, kStreamDefinitionSize);
        } else {
            std::memcpy(definition, reported.data(), kStreamDefinitionSize);
        }
        return 0;
    }
    int32_t GetStreamKindOfHeaders(const uint8_t*, int32_t* kind, int32_t* type) override {
        *kind = 3;
        *type = 4;
        return 0;
    }
    void SetPlainStreamDefinition(bool value) override { plain.push_back(value); }

    std::vector<Built> built;
    std::vector<bool> plain;
    int32_t build_result = 0;
    int32_t convert_size = 108;
    std::vector<uint8_t> reported;
};

} // namespace processor_test
