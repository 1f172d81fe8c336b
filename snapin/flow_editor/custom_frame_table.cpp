#include "flow_editor/custom_frame_table.h"

#include "flow_editor/header_template_dlgs.h"

#include "controls/tab_controls.h"
#include "controls/value_prompt.h"
#include "core/setup.h"
#include "sheet/page_host.h"

#include "tbxctrls/hex_editor.h"
#include "ui/core/data_exchange.h"
#include "ui/core/window_layout.h"

#include <algorithm>
#include <cstring>

namespace wickmere::flow_editor {

namespace {

using tbxui::ControlKind;

constexpr int32_t kNoticeBoxType = 48;
constexpr int32_t kQuestionBoxType = 52;
constexpr int32_t kYesAnswer = 6;
constexpr tbxui::Rgb kCurrentName{100, 255, 255};
using tbxui::kWhite;
constexpr tbxui::Rgb kReadOnlyCell{192, 192, 192};
constexpr int32_t kNameShare = 8; // tenths of the client width
constexpr uint8_t kEditorSpaceChar = 3;
constexpr tbxui::DialogUnits kTableSize{420, 300};
static_assert(int32_t(CustomFrameTbl::kEthernet) == int32_t(HeaderTemplate::kEthernet) &&
              int32_t(CustomFrameTbl::kLlcSnap) == int32_t(HeaderTemplate::kLlcSnap) &&
              int32_t(CustomFrameTbl::kPos) == int32_t(HeaderTemplate::kPos) &&
              int32_t(CustomFrameTbl::kNone) == int32_t(HeaderTemplate::kNone));

} // namespace

int32_t RunCustomFramesTable(PageContext context, tbxctrls::HexEditor& editor,
                             tbxui::IDialogRunner& runner) {
    CustomFrameTbl table(context, editor, runner);
    return runner.runModal(table);
}

// The grid.

CustomFrameGrid::CustomFrameGrid(PageContext context, CustomFrameTbl& dialog)
    : context_(context), setup_(context.setup), dialog_(dialog) {}

void CustomFrameGrid::SetupColumns() {
    setColCount(kColLength);
    setColHidden(0, true);
    setValue(0, kColName, "Name");
    setValue(0, kColLength, "Header Length");
    tbxui::CellStyle name;
    name.control = tbxui::kCellEdit;
    setColStyle(kColName, name);
    tbxui::CellStyle length;
    length.control = tbxui::kCellStatic;
    length.readOnly = true;
    length.interior = kReadOnlyCell;
    setColStyle(kColLength, length);
    tbxui::CellStyle heading;
    heading.control = tbxui::kCellStatic;
    heading.readOnly = true;
    setRowStyle(0, heading);
    setFillLastColumn(true);
}

void CustomFrameGrid::SizeColumns() {
    const int32_t client = clientSize().width;
    if (client <= 0) {
        return;
    }
    const int32_t name = std::max(client / 10 * kNameShare, kitWidths_[0]);
    setColWidth(kColName, name);
    setColWidth(kColLength, std::max(client - name - 1, kitWidths_[1]));
}

void CustomFrameGrid::WriteRow(int32_t row) {
    const CustomFrameList& frames = setup_.Tables().customFrames;
    if (row < 1 || size_t(row) > frames.size()) {
        return;
    }
    setValue(row, kColName, frames[size_t(row - 1)]->name);
    setValue(row, kColLength, std::to_string(frames[size_t(row - 1)]->length));
}

void CustomFrameGrid::FillRows() {
    setRowCount(int32_t(setup_.Tables().customFrames.size()));
    for (int32_t r = 1; r <= rowCount(); ++r) {
        WriteRow(r);
    }
}

bool CustomFrameGrid::HasFrameRow() const {
    return currentRow() >= 1 && size_t(currentRow()) <= setup_.Tables().customFrames.size();
}

bool CustomFrameGrid::validateCell(int32_t r, int32_t c) {
    if (c != kColName || r < 1 || size_t(r) > setup_.Tables().customFrames.size()) {
        return true;
    }
    const std::string text = editorActive() ? editorText() : value(r, c);
    if (auto refusal = CheckFrameName(setup_.Tables().customFrames, size_t(r - 1), text)) {
        dialog_.ShowMessage(*refusal, kNoticeBoxType);
        return false;
    }
    setup_.Tables().customFrames[size_t(r - 1)]->name = text;
    dialog_.MarkModified();
    return true;
}

void CustomFrameGrid::composeStyle(int32_t, int32_t, tbxui::CellStyle&) const {}

void CustomFrameGrid::CopyCurrentFrame() {
    if (HasFrameRow()) {
        copiedRow_ = currentRow();
        return;
    }
    dialog_.ShowMessage("Please select a frame to copy.", kNoticeBoxType);
    copiedRow_ = 0;
}

void CustomFrameGrid::PasteFrames() {
    CustomFrameList& frames = setup_.Tables().customFrames;
    if (copiedRow_ == 0) {
        dialog_.ShowMessage("Please copy a frame first.", kNoticeBoxType);
        return;
    }
    numdlg prompt(context_.host.Loomhall());
    prompt.promptKind = numdlg::kFrameCopies;
    if (prompt.DoModal(dialog_.Runner()) != tbxui::IDOK) {
        return;
    }
    size_t count = size_t(std::max(prompt.value, 0));
    if (auto question = PasteLimitQuestion(frames.size(), count)) {
        if (dialog_.ShowMessage(*question, kQuestionBoxType) != kYesAnswer) {
            return;
        }
        count = kMaxCustomFrames - std::min(frames.size(), kMaxCustomFrames);
    }
    if (size_t(copiedRow_) > frames.size()) {
        return;
    }
    const size_t before = frames.size();
    flow_editor::PasteFrames(frames, size_t(copiedRow_ - 1), count);
    const int32_t current = currentRow();
    setRowCount(int32_t(frames.size()));
    for (size_t r = before + 1; r <= frames.size(); ++r) {
        WriteRow(int32_t(r));
    }
    if (current >= 1) {
        setCurrentCell(current, kColName);
    }
}

void CustomFrameGrid::DeleteCurrentFrame() {
    if (!HasFrameRow()) {
        return;
    }
    const size_t position = size_t(currentRow() - 1);
    auto ask = [this](const std::string& text) {
        customMsgBox box(text.c_str(), nullptr);
        box.HideButton(customMsgBox::kNo);
        const int32_t answer = box.DoModal(dialog_.Runner());
        return answer == int32_t(customMsgBox::kYesToAll) ? DeleteAnswer::YesToAll
               : answer == int32_t(customMsgBox::kYes)    ? DeleteAnswer::Yes
                                                          : DeleteAnswer::Refuse;
    };
    auto notice = [this](const std::string& text) { dialog_.ShowMessage(text, kNoticeBoxType); };
    if (!DeleteFrame(setup_.Tables().customFrames, setup_.Flows(), position, ask, notice)) {
        return;
    }
    removeRows(int32_t(position) + 1, int32_t(position) + 1);
    const CustomFrameList& frames = setup_.Tables().customFrames;
    if (frames.empty()) {
        dialog_.ShowInEditor(nullptr, 0);
    } else {
        dialog_.ShowFrame(position > 0 ? position - 1 : 0);
    }
    copiedRow_ = 0;
}

// The dialog.

CustomFrameTbl::CustomFrameTbl(PageContext context, tbxctrls::HexEditor& editor,
                               tbxui::IDialogRunner& runner)
    : context_(context), setup_(context.setup), editor_(editor), runner_(runner),
      grid_(context, *this), templates_([this](Template choice, uint8_t* block, size_t size) {
          return RunHeaderTemplate(runner_, HeaderTemplate(choice), block, size);
      }) {
    setTitle(kTitle);
    tbxui::ControlSet& c = controls();
    c.add(IDC_CF_64, ControlKind::Radio, "64-byte");
    c.add(IDC_CF_128, ControlKind::Radio, "128-byte");
    c.addRadioGroup({IDC_CF_64, IDC_CF_128});
    c.add(IDC_CF_ETHERNET, ControlKind::Radio, "Ethernet");
    c.add(IDC_CF_LLC_SNAP, ControlKind::Radio, "LLC-SNAP");
    c.add(IDC_CF_POS, ControlKind::Radio, "POS");
    c.add(IDC_CF_NONE, ControlKind::Radio, "None");
    c.addRadioGroup({IDC_CF_ETHERNET, IDC_CF_LLC_SNAP, IDC_CF_POS, IDC_CF_NONE});
    c.add(IDC_CF_ADD, ControlKind::Button, "Add");
    c.add(IDC_CF_DELETE, ControlKind::Button, "Delete");
    c.add(IDC_CF_COPY, ControlKind::Button, "Copy");
    c.add(IDC_CF_PASTE, ControlKind::Button, "Paste");
    c.add(IDC_CF_OFFSET, ControlKind::Edit).readOnly = true;
    c.add(IDC_CF_CONTENT_LABEL, ControlKind::Static, "Header content :");
    c.add(IDC_CF_NOTE, ControlKind::Static,
          "Note: All  frames associated with 128 byte headers should have a minimum size of 132 "
          "bytes.");
    c.add(IDC_CF_OK, ControlKind::Button, "OK");
    c.add(IDC_CF_CANCEL, ControlKind::Button, "Cancel");
    c.setDefaultButton(IDC_CF_OK);
    setButtons({IDC_CF_OK, IDC_CF_CANCEL});
    using tbxui::ControlEvent;
    using tbxui::Notify;
    c.on(IDC_CF_ADD, Notify::Click, [this](const ControlEvent&) { OnAdd(); });
    c.on(IDC_CF_DELETE, Notify::Click, [this](const ControlEvent&) {
        grid_.DeleteCurrentFrame();
        controls().setEnabled(IDC_CF_PASTE, false);
        MarkModified();
    });
    c.on(IDC_CF_COPY, Notify::Click, [this](const ControlEvent&) {
        grid_.CopyCurrentFrame();
        controls().setEnabled(IDC_CF_PASTE, grid_.CopiedRow() != 0);
    });
    c.on(IDC_CF_PASTE, Notify::Click, [this](const ControlEvent&) {
        grid_.PasteFrames();
        MarkModified();
    });
    using namespace tbxui;
    LayoutNode side = column(
        {group("Header length :", column({control(IDC_CF_64), control(IDC_CF_128)})),
         group("L2 header template :", column({control(IDC_CF_ETHERNET), control(IDC_CF_LLC_SNAP),
                                               control(IDC_CF_POS), control(IDC_CF_NONE)})),
         control(IDC_CF_ADD), control(IDC_CF_DELETE), control(IDC_CF_COPY), control(IDC_CF_PASTE),
         stretch()});
    c.setLayout(WindowLayout{
        column({row({std::move(slot(IDC_CF_GRID)).stretched(1), std::move(side)}),
                row({field("Byte offset :", IDC_CF_OFFSET), stretch()}),
                control(IDC_CF_CONTENT_LABEL), std::move(slot(IDC_CF_EDITOR)).stretched(1),
                control(IDC_CF_NOTE), buttonRow({IDC_CF_OK, IDC_CF_CANCEL})}),
        kTableSize});
    grid_.addObserver(this);
    editor_.parent = [this](const tbxctrls::HexNotice&) { OnEditorNotify(); };
}

CustomFrameTbl::~CustomFrameTbl() {
    grid_.removeObserver(this);
    editor_.parent = nullptr;
}

void CustomFrameTbl::doExchange(tbxui::DataExchange& dx) {
    dx.radio(IDC_CF_64, headerSize);
    dx.radio(IDC_CF_ETHERNET, templateChoice);
    dx.int32(IDC_CF_OFFSET, byteOffset);
}

void CustomFrameTbl::onInit() {
    editor_.setMinimumSize(int32_t(kSmallFrame));
    editor_.setMaximumSize(int32_t(kLargeFrame));
    editor_.setAllowSizeChange(false);
    editor_.setSpaceOctets(true);
    editor_.setSpaceChar(kEditorSpaceChar);
    editor_.setCourierFont(0); // a font that can't be made leaves the editor's own
    grid_.SetupColumns();
    grid_.FillRows();
    grid_.SizeColumns();
    exchange(false);
    if (setup_.Tables().customFrames.empty()) {
        ShowInEditor(nullptr, 0);
    } else {
        ShowFrame(0);
    }
    controls().setEnabled(IDC_CF_PASTE, false);
    controls().setVisible(IDC_CF_CANCEL, false);
}

bool CustomFrameTbl::onOK() {
    StorePendingEdits();
    return true;
}

void CustomFrameTbl::ShowInEditor(const uint8_t* bytes, uint32_t length) {
    editor_.setMaximumSize(int32_t(length));
    if (bytes != nullptr) {
        editor_.setData(bytes, length);
        headerSize = length == kSmallFrame ? 0 : 1;
    }
    editor_.setDirty(false);
    byteOffset = 0;
    exchange(false);
}

void CustomFrameTbl::PaintNameCell(int32_t row, bool current) {
    if (row < 1 || row > grid_.rowCount()) {
        return;
    }
    tbxui::CellStyle style;
    style.interior = current ? kCurrentName : kWhite;
    grid_.setCellStyle(row, CustomFrameGrid::kColName, style);
}

void CustomFrameTbl::ShowFrame(size_t position) {
    const CustomFrameList& frames = setup_.Tables().customFrames;
    if (position >= frames.size()) {
        return;
    }
    const tagCustomFrameHdr& frame = *frames[position];
    ShowInEditor(frame.bytes.data(), frame.length);
    PaintNameCell(shownRow_, false);
    shownRow_ = int32_t(position) + 1;
    PaintNameCell(shownRow_, true);
    if (grid_.currentRow() != shownRow_) {
        grid_.setCurrentCell(shownRow_, CustomFrameGrid::kColName);
    }
}

bool CustomFrameTbl::IsEditorDirty() {
    if (!editor_.dirty()) {
        return false;
    }
    MarkModified();
    return true;
}

void CustomFrameTbl::ReadEditorBytes(uint8_t* destination, size_t n) const {
    const std::vector<uint8_t>& data = editor_.data();
    std::memcpy(destination, data.data(), std::min(n, data.size()));
}

void CustomFrameTbl::StorePendingEdits() {
    CustomFrameList& frames = setup_.Tables().customFrames;
    if (shownRow_ < 1 || size_t(shownRow_) > frames.size() || !IsEditorDirty()) {
        return;
    }
    tagCustomFrameHdr& frame = *frames[size_t(shownRow_ - 1)];
    frame.bytes.resize(frame.length);
    ReadEditorBytes(frame.bytes.data(), frame.length);
}

void CustomFrameTbl::currentChanged() {
    const int32_t row = grid_.currentRow();
    if (row == shownRow_ || row < 1 || size_t(row) > setup_.Tables().customFrames.size()) {
        return;
    }
    StorePendingEdits();
    ShowFrame(size_t(row - 1));
}

void CustomFrameTbl::OnAdd() {
    CustomFrameList& frames = setup_.Tables().customFrames;
    if (grid_.rowCount() > int32_t(kMaxCustomFrames) - 1) {
        ShowMessage("Number of custom frames has reached maximum: " +
                        std::to_string(kMaxCustomFrames) + ".",
                    kNoticeBoxType);
        return;
    }
    exchange(true);
    std::vector<uint8_t> block(headerSize == 1 ? kLargeFrame : kSmallFrame, 0);
    if (templateChoice != kNone &&
        !templates_(Template(templateChoice), block.data(), block.size())) {
        return;
    }
    AppendFrame(frames, NextFrameName(frames), block);
    StorePendingEdits();
    grid_.setRowCount(int32_t(frames.size()));
    grid_.WriteRow(int32_t(frames.size()));
    ShowFrame(frames.size() - 1);
    MarkModified();
}

void CustomFrameTbl::OnEditorNotify() {
    byteOffset = int32_t(editor_.cursor());
    exchange(false);
}

int32_t CustomFrameTbl::ShowMessage(const std::string& text, int32_t type) {
    int32_t answer = 0;
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->ShowMessageBox(text.c_str(), &answer, type);
    }
    return answer;
}

void CustomFrameTbl::MarkModified() {
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(1);
    }
}

} // namespace wickmere::flow_editor
