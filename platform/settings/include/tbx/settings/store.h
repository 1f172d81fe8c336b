// The per-user settings store: a tree of keys addressed by paths of segments separated by
// '\', each key holding typed values (text, 32-bit number, binary) under names, the unnamed
// value "" being the key's default value. Segment and value names compare without regard to
// ASCII case and keep the spelling first written; keys and values enumerate in the order they
// were first written.
//
// The whole tree lives in one file (per user: $XDG_CONFIG_HOME/BrannockSystems/settings.store,
// $XDG_CONFIG_HOME defaulting to ~/.config). Every change takes a lock file, reads the newest
// content, applies the change and replaces the file atomically, so two processes writing at
// once lose nothing and a writer killed half-way leaves the old or the new content. Reads see
// the newest content. A Store is safe to use from several threads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tbx::settings {

enum class Root : uint8_t { CurrentUser, ClassesRoot }; // HKCU, HKCR

// Type numbers as the platform's value types numbered them.
enum class ValueType : uint32_t { String = 1, Binary = 3, Int32 = 4 };

using Bytes = std::vector<uint8_t>;
using Value = std::variant<std::string, int32_t, Bytes>;
ValueType typeOf(const Value& value);

// A key's address. It stays usable whatever other writers do; operations on a key that has
// since been deleted find nothing (and writes create it again).
struct Key {
    Root root = Root::CurrentUser;
    std::string path; // segments separated by '\'
};

struct NamedValue {
    std::string name;
    Value value;
};

// Several changes that readers and other processes see all at once, or, when the store
// cannot be written, not at all (a class registration replacing its keys whole, for example).
class Batch {
public:
    enum class Kind : uint8_t { CreateKey, SetValue, DeleteValue, DeleteTree };
    struct Change {
        Kind kind;
        Key key;
        std::string name;
        Value value;
    };

    Batch& createKey(const Key& key);
    Batch& setValue(const Key& key, std::string_view name, Value value);
    Batch& deleteValue(const Key& key, std::string_view name);
    Batch& deleteTree(const Key& key);

    const std::vector<Change>& changes() const { return changes_; }

private:
    std::vector<Change> changes_;
};

class Store {
public:
    explicit Store(std::filesystem::path file);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The store of the current user; one object per file for the life of the process. Its
    // folder is made (or narrowed to) one that only the user may enter.
    static Store& user();
    static std::filesystem::path userStorePath();

    const std::filesystem::path& file() const;

    // Keys. Every write answers false when the store cannot be written (or its file cannot be
    // read, in which case it is left as it is).
    std::optional<Key> openKey(Root root, std::string_view path);
    // The key, and true only when this call created it.
    std::optional<std::pair<Key, bool>> createKey(Root root, std::string_view path);
    bool deleteKey(const Key& key);  // only a key without subkeys
    bool deleteTree(const Key& key); // the key and everything below it
    std::vector<std::string> subKeyNames(const Key& key);

    // Values. setValue creates the key when it is missing and keeps the value's position when
    // it replaces one.
    std::optional<Value> getValue(const Key& key, std::string_view name);
    std::vector<NamedValue> values(const Key& key);
    bool setValue(const Key& key, std::string_view name, Value value);
    bool deleteValue(const Key& key, std::string_view name);

    // Makes every change of the batch, in order, as one write.
    bool apply(const Batch& batch);

    // The default value of a key.
    bool setDefault(const Key& key, std::string_view text) {
        return setValue(key, "", std::string(text));
    }
    // The default value's type and text, read into a buffer of `bufSize` bytes: nothing when
    // it is missing or does not fit with its terminating NUL.
    std::optional<std::pair<ValueType, std::string>> queryDefault(const Key& key,
                                                                  std::size_t bufSize);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tbx::settings
