// The card model text as the library reports it: the 160B card that is the 160C variant, and a
// model field filled to its last character.
#include "connkit/globals.h"
#include "connkit_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace connkit;

namespace {

const char* gModel = "";
int32_t gAttribute = 0;

int32_t reportModel(char* buffer, int32_t, int32_t, int32_t) {
    std::memcpy(buffer, gModel, std::strlen(gModel)); // no terminator of its own
    return 0;
}
int32_t reportAttribute(int32_t attribute, int32_t, int32_t, int32_t) {
    return attribute == ATTRIB_Delta_160C ? gAttribute : 0;
}

class CardModelTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        qv().HTGetCardModel = &reportModel;
        qv().HTPortAttribute = &reportAttribute;
    }
    connkit_test::LibraryOverride library;
};

TEST_F(CardModelTextTest, A160BCardIsThe160COnlyWhenItsAttributeIsSet) {
    gModel = "Delta-160B";
    for (const auto& [attribute, shown] : std::vector<std::pair<int32_t, const char*>>{
             {1, "Delta-160C"}, {0, "Delta-160B"}, {-2, "Delta-160B"}, {-19, "Delta-160B"}}) {
        gAttribute = attribute;
        EXPECT_EQ(CardModelText(0, 2, 0), shown) << attribute;
    }
}

TEST_F(CardModelTextTest, AFullModelFieldGivesItsTwentyCharacters) {
    gModel = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    EXPECT_EQ(CardModelText(0, 0, 0), "ABCDEFGHIJKLMNOPQRST");
    gModel = "Eta-660";
    EXPECT_EQ(CardModelText(0, 0, 0), "Eta-660");
}

} // namespace
