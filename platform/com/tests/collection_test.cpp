#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_time_error.h"
#include "tbx/ck/collection.h"

namespace ck = tbx::ck;
using ck::Variant;

namespace {

using Names = ck::Collection<std::string>;

// "a", "b", "c" under the keys "ka", "kb", "kc".
Names threeKeyed() {
    Names names;
    names.add("a", "ka");
    names.add("b", "kb");
    names.add("c", "kc");
    return names;
}

std::string order(const Names& names) {
    std::string text;
    for (const std::string& item : names) {
        text += item;
    }
    return text;
}

} // namespace

TEST(Collection, AddPlacesByEveryArgumentCombination) {
    const Variant none = Variant::missing();
    const struct {
        Variant key, before, after;
        const char* expected;
        const char* keyText; // the new item is found by this key ("" when it has none)
    } cases[] = {
        {none, none, none, "abcx", ""},
        {"kx", none, none, "abcx", "kx"},
        {none, 1, none, "xabc", ""},
        {"kx", "kb", none, "axbc", "kx"},
        {none, none, 3, "abcx", ""},
        {"kx", none, "KA", "axbc", "kx"},
        {none, "kc", none, "abxc", ""},
        {"kx", none, 2.5, "abxc", "kx"}, // a position rounds half to even: 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        Names names = threeKeyed();
        names.add("x", c.key, c.before, c.after);
        EXPECT_EQ(order(names), c.expected);
        EXPECT_EQ(names.count(), 4);
        if (*c.keyText != '\0') {
            EXPECT_EQ(names.item(c.keyText), "x");
        }
    }
}

TEST(Collection, ErrorsLeaveTheCollectionUnchanged) {
    const Variant none = Variant::missing();
    const struct {
        Variant key, before, after;
        int32_t error;
    } cases[] = {
        {"KB", none, none, ck::DuplicateKey}, // keys compare without regard to case
        {none, 1, 2, ck::InvalidCall},        // before and after together
        {none, 0, none, ck::SubscriptOutOfRange},
        {none, none, 4, ck::SubscriptOutOfRange},
        {none, "nokey", none, ck::InvalidCall},
        {7, none, none, ck::TypeMismatch},
    };
    for (const auto& c : cases) {
        Names names = threeKeyed();
        EXPECT_EQ(errorOf([&] { names.add("x", c.key, c.before, c.after); }), c.error);
        EXPECT_EQ(order(names), "abc");
    }

    Names names = threeKeyed();
    EXPECT_EQ(errorOf([&] { names.item(0); }), ck::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { names.item(4); }), ck::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { names.item("kd"); }), ck::InvalidCall);
    EXPECT_EQ(errorOf([&] { names.remove("kd"); }), ck::InvalidCall);
    EXPECT_EQ(errorOf([&] { names.remove(Variant()); }), ck::TypeMismatch);
    EXPECT_EQ(order(names), "abc");
}

TEST(Collection, RemoveRenumbersAndFreesTheKey) {
    Names names = threeKeyed();
    names.remove(1);
    EXPECT_EQ(names.item(1), "b");
    names.remove("KC");
    EXPECT_EQ(order(names), "b");
    names.add("c2", "kc"); // the removed member's key is free again
    names.add("a2", Variant::missing(), "kb");
    EXPECT_EQ(order(names), "a2bc2");
    EXPECT_EQ(names.item(3), "c2");
    names.clear();
    EXPECT_EQ(names.count(), 0);
    EXPECT_EQ(order(names), "");
}
