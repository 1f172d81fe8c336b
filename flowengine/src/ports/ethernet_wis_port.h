// The 10-gigabit Ethernet port run with the WAN physical layer (the WAN interface sublayer): it
// keeps the record's framing, scrambling and error-injection settings, configures them on the
// card, resets and reports the line status counts, and converts between frame rate and gap with
// the WAN-PHY line rates.
#pragma once

#include "ports/ethernet_port.h"

#include <cstdint>

namespace RillwayApi {

class CEthernetWISPort : public CEthernetPort {
public:
    CTextLog& Describe(CTextLog& log) override;
    bool WriteCountersReport(PortErrorRecord& record, int32_t iteration,
                             std::ostream* report) override;
    void CheckPhyMode() override;
    void TakeWanPhySettings(const FlowEthernetPortPart& settings) override;
    void ConfigureWanPhy() override;
    void ResetWanLineStatus() override;
    int32_t FrameRateToGap(int32_t length, int32_t framesPerSecond) override;
    int32_t GapToFrameRate(int32_t length, int32_t gap) override;

    uint32_t ErrorInjection() const { return mErrorInjection; }

private:
    uint32_t mErrorInjection = 0;
    uint8_t mFramingMode = 0;
    uint8_t mScramble = 0;
};

// The text of an error injection mode as the port's description writes it.
const char* ErrorInjectionText(uint32_t mode);

} // namespace RillwayApi
