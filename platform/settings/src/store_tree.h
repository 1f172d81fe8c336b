// The settings store's tree in memory and its text form on disk.
#pragma once

#include "tbx/settings/store.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tbx::settings::detail {

// Limits of a store file read from disk. A user's store holds some kilobytes of settings, keys
// a handful of levels deep; the limits are far above that and keep a damaged or crafted file
// from taking the memory, the time or the stack of the program that reads it.
inline constexpr std::size_t kMaxStoreBytes = std::size_t{16} << 20;
inline constexpr std::size_t kMaxKeyDepth = 512;

struct Node {
    Node() = default;
    Node(Node&&) = default;
    Node& operator=(Node&&) = default;
    ~Node(); // frees the subtree without recursion, whatever its depth

    std::string name;
    std::vector<NamedValue> values;              // in order of first writing
    std::vector<std::unique_ptr<Node>> children; // in order of creation

    Node* child(std::string_view childName) const;
    NamedValue* value(std::string_view valueName);
};

class Tree {
public:
    Node& root(Root r) { return roots_[static_cast<std::size_t>(r)]; }
    const Node& root(Root r) const { return roots_[static_cast<std::size_t>(r)]; }

    Node* find(Root r, std::string_view path);
    // Creates the missing keys of the path; `created` tells whether the last one was new.
    Node& create(Root r, std::string_view path, bool& created);
    // Detaches the key at the path from its parent; the roots themselves stay.
    std::unique_ptr<Node> remove(Root r, std::string_view path);

private:
    std::array<Node, 2> roots_;
};

// Segments of a key path: split at '\', empty segments dropped.
std::vector<std::string_view> splitPath(std::string_view path);

std::string serialize(const Tree& tree);
// Nothing when the text is not a settings store written by serialize().
std::optional<Tree> parseTree(std::string_view text);

} // namespace tbx::settings::detail
