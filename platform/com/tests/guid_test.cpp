#include <gtest/gtest.h>

#include "tbx/com/hresult.h"

namespace com = tbx::com;
using com::Guid;

TEST(Guid, ParsesBracedTextInEitherCase) {
    constexpr Guid lib = Guid::literal("{594CC964-A5F1-4226-9733-96E5D6949F23}");
    static_assert(lib.data1 == 0x594CC964 && lib.data2 == 0xA5F1 && lib.data3 == 0x4226);
    static_assert(lib.data4[0] == 0x97 && lib.data4[7] == 0x23);
    EXPECT_EQ(Guid::parse("{594cc964-a5f1-4226-9733-96e5d6949f23}"), lib);
    EXPECT_EQ(lib.toString(), "{594CC964-A5F1-4226-9733-96E5D6949F23}");
    EXPECT_EQ(Guid::parse(lib.toString()), lib);
}

TEST(Guid, RefusesMalformedText) {
    const char* bad[] = {
        "",
        "594CC964-A5F1-4226-9733-96E5D6949F23",    // no braces
        "{594CC964-A5F1-4226-9733-96E5D6949F2}",   // one digit short
        "{594CC964-A5F1-4226-9733-96E5D6949F234}", // one digit long
        "{594CC964A5F1-4226-9733-96E5D6949F23-}",  // dash misplaced
        "{594CC96G-A5F1-4226-9733-96E5D6949F23}",  // not a digit
        "{594CC964-A5F1-4226-9733-96E5D6949F2Z}",  // not a digit in the last group
        "(594CC964-A5F1-4226-9733-96E5D6949F23)",
    };
    for (const char* text : bad) {
        EXPECT_FALSE(Guid::parse(text)) << text;
    }
}

TEST(ComError, CheckThrowsOnlyForFailures) {
    constexpr Guid iid = Guid::literal("{594CC971-A5F1-4226-9733-96E5D6949F23}");
    EXPECT_NO_THROW(com::check(com::S_OK, iid));
    EXPECT_NO_THROW(com::check(com::S_FALSE, iid));
    try {
        com::check(com::E_POINTER, iid);
        FAIL() << "no exception";
    } catch (const com::ComError& e) {
        EXPECT_EQ(e.hr(), com::hresult(0x80004003u));
        EXPECT_EQ(e.iid(), iid);
        EXPECT_NE(std::string(e.what()).find("0x80004003"), std::string::npos);
    }
}
