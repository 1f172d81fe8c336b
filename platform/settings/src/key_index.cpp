#include "key_index.h"

#include "ascii_text.h"

namespace tbx::settings::detail {

std::size_t KeyIndex::NoCaseHash::operator()(std::string_view name) const {
    return foldedHash(name);
}

bool KeyIndex::NoCaseEqual::operator()(std::string_view a, std::string_view b) const {
    return equalsNoCase(a, b);
}

bool KeyIndex::worthBuilding(std::size_t header, std::size_t keys) {
    const bool again = lookedUp_ == header;
    lookedUp_ = header;
    return again && keys > kFewKeys;
}

void KeyIndex::start(std::size_t header) {
    lines_.clear();
    header_ = header;
}

void KeyIndex::add(std::string_view name, std::size_t line) {
    lines_.try_emplace(std::string(name), line);
}

std::size_t KeyIndex::find(std::string_view key) const {
    const auto found = lines_.find(key);
    return found == lines_.end() ? npos : found->second;
}

void KeyIndex::drop() {
    lines_.clear();
    header_ = npos;
    lookedUp_ = npos;
}

} // namespace tbx::settings::detail
