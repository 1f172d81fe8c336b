// The pool from which a test takes its per-stream result objects: a first chunk as large as the
// test's stream count, then further chunks of a tenth of it plus one. A reset for the same stream
// count keeps the first chunk's room: each object it hands out again is made anew first.
#pragma once

#include "core/flow_errors.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace RillwayApi {

inline constexpr char kResultChunkAllocationError[] =
    "\nERROR: Unable to allocate memory for result chunk!\n";
inline constexpr char kResultPoolGrowthError[] = "Out of memory";

template <typename Result> class ResultChunkPool {
public:
    // Starts over with a chunk of n objects: every chunk is destroyed, but the first keeps its
    // room when it holds n.
    void Reset(uint32_t n) {
        if (!mChunks.empty() && mFirstChunkSize == n) {
            mStale = mChunks.size() > 1 ? n : std::max(mStale, mNext);
            mChunks.resize(1);
            mNext = 0;
            mCount = n;
            return;
        }
        Release();
        mFirstChunkSize = n;
        if (!AddChunk(n)) {
            RaiseFlowError(kResultChunkAllocationError, kSeverityError, kErrorMemory, true);
        }
    }

    // The next unused object; null when no further chunk could be had.
    Result* Next() {
        if (mNext == mCount) {
            if (!AddChunk(1 + mFirstChunkSize / kGrowthDivisor)) {
                RaiseFlowError(kResultPoolGrowthError, kSeverityError, kErrorProtocol, true);
                return nullptr;
            }
        }
        Result* object = &mChunks.back().objects[mNext];
        if (mChunks.size() == 1 && mNext < mStale) {
            std::destroy_at(object);
            std::construct_at(object);
        }
        ++mNext;
        return object;
    }

    void Release() {
        mChunks.clear();
        mNext = 0;
        mCount = 0;
        mStale = 0;
    }

    // The object count of each chunk, in allocation order.
    std::vector<uint32_t> ChunkSizes() const {
        std::vector<uint32_t> sizes;
        for (const Chunk& chunk : mChunks) {
            sizes.push_back(chunk.count);
        }
        return sizes;
    }

private:
    static constexpr uint32_t kGrowthDivisor = 10;

    struct Chunk {
        std::unique_ptr<Result[]> objects;
        uint32_t count = 0;
    };

    bool AddChunk(uint32_t count) {
        Chunk chunk;
        chunk.objects.reset(new (std::nothrow) Result[count]);
        if (!chunk.objects) {
            return false;
        }
        chunk.count = count;
        mChunks.push_back(std::move(chunk));
        mNext = 0;
        mCount = count;
        return true;
    }

    uint32_t mFirstChunkSize = 0;
    uint32_t mNext = 0;
    uint32_t mCount = 0;
    // The first chunk's objects handed out before the last reset, to be made anew.
    uint32_t mStale = 0;
    std::vector<Chunk> mChunks;
};

} // namespace RillwayApi
