/*
 * Checks the exchange that moves values between a data structure and a window's controls, in
 * either direction by one flag. The fixture binds seven fields in a fixed order, and each test
 * first loads the data into the controls, then edits them as a user or code would, and stores
 * back. Conversion and range checks run while storing; the first failure prompts once and stops
 * the rest.
 */
#include "ui/core/data_exchange.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

using namespace tbxui;

namespace {

// One field of each kind the dialogs bind, loaded from the data and stored back.
struct Fields {
    // The starting values sit where conversions tend to slip: a negative number, fractions without
    // an exact binary form, and the grey state 2.
    int16_t small = -300;
    float ratio = 1.0f / 3.0f;
    double gap = 0.1 + 0.2;
    int32_t tristate = 2;
    std::string speed = "100 Mb";
    std::array<uint8_t, 4> mask{255, 255, 252, 0};
    std::string name = "port";
};

enum : ControlId { kSmall = 1, kRatio, kGap, kTri, kSpeed, kMask, kName };

struct ExchangeTest : ::testing::Test {
    ControlSet c;
    ScriptedPrompt prompt;
    Fields data;
    ExchangeTest() {
        c.add(kSmall, ControlKind::Edit);
        c.add(kRatio, ControlKind::Edit);
        c.add(kGap, ControlKind::Edit);
        c.add(kTri, ControlKind::Check);
        c.add(kSpeed, ControlKind::ComboList);
        for (const char* s : {"10 Mb", "100 Mb", "1000 Mb"}) {
            c.addItem(kSpeed, s);
        }
        c.add(kMask, ControlKind::IpAddress);
        c.add(kName, ControlKind::Edit);
    }
    // The order of the bindings is the order of checking, so it decides which field is reported
    // first and which were stored before a failure.
    bool run(bool toData) {
        DataExchange dx(c, prompt, toData);
        dx.int16(kSmall, data.small, -1000, 1000);
        dx.real(kRatio, data.ratio);
        dx.real(kGap, data.gap);
        dx.check(kTri, data.tristate);
        dx.comboText(kSpeed, data.speed);
        dx.ip4Mask(kMask, data.mask);
        dx.text(kName, data.name, 8);
        return dx.ok();
    }
};

} // namespace

TEST_F(ExchangeTest, EveryBindingShowsItsValueAndReadsItBack) {
    ASSERT_TRUE(run(false));
    EXPECT_EQ(c.text(kSmall), "-300");
    EXPECT_EQ(c.text(kRatio), "0.333333"); // floats show six digits, doubles fifteen
    EXPECT_EQ(c.text(kGap), "0.3");
    EXPECT_EQ(c.check(kTri), 2);
    EXPECT_EQ(c.selection(kSpeed), 1);
    EXPECT_EQ(c.text(kMask), "255.255.252.0");

    c.userType(kSmall, "-1000");
    c.userType(kRatio, "2.5e-3");
    c.userClick(kTri);
    c.userSelect(kSpeed, 2);
    c.userType(kMask, "255.0.0.0");
    c.userType(kName, "123456789"); // the loaded limit cuts what the user types
    ASSERT_TRUE(run(true));
    EXPECT_EQ(data.small, -1000);
    EXPECT_FLOAT_EQ(data.ratio, 2.5e-3f);
    // The value read back is the one shown: the sum loaded was slightly off 0.3, and storing
    // replaces it with what the text says.
    EXPECT_DOUBLE_EQ(data.gap, 0.3);
    EXPECT_EQ(data.tristate, c.check(kTri));
    EXPECT_EQ(data.speed, "1000 Mb");
    EXPECT_EQ(data.mask, (std::array<uint8_t, 4>{255, 0, 0, 0}));
    EXPECT_EQ(data.name, "12345678");
    EXPECT_TRUE(prompt.asked.empty());
}

// The first field that fails gives the one message and keeps the focus; nothing after it is
// read, and what was read before it stays stored.
TEST_F(ExchangeTest, FirstBadFieldFailsTheWholeExchange) {
    struct Row {
        ControlId id;
        const char* text;
        std::string message;
    };
    const Row rows[] = {
        {kSmall, "1001", wholeNumberMessage(-1000, 1000)},
        {kSmall, "40000", wholeNumberMessage(-1000, 1000)},
        {kRatio, "1e39",
         realNumberMessage(std::numeric_limits<float>::lowest(),
                           std::numeric_limits<float>::max())},
        {kMask, "255.0.255.0", "Enter a valid subnet mask."},
        {kMask, "255.255.255", "Enter an IP address as four numbers from 0 to 255."},
        {kName, "123456789", maxCharsMessage(8)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        data = Fields{};
        ASSERT_TRUE(run(false));
        c.userType(kSmall, "7");
        c.userType(r.id, r.text);
        // Set from code because typing would be cut at the loaded limit of 8, and the
        // nine-character row could then never fail.
        c.setText(kName, r.id == kName ? r.text : "x"); // after any bad field: never read
        prompt.asked.clear();
        // The answer is queued beforehand, since the prompt asks for it in the middle of the
        // exchange.
        prompt.answer(IDOK);
        EXPECT_FALSE(run(true));
        ASSERT_EQ(prompt.asked.size(), 1u);
        EXPECT_EQ(prompt.asked[0].text, r.message);
        EXPECT_EQ(c.focus(), r.id);
        EXPECT_EQ(c.state(r.id).selLength, int32_t(c.text(r.id).size()));
        EXPECT_EQ(data.name, "port");
        // The small number is bound first, so its 7 is already stored when a later field fails;
        // when it is itself the bad field, the old -300 stays.
        EXPECT_EQ(data.small, r.id == kSmall ? -300 : 7);
    }
}
