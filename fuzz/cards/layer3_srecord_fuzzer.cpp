// The data record reader of layer-3 uploads and the upload probe header over arbitrary lines:
// every byte lands inside the data buffer and the received count never passes it.
//
// Input: byte 0 the base offset, byte 1 the caller's length, then the line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cards/layer3/layer3_srecords.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::string line(reinterpret_cast<const char*>(data + 2), size - 2);
    std::vector<uint8_t> buffer(512, 0);
    qvtbx::UploadSink sink{buffer.data(), static_cast<int32_t>(buffer.size()), 0};
    const bool accepted = qvtbx::AcceptDataRecordLine(line.c_str(), data[0], data[1], sink);
    fuzz::Check(sink.received >= 0 && sink.received <= sink.capacity,
                "the received count stays inside the data buffer");
    if (!accepted) {
        fuzz::Check(sink.received == 0, "a refused record counts no bytes");
    }
    uint32_t base = 0, available = 0;
    qvtbx::ParseUploadProbe(line.c_str(), &base, &available);
    return 0;
}
