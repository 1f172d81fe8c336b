// The controller of the TBX-50 message link: its write pass moves one message per card from the
// outgoing to the outstanding queue and onto the socket (throttled by the requests outstanding,
// retiring those that waited too long); its read pass reads one message and matches it to the
// request it answers; its keep-alive pass writes the fixed keep-alive message.
#pragma once

#include "msglink/controller.h"

#include <cstdint>

namespace qvtbx {

class MessageController final : public Controller {
public:
    static constexpr int32_t kThrottleLimit = 30; // outstanding requests per write pass
    static constexpr int32_t kWriterIdleWaitMs = 1000;
    static constexpr int32_t kReadFailurePauseMs = 500;
    static constexpr int32_t kReceiveQueueLimit = 65000;
    static constexpr int32_t kKeepAliveSeconds = 900;
    // Largest DATA LENGTH a received message may declare; a larger one means the stream can no
    // longer be trusted, and the controller halts.
    static constexpr uint32_t kMaxReceivedDataLength = 1024000;
    static constexpr int32_t kKeepAliveSize = 34;
    static const uint8_t kKeepAliveMessage[kKeepAliveSize];

    MessageController(std::unique_ptr<ControllerSocket> socket, int32_t log_mask, const char* name,
                      ControllerClock& clock);
    ~MessageController() override;

protected:
    void WriteStep() override;
    void ReadStep() override;
    void KeepAliveStep() override;

private:
    void RetireExpired(CardRecord& card);
    // Reads the rest of a message behind its first 34 bytes; null when the read failed or the
    // message is malformed (then dropped).
    MessagePtr ReadMessage(const uint8_t* head);
};

} // namespace qvtbx
