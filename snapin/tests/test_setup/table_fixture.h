// The per-iteration tables under test: a snap-in object, a host that answers its boxes from a
// script and records them, scripted dialogs and pop-up menus, and a clipboard in memory.
#pragma once

#include "snapin_fixture.h"
#include "test_setup/table_grid.h"
#include "ui/core/prompt.h"
#include "ui/core/scripted_popup_menus.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace wickmere_test {

// Answers every call with S_OK and records only message boxes and document-modified calls, so a
// test can compare what a grid reported with what was expected. TableTest below passes this host
// to each grid through Services, together with the dialog runner, menus and clipboard it owns. A
// test queues its answers and dialog steps first, then drives the grid through Type or Fill, and
// last reads the records.
class ScriptedHost final : public tbx::com::Object<ibenchkit::ILoomhall> {
public:
    using HRESULT = tbx::com::HRESULT;
    HRESULT CompareSetupPath(int32_t* same) override {
        *same = 0;
        return tbx::com::S_OK;
    }
    HRESULT SetDocumentModified(int32_t modified) override {
        modifiedCalls.push_back(modified);
        return tbx::com::S_OK;
    }
    HRESULT GetControllerID(int32_t*) override { return tbx::com::S_OK; }
    // The output is not written, so the caller keeps whatever number it held before the call.
    HRESULT GetSetupInt(const char*, const char*, int32_t, int32_t*) override {
        return tbx::com::S_OK;
    }
    // The caller's own default comes back as the stored text, and a null default becomes an empty
    // string.
    HRESULT GetSetupString(const char*, const char*, const char* dflt,
                           std::string* value) override {
        *value = dflt != nullptr ? dflt : "";
        return tbx::com::S_OK;
    }
    HRESULT WriteSetupInt(const char*, const char*, int32_t) override { return tbx::com::S_OK; }
    HRESULT WriteSetupString(const char*, const char*, const char*) override {
        return tbx::com::S_OK;
    }
    HRESULT SetStatusText(const char*) override { return tbx::com::S_OK; }
    // Yes / No boxes take the scripted answers in order; a box the script did not expect fails.
    HRESULT ShowMessageBox(const char* text, int32_t* result, int32_t type) override {
        // Recorded before the answer is chosen, so an unexpected question still shows up in boxes.
        boxes.emplace_back(text, type);
        // Only this exact type uses up a scripted answer; any other box gets IDOK and leaves the
        // queue as it was.
        if (type == wickmere::TableGridBase::kMessageYesNo) {
            // The failure does not stop the test: the box is answered with No, so the calling code
            // goes on with a defined result.
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected question: " << text;
                *result = tbxui::IDNO;
            } else {
                *result = answers.front();
                answers.pop_front();
            }
        } else {
            *result = tbxui::IDOK;
        }
        return tbx::com::S_OK;
    }
    HRESULT ShowProgress(const char*) override { return tbx::com::S_OK; }
    HRESULT HideProgress() override { return tbx::com::S_OK; }
    HRESULT TestComplete(int32_t, int32_t) override { return tbx::com::S_OK; }
    HRESULT SetRunState(int32_t) override { return tbx::com::S_OK; }
    HRESULT HoldViewUpdates(int32_t) override { return tbx::com::S_OK; }
    HRESULT GetResultPath(int16_t, std::string*, int32_t, int32_t) override {
        return tbx::com::S_OK;
    }
    HRESULT UpdateVariantInfo(int16_t) override { return tbx::com::S_OK; }
    HRESULT EnableVariantControls(int32_t) override { return tbx::com::S_OK; }
    HRESULT QueueResults(int32_t, ibenchkit::CResultsData*) override { return tbx::com::S_OK; }
    HRESULT IsDocumentModified(int32_t*) override { return tbx::com::S_OK; }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& [text, type] : boxes) {
            texts.push_back(text);
        }
        return texts;
    }

    std::vector<std::pair<std::string, int32_t>> boxes;
    std::vector<int32_t> modifiedCalls;
    std::deque<int32_t> answers;
};

class TableTest : public SnapInTest {
protected:
    // The default ranges are shared between grids, so they are reset both here and in TearDown;
    // otherwise a range accepted in one test would show up in the next.
    void SetUp() override {
        SnapInTest::SetUp();
        object = MakeObject();
        wickmere::ResetDefaultRanges();
        tbxui::installPrompts(&prompts);
    }
    void TearDown() override {
        // The installed prompt is a member of this fixture, so it is taken out before the fixture
        // is destroyed.
        tbxui::installPrompts(nullptr);
        wickmere::ResetDefaultRanges();
        SnapInTest::TearDown();
    }
    // All four are pointers to fixture members, so a grid built with them must not outlive the
    // test.
    wickmere::TableServices Services() { return {host, &dialogs, &menus, &clipboard}; }

    // The user types into a cell and leaves it.
    static void Type(wickmere::TableGridBase& grid, int32_t r, int32_t c, const std::string& text) {
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(grid.setCurrentCell(r, c));
        ASSERT_TRUE(grid.startEdit());
        grid.editorTyped(text);
        grid.endEdit();
    }
    // What the editor holds after the text was typed (the edit left open).
    static std::string Typed(wickmere::TableGridBase& grid, const std::string& text) {
        grid.setCurrentCell(1, 1);
        grid.startEdit();
        grid.editorTyped(text);
        // Read before the cancel, because the open edit is what holds the text.
        std::string shown = grid.editorText();
        grid.cancelEdit();
        return shown;
    }
    // Both ends are included, so from 1 to 4 gives four texts.
    static std::vector<std::string> Column(const wickmere::TableGridBase& grid, int32_t c,
                                           int32_t from, int32_t to) {
        std::vector<std::string> texts;
        for (int32_t r = from; r <= to; ++r) {
            texts.push_back(grid.value(r, c));
        }
        return texts;
    }
    // Goes through Type from row 1 down, so the editing rules run for each text and an "R" can
    // open a range dialog.
    static void Fill(wickmere::TableGridBase& grid, int32_t c,
                     const std::vector<std::string>& texts) {
        for (size_t i = 0; i < texts.size(); ++i) {
            Type(grid, int32_t(i) + 1, c, texts[i]);
        }
    }
    // A range dialog the user closes with OK (values unchanged) or Cancel.
    tbxui::MemoryDialogRunner& Answer(bool ok) {
        // The step runs later, when a dialog opens, so ok is captured by value.
        return dialogs.then([ok](tbxui::Dialog& d) { ok ? d.pressOk() : d.pressCancel(); });
    }

    // Must stay declared before host, which is initialised from it and only borrows the object.
    tbx::com::Ref<ScriptedHost> hostRef = tbx::com::Ref<ScriptedHost>::adopt(new ScriptedHost);
    ScriptedHost* host = hostRef.get();
    tbxui::MemoryDialogRunner dialogs;
    tbxui::ScriptedPopupMenus menus;
    tbxui::MemoryClipboard clipboard;
    tbxui::PolicyPrompt prompts;
    tbx::com::Ref<wickmere::CWickmereIn> object;
};

} // namespace wickmere_test
