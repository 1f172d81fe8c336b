// Reported stream definitions of processor cards over arbitrary replies: unpacking, the stream
// kind of the header list, the conversion back into classic stream records and the rewrite that
// encodes the definition again never read past the reply or write past the caller's record or
// body (exact heap blocks), and a refused conversion leaves the record untouched.
//
// Input: byte 0 picks the card type (bits 0-1) and the result iType (bit 2), bytes 1-2 the
// destination and body room, the rest is the reply.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cards/processor/stream_definition.h"
#include "catalogue/qvtbx_constants.h"
#include "fuzz_support.h"

namespace {

using namespace qvtbx;
using namespace qvtbx::stream_definition;

class ReplyHost : public StreamDefinitionHost {
public:
    explicit ReplyHost(int32_t card_type) : card_type_(card_type) {}
    int32_t CardType() override { return card_type_; }
    int32_t CardModelCode() override { return CM_Chi_830A; }
    int32_t CardVersion(CardVersionRecord* version) override {
        *version = {0, 1, 2, 8, 0};
        return 0;
    }
    int32_t ReadStream(int32_t, int32_t, void*, int32_t) override { return -7; }
    int32_t SendStreamMessage(int32_t, int32_t, const void*, int32_t, void*, int32_t) override {
        return -7;
    }
    int32_t RewriteWithLabelList(int32_t, const uint8_t*, int32_t) override { return -7; }

private:
    int32_t card_type_;
};

constexpr int32_t kCardTypes[] = {CT_GIGABIT, CT_POS, CT_ATM_SIGNALING, CT_FC};

bool IsResultOrCode(int32_t result) {
    for (int32_t known : {108, 112, 120, 128, 140, 164, 172, 228, -5, -7, -14, -1001}) {
        if (result == known) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    ReplyHost host(kCardTypes[data[0] & 3]);
    StreamDefinitions definitions(host);
    const int32_t result_iType = (data[0] & 4) != 0 ? kStream128InfoIType : kStreamInfoIType;
    const std::size_t room = ((std::size_t{data[1]} << 8) | data[2]) % 1100;

    fuzz::ExactBuffer reply(size - 3);
    std::memcpy(reply.data(), data + 3, reply.size());
    StreamDefinitionRecord record{};
    const int32_t unpacked =
        DecodeStreamReadBack(reply.data(), static_cast<int32_t>(reply.size()), &record);
    fuzz::Check(unpacked == (reply.size() >= 648 ? 648 : -14), "the reply is unpacked when whole");
    if (unpacked < 0) {
        return 0;
    }

    int32_t kind = -1;
    const int32_t type = definitions.GetStreamKindOfHeaders(record, &kind);
    fuzz::Check(type >= 0 && type <= 21 && ((kind >= 0 && kind <= 23) || kind == kKindNone),
                "a header list stands for a known kind or none");

    fuzz::ExactBuffer destination(room);
    const int32_t converted = definitions.ConvertDefinitionToStream(
        result_iType, destination.data(), static_cast<int32_t>(room), record);
    fuzz::Check(IsResultOrCode(converted), "a conversion answers a record size or a code");
    if (converted < 0) {
        bool untouched = true;
        for (std::size_t i = 0; i < room; ++i) {
            untouched = untouched && destination.data()[i] == 0xCC;
        }
        fuzz::Check(untouched, "a refused conversion leaves the record alone");
    }

    fuzz::ExactBuffer body(room);
    StreamDefinitionHead head{};
    int32_t body_length = -1;
    const int32_t rewritten =
        definitions.BuildStreamDefinition(1, kKindRewrite, &record, sizeof record, &head,
                                          body.data(), static_cast<int32_t>(room), &body_length);
    fuzz::Check(rewritten <= 0, "a rewrite answers 0 or a code");
    fuzz::Check(rewritten < 0 ||
                    (body_length >= 0 && static_cast<std::size_t>(body_length) <= room),
                "a rewrite stays inside its body");
    return 0;
}
