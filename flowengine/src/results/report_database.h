// A test's report database over its row type: one step at a time, whose row block holds the
// group rows, then the flow rows, then the stream rows (the last mMulticastRows rows are the
// multicast-group rows). The test core opens a step before each iteration, the result objects
// fill the block and the report exports read it until the next step.
#pragma once

#include "core/flow_errors.h"
#include "results/database_interface.h"

#include <cstring>
#include <list>
#include <memory>
#include <new>
#include <type_traits>

namespace RillwayApi {

inline constexpr char kReportDatabaseAllocationError[] =
    "\nERROR: Unable to allocate memory for report database!\n";

template <typename Row> class CReportDatabase : public CDatabaseInterface {
    static_assert(std::is_trivially_copyable_v<Row>, "rows are copied byte for byte");

public:
    int32_t GetGroups(void* dst, uint32_t first, uint32_t count) override {
        return CopySection(dst, 0, mGroupRows, first, count);
    }
    int32_t GetFlows(void* dst, uint32_t first, uint32_t count) override {
        return CopySection(dst, mGroupRows, mFlowRows, first, count);
    }
    int32_t GetStreams(void* dst, uint32_t first, uint32_t count) override {
        return CopySection(dst, mGroupRows + mFlowRows, mStreamRows, first, count);
    }

    void Clear() override {
        mSteps.clear();
        mCurrent = nullptr;
        mGroupRows = 0;
        mFlowRows = 0;
        mStreamRows = 0;
        mTotalRows = 0;
        mReportMask = 0;
    }

    void* Allocate() override {
        if (mCurrent == nullptr || mCurrent->block) {
            return nullptr;
        }
        // Zeroed, so that rows nothing writes in this step hold no earlier values.
        mCurrent->block.reset(new (std::nothrow) Row[mTotalRows]());
        if (!mCurrent->block) {
            RaiseAllocationFailure();
            return nullptr;
        }
        mCurrent->rows = mTotalRows;
        return mCurrent->block.get();
    }

    void NewStep() override {
        mSteps.clear();
        mCurrent = &mSteps.emplace_back();
    }

    int32_t StepCount() override { return static_cast<int32_t>(mSteps.size()); }

    int32_t SelectStep(uint32_t index) override {
        if (index >= mSteps.size()) {
            return -1;
        }
        auto step = mSteps.begin();
        std::advance(step, index);
        mCurrent = &*step;
        return 1;
    }

    // The current step's row block, null when it has none.
    Row* Rows() const { return mCurrent != nullptr ? mCurrent->block.get() : nullptr; }

protected:
    // What a step whose row block cannot be had raises; a test's database may say it its way.
    virtual void RaiseAllocationFailure() {
        RaiseFlowError(kReportDatabaseAllocationError, kSeverityError, kErrorMemory, true);
    }

private:
    struct StepHolder {
        std::unique_ptr<Row[]> block;
        uint32_t rows = 0;
    };

    // Rows first .. first + count of the section [start, start + sectionRows) of the block.
    int32_t CopySection(void* dst, uint32_t start, uint32_t sectionRows, uint32_t first,
                        uint32_t count) const {
        if (first > sectionRows || count > sectionRows - first || Rows() == nullptr ||
            uint64_t{start} + first + count > mCurrent->rows) {
            return -1;
        }
        if (count != 0) {
            std::memcpy(dst, Rows() + start + first, size_t{count} * sizeof(Row));
        }
        return 1;
    }

    std::list<StepHolder> mSteps;
    StepHolder* mCurrent = nullptr;
};

} // namespace RillwayApi
