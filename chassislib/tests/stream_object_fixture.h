// Fixture of the tests of a stream configuration object alone: a fresh object for each test, the
// calls on it by stream number, and its streams as they stand.
#pragma once

#include "api/stream_config_exports.h"
#include "api/stream_config_object.h"
#include "stream_object_calls.h"

#include <gtest/gtest.h>

#include <vector>

namespace stream_object {

class StreamObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        handle = static_cast<uint32_t>(BKCreateStreamConfigObject());
        ASSERT_GT(handle, 0u);
    }
    void TearDown() override { BKDestroyStreamConfigObject(handle); }

    int32_t CreateStream() { return CreateStreams(handle, 1); }
    template <typename Header>
    int32_t AddHeader(uint16_t stream, uint16_t kind, const Header& header) {
        return CreateHeader(handle, stream, kind, header);
    }
    int32_t Copy(uint32_t stream, uint16_t copies) { return CopyStream(handle, stream, copies); }
    template <typename Header>
    int32_t CopyHeader(uint16_t stream, uint16_t number, uint16_t copies, uint16_t kind,
                       const Header& step) {
        return stream_object::CopyHeader(handle, stream, number, copies, kind, step);
    }
    // A copy of the object's streams as they stand.
    std::vector<qvtbx::stream_config::ObjectStream> Streams() {
        std::vector<qvtbx::stream_config::ObjectStream> streams;
        qvtbx::stream_config::StreamConfigTable::Instance().With(handle, [&](auto& object) {
            for (uint32_t n = 1; n <= object.Size(); ++n) {
                streams.push_back(object.StreamAt(n));
            }
            return 0;
        });
        return streams;
    }

    uint32_t handle = 0;
};

} // namespace stream_object
