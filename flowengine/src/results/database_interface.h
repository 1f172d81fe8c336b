// The report database's base: the row counts of one step, section by section, worked out from
// the test's flows, groups, ports and multicast groups and the report mask; and the operations
// through which the test core and the report exports reach the rows.
#pragma once

#include <cstdint>

namespace RillwayApi {

// Bits of the report mask's low byte (the test core's report flags use the same bits).
inline constexpr uint32_t kReportMaskGroups = 0x1;
inline constexpr uint32_t kReportMaskFlows = 0x2;
inline constexpr uint32_t kReportMaskStreams = 0x4;
inline constexpr uint32_t kReportMaskPorts = 0x8;
inline constexpr uint32_t kReportMaskLowByte = 0xFF;

class CDatabaseInterface {
public:
    CDatabaseInterface() = default;
    CDatabaseInterface(const CDatabaseInterface&) = delete;
    CDatabaseInterface& operator=(const CDatabaseInterface&) = delete;
    virtual ~CDatabaseInterface() = default;

    // Copy count rows of the section from its row first into dst: 1, or -1 (nothing copied)
    // when the rows lie outside the section or there is no row block.
    virtual int32_t GetGroups(void* dst, uint32_t first, uint32_t count) = 0;
    virtual int32_t GetFlows(void* dst, uint32_t first, uint32_t count) = 0;
    virtual int32_t GetStreams(void* dst, uint32_t first, uint32_t count) = 0;
    virtual void Clear() = 0;
    // The current step's row block of mTotalRows rows (zeroed); null when it has one already.
    virtual void* Allocate() = 0;
    // Drops every earlier step and opens a new, empty one.
    virtual void NewStep() = 0;
    virtual int32_t StepCount() = 0;
    virtual int32_t SelectStep(uint32_t index) = 0;

    // Works out the row counts of the sections mReportMask selects, afresh; mTotalRows is their
    // sum. A section not selected counts 0.
    void CountTestStreams();

    uint32_t mGroupRows = 0;
    uint32_t mFlowRows = 0;
    uint32_t mStreamRows = 0;
    uint32_t mPortRows = 0;
    uint32_t mMulticastRows = 0;
    uint32_t mTotalRows = 0;
    uint32_t mReportMask = 0;
};

} // namespace RillwayApi
