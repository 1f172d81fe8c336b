// The transmit settings of a 10/100 port read back from the card's register dump: "RDP" with
// the port's address answers "\r\nrdp hh ss pp" and the register words in hexadecimal.
#include "base/result_codes.h"
#include "cards/ethernet/fast_ethernet_card_driver.h"
#include "cards/ethernet/transmit_dump_fields.h"
#include "catalogue/structs/eth_structs.h"
#include "link/link_port.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qvtbx {
namespace {

// Characters of "\r\nrdp hh ss pp" in front of the register words.
constexpr size_t kDumpHeader = 14;

uint8_t CrcErrors(const uint32_t* w) { return w[22] != 0 ? 2 : w[21] != 0 ? 1 : 0; }

uint8_t FastVfdMode(uint32_t mode_word, uint32_t range_word) {
    if (Low16(mode_word) == 0x8000) {
        return 1;
    }
    if (Low8(mode_word) == 16) {
        return 2;
    }
    if (Low8(mode_word) == 17) {
        return 3;
    }
    return range_word != 0 ? 5 : 0;
}

int16_t FastVfdRange(uint32_t range_word) {
    const auto r = static_cast<int16_t>(Low16(range_word));
    return static_cast<int16_t>(r % 2 == 0 ? r / 2 : r * -4);
}

} // namespace

int32_t FastEthernetCardDriver::ReadTransmitWords(uint32_t* words, int32_t count, int32_t port) {
    LinkPort* link = GetLink();
    const int32_t sent = link->SendCommand(
        kClassChecked, "RDP %s", LinkPort::FormatHubSlotPort(GetHub(), GetSlot(), port).c_str());
    if (sent < 0) {
        return sent;
    }
    const char* reply = link->ReplyText();
    uint32_t hub = 0, slot = 0, reply_port = 0;
    if (std::sscanf(reply, "\r\nrdp %" SCNx32 " %" SCNx32 " %" SCNx32, &hub, &slot, &reply_port) !=
            3 ||
        std::strncmp(reply, "\r\nrdp ", 6) != 0 || hub != static_cast<uint32_t>(GetHub()) ||
        slot != static_cast<uint32_t>(GetSlot()) || reply_port != static_cast<uint32_t>(port) ||
        std::strlen(reply) < kDumpHeader) {
        return rc::kCommandResponse;
    }
    int32_t stored = 0;
    for (const char* p = reply + kDumpHeader; stored < count;) {
        p += std::strspn(p, " \r\n\t");
        char* end = nullptr;
        const unsigned long value = std::strtoul(p, &end, 16);
        if (end == p) {
            break;
        }
        words[stored++] = static_cast<uint32_t>(value);
        p = end;
    }
    return stored;
}

int32_t FastEthernetCardDriver::DecodeTransmitWords(const uint32_t* w, void* record, int32_t port) {
    ETHTransmit t{};
    if (w[26] != 0) {
        t.ucTransmitMode = 4;
    } else if (w[53] != 0) {
        t.ucTransmitMode = w[14] != 0 ? 3 : 0;
    } else {
        t.ucTransmitMode = w[14] != 0 ? 2 : 1;
    }
    t.uiDataLength = static_cast<uint16_t>((~w[34] & 0xFFFF) >> 1);
    t.ucDuplexMode = w[25] != 0 ? 0 : 1;
    t.ucSpeed = static_cast<uint8_t>(GetPortSpeed(port));
    t.uiCollisionBackoffAggressiveness = Low16(w[20]);
    t.ulBurstCount = w[15];
    t.ulMultiBurstCount = w[12];
    t.ulInterFrameGap = w[36] != 0 ? 0 : w[27] * 4;
    t.ulInterBurstGap = w[13] * 4;
    t.ucRandomBackground = Low8(w[23]);
    t.ucRandomLength = Low8(w[38]);
    t.ucSymbolErrors = Low8(w[51]);
    t.ucCRCErrors = CrcErrors(w);
    t.ucAlignErrors = (w[1] & 1) == 0 ? 1 : 0;
    t.uiDribbleBits = Low16(w[24]);
    const std::array<VfdFields, 2> fields = VfdFieldsOf(t);
    for (size_t i = 0; i < 2; ++i) {
        const VfdWords& at = kVfdWords[i];
        const VfdFields& f = fields[i];
        *f.mode = FastVfdMode(w[at.mode], w[at.range]);
        *f.offset = static_cast<uint16_t>(w[at.offset] * 4);
        *f.range = FastVfdRange(w[at.range]);
        const uint32_t low = w[at.low], high = w[at.high];
        const uint8_t bytes[6] = {Low8(low),       Low8(low >> 8),   Low8(high),
                                  Low8(high >> 8), Low8(high >> 16), Low8(high >> 24)};
        std::memcpy(f.pattern, bytes, sizeof bytes);
        *f.cycle = Low16(w[at.cycle]);
        *f.block = Low16(w[at.block]);
    }
    t.ucVFD3Mode = w[96] != 0 ? 4 : 0;
    t.uiVFD3Offset = static_cast<uint16_t>(w[95] * 4);
    t.uiVFD3Range = static_cast<uint16_t>(w[96] >> 1);
    std::memcpy(record, &t, sizeof t);
    return 0;
}

} // namespace qvtbx
