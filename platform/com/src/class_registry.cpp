/*
 * Keeps registration keys and their text values in memory and hands out the registry the process
 * uses. Keys sit in one flat map under their full path, with ASCII case folded on each access, so
 * lookups ignore case while value texts keep theirs. classRegistry makes the in-memory registry on
 * first use unless setClassRegistry has put another in place.
 */
#include "tbx/com/class_registry.h"

#include <map>
#include <mutex>

namespace tbx::com {

namespace {

std::string foldCase(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

// Keys in memory, for the time being the process's own registry.
class MemoryClassRegistry final : public ClassRegistry {
public:
    bool hasKey(std::string_view key) const override {
        std::lock_guard guard(mutex_);
        return keys_.contains(foldCase(key));
    }
    std::optional<std::string> defaultValue(std::string_view key) const override {
        // The empty name stands for the default value. No lock is taken here, because value takes
        // the mutex itself and it is not recursive.
        return value(key, "");
    }
    std::optional<std::string> value(std::string_view key, std::string_view name) const override {
        std::lock_guard guard(mutex_);
        const auto k = keys_.find(foldCase(key));
        if (k == keys_.end()) {
            return std::nullopt;
        }
        const auto v = k->second.find(foldCase(name));
        if (v == k->second.end()) {
            return std::nullopt;
        }
        return v->second;
    }
    HRESULT createKey(std::string_view key) override {
        std::lock_guard guard(mutex_);
        make(key);
        return S_OK;
    }
    HRESULT setDefaultValue(std::string_view key, std::string_view text) override {
        return setValue(key, "", text);
    }
    HRESULT setValue(std::string_view key, std::string_view name, std::string_view text) override {
        std::lock_guard guard(mutex_);
        make(key)[foldCase(name)] = std::string(text);
        return S_OK;
    }
    HRESULT deleteTree(std::string_view key) override {
        std::lock_guard guard(mutex_);
        const std::string folded = foldCase(key);
        // The backslash keeps siblings out: deleting "clsid\a" takes "clsid\a\b" but not
        // "clsid\ab".
        const std::string below = folded + "\\";
        // The whole map is scanned because a subtree need not be contiguous: "a b" sorts between
        // "a" and "a\c". A key that does not exist still gives S_OK.
        for (auto it = keys_.begin(); it != keys_.end();) {
            it = it->first == folded || it->first.starts_with(below) ? keys_.erase(it)
                                                                     : std::next(it);
        }
        return S_OK;
    }

private:
    using Values = std::map<std::string, std::string>;

    // Finds or creates the key and its parents: "A\B\C" yields "a", "a\b" and "a\b\c", and
    // existing ones keep their values. The caller must hold mutex_, also while it uses the
    // returned reference.
    Values& make(std::string_view key) {
        const std::string folded = foldCase(key);
        for (std::size_t pos = folded.find('\\'); pos != std::string::npos;
             pos = folded.find('\\', pos + 1)) {
            keys_[folded.substr(0, pos)];
        }
        return keys_[folded];
    }

    mutable std::mutex mutex_;
    std::map<std::string, Values> keys_;
};

std::mutex registryMutex;
std::shared_ptr<ClassRegistry> current;

} // namespace

ClassRegistry& classRegistry() {
    std::lock_guard guard(registryMutex);
    if (!current) {
        current = std::make_shared<MemoryClassRegistry>();
    }
    return *current;
}

void setClassRegistry(std::shared_ptr<ClassRegistry> registry) {
    std::lock_guard guard(registryMutex);
    // A null registry makes the next classRegistry call start a new, empty one in memory.
    current = std::move(registry);
}

} // namespace tbx::com
