// CustomFrameTbl: the "Custom Frames Table" dialog. Its grid lists the snap-in's custom frames
// (name and header length), the byte editor shows the current frame, and Add, Delete, Copy and
// Paste edit the list in place; a flow keeps pointing at its frame by position.
#pragma once

#include "flow_editor/custom_frame_list.h"
#include "flow_editor/header_templates.h"

#include "sheet/page_context.h"
#include "ui/core/dialog.h"
#include "ui/core/grid_model.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace tbxctrls {
class HexEditor;
}

namespace wickmere {
class Setup;
}

namespace wickmere::flow_editor {

class CustomFrameTbl;

// The grid of the frame list: row r (1-based) shows frame r-1.
class CustomFrameGrid final : public tbxui::GridModel {
public:
    static constexpr int32_t kColName = 1;
    static constexpr int32_t kColLength = 2;

    CustomFrameGrid(PageContext context, CustomFrameTbl& dialog);
    void SetupColumns();
    // Name takes eight tenths of the client width, Header Length the rest.
    void SizeColumns();
    void FillRows();
    void CopyCurrentFrame();
    void PasteFrames();
    void DeleteCurrentFrame();
    int32_t CopiedRow() const { return copiedRow_; }
    void ClearCopiedRow() { copiedRow_ = 0; }
    void WriteRow(int32_t row);

protected:
    bool validateCell(int32_t r, int32_t c) override;
    void composeStyle(int32_t r, int32_t c, tbxui::CellStyle& style) const override;

private:
    bool HasFrameRow() const;

    PageContext context_;

    Setup& setup_;
    CustomFrameTbl& dialog_;
    int32_t copiedRow_ = 0;
    std::array<int32_t, 2> kitWidths_{};
};

class CustomFrameTbl final : public tbxui::Dialog, private tbxui::IGridObserver {
public:
    static constexpr const char* kTitle = "Custom Frames Table";
    enum : tbxui::ControlId {
        IDC_CF_64 = 1501,
        IDC_CF_128,
        IDC_CF_ETHERNET,
        IDC_CF_LLC_SNAP,
        IDC_CF_POS,
        IDC_CF_NONE,
        IDC_CF_ADD,
        IDC_CF_DELETE,
        IDC_CF_COPY,
        IDC_CF_PASTE,
        IDC_CF_OFFSET,
        IDC_CF_GRID,
        IDC_CF_EDITOR,
        IDC_CF_NOTE,
        IDC_CF_CONTENT_LABEL,
        IDC_CF_OK = 1,
        IDC_CF_CANCEL = 2,
    };
    enum Template : int32_t { kEthernet = 0, kLlcSnap = 1, kPos = 2, kNone = 3 };
    // A template's dialog: writes its header into the block and answers true on O&K (by default
    // the "SETUP : ..." dialog of the choice, through the runner).
    using TemplateDialog = std::function<bool(Template choice, uint8_t* block, size_t size)>;

    // The editor stands for the dialog's "Header content :" window; dialogs run through the
    // runner (the value prompt and the deletion question).
    CustomFrameTbl(PageContext context, tbxctrls::HexEditor& editor, tbxui::IDialogRunner& runner);
    ~CustomFrameTbl() override;

    CustomFrameGrid& Grid() { return grid_; }
    tbxctrls::HexEditor& Editor() { return editor_; }
    tbxui::IDialogRunner& Runner() { return runner_; }
    void SetTemplateDialog(TemplateDialog dialog) { templates_ = std::move(dialog); }

    int32_t headerSize = 0; // 0 "64-byte", 1 "128-byte"
    int32_t templateChoice = kNone;
    int32_t byteOffset = 0;

    void OnAdd();
    // The editor reported something: "Byte offset :" follows its cursor.
    void OnEditorNotify();

    // Used by the grid.
    void ShowInEditor(const uint8_t* bytes, uint32_t length);
    void ShowFrame(size_t position);
    void StorePendingEdits();
    int32_t ShowMessage(const std::string& text, int32_t type);
    void MarkModified();

protected:
    void onInit() override;
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    void cellsChanged(const tbxui::CellRange&) override {}
    void structureChanged() override {}
    void currentChanged() override;
    void selectionChanged() override {}
    bool IsEditorDirty();
    void ReadEditorBytes(uint8_t* destination, size_t n) const;
    void PaintNameCell(int32_t row, bool current);

    PageContext context_;

    Setup& setup_;
    tbxctrls::HexEditor& editor_;
    tbxui::IDialogRunner& runner_;
    CustomFrameGrid grid_;
    TemplateDialog templates_;
    int32_t shownRow_ = 0;
};

// Runs the table modally over the byte editor (the "Custom Frames Table" button's command).
int32_t RunCustomFramesTable(PageContext context, tbxctrls::HexEditor& editor,
                             tbxui::IDialogRunner& runner);

} // namespace wickmere::flow_editor
