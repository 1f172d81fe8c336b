#include "tbx/settings/store.h"

#include "durable_file.h"
#include "folders/user_folders.h"
#include "store_tree.h"

#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace tbx::settings {

namespace fs = std::filesystem;
using detail::Node;
using detail::Tree;

ValueType typeOf(const Value& value) {
    constexpr std::array<ValueType, 3> kTypes{ValueType::String, ValueType::Int32,
                                              ValueType::Binary};
    return kTypes[value.index()];
}

namespace {

// Identity of one version of the store file: every write renames a new file into place.
struct Stamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};

    static Stamp of(const struct stat& st) {
        return Stamp{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    }
    bool operator==(const Stamp& o) const {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
               mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

enum class Outcome { Unchanged, Written, Failed };

// Makes one change on the tree; answers whether anything changed.
bool makeChange(Tree& tree, const Batch::Change& change) {
    const Key& key = change.key;
    bool created = false;
    switch (change.kind) {
    case Batch::Kind::CreateKey:
        tree.create(key.root, key.path, created);
        return created;
    case Batch::Kind::SetValue: {
        Node& node = tree.create(key.root, key.path, created);
        if (NamedValue* existing = node.value(change.name)) {
            existing->value = change.value;
        } else {
            node.values.push_back(NamedValue{change.name, change.value});
        }
        return true;
    }
    case Batch::Kind::DeleteValue: {
        Node* node = tree.find(key.root, key.path);
        const NamedValue* found = node != nullptr ? node->value(change.name) : nullptr;
        if (found != nullptr) {
            node->values.erase(node->values.begin() + (found - node->values.data()));
        }
        return found != nullptr;
    }
    case Batch::Kind::DeleteTree:
        return tree.remove(key.root, key.path) != nullptr;
    }
    return false;
}

bool written(Outcome outcome) { return outcome == Outcome::Written; }

} // namespace

struct Store::State {
    fs::path file;
    fs::path lockFile;
    std::mutex mutex;
    Tree tree;
    Stamp stamp;
    bool loaded = false;
    bool readable = true; // false while the file exists but cannot be read or understood
    // The user's own store: its folder (which also holds the key that seals passwords) is the
    // user's alone.
    bool privateFolder = false;

    // Brings the tree up to the file's newest content (caller holds `mutex`).
    void refresh() {
        struct stat st {};
        if (::stat(file.c_str(), &st) != 0) {
            if (errno == ENOENT) {
                tree = Tree();
                stamp = Stamp();
                loaded = true;
                readable = true;
            } else {
                tree = Tree();
                loaded = false;
                readable = false;
            }
            return;
        }
        if (loaded && stamp == Stamp::of(st)) {
            return;
        }
        struct stat opened {};
        std::optional<std::string> text =
            detail::readWholeFile(file, &opened, detail::kMaxStoreBytes);
        std::optional<Tree> parsed = text ? detail::parseTree(*text) : std::nullopt;
        readable = parsed.has_value();
        loaded = readable;
        tree = readable ? std::move(*parsed) : Tree();
        stamp = readable ? Stamp::of(opened) : Stamp();
    }

    // Runs `change` on the newest tree under the lock file and writes the result back when it
    // reports a change.
    template <typename Change> Outcome mutate(Change change) {
        std::lock_guard guard(mutex);
        if (!privateFolder || !folders::MakePrivateFolder(file.parent_path())) {
            std::error_code ec;
            fs::create_directories(file.parent_path(), ec);
        }
        const detail::FileLock lock(lockFile);
        if (!lock.held()) {
            return Outcome::Failed;
        }
        refresh();
        if (!readable) {
            return Outcome::Failed; // never replace content that could not be read
        }
        if (!change(tree)) {
            return Outcome::Unchanged;
        }
        detail::ReplaceOptions options;
        options.tempSuffix = ".tmp"; // one writer at a time: the lock file is held
        options.createMode = 0600;
        const bool replaced = detail::replaceFile(file, detail::serialize(tree), options);
        struct stat st {};
        if (replaced && ::stat(file.c_str(), &st) == 0) {
            stamp = Stamp::of(st);
        } else {
            loaded = false; // the tree in memory is not what the file holds
        }
        return replaced ? Outcome::Written : Outcome::Failed;
    }

    // Runs `read` on the newest tree.
    template <typename Read> auto inspect(Read read) {
        std::lock_guard guard(mutex);
        refresh();
        return read(tree);
    }
};

Store::Store(fs::path file) : state_(std::make_unique<State>()) {
    state_->file = std::move(file);
    state_->lockFile = state_->file;
    state_->lockFile += ".lock";
}

Store::~Store() = default;

fs::path Store::userStorePath() {
    return folders::ConfigHome() / "BrannockSystems" / "settings.store";
}

Store& Store::user() {
    static std::mutex mutex;
    static std::map<fs::path, std::unique_ptr<Store>> stores;
    const fs::path path = userStorePath();
    std::lock_guard guard(mutex);
    std::unique_ptr<Store>& store = stores[path];
    if (!store) {
        store = std::make_unique<Store>(path);
        store->state_->privateFolder = true;
    }
    return *store;
}

const fs::path& Store::file() const { return state_->file; }

std::optional<Key> Store::openKey(Root root, std::string_view path) {
    const bool found =
        state_->inspect([&](Tree& tree) { return tree.find(root, path) != nullptr; });
    return found ? std::optional<Key>(Key{root, std::string(path)}) : std::nullopt;
}

std::optional<std::pair<Key, bool>> Store::createKey(Root root, std::string_view path) {
    Key key{root, std::string(path)};
    const Outcome outcome = state_->mutate([&](Tree& tree) {
        return makeChange(tree, {Batch::Kind::CreateKey, key, {}, {}});
    });
    if (outcome == Outcome::Failed) {
        return std::nullopt;
    }
    return std::pair{std::move(key), outcome == Outcome::Written};
}

bool Store::deleteKey(const Key& key) {
    return written(state_->mutate([&](Tree& tree) {
        const Node* node = tree.find(key.root, key.path);
        return node != nullptr && node->children.empty() &&
               tree.remove(key.root, key.path) != nullptr;
    }));
}

bool Store::deleteTree(const Key& key) { return apply(Batch().deleteTree(key)); }

std::vector<std::string> Store::subKeyNames(const Key& key) {
    return state_->inspect([&](Tree& tree) {
        std::vector<std::string> names;
        if (const Node* node = tree.find(key.root, key.path)) {
            for (const auto& child : node->children) {
                names.push_back(child->name);
            }
        }
        return names;
    });
}

std::optional<Value> Store::getValue(const Key& key, std::string_view name) {
    return state_->inspect([&](Tree& tree) -> std::optional<Value> {
        Node* node = tree.find(key.root, key.path);
        const NamedValue* v = node != nullptr ? node->value(name) : nullptr;
        return v != nullptr ? std::optional<Value>(v->value) : std::nullopt;
    });
}

std::vector<NamedValue> Store::values(const Key& key) {
    return state_->inspect([&](Tree& tree) {
        const Node* node = tree.find(key.root, key.path);
        return node != nullptr ? node->values : std::vector<NamedValue>();
    });
}

bool Store::setValue(const Key& key, std::string_view name, Value value) {
    return apply(Batch().setValue(key, name, std::move(value)));
}

bool Store::deleteValue(const Key& key, std::string_view name) {
    return apply(Batch().deleteValue(key, name));
}

bool Store::apply(const Batch& batch) {
    return written(state_->mutate([&](Tree& tree) {
        bool changed = false;
        for (const Batch::Change& change : batch.changes()) {
            changed = makeChange(tree, change) || changed;
        }
        return changed;
    }));
}

Batch& Batch::createKey(const Key& key) {
    changes_.push_back({Kind::CreateKey, key, {}, {}});
    return *this;
}

Batch& Batch::setValue(const Key& key, std::string_view name, Value value) {
    changes_.push_back({Kind::SetValue, key, std::string(name), std::move(value)});
    return *this;
}

Batch& Batch::deleteValue(const Key& key, std::string_view name) {
    changes_.push_back({Kind::DeleteValue, key, std::string(name), {}});
    return *this;
}

Batch& Batch::deleteTree(const Key& key) {
    changes_.push_back({Kind::DeleteTree, key, {}, {}});
    return *this;
}

std::optional<std::pair<ValueType, std::string>> Store::queryDefault(const Key& key,
                                                                     std::size_t bufSize) {
    const std::optional<Value> value = getValue(key, "");
    if (!value) {
        return std::nullopt;
    }
    std::string data;
    if (const auto* text = std::get_if<std::string>(&*value)) {
        data = *text;
        data.push_back('\0');
    } else if (const auto* number = std::get_if<int32_t>(&*value)) {
        const auto n = static_cast<uint32_t>(*number); // stored little-endian, as the platform did
        for (int shift = 0; shift < 32; shift += 8) {
            data.push_back(static_cast<char>((n >> shift) & 0xFFU));
        }
    } else {
        const Bytes& bytes = std::get<Bytes>(*value);
        data.assign(bytes.begin(), bytes.end());
    }
    if (data.size() > bufSize) {
        return std::nullopt;
    }
    if (typeOf(*value) == ValueType::String) {
        data.pop_back();
    }
    return std::pair{typeOf(*value), std::move(data)};
}

} // namespace tbx::settings
