#include "core/string_table.h"

#include <map>
#include <mutex>

namespace wickmere {

namespace {

struct Table {
    std::mutex lock;
    std::map<int32_t, std::string> texts;
};

Table& table() {
    static Table t;
    return t;
}

} // namespace

void AddStrings(std::span<const StringEntry> entries) {
    Table& t = table();
    const std::lock_guard guard(t.lock);
    for (const StringEntry& e : entries) {
        t.texts.emplace(e.id, e.text);
    }
}

std::string LoadString(int32_t id) {
    Table& t = table();
    const std::lock_guard guard(t.lock);
    const auto it = t.texts.find(id);
    return it == t.texts.end() ? std::string() : it->second;
}

} // namespace wickmere
