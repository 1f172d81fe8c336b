// The typed-structure layouts as a C compiler lays them out, reported by a source compiled as C
// so that tests can compare them with the C++ layouts field by field.
#pragma once

#include <cstddef>

extern "C" {

typedef void (*TbxFieldSink)(void* context, const char* field, size_t offset, size_t size);

struct TbxCRecordLayout {
    const char* name;
    size_t size;
    void (*fields)(TbxFieldSink sink, void* context);
};

// The records of every family list, in list order; *count receives their number.
const struct TbxCRecordLayout* TbxCRecordLayouts(size_t* count);

} // extern "C"
