// The PVC load test: permanent connections (VPI 0, VCI 32 upwards) on every port in use,
// AAL5 frames on all of them at once, counted and triggered per connection.
#pragma once

#include "signal/vc_test.h"

namespace benchlib {

class BenchPvcLoadTest final : public BenchVcTest {
public:
    using BenchVcTest::BenchVcTest;

protected:
    std::string TestName() override { return "PvcLoad"; }
    bool PvcTest() const override { return true; }
    std::string_view Unit() const override { return "atmpvc"; }
    int32_t SetupConnections() override;
    void TearDownPort(size_t entry, const VcCardCapabilities& capability, bool read) override;
    int64_t TearDownWaitMs() const override { return kTearDownWaitMs; }

private:
    static constexpr int64_t kTearDownWaitMs = 2000;

    int32_t SetupPort(size_t entry);
    // Streams and frames of every connection; 0 on a failure that stands.
    int32_t DefineConnections(size_t entry, uint32_t cellRate);
    int32_t ConnectStreams(size_t entry);
    void SetTriggers(size_t entry);
};

} // namespace benchlib
