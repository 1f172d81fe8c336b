// A byte editor on a fixed-pitch test font: every character 8 pixels wide, the blank 7, lines
// 16 pixels high; the desktop records beeps, the parent records notifications.
#pragma once

#include "tbxctrls/hex_editor.h"
#include "ui/core/desktop.h"

#include <gtest/gtest.h>

#include <vector>

namespace tbxctrls::test {

// Builds a byte editor whose surroundings are all in memory, so that pixel positions and timer
// steps come out the same on every machine. Characters go in through the typing helper, and what
// the editor causes is read from the recorded beeps, notifications and print requests. The desktop
// is installed for the whole process, so it is in place only while a fixture exists.
struct FixedFont : IFontMeasure {
    int32_t space = 7;
    int32_t charWidth(const FontSpec&, bool, uint8_t c) const override {
        // A blank narrower than a digit lets a test tell the two widths apart.
        return c == ' ' ? space : 8;
    }
    int32_t lineHeight(const FontSpec&) const override { return 16; }
};

struct RecordingWindow : IHexWindow {
    int prints = 0;
    void printDefault() override { ++prints; }
};

class HexFixture : public ::testing::Test {
protected:
    HexFixture() {
        tbxui::installDesktop(&desktop);
        editor.setWindow(&window);
        editor.parent = [this](const HexNotice& n) { notices.push_back(n); };
        editor.setClientSize(800, 600);
    }
    void setBytes(std::vector<uint8_t> bytes) {
        editor.setData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    void type(std::string_view text) {
        for (char c : text) {
            editor.charTyped(static_cast<uint8_t>(c));
        }
    }
    // Takes the desktop out of use before the member it points to is destroyed.
    ~HexFixture() override { tbxui::installDesktop(nullptr); }
    size_t beeps() const { return desktop.beeps.size(); }
    std::vector<int32_t> codes() const {
        std::vector<int32_t> out;
        for (const HexNotice& n : notices) {
            out.push_back(n.code);
        }
        return out;
    }

    tbxui::MemoryDesktop desktop;
    FixedFont font;
    tbxui::MemoryClipboard clipboard;
    tbxui::FakeClock clock;
    RecordingWindow window;
    // Stays below the font, clipboard and clock, because members are constructed in order of
    // declaration and the editor is given these three.
    HexEditor editor{font, clipboard, clock};
    std::vector<HexNotice> notices;
};

} // namespace tbxctrls::test
