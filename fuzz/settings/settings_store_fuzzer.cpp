// The per-user settings store's file over arbitrary bytes: what parses writes out in the store's
// own form, and that text parses again into a tree that writes out the same; a value set into a
// parsed tree survives the round trip too.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "store_tree.h"

namespace {

using namespace tbx::settings;
using tbx::settings::detail::Tree;

constexpr std::string_view kHeader = "; settings store, format 1\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    // Most inputs are given the header line, so that the fuzzer reaches the body.
    const std::string text =
        size > 0 && data[0] == ';' ? std::string(body) : std::string(kHeader).append(body);
    std::optional<Tree> tree = detail::parseTree(text);
    if (!tree) {
        return 0;
    }
    const std::string written = detail::serialize(*tree);
    std::optional<Tree> again = detail::parseTree(written);
    fuzz::Check(again.has_value(), "a written store parses again");
    fuzz::Check(detail::serialize(*again) == written, "a written store writes out the same");

    // A value under a key path taken from the input, set into the tree, reads back after a
    // round trip through the text.
    const std::string path = fuzz::Words(body, "\"[]=@", 1, 48).empty()
                                 ? std::string("Software")
                                 : "Software\\" + fuzz::Words(body, "\"[]=@", 1, 48).front();
    bool created = false;
    detail::Node& key = tree->create(Root::CurrentUser, path, created);
    key.values.push_back({"fuzz", Value{int32_t{42}}});
    if (key.value("fuzz") != &key.values.back()) {
        return 0; // the key held "fuzz" already: the first one stays the one read
    }
    std::optional<Tree> withValue = detail::parseTree(detail::serialize(*tree));
    fuzz::Check(withValue.has_value(), "a tree with a new value writes a store that parses");
    detail::Node* found = withValue->find(Root::CurrentUser, path);
    fuzz::Check(found != nullptr, "the new key is found after the round trip");
    NamedValue* value = found->value("fuzz");
    fuzz::Check(value != nullptr && value->value == Value{int32_t{42}},
                "the new value reads back after the round trip");
    return 0;
}
