// Where the result objects of a test write their rows: the next free row of the running test's
// current row block. The test restarts the writing before each report pass; a new block starts
// it afresh too.
#pragma once

#include "results/report_database.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

namespace RillwayApi {

template <typename Row> class RowCursor {
public:
    // The next free row of the running test's block, null when there is none or it is full.
    static Row* Next() {
        RowCursor& cursor = Instance();
        CTestCore* test = CurrentTest();
        auto* database =
            test != nullptr ? dynamic_cast<CReportDatabase<Row>*>(test->ReportDatabase()) : nullptr;
        Row* block = database != nullptr ? database->Rows() : nullptr;
        if (block == nullptr) {
            return nullptr;
        }
        if (block != cursor.mBlock) {
            cursor.mBlock = block;
            cursor.mNext = block;
            cursor.mEnd = block + database->mTotalRows;
        }
        return cursor.mNext < cursor.mEnd ? cursor.mNext++ : nullptr;
    }

    // The next row written is the first of the block (a new block may reuse an old address).
    static void Restart() { Instance().mBlock = nullptr; }

private:
    static RowCursor& Instance() {
        static RowCursor cursor;
        return cursor;
    }

    Row* mBlock = nullptr;
    Row* mNext = nullptr;
    Row* mEnd = nullptr;
};

} // namespace RillwayApi
