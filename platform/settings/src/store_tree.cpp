// Text form of the store, one line each:
//   [HKCU\Software\BrannockSystems\Rillwy\GENERAL]   a key, after its parent
//   "Marquee"=dword:00000001                         a 32-bit number
//   "Directory"="/home/user/tests"                   a text
//   "Toolbar"=hex:0a00ff                             binary bytes
//   @="..."                                          the default (unnamed) value
// Names and texts escape '%', '"', '\', '[', ']' and every byte outside printable ASCII as %HH,
// so the file is plain ASCII and any byte string survives the round trip.
#include "store_tree.h"

#include "ascii_text.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

namespace tbx::settings::detail {

namespace {

struct RootName {
    Root root;
    std::string_view name;
};
constexpr std::array<RootName, 2> kRootNames{
    {{Root::CurrentUser, "HKCU"}, {Root::ClassesRoot, "HKCR"}}};

constexpr std::string_view kFileHeader = "; settings store, format 1\n";
constexpr std::string_view kHexDigits = "0123456789abcdef";

bool needsEscape(unsigned char c) {
    return c < 0x20 || c > 0x7E || c == '%' || c == '"' || c == '\\' || c == '[' || c == ']';
}

void appendEscaped(std::string& out, std::string_view text) {
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (needsEscape(c)) {
            out.push_back('%');
            out.push_back(kHexDigits[c >> 4]);
            out.push_back(kHexDigits[c & 0xF]);
        } else {
            out.push_back(ch);
        }
    }
}

int hexValue(char c) {
    const std::size_t at = kHexDigits.find(asciiLower(c));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int hi = hexValue(text[i + 1]);
        const int lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return out;
}

void appendValue(std::string& out, const NamedValue& v) {
    if (v.name.empty()) {
        out.push_back('@');
    } else {
        out.push_back('"');
        appendEscaped(out, v.name);
        out.push_back('"');
    }
    out.push_back('=');
    if (const auto* text = std::get_if<std::string>(&v.value)) {
        out.push_back('"');
        appendEscaped(out, *text);
        out.push_back('"');
    } else if (const auto* number = std::get_if<int32_t>(&v.value)) {
        char buf[20];
        std::snprintf(buf, sizeof buf, "dword:%08" PRIx32, static_cast<uint32_t>(*number));
        out.append(buf);
    } else {
        out.append("hex:");
        for (uint8_t b : std::get<Bytes>(v.value)) {
            out.push_back(kHexDigits[b >> 4]);
            out.push_back(kHexDigits[b & 0xF]);
        }
    }
    out.push_back('\n');
}

void appendNode(std::string& out, const Node& node, std::string& path) {
    const std::size_t mark = path.size();
    path.push_back('\\');
    appendEscaped(path, node.name);
    out.append("[").append(path).append("]\n");
    for (const NamedValue& v : node.values) {
        appendValue(out, v);
    }
    for (const auto& child : node.children) {
        appendNode(out, *child, path);
    }
    path.resize(mark);
}

std::optional<Value> parseData(std::string_view data) {
    if (data.size() >= 2 && data.front() == '"' && data.back() == '"') {
        auto text = unescape(data.substr(1, data.size() - 2));
        return text ? std::optional<Value>(std::in_place, std::move(*text)) : std::nullopt;
    }
    if (data.starts_with("dword:") && data.size() == 14) {
        uint32_t n = 0;
        for (char c : data.substr(6)) {
            const int h = hexValue(c);
            if (h < 0) {
                return std::nullopt;
            }
            n = n * 16U + static_cast<uint32_t>(h);
        }
        return std::optional<Value>(std::in_place, static_cast<int32_t>(n));
    }
    if (data.starts_with("hex:") && data.size() % 2 == 0) {
        Bytes bytes;
        for (std::size_t i = 4; i < data.size(); i += 2) {
            const int hi = hexValue(data[i]);
            const int lo = hexValue(data[i + 1]);
            if (hi < 0 || lo < 0) {
                return std::nullopt;
            }
            bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
        }
        return std::optional<Value>(std::in_place, std::move(bytes));
    }
    return std::nullopt;
}

std::optional<NamedValue> parseValueLine(std::string_view line) {
    std::string name;
    if (line.starts_with("@=")) {
        line.remove_prefix(2);
    } else {
        const std::size_t close = line.find('"', 1);
        if (line.front() != '"' || close == std::string_view::npos || close + 1 >= line.size() ||
            line[close + 1] != '=') {
            return std::nullopt;
        }
        auto unescaped = unescape(line.substr(1, close - 1));
        if (!unescaped || unescaped->empty()) {
            return std::nullopt;
        }
        name = std::move(*unescaped);
        line.remove_prefix(close + 2);
    }
    auto value = parseData(line);
    if (!value) {
        return std::nullopt;
    }
    return NamedValue{std::move(name), std::move(*value)};
}

std::optional<std::pair<Root, std::string>> parseHeader(std::string_view line) {
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') {
        return std::nullopt;
    }
    line = line.substr(1, line.size() - 2);
    const std::string_view rootName = line.substr(0, line.find('\\'));
    const auto it = std::find_if(kRootNames.begin(), kRootNames.end(),
                                 [&](const RootName& r) { return r.name == rootName; });
    if (it == kRootNames.end()) {
        return std::nullopt;
    }
    auto path = unescape(line.substr(rootName.size()));
    if (!path) {
        return std::nullopt;
    }
    return std::pair{it->root, std::move(*path)};
}

std::string folded(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        c = asciiLower(c);
    }
    return out;
}

// A name under a parent key, its case folded.
struct Member {
    const Node* parent;
    std::string name;
    bool operator==(const Member&) const = default;
};
struct MemberHash {
    std::size_t operator()(const Member& m) const {
        return std::hash<const void*>{}(m.parent) ^ (std::hash<std::string>{}(m.name) * 31U);
    }
};

// The keys and values of a tree being read, found by hashing: a file of many sibling keys or
// of many values under one key is read in time linear in its size.
class TreeIndex {
public:
    Node& child(Node& parent, std::string_view name) {
        auto [it, added] = children_.try_emplace(Member{&parent, folded(name)}, nullptr);
        if (added) {
            parent.children.push_back(std::make_unique<Node>());
            it->second = parent.children.back().get();
            it->second->name = std::string(name);
        }
        return *it->second;
    }
    // False when the key has a value of that name already.
    bool addValue(Node& node, std::string_view name) {
        return values_.insert(Member{&node, folded(name)}).second;
    }

private:
    std::unordered_map<Member, Node*, MemberHash> children_;
    std::unordered_set<Member, MemberHash> values_;
};

} // namespace

Node::~Node() {
    std::vector<std::unique_ptr<Node>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        for (auto& c : node->children) {
            pending.push_back(std::move(c));
        }
        node->children.clear();
    }
}

Node* Node::child(std::string_view childName) const {
    for (const auto& c : children) {
        if (equalsNoCase(c->name, childName)) {
            return c.get();
        }
    }
    return nullptr;
}

NamedValue* Node::value(std::string_view valueName) {
    for (NamedValue& v : values) {
        if (equalsNoCase(v.name, valueName)) {
            return &v;
        }
    }
    return nullptr;
}

std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> segments;
    while (!path.empty()) {
        const std::size_t sep = path.find('\\');
        const std::string_view segment = path.substr(0, sep);
        if (!segment.empty()) {
            segments.push_back(segment);
        }
        if (sep == std::string_view::npos) {
            break;
        }
        path.remove_prefix(sep + 1);
    }
    return segments;
}

Node* Tree::find(Root r, std::string_view path) {
    Node* node = &root(r);
    for (std::string_view segment : splitPath(path)) {
        node = node->child(segment);
        if (node == nullptr) {
            return nullptr;
        }
    }
    return node;
}

Node& Tree::create(Root r, std::string_view path, bool& created) {
    Node* node = &root(r);
    created = false;
    for (std::string_view segment : splitPath(path)) {
        Node* next = node->child(segment);
        created = next == nullptr;
        if (created) {
            node->children.push_back(std::make_unique<Node>());
            next = node->children.back().get();
            next->name = std::string(segment);
        }
        node = next;
    }
    return *node;
}

std::unique_ptr<Node> Tree::remove(Root r, std::string_view path) {
    std::vector<std::string_view> segments = splitPath(path);
    if (segments.empty()) {
        return nullptr;
    }
    const std::string_view last = segments.back();
    segments.pop_back();
    Node* parent = &root(r);
    for (std::string_view segment : segments) {
        parent = parent->child(segment);
        if (parent == nullptr) {
            return nullptr;
        }
    }
    auto& kids = parent->children;
    const auto it = std::find_if(kids.begin(), kids.end(),
                                 [&](const auto& c) { return equalsNoCase(c->name, last); });
    if (it == kids.end()) {
        return nullptr;
    }
    std::unique_ptr<Node> removed = std::move(*it);
    kids.erase(it);
    return removed;
}

std::string serialize(const Tree& tree) {
    std::string out(kFileHeader);
    for (const RootName& r : kRootNames) {
        const Node& node = tree.root(r.root);
        std::string path(r.name);
        if (!node.values.empty()) {
            out.append("[").append(path).append("]\n");
            for (const NamedValue& v : node.values) {
                appendValue(out, v);
            }
        }
        for (const auto& child : node.children) {
            appendNode(out, *child, path);
        }
    }
    return out;
}

std::optional<Tree> parseTree(std::string_view text) {
    if (!text.empty() && !text.starts_with(kFileHeader)) {
        return std::nullopt;
    }
    Tree tree;
    TreeIndex index;
    Node* current = nullptr;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        if (nl == std::string_view::npos) {
            return std::nullopt; // a store file always ends with a complete line
        }
        const std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl + 1);
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            auto header = parseHeader(line);
            if (!header) {
                return std::nullopt;
            }
            const std::vector<std::string_view> segments = splitPath(header->second);
            if (segments.size() > kMaxKeyDepth) {
                return std::nullopt;
            }
            current = &tree.root(header->first);
            for (std::string_view segment : segments) {
                current = &index.child(*current, segment);
            }
            continue;
        }
        auto value = parseValueLine(line);
        if (!value || current == nullptr || !index.addValue(*current, value->name)) {
            return std::nullopt;
        }
        current->values.push_back(std::move(*value));
    }
    return tree;
}

} // namespace tbx::settings::detail
