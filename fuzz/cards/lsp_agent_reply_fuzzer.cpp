// The label-switching daemon client's answer decoders over arbitrary daemon answers, record
// sizes and copy counts: none reads past the answer or writes past the caller's record, and the
// handle tables only grow by what the answer and the call allow.
//
// Input: byte 0 picks the iType, bytes 1 and 2 the caller's record size (big-endian), byte 3
// the copy count, the rest is the answer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cards/processor/lsp_agent_client.h"
#include "catalogue/qvtbx_constants.h"
#include "fuzz_support.h"

namespace {

// Sends nothing: the nested object binding after an LSP create answers success.
class SilentOwner : public qvtbx::LspAgentOwner {
public:
    int32_t SendAgentMessage(int32_t, int32_t, int32_t, int32_t, void*, int32_t, void*, int32_t,
                             int32_t) override {
        return 0;
    }
};

constexpr int32_t kDecoded[] = {
    MPLS_LSP_NOT_COMPLETE, MPLS_ROUTING_DOMAIN_CREATE, MPLS_CREATE_SINGLE_LSP, MPLS_LSP_COPY_DELTA,
    MPLS_LABEL_DATA_INFO,  MPLS_RSVP_COUNT_INFO,       MPLS_LSP_INFO,          MPLS_LSP_COUNT_INFO};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    const int32_t iType = kDecoded[data[0] % std::size(kDecoded)];
    const auto capacity = static_cast<int32_t>((data[1] << 8 | data[2]) % 2048);
    const int32_t copies = data[3];
    const std::vector<uint8_t> answer(data + 4, data + size);
    fuzz::ExactBuffer record(static_cast<std::size_t>(capacity) + 1);

    SilentOwner owner;
    qvtbx::LspAgentClient client(owner);
    client.AddHandle(0x1000, qvtbx::LspAgentClient::kLsps, 0);
    const int32_t before = client.TableCount(qvtbx::LspAgentClient::kLsps, 0);
    const int32_t result = client.DecodeMessage(static_cast<int32_t>(answer.size()), record.data(),
                                                answer.empty() ? record.data() : answer.data(),
                                                capacity, iType, 0, copies, 0);
    fuzz::Check(result <= capacity, "a decoder never answers more than the record holds");
    fuzz::Check(record.data()[capacity] == 0xCC, "nothing is written past the caller's record");
    fuzz::Check(client.TableCount(qvtbx::LspAgentClient::kLsps, 0) - before <= copies + 1,
                "the LSP table grows by the copies asked for, at most");
    return 0;
}
