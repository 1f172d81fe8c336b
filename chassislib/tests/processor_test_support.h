// What the card processor driver tests share: a link that never connects (no card is listed on
// it, so a driver stands for its own card) and a driver on it that notes the timestamp scale it
// is given.
#pragma once

#include "cards/processor/card_processor_driver.h"
#include "msglink/message_link_port.h"
#include "session/process_session.h"

#include <sys/socket.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace processor_test {

using namespace qvtbx;

inline MessageLinkPort& OfflineLink() {
    static MessageLinkPort link(ProcessSession(), "127.0.0.1", 1, AF_INET, SOCK_STREAM, 0);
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

} // namespace processor_test
