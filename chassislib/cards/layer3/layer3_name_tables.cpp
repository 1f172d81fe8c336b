#include "cards/layer3/layer3_name_tables.h"

#include "base/byte_order.h"
#include "base/result_codes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <vector>

namespace qvtbx {
namespace {

struct NameTableShape {
    int32_t width;       // characters of one name
    int32_t count_bytes; // width of the record's name count (2 for URLs, 4 for the others)
    bool unique;         // names of one record must differ
    bool split_host;     // URIs travel as host part and rest
};

constexpr NameTableShape kShapes[] = {
    {8, 2, true, false},    // URL
    {128, 4, true, true},   // URI
    {128, 4, true, false},  // cookie
    {128, 4, false, false}, // agent
};

struct Table {
    std::array<std::string, kNameTableSize> names;
    int32_t count = 0;
};

struct LengthTable {
    std::array<uint32_t, kNameTableSize> lengths{};
    int32_t count = 0;
};

std::mutex g_lock;
std::array<Table, 4> g_tables;
LengthTable g_object_lengths;

const NameTableShape& Shape(NameTable table) { return kShapes[static_cast<size_t>(table)]; }
Table& TableOf(NameTable table) { return g_tables[static_cast<size_t>(table)]; }

int32_t FindName(const Table& table, const std::string& name) {
    for (int32_t i = 0; i < table.count; ++i) {
        if (table.names[static_cast<size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

} // namespace

int32_t EncodeNameRecord(NameTable which, uint8_t* body, int32_t capacity, const void* record,
                         int32_t length) {
    const NameTableShape& shape = Shape(which);
    const auto* bytes = static_cast<const uint8_t*>(record);
    if (record == nullptr || length < shape.count_bytes) {
        return rc::kBadArgument;
    }
    uint32_t stated = 0;
    std::memcpy(&stated, bytes, static_cast<size_t>(shape.count_bytes));
    const int32_t room = (length - shape.count_bytes) / shape.width;
    const int32_t count = static_cast<int32_t>(
        std::min<uint32_t>(stated, static_cast<uint32_t>(std::min(room, kNameTableSize))));
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) {
        const char* name =
            reinterpret_cast<const char*>(bytes + shape.count_bytes + i * shape.width);
        names.emplace_back(name, strnlen(name, static_cast<size_t>(shape.width)));
    }
    if (shape.unique) {
        for (int32_t i = 0; i < count; ++i) {
            for (int32_t j = i + 1; j < count; ++j) {
                // Compared over the full width.
                if (std::memcmp(bytes + shape.count_bytes + i * shape.width,
                                bytes + shape.count_bytes + j * shape.width,
                                static_cast<size_t>(shape.width)) == 0) {
                    return rc::kBadArgument;
                }
            }
        }
    }
    std::lock_guard<std::mutex> hold(g_lock);
    Table& table = TableOf(which);
    const int32_t before = table.count;
    std::vector<int32_t> indices;
    for (const std::string& name : names) {
        int32_t index = FindName(table, name);
        if (index < 0) {
            if (table.count == kNameTableSize) {
                for (int32_t i = before; i < table.count; ++i) {
                    table.names[static_cast<size_t>(i)].clear();
                }
                table.count = before;
                return rc::kBadArgument;
            }
            index = table.count++;
            table.names[static_cast<size_t>(index)] = name;
        }
        indices.push_back(index);
    }
    // A 32-bit count, the lengths and indices, then the names without terminators.
    int32_t size = 4;
    for (const std::string& name : names) {
        size += (shape.split_host ? 8 : 4) + static_cast<int32_t>(name.size());
    }
    if (size > capacity) {
        return 0;
    }
    WriteU32BE(body, 0, static_cast<uint32_t>(count));
    int32_t at = 4;
    for (int32_t i = 0; i < count; ++i) {
        const std::string& name = names[static_cast<size_t>(i)];
        const auto index = static_cast<uint16_t>(indices[static_cast<size_t>(i)]);
        if (shape.split_host) {
            const size_t slash = name.find('/');
            const auto host =
                static_cast<uint16_t>(slash == std::string::npos ? name.size() : slash);
            WriteU16BE(body, at, host);
            WriteU16BE(body, at + 2, index);
            WriteU16BE(body, at + 4, static_cast<uint16_t>(name.size() - host));
            WriteU16BE(body, at + 6, index);
            at += 8;
        } else {
            WriteU16BE(body, at, static_cast<uint16_t>(name.size()));
            WriteU16BE(body, at + 2, index);
            at += 4;
        }
    }
    for (const std::string& name : names) {
        std::memcpy(body + at, name.data(), name.size());
        at += static_cast<int32_t>(name.size());
    }
    return at;
}

std::string NameAt(NameTable which, uint32_t index) {
    std::lock_guard<std::mutex> hold(g_lock);
    if (index >= static_cast<uint32_t>(kNameTableSize)) {
        return "UnKnown";
    }
    return TableOf(which).names[index];
}

int32_t NameCount(NameTable which) {
    std::lock_guard<std::mutex> hold(g_lock);
    return TableOf(which).count;
}

void ClearNameTable(NameTable which) {
    std::lock_guard<std::mutex> hold(g_lock);
    Table& table = TableOf(which);
    for (std::string& name : table.names) {
        name.clear();
    }
    table.count = 0;
}

void StoreUrlObjectLengths(const uint32_t* lengths, int32_t count) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_object_lengths = {};
    g_object_lengths.count = std::clamp(count, 0, kNameTableSize);
    std::copy_n(lengths, g_object_lengths.count, g_object_lengths.lengths.begin());
}

int32_t UrlObjectLengthCount() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_object_lengths.count;
}

uint32_t UrlObjectLengthAt(int32_t index) {
    std::lock_guard<std::mutex> hold(g_lock);
    return index >= 0 && index < g_object_lengths.count
               ? g_object_lengths.lengths[static_cast<size_t>(index)]
               : 0;
}

void ClearUrlObjectLengthTable() {
    std::lock_guard<std::mutex> hold(g_lock);
    g_object_lengths = {};
}

} // namespace qvtbx

extern "C" {
int32_t BKClearURLTable() {
    qvtbx::ClearNameTable(qvtbx::NameTable::kUrl);
    return 0;
}
int32_t BKClearURITable() {
    qvtbx::ClearNameTable(qvtbx::NameTable::kUri);
    return 0;
}
int32_t BKClearCookieTable() {
    qvtbx::ClearNameTable(qvtbx::NameTable::kCookie);
    return 0;
}
int32_t BKClearAgentTable() {
    qvtbx::ClearNameTable(qvtbx::NameTable::kAgent);
    return 0;
}
int32_t BKClearURLObjLenTable() {
    qvtbx::ClearUrlObjectLengthTable();
    return 0;
}
}
