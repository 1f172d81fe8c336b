// The address window's text rules: typing, keys, selection, WM_SETTEXT, clipboard, masks and
// the data exchange.
#include "tbxctrls/ip4_window.h"

#include "hex_fixture.h"
#include "ui/core/prompt.h"

namespace tbxctrls::test {
namespace {

// Drives the address window by keys, characters, mouse and clipboard and compares the address it
// shows. Caret and selection positions count characters in a fixed layout of 15, four
// right-aligned fields of three places with dots between. Field n thus starts at 4 * n, and
// dividing the caret by 4 gives the field. setCursorPos takes a code: 0 puts the caret at the
// front, 1 selects the first field and 2 selects everything.
constexpr int32_t VK_BACK = 8, VK_TAB = 9, VK_LEFT = 37, VK_RIGHT = 39, VK_DELETE = 46;

class Ip4 : public ::testing::Test {
protected:
    Ip4() {
        // Only the codes are kept, in order of arrival.
        w.parent = [this](const HexNotice& n) { codes.push_back(n.code); };
    }
    void type(std::string_view text) {
        for (char c : text) {
            w.charTyped(static_cast<uint8_t>(c));
        }
    }
    Ip4Address address() const {
        Ip4Address a{};
        w.getAddress(a);
        return a;
    }

    FixedFont font;
    tbxui::MemoryClipboard clipboard;
    Ip4Window w{font, clipboard};
    std::vector<int32_t> codes;
};

TEST_F(Ip4, InitialTextReadsAsZeros) {
    EXPECT_EQ(w.getText(), "0.0.0.0");
    Ip4Address a{};
    EXPECT_TRUE(w.getAddress(a));
    EXPECT_EQ(a, (Ip4Address{0, 0, 0, 0}));
    // The dotted form keeps the padding blanks that getText leaves out.
    EXPECT_EQ(w.dottedText(), "  0.  0.  0.  0");
}

TEST_F(Ip4, TypingAFullFieldMovesToTheNextField) {
    w.setCursorPos(1); // the first field selected, the caret after its 0
    type("192");
    EXPECT_EQ(w.getText(), "192.0.0.0");
    // The second field covers positions 4 to 6, so its single 0 is at 6. The end of this selection
    // is exclusive, unlike in the byte editor.
    EXPECT_EQ(w.selStart(), 6); // the second field is selected (its 0)
    EXPECT_EQ(w.selEnd(), 7);
    type("1681.20"); // the full field moved on by itself: "." then skips the third
    EXPECT_EQ(w.getText(), "192.168.1.20");
    // One change for each of the nine digits typed; the dot only moves the caret.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), IP4N_CHANGE), 9);
}

TEST_F(Ip4, ValuesAboveTheLimitNormaliseTo255AndEmptyFieldsToZero) {
    w.setCursorPos(1);
    type("300");
    // The third digit completes the field, which limits 300 to 255 and moves on to the next one.
    EXPECT_EQ(w.getText(), "255.0.0.0");
    EXPECT_EQ(w.selStart(), 6);
    // Deleting every digit of a field shows 0 again at once.
    w.setText("10.123.0.1");
    w.setCursorPos(0);
    w.keyDown(VK_TAB, false);
    w.keyDown(VK_DELETE, false); // the selected field goes
    // This text has no dots, so the second field starts at 3 and not at 4.
    EXPECT_EQ(w.text().substr(3, 3), "  0");
}

TEST_F(Ip4, BackspaceAndDeleteWithinAField) {
    w.setText("123.45.6.7");
    w.setCursorPos(0);          // before the 1
    w.keyDown(VK_RIGHT, false); // after the 1
    w.keyDown(VK_BACK, false);
    // The digits left over move right within the field, and the caret stays in front of the 2.
    EXPECT_EQ(w.getText(), "23.45.6.7");
    w.keyDown(VK_DELETE, false); // the caret is before the 2
    EXPECT_EQ(w.getText(), "3.45.6.7");
    w.keyDown(VK_DELETE, false);
    // Removing the last digit leaves a 0, so a field never reads as empty.
    EXPECT_EQ(w.getText(), "0.45.6.7");
}

TEST_F(Ip4, ShiftArrowsSelectAndCopyLeavesOutTheBlanks) {
    w.setText("10.0.0.1");
    w.setCursorPos(0);
    codes.clear();
    // Four steps pass the 1, the 0, the dot and the next 0. The padding blanks in between take no
    // step of their own and are not copied.
    for (int i = 0; i < 4; ++i) {
        w.keyDown(VK_RIGHT, true);
    }
    EXPECT_TRUE(w.hasSelection());
    EXPECT_EQ(codes.front(), IP4N_SELSTATE);
    EXPECT_TRUE(w.copySelection());
    EXPECT_EQ(clipboard.text(), "10.0");
    w.setCursorPos(2);
    w.copySelection();
    EXPECT_EQ(clipboard.text(), "10.0.0.1");
    EXPECT_EQ(codes.back(), IP4N_COPY);
    // A plain arrow drops the selection, after which there is nothing to copy.
    w.keyDown(VK_LEFT, false);
    EXPECT_FALSE(w.hasSelection());
    EXPECT_FALSE(w.copySelection());
}

TEST_F(Ip4, SetTextAcceptsOnlyFourNumbersWithThreeDots) {
    struct Case {
        const char* text;
        bool accepted;
        const char* shown;
    };
    // The cases share one window and depend on their order: a refused text leaves the address of
    // the last accepted one. Letters and blanks are skipped, but a missing number, a fifth number
    // or one above 255 refuses the whole text. Typing 300, by contrast, is corrected to 255.
    for (const Case& c :
         {Case{"10.1.2", false, "0.0.0.0"}, Case{"10.1.2.300", false, "0.0.0.0"},
          Case{"10 . 1 . 2 . 3", true, "10.1.2.3"}, Case{"1.2.3.4.5", false, "10.1.2.3"},
          Case{"a1b.2.3.4x", true, "1.2.3.4"}, Case{"1..3.4", false, "1.2.3.4"}}) {
        EXPECT_EQ(w.setText(c.text), c.accepted) << c.text;
        EXPECT_EQ(w.getText(), c.shown) << c.text;
    }
}

TEST_F(Ip4, PasteReplacesTheAddressOrTypesIntoTheSelection) {
    clipboard.setText("172.16.0.9");
    w.charTyped(22);
    EXPECT_EQ(w.getText(), "172.16.0.9");
    w.keyDown(VK_TAB, true); // the previous field from the end: field 2
    // This is no full address, so its characters go in as if typed: the x is ignored and the 4
    // replaces the selected field.
    clipboard.setText("x4");
    w.pasteClipboard();
    EXPECT_EQ(w.getText(), "172.16.4.9");
    EXPECT_TRUE(w.canPaste());
}

TEST_F(Ip4, TabLeavesFromTheLastFieldAndFocusByTabSelectsAField) {
    w.focusChanged(true, true, false);
    EXPECT_EQ(w.selStart(), 2);
    // In the first field Tab still has somewhere to go, so the window asks for all keys. Shift+Tab
    // would leave the window and is left to the dialog.
    EXPECT_EQ(w.dialogCode(true, false), DLGC_WANTALLKEYS);
    EXPECT_EQ(w.dialogCode(true, true), DLGC_STATIC);
    w.keyDown(VK_TAB, false);
    EXPECT_EQ(w.caret() / 4, 1);
    w.focusChanged(true, true, true);
    // Arriving backwards selects the last field, from where a plain Tab leaves.
    EXPECT_EQ(w.caret() / 4, 3);
    EXPECT_EQ(w.dialogCode(true, false), DLGC_STATIC);
}

TEST_F(Ip4, ReadOnlyRefusesEditing) {
    Ip4Window ro{font, clipboard, ES_READONLY};
    ro.setCursorPos(1);
    ro.charTyped('7');
    ro.keyDown(VK_BACK, false);
    EXPECT_EQ(ro.getText(), "0.0.0.0");
    // The refused digit and Backspace do not even drop the selection.
    EXPECT_TRUE(ro.hasSelection());
    clipboard.setText("1.2.3.4");
    ro.pasteClipboard(); // read-only: the selection only gives way to the caret
    EXPECT_EQ(ro.getText(), "0.0.0.0");
    EXPECT_FALSE(ro.hasSelection());
    EXPECT_EQ(ro.caret(), 2);
}

TEST_F(Ip4, MouseClickAndDoubleClick) {
    w.setText("10.20.30.40");
    const int32_t dw = w.digitWidth();
    // Fields are four digit widths apart, so this point is inside the third one, which holds 30.
    // Its digits are at 9 and 10, and the leading blank at 8 stays out of the selection.
    w.leftButtonDoubleClick(4 * dw * 2 + 1 + dw, 5); // inside field 2
    EXPECT_EQ(w.selStart(), 9);
    EXPECT_EQ(w.selEnd(), 11);
    w.leftButtonDown(0, 5, false);
    EXPECT_EQ(w.caret(), 1); // before the first digit of "10"
    // Releasing at the right edge of the second field extends the selection from the click to
    // there and ends the capture.
    w.leftButtonUp(4 * dw + 1 + 3 * dw - 1, 5);
    EXPECT_TRUE(w.hasSelection());
    EXPECT_FALSE(w.capturing());
}

TEST(Ip4Mask, ContiguousMasksOnly) {
    struct Case {
        Ip4Address a;
        bool valid;
    };
    // A mask is valid when no 1 bit follows a 0 bit. 252 is 11111100 and passes; 253 is 11111101
    // and fails, as does 255.255.255.1. All zeros and all ones both pass.
    for (const Case& c :
         {Case{{255, 255, 255, 0}, true}, Case{{255, 255, 255, 255}, true},
          Case{{0, 0, 0, 0}, true}, Case{{255, 255, 252, 0}, true}, Case{{255, 0, 255, 0}, false},
          Case{{255, 255, 253, 0}, false}, Case{{255, 255, 255, 1}, false}}) {
        EXPECT_EQ(isValidMask(c.a), c.valid)
            << int(c.a[0]) << "." << int(c.a[1]) << "." << int(c.a[2]) << "." << int(c.a[3]);
    }
}

TEST_F(Ip4, DataExchangeLoadsSavesAndChecksTheMask) {
    tbxui::ScriptedPrompt prompt;
    tbxui::installPrompts(&prompt);
    Ip4DataExchange dx;
    dx.control = [this](int32_t id) { return id == 1200 ? &w : nullptr; };
    Ip4Address value{255, 255, 0, 0};
    // saveAndValidate is still off, so the value goes into the window; once it is on, the same
    // call reads the window back.
    DDX_IP4Address(dx, 1200, value);
    EXPECT_EQ(w.getText(), "255.255.0.0");

    dx.saveAndValidate = true;
    Ip4Address read{};
    DDX_IP4Address(dx, 1200, read);
    // The mask check takes neither an id nor a value, so it is called right after the transfer it
    // belongs to.
    DDV_IP4Mask(dx);
    EXPECT_FALSE(dx.failed);
    EXPECT_EQ(read, value);

    w.setText("255.0.255.0");
    // The reply has to be ready before the check, which shows its message while it runs.
    prompt.answer(tbxui::IDOK);
    DDX_IP4Address(dx, 1200, read);
    DDV_IP4Mask(dx);
    EXPECT_TRUE(dx.failed);
    // One message in all, so the valid mask above did not ask anything.
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, "Invalid IP Mask");
    EXPECT_EQ(prompt.asked[0].type, tbxui::MB_ICONEXCLAMATION);
    // The prompt is a local object and must not stay installed after the test returns.
    tbxui::installPrompts(nullptr);
}

} // namespace
} // namespace tbxctrls::test
