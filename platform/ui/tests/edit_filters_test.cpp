/*
 * Checks two ways of judging keys in an edit box. An EditFilter sees the key and the EditBuffer
 * and answers Take (the edit handles the key), Drop (swallowed silently), Warn (swallowed with a
 * beep) or Done (the filter has dealt with the key in the buffer itself). The filters are called
 * directly first and then through ControlSet::userKey, which turns the answer into a return value
 * and a beep. The key code sets at the end look at the code alone and lock the box after a refused
 * key.
 */
#include "ui/core/control_set.h"
#include "ui/core/desktop.h"
#include "ui/core/edit_filters.h"
#include "ui/core/key_code_filters.h"

#include <gtest/gtest.h>
#include <memory>

using namespace tbxui;

namespace {

// Builds the key press for a character. Letters and digits get their upper-case character as key
// code, so 'a' gives 65, and other characters get 0. Shift is not derived from the character: the
// caller has to pass it for 'G' or ':'.
KeyPress ch(char c, bool shift = false, bool ctrl = false) {
    // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
    // first.
    const auto up = char(std::toupper(static_cast<unsigned char>(c)));
    return KeyPress{(up >= 'A' && up <= 'Z') || (up >= '0' && up <= '9') ? int32_t(up) : 0, c,
                    shift, ctrl};
}
const KeyPress kBackspace{kVkBack, '\b'};
// A character of 0 marks a key that types nothing, and character rules let such keys through.
// Backspace carries '\b' instead and is judged like any other character, so a rule can drop it.
const KeyPress kDelete{kVkDelete, 0};
const KeyPress kLeft{37, 0};

// Types the keys one by one as an edit would: a filter's Take lets the edit take the key.
std::string typed(const EditFilter& f, std::string_view keys, std::string text = {}) {
    // The maximum length of 0 does not stop the typing here, so a limit seen in a result is the
    // filter's own.
    EditBuffer edit{std::move(text), 0, 0, 0};
    // The caret starts behind the given text, so keys are appended and Backspace meets its last
    // character.
    edit.selStart = int32_t(edit.text.size());
    for (char c : keys) {
        const KeyPress key = c == '\b' ? kBackspace : ch(c);
        if (f.key(key, edit) == KeyResult::Take) {
            edit.defaultKey(key);
        }
    }
    return edit.text;
}

struct CharCase {
    const char* what;
    CharacterRule rule;
    KeyPress key;
    KeyResult want;
};

} // namespace

TEST(EditFilters, CharacterRulesJudgeEachTypedCharacter) {
    // The modifiers do not act alike in each rule: Shift lets G through in hex mode 1 although g
    // is refused, while the IPv4 rule refuses a colon even with Shift. Ctrl lets otherwise refused
    // letters pass in both.
    const CharCase cases[] = {
        {"hex mode 1 refuses g with a warning", kHexEditModes[1], ch('g'), KeyResult::Warn},
        {"hex mode 1 takes a", kHexEditModes[1], ch('a'), KeyResult::Take},
        {"hex mode 1 takes F", kHexEditModes[1], ch('F', true), KeyResult::Take},
        {"hex mode 1 with Shift takes G", kHexEditModes[1], ch('G', true), KeyResult::Take},
        {"hex mode 1 with Ctrl takes anything", kHexEditModes[1], ch('z', false, true),
         KeyResult::Take},
        {"hex mode 0 takes anything", kHexEditModes[0], ch('%'), KeyResult::Take},
        {"hex mode 2 takes .", kHexEditModes[2], ch('.'), KeyResult::Take},
        {"hex mode 2 refuses a", kHexEditModes[2], ch('a'), KeyResult::Warn},
        {"hex mode 3 refuses 2", kHexEditModes[3], ch('2'), KeyResult::Warn},
        {"hex mode 3 takes backspace", kHexEditModes[3], kBackspace, KeyResult::Take},
        {"IPv4 refuses a", kIpv4AddressRule, ch('a'), KeyResult::Warn},
        {"IPv4 takes .", kIpv4AddressRule, ch('.'), KeyResult::Take},
        {"IPv4 refuses : even with Shift", kIpv4AddressRule, ch(':', true), KeyResult::Warn},
        {"IPv4 with Ctrl takes a", kIpv4AddressRule, ch('a', false, true), KeyResult::Take},
        {"IPv6 address takes a", kIpv6AddressRule, ch('a'), KeyResult::Take},
        {"IPv6 address takes :", kIpv6AddressRule, ch(':', true), KeyResult::Take},
        {"IPv6 address refuses g", kIpv6AddressRule, ch('g'), KeyResult::Warn},
        {"plain IPv6 drops g silently", kIpv6Rule, ch('g'), KeyResult::Drop},
        {"plain IPv6 takes backspace", kIpv6Rule, kBackspace, KeyResult::Take},
        {"binary drops 2", kBinaryRule, ch('2'), KeyResult::Drop},
        {"binary drops backspace", kBinaryRule, kBackspace, KeyResult::Drop},
        {"binary lets Delete through", kBinaryRule, kDelete, KeyResult::Take},
        {"float refuses minus", kFloatRule, ch('-'), KeyResult::Drop},
        {"simple hex takes e", kSimpleHexRule, ch('e'), KeyResult::Take},
        {"simple hex drops backspace", kSimpleHexRule, kBackspace, KeyResult::Drop},
        {"arrow keys are no characters", kSimpleHexRule, kLeft, KeyResult::Take},
    };
    for (const CharCase& c : cases) {
        EditBuffer edit;
        EXPECT_EQ(CharacterFilter(c.rule).key(c.key, edit), c.want) << c.what;
    }
}

TEST(EditFilters, TypedSequences) {
    // The second point is dropped because the text 1.2 already has one, and the 3 is then
    // appended.
    EXPECT_EQ(typed(NumericFilter(), "1.2.3"), "1.23");
    EXPECT_EQ(typed(NumericFilter(), "a-7\b"), ""); // letters and minus vanish, Backspace works
    EXPECT_EQ(typed(CharacterFilter(kFloatRule), "12.5-"), "12.5");
    // Had the rule passed the Backspace on, the text would have become 1.
    EXPECT_EQ(typed(CharacterFilter(kBinaryRule), "\b", "10"), "10");
}

TEST(EditFilters, AddressEditKeepsItsLimitPerMode) {
    IpAddressFilter ip;
    // 15 characters hold the longest dotted address, four groups of three digits and three points.
    // The 39 of the other mode hold eight groups of four hex digits and seven colons.
    EXPECT_EQ(ip.limit(), 15U);
    // The sequence has 16 characters; the last one no longer fits and is left out.
    EXPECT_EQ(typed(ip, "192.168.100.2001"), "192.168.100.200");
    EditBuffer full{"192.168.100.200", 0, 3, 0}; // a selection makes room
    // The text is at its limit of 15, but the key replaces the three selected characters, which
    // leaves 15 - 3 + 1 = 13.
    EXPECT_EQ(ip.key(ch('1'), full), KeyResult::Take);
    ip.setMode(true);
    EXPECT_EQ(ip.limit(), 39U);
    EXPECT_EQ(typed(ip, "fe80::1"), "fe80::1");
    EditBuffer edit;
    EXPECT_EQ(ip.key(ch('x'), edit), KeyResult::Warn);
}

TEST(EditFilters, OverwriteHexKeepsTheWidth) {
    const OverwriteHexFilter f;
    EditBuffer edit{"00FF", 0, 0, 4};
    // The filter overwrites the character at the caret in upper case and moves the caret on, so
    // the edit must not insert the key as well.
    ASSERT_EQ(f.key(ch('a'), edit), KeyResult::Done);
    EXPECT_EQ(edit.text, "A0FF");
    EXPECT_EQ(edit.selStart, 1);
    // Backspace writes a 0 over the character left of the caret instead of removing it: A0FF
    // becomes 00FF, still four wide.
    ASSERT_EQ(f.key(kBackspace, edit), KeyResult::Done);
    EXPECT_EQ(edit.text, "00FF");
    EXPECT_EQ(edit.selStart, 0);
    // Deleting would shorten the text, so the key is swallowed.
    EXPECT_EQ(f.key(kDelete, edit), KeyResult::Drop);
    EXPECT_EQ(f.key(ch('g'), edit), KeyResult::Warn);
    EXPECT_EQ(edit.text, "00FF");

    // Backspace over a selection works from its end; at the start nothing changes.
    EditBuffer selected{"ABCD", 1, 2, 4};
    // The selection covers indexes 1 and 2 and ends at 3, so the character before that end, the C,
    // becomes 0 and the caret moves to 2.
    f.key(kBackspace, selected);
    EXPECT_EQ(selected.text, "AB0D");
    EXPECT_EQ(selected.selStart, 2);
    EditBuffer start{"ABCD", 0, 0, 4};
    f.key(kBackspace, start);
    EXPECT_EQ(start.text, "ABCD");

    // At the end of a text shorter than the field the character is added, upper case.
    EditBuffer shortText{"A", 1, 0, 2};
    f.key(ch('b'), shortText);
    EXPECT_EQ(shortText.text, "AB");
    f.key(ch('c'), shortText);
    EXPECT_EQ(shortText.text, "AB"); // full

    OverwriteHexFilter decimal(OverwriteHexFilter::kDecimalOnly);
    EditBuffer dotted{"000", 0, 0, 3};
    // With decimal input the point counts as a character of the field and overwrites the first 0,
    // while hex letters are refused.
    EXPECT_EQ(decimal.key(ch('.'), dotted), KeyResult::Done);
    EXPECT_EQ(decimal.key(ch('a'), dotted), KeyResult::Warn);
    EXPECT_EQ(dotted.text, ".00");
}

TEST(EditFilters, ControlSetAppliesTheFilterAndBeeps) {
    MemoryDesktop d;
    installDesktop(&d);
    ControlSet c;
    c.add(1, ControlKind::Edit, "00FF");
    c.setMaxLength(1, 4);
    c.setEditFilter(1, std::make_shared<OverwriteHexFilter>());
    int changes = 0;
    c.on(1, Notify::Change, [&](const ControlEvent&) { ++changes; });
    // Puts the caret before the first F, so the e typed next turns 00FF into 00EF and leaves the
    // caret at 3.
    c.setTextSelection(1, 2, 0);
    EXPECT_FALSE(c.userKey(1, ch('e'))); // applied by the model, not by the view
    EXPECT_EQ(c.text(1), "00EF");
    EXPECT_EQ(c.state(1).selStart, 3);
    // The view did not make this change, yet the handler has to hear of it, and exactly once.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(c.userKey(1, ch('z')));
    // Returning true leaves the key to the view, which can then move its caret.
    EXPECT_TRUE(c.userKey(1, kLeft));
    // Only the z has beeped so far, with the sound for Warn; the applied e and the arrow key were
    // silent.
    EXPECT_EQ(d.beeps, std::vector<BeepKind>{BeepKind::Exclamation});
    EXPECT_FALSE(c.userKey(1, kDelete)); // swallowed without a sound
    EXPECT_EQ(d.beeps.size(), 1U);

    c.setReadOnly(1, true);
    EXPECT_TRUE(c.userKey(1, ch('1'))); // a read-only edit takes nothing anyway
    EXPECT_EQ(c.text(1), "00EF");

    // The plain key filter still goes first; its refusal beeps the standard way.
    c.add(2, ControlKind::Edit);
    // Refuses just the 0, so the two filters can be told apart: the 0 stops here with a default
    // beep, while the x passes and is dropped by the numeric filter.
    c.setKeyFilter(2, [](ControlId, const KeyPress& k) { return k.ch != '0'; });
    c.setEditFilter(2, std::make_shared<NumericFilter>());
    EXPECT_FALSE(c.userKey(2, ch('0')));
    EXPECT_TRUE(c.userKey(2, ch('1')));
    EXPECT_FALSE(c.userKey(2, ch('x')));
    EXPECT_EQ(d.beeps.back(), BeepKind::Default);
    EXPECT_EQ(d.beeps.size(), 2U); // the numeric filter drops silently
    installDesktop(nullptr);
}

TEST(KeyCodeFilters, SetsAcceptTheirCodes) {
    struct Case {
        KeyCodeSet set;
        int32_t code;
        bool want;
    };
    // Several pairs straddle the edge of a set: 70 is in the hex set and 71 is not, 188 and 189
    // part the address set. The decimal set has a gap, taking 107 and 110 but not 108.
    const Case cases[] = {
        {kDigitKeyCodes, 8, true},     {kDigitKeyCodes, 46, true},
        {kDigitKeyCodes, 57, true},    {kDigitKeyCodes, 65, false},
        {kDigitKeyCodes, 190, false},  {kDigitKeyCodes, 105, true},
        {kHexKeyCodes, 70, true},      {kHexKeyCodes, 71, false},
        {kIpKeyCodes, 188, true},      {kIpKeyCodes, 189, false},
        {kDecimalKeyCodes, 107, true}, {kDecimalKeyCodes, 108, false},
        {kDecimalKeyCodes, 110, true}, {kDecimalKeyCodes, 111, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(acceptsKeyCode(c.set, c.code), c.want) << c.code;
    }
}

TEST(KeyCodeFilters, ARefusedKeyLocksTheBoxUntilAnAcceptedOne) {
    MemoryDesktop d;
    installDesktop(&d);
    ControlSet c(Regime::Forms);
    c.add(1, ControlKind::Edit, "12");
    // A refusal does three things: it returns false, locks the box and beeps once.
    EXPECT_FALSE(filterKeyCode(c, 1, kDigitKeyCodes, 'G'));
    EXPECT_TRUE(c.isLocked(1));
    c.userType(1, "12g"); // the character the key types is not taken
    EXPECT_EQ(c.text(1), "12");
    EXPECT_EQ(d.beeps, std::vector<BeepKind>{BeepKind::Default});
    // An accepted code lifts the lock without a sound, so the typing below gets through and the
    // beep count stays at 1.
    EXPECT_TRUE(filterKeyCode(c, 1, kDigitKeyCodes, 8));
    EXPECT_FALSE(c.isLocked(1));
    c.userType(1, "1");
    EXPECT_EQ(c.text(1), "1");
    EXPECT_EQ(d.beeps.size(), 1U);
    installDesktop(nullptr);
}
