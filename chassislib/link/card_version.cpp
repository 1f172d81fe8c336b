// The version words a card reports to "VER" with its port address.
#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"
#include "link/reply_reader.h"

#include <span>

namespace qvtbx {

int32_t LinkPort::GetCardVersion(uint32_t* words, int32_t hub, int32_t slot, int32_t port) {
    if (words == nullptr) {
        return rc::kBadArgument;
    }
    const int32_t type = card_table_.GetCardType(hub, slot);
    if (type == CT_NOT_PRESENT) {
        return rc::kNoSuchPort;
    }
    if (type != CT_ACTIVE && type != CT_FASTX && type != CT_TOKENRING) {
        return rc::kNotSupported;
    }
    const bool one_word = type != CT_TOKENRING;
    if (one_word && (card_table_.GetPortProperty(hub, slot, port) & 0x100) == 0) {
        return rc::kNotSupported;
    }
    const int32_t sent =
        SendCommand(CheckedClass(), "VER %s", FormatHubSlotPort(hub, slot, port).c_str());
    if (sent < 0) {
        return sent;
    }
    // "VER %x %x %x" and the version words, as many as the card has.
    uint32_t reply_hub = 0, reply_slot = 0, reply_port = 0, values[3] = {};
    const int32_t count = one_word ? 1 : 3;
    uint32_t* const fields[] = {&reply_hub, &reply_slot, &reply_port,
                                &values[0], &values[1],  &values[2]};
    ReplyReader reader(reply_);
    if (!reader.ScanLiteral("VER") ||
        !reader.ScanHexFields(std::span(fields).first(static_cast<size_t>(3 + count))) ||
        reply_hub != static_cast<uint32_t>(hub) || reply_slot != static_cast<uint32_t>(slot) ||
        reply_port != static_cast<uint32_t>(port)) {
        return rc::kBadReply;
    }
    for (int32_t i = 0; i < count; ++i) {
        words[i] = values[i];
    }
    return count;
}

} // namespace qvtbx
