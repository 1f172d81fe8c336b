#include "ui/core/clipboard.h"

namespace tbxui {

namespace {

// Registered names are process-wide, like the platform's format registry.
struct FormatRegistry {
    std::mutex mutex;
    std::map<std::string, uint32_t> ids;
    std::map<uint32_t, std::string> names;
};

FormatRegistry& registry() {
    static FormatRegistry r;
    return r;
}

constexpr uint32_t kFirstPrivateFormat = 0xC000;

} // namespace

uint32_t IClipboard::registerFormat(std::string_view name) {
    FormatRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.ids.find(std::string(name));
    if (it != r.ids.end()) {
        return it->second;
    }
    const auto id = uint32_t(kFirstPrivateFormat + r.ids.size());
    r.ids.emplace(name, id);
    r.names.emplace(id, name);
    return id;
}

std::string IClipboard::formatName(uint32_t id) const {
    FormatRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.names.find(id);
    return it == r.names.end() ? std::string() : it->second;
}

void MemoryClipboard::set(const std::map<uint32_t, Bytes>& formats,
                          const std::optional<std::string>& text) {
    formats_ = formats;
    text_ = text;
}

std::optional<Bytes> MemoryClipboard::get(uint32_t format) const {
    auto it = formats_.find(format);
    if (it == formats_.end()) {
        return std::nullopt;
    }
    return it->second;
}

} // namespace tbxui
