// The DHCP runner: loads the set-up into the flow engine, lets the engine set up the ports and
// run the DHCP exchange, and sends the engine's results to the host's main window, which hands
// them back to the snap-in object to apply to the flows.
#pragma once

#include "flowengine/flow_status_records.h"

#include <cstdint>
#include <string>

namespace wickmere {

class CWickmereIn;

// The message the results go to the host's main window with.
inline constexpr uint32_t kDhcpResultsMessage = 0x721;

class CDHCP {
public:
    explicit CDHCP(CWickmereIn& object) : object_(object) {}

    // 1 when the exchange was started and has ended, 0 when the engine did not take the set-up.
    int32_t Run();
    // The status callback during the exchange; always 1 (go on).
    int32_t OnStatus(FlowStatusRecord* status, void* data);
    const std::string& LastStatusText() const { return lastStatus_; }

private:
    static int32_t StatusThunk(FlowStatusRecord* status, void* data);

    CWickmereIn& object_;
    std::string lastStatus_;
};

} // namespace wickmere
