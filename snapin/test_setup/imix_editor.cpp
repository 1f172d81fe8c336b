#include "test_setup/imix_editor.h"

#include "core/setup.h"
#include "ibenchkit/vanta_snapin.h"
#include "sheet/page_host.h"

#include "ui/core/prompt.h"
#include "ui/core/window_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace wickmere {

namespace {

using tbxui::ControlKind;
using tbxui::ControlSet;

constexpr tbxui::DialogUnits kImixEditorSize{404, 305};
constexpr const char* kHeadings[CGridFrameList::kColumns] = {"Frame Size", "IP Total Length(tot)",
                                                             "Packet %"};
constexpr const char* kRandomText = "R";
constexpr int32_t kIpOverhead = 18; // layer-2 header and CRC
constexpr double kFullShare = 100.0;
constexpr double kNewStepShare = 1.0;
constexpr double kShortTolerance = 0.0000100005;
constexpr double kOverTolerance = 0.00001;
constexpr int32_t kPercentDecimals = 5;
constexpr size_t kRangeDigits = 5;
constexpr int32_t kSmallestRandomMax = kImixMinFrame + 1;

constexpr const char* kNotes[] = {
    "1. Frame size includes Layer 2 header + CRC.",
    "2. Enter R for random frame sizes.",
    ("3. For Ethernet, frame sizes less than 64 bytes will be padded with zeroes to make it 64 "
     "bytes"),
    "4. Double-click on any item to edit.",
};

constexpr const char* kSelectToDelete = "Select at least one IMIX from the list to delete.";
constexpr const char* kSelectTwo =
    "Select at least two IMIX from the list for copy down operation.";
constexpr const char* kSelectOne = "Please select one IMIX from IMIX list before adding a frame.";
constexpr const char* kAlreadyFull =
    "Total percentage already has 100%. Reduce the percentage before adding a new frame.";
constexpr const char* kSelectFrame = "Select at least one frame from the list to delete.";
constexpr const char* kKeepOneFrame =
    "An IMIX should have at least one frame. You cannot delete all the frames.";
constexpr const char* kOneRandom = "Only 1 random is allowed for 1 IMIX.";
constexpr const char* kPercentLimit = "Total packet percentage cannot exceed 100%";
constexpr const char* kMinLimit = "The minimum frame size should be less than the maximum frame "
                                  "size and cannot be less than %d bytes.";
constexpr const char* kMaxOrder = "The minimum frame size should be less than maximum frame size "
                                  "and cannot be less than %d bytes.";
constexpr const char* kMaxLimit = "The maximum frame size should be between %d and %d bytes.";

void Message(const std::string& text) { tbxui::prompts().messageBox(text, {}, tbxui::MB_OK); }

template <class... A> std::string Format(const char* format, A... args) {
    const int n = std::snprintf(nullptr, 0, format, args...);
    std::string out(size_t(std::max(n, 0)), '\0');
    std::snprintf(out.data(), out.size() + 1, format, args...);
    return out;
}

std::string Percent(double share) { return Format("%.5f", share); }

bool SameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

bool AllDigits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char ch) {
        return std::isdigit(static_cast<unsigned char>(ch)) != 0;
    });
}

// The text as a number when it is one; 0 otherwise (every check below refuses 0).
int32_t Number(const std::string& text) {
    return AllDigits(text) && text.size() < 10 ? int32_t(std::strtol(text.c_str(), nullptr, 10))
                                               : 0;
}

} // namespace

double ImixTotal(const ImixTable& table) {
    double total = 0;
    for (const auto& step : table.steps) {
        total += step->share;
    }
    return total;
}

bool ImixStepInUse(const ImixStep& step) {
    return std::ranges::any_of(step.useCounts, [](const auto& use) { return use.second > 0; });
}

bool ImixInUse(const ImixTable& table) {
    return std::ranges::any_of(table.steps, [](const auto& step) { return ImixStepInUse(*step); });
}

// ---- the grid ----

CGridFrameList::CGridFrameList(CIMIXEditor& editor) : editor_(editor) {}

void CGridFrameList::Setup() {
    setColCount(kColumns);
    setRowCount(0);
    setColHidden(0, true);
    for (int32_t c = kSizeCol; c <= kColumns; ++c) {
        setValue(0, c, kHeadings[c - kSizeCol]);
    }
    tbxui::CellStyle readOnly;
    readOnly.readOnly = true;
    setColStyle(kIpLengthCol, readOnly);
}

void CGridFrameList::composeColWidth(int32_t c, int32_t& width) const {
    if (c >= kSizeCol && c <= kColumns) {
        width = std::max(clientSize().width / kColumns - 1, 0);
    }
}

void CGridFrameList::WriteRow(int32_t r, const ImixStep& step) {
    const bool random = step.frameSize == kRandomFrameSize;
    setValue(r, kSizeCol, random ? kRandomText : std::to_string(step.frameSize));
    setValue(r, kIpLengthCol, random ? kRandomText : std::to_string(step.frameSize - kIpOverhead));
    setValue(r, kPercentCol, Percent(step.share));
}

void CGridFrameList::Show(ImixTable* table) {
    table_ = table;
    setRowCount(0);
    if (table == nullptr) {
        return;
    }
    for (const auto& step : table->steps) {
        AppendRow(*step);
    }
}

void CGridFrameList::AppendRow(const ImixStep& step) {
    setRowCount(rowCount() + 1);
    WriteRow(rowCount(), step);
}

void CGridFrameList::EndEditing() {
    if (editorActive() && !endEdit()) {
        cancelEdit();
    }
}

bool CGridFrameList::OtherRandom(int32_t r) const {
    if (table_ == nullptr) {
        return false;
    }
    for (size_t i = 0; i < table_->steps.size(); ++i) {
        if (int32_t(i) != r - 1 && table_->steps[i]->frameSize == kRandomFrameSize) {
            return true;
        }
    }
    return false;
}

void CGridFrameList::onModifyCell(int32_t r, int32_t c, std::string& text) {
    if (c == kSizeCol) {
        if (!text.empty() && (text[0] == 'R' || text[0] == 'r')) {
            if (OtherRandom(r)) {
                Message(kOneRandom);
                text = value(r, c);
                return;
            }
            text = kRandomText;
            return;
        }
        const auto cut = std::ranges::find_if(
            text, [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) == 0; });
        text.erase(cut, text.end());
    } else if (c == kPercentCol) {
        const size_t point = text.find('.');
        if (point != std::string::npos && text.size() > point + 1 + kPercentDecimals) {
            text.resize(point + 1 + kPercentDecimals);
        }
    }
}

bool CGridFrameList::ValidSize(int32_t r, const std::string& text) {
    if (text == kRandomText || text == "r") {
        return !OtherRandom(r);
    }
    if (!AllDigits(text)) {
        return false;
    }
    const int32_t size = Number(text);
    if (size < kImixMinFrame || size > kImixLargestFrame) {
        Message(
            Format("Frame size should be between %d and %d.", kImixMinFrame, kImixLargestFrame));
        return false;
    }
    for (size_t i = 0; i < table_->steps.size(); ++i) {
        if (int32_t(i) != r - 1 && table_->steps[i]->frameSize == size) {
            Message(Format("Frame Size \"%d\" already exists.", size));
            return false;
        }
    }
    return true;
}

bool CGridFrameList::validateCell(int32_t r, int32_t c) {
    if (table_ == nullptr || r < 1 || r > int32_t(table_->steps.size())) {
        return false;
    }
    const std::string& text = editorText();
    bool ok = !text.empty();
    if (ok && c == kSizeCol) {
        ok = ValidSize(r, text);
    } else if (ok && c == kPercentCol) {
        const double share = std::strtod(text.c_str(), nullptr);
        ok = share > 0 && share <= kFullShare;
        if (!ok) {
            Message(kPercentLimit);
        }
    }
    if (!ok) {
        cancelEdit();
    }
    return ok;
}

bool CGridFrameList::storeValue(int32_t r, int32_t c, std::string& text, int32_t) {
    if (table_ == nullptr || r < 1 || r > int32_t(table_->steps.size())) {
        return true; // the headings and code's own writes
    }
    ImixStep& step = *table_->steps[size_t(r - 1)];
    if (c == kSizeCol) {
        if (text == kRandomText || text == "r") {
            text = kRandomText;
            step.frameSize = kRandomFrameSize;
            setValue(r, kIpLengthCol, kRandomText);
            editor_.RandomChosen(step);
        } else if (AllDigits(text)) {
            step.frameSize = Number(text);
            setValue(r, kIpLengthCol, std::to_string(step.frameSize - kIpOverhead));
            editor_.RandomCleared();
        }
    } else if (c == kPercentCol) {
        text = Percent(std::strtod(text.c_str(), nullptr));
        step.share = std::strtod(text.c_str(), nullptr);
    }
    return true;
}

void CGridFrameList::onEndEditing(int32_t, int32_t) {
    editor_.UpdateTotal();
    editor_.Modified();
}

// ---- the dialog ----

// Follows the grid's current row.
class CIMIXEditor::RowWatch final : public tbxui::IGridObserver {
public:
    explicit RowWatch(CIMIXEditor& editor) : editor_(editor) {}
    void cellsChanged(const tbxui::CellRange&) override {}
    void structureChanged() override {}
    void selectionChanged() override {}
    void currentChanged() override {
        if (editor_.grid_.currentRow() != row_) {
            row_ = editor_.grid_.currentRow();
            editor_.OnGridRowChanged();
        }
    }

private:
    CIMIXEditor& editor_;
    int32_t row_ = -1;
};

CIMIXEditor::CIMIXEditor(PageContext context)
    : context_(context), setup_(context.setup), grid_(*this),
      watch_(std::make_unique<RowWatch>(*this)) {
    setTitle(kCaption);
    ControlSet& c = controls();
    tbxui::ControlState& list = c.add(IDC_IMIX_LIST, ControlKind::List);
    list.multiSelect = true;
    list.extendedSelect = true;
    c.add(IDC_IMIX_ADD_IMIX, ControlKind::Button, "Add I&MIX");
    c.add(IDC_IMIX_DELETE_IMIX, ControlKind::Button, "Delete &IMIX");
    c.add(IDC_IMIX_COPY_DOWN, ControlKind::Button, "&Copy Down");
    c.add(IDC_IMIX_ADD_FRAME, ControlKind::Button, "&Add");
    c.add(IDC_IMIX_DELETE_FRAME, ControlKind::Button, "&Delete");
    c.add(IDC_IMIX_MIN, ControlKind::Edit);
    c.add(IDC_IMIX_MAX, ControlKind::Edit);
    c.add(IDC_IMIX_TOTAL_LABEL, ControlKind::Static, "Total packet percentage:");
    c.add(IDC_IMIX_TOTAL, ControlKind::Static, "100.00000");
    c.add(IDC_IMIX_OK, ControlKind::Button, "&OK");
    c.add(IDC_IMIX_CANCEL, ControlKind::Button, "Cancel").visible = false;
    std::string notes;
    for (const char* note : kNotes) {
        notes += notes.empty() ? note : std::string("\n") + note;
    }
    c.add(IDC_IMIX_NOTES, ControlKind::Static, notes);
    const auto click = [&c](tbxui::ControlId id, auto handler) {
        c.on(id, tbxui::Notify::Click, [handler](const tbxui::ControlEvent&) { handler(); });
    };
    click(IDC_IMIX_ADD_IMIX, [this] { OnAddImix(); });
    click(IDC_IMIX_DELETE_IMIX, [this] { OnDeleteImix(); });
    click(IDC_IMIX_COPY_DOWN, [this] { OnCopyDown(); });
    click(IDC_IMIX_ADD_FRAME, [this] { OnAddFrame(); });
    click(IDC_IMIX_DELETE_FRAME, [this] { OnDeleteFrame(); });
    click(IDC_IMIX_OK, [this] { OnClose(true); });
    click(IDC_IMIX_CANCEL, [this] { OnClose(false); });
    c.on(IDC_IMIX_LIST, tbxui::Notify::SelChange,
         [this](const tbxui::ControlEvent&) { OnListSelection(); });
    c.on(IDC_IMIX_MIN, tbxui::Notify::KillFocus,
         [this](const tbxui::ControlEvent&) { OnMinKillFocus(); });
    c.on(IDC_IMIX_MAX, tbxui::Notify::KillFocus,
         [this](const tbxui::ControlEvent&) { OnMaxKillFocus(); });
    c.setDefaultButton(IDC_IMIX_OK);
    c.setCancelButton(IDC_IMIX_CANCEL);
    setButtons({IDC_IMIX_OK, IDC_IMIX_CANCEL});
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({row({control(IDC_IMIX_LIST).stretched(1), slot(IDC_IMIX_GRID).stretched(4),
                     column({group("IMIX", column({control(IDC_IMIX_ADD_IMIX),
                                                   control(IDC_IMIX_DELETE_IMIX),
                                                   control(IDC_IMIX_COPY_DOWN)})),
                             group("Frame", column({control(IDC_IMIX_ADD_FRAME),
                                                    control(IDC_IMIX_DELETE_FRAME)})),
                             group("Random",
                                   grid({field("Min", IDC_IMIX_MIN), field("Max", IDC_IMIX_MAX)})),
                             stretch(), control(IDC_IMIX_OK)})})
                    .stretched(1),
                row({fieldOfStatic(IDC_IMIX_TOTAL_LABEL, IDC_IMIX_TOTAL), stretch()}),
                group("&Notes", control(IDC_IMIX_NOTES).wrapped())}),
        kImixEditorSize});
    grid_.addObserver(watch_.get());
}

CIMIXEditor::~CIMIXEditor() { grid_.removeObserver(watch_.get()); }

std::vector<std::unique_ptr<ImixTable>>& CIMIXEditor::Tables() { return setup_.Tables().imix; }

ImixTable* CIMIXEditor::CurrentImix() const {
    const auto& tables = setup_.Tables().imix;
    return currentImix_ >= 0 && currentImix_ < int32_t(tables.size())
               ? tables[size_t(currentImix_)].get()
               : nullptr;
}

void CIMIXEditor::Modified() {
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(1);
    }
}

void CIMIXEditor::StartCommand() { grid_.EndEditing(); }

void CIMIXEditor::onInit() {
    ControlSet& c = controls();
    grid_.Setup();
    c.setMaxLength(IDC_IMIX_MIN, kRangeDigits);
    c.setMaxLength(IDC_IMIX_MAX, kRangeDigits);
    FillList();
    if (c.itemCount(IDC_IMIX_LIST) > 0) {
        ShowImix(0);
    }
    UpdateTotal();
}

void CIMIXEditor::FillList() {
    ControlSet& c = controls();
    c.clearItems(IDC_IMIX_LIST);
    for (size_t i = 0; i < Tables().size(); ++i) {
        c.addItem(IDC_IMIX_LIST, Tables()[i]->name, uint32_t(i));
    }
    RandomCleared();
    currentImix_ = -1;
    currentFrame_ = -1;
}

void CIMIXEditor::ShowImix(int32_t index) {
    ControlSet& c = controls();
    for (int32_t i = 0; i < c.itemCount(IDC_IMIX_LIST); ++i) {
        c.setItemSelected(IDC_IMIX_LIST, i, false);
    }
    c.setItemSelected(IDC_IMIX_LIST, index, true);
    c.setSelection(IDC_IMIX_LIST, index);
    currentImix_ = index;
    currentFrame_ = -1;
    grid_.Show(CurrentImix());
    RandomCleared();
}

void CIMIXEditor::UpdateTotal() {
    const ImixTable* table = CurrentImix();
    controls().setText(IDC_IMIX_TOTAL, Percent(table != nullptr ? ImixTotal(*table) : 0.0));
}

void CIMIXEditor::RandomChosen(const ImixStep& step) {
    ControlSet& c = controls();
    c.setEnabled(IDC_IMIX_MIN, true);
    c.setEnabled(IDC_IMIX_MAX, true);
    c.setText(IDC_IMIX_MIN, std::to_string(step.randomMin));
    c.setText(IDC_IMIX_MAX, std::to_string(step.randomMax));
}

void CIMIXEditor::RandomCleared() {
    ControlSet& c = controls();
    c.setEnabled(IDC_IMIX_MIN, false);
    c.setEnabled(IDC_IMIX_MAX, false);
    c.setText(IDC_IMIX_MIN, "");
    c.setText(IDC_IMIX_MAX, "");
}

void CIMIXEditor::OnAddImix() {
    StartCommand();
    ControlSet& c = controls();
    const int32_t count = c.itemCount(IDC_IMIX_LIST);
    int32_t number = count;
    const auto taken = [&](const std::string& name) {
        for (int32_t i = 0; i < count; ++i) {
            if (SameName(c.itemText(IDC_IMIX_LIST, i), name)) {
                return true;
            }
        }
        return false;
    };
    while (taken(Format("IMIX %d", number))) {
        ++number;
    }
    auto table = std::make_unique<ImixTable>(true);
    table->name = Format("IMIX %d", number);
    Tables().push_back(std::move(table));
    const int32_t index = c.addItem(IDC_IMIX_LIST, Tables().back()->name, uint32_t(count));
    ShowImix(index);
    UpdateTotal();
    Modified();
}

void CIMIXEditor::OnDeleteImix() {
    StartCommand();
    ControlSet& c = controls();
    const std::vector<int32_t> selected = c.selectedItems(IDC_IMIX_LIST);
    if (selected.empty()) {
        Message(kSelectToDelete);
        return;
    }
    std::vector<const ImixTable*> doomed;
    for (const int32_t index : selected) {
        const ImixTable& table = *Tables()[size_t(index)];
        if (ImixInUse(table)) {
            Message(Format("Some of the flows are using \"%s\". Please delete all the flows using "
                           "before deleting this IMIX.",
                           table.name.c_str()));
        } else {
            doomed.push_back(&table);
        }
    }
    std::erase_if(Tables(), [&](const auto& t) {
        return std::ranges::find(doomed, t.get()) != doomed.end();
    });
    grid_.Show(nullptr);
    FillList();
    if (c.itemCount(IDC_IMIX_LIST) > 0) {
        ShowImix(0);
    }
    UpdateTotal();
    Modified();
}

void CIMIXEditor::OnCopyDown() {
    StartCommand();
    if (grid_.rowCount() == 0) {
        return;
    }
    const std::vector<int32_t> selected = controls().selectedItems(IDC_IMIX_LIST);
    if (selected.size() < 2) {
        Message(kSelectTwo);
        return;
    }
    const ImixTable& source = *Tables()[size_t(selected.front())];
    for (size_t k = 1; k < selected.size(); ++k) {
        ImixTable& target = *Tables()[size_t(selected[k])];
        if (ImixInUse(target)) {
            Message(Format("cannot copy over IMIX \"%s\" as it is in use. \nOperation will "
                           "continue with the remaining IMIX.",
                           target.name.c_str()));
            continue;
        }
        target.steps.clear();
        for (const auto& step : source.steps) {
            auto copy = std::make_unique<ImixStep>(step->frameSize, step->share, &target);
            copy->randomMin = step->randomMin;
            copy->randomMax = step->randomMax;
            target.steps.push_back(std::move(copy));
        }
    }
    currentImix_ = selected.back();
    currentFrame_ = -1;
    grid_.Show(CurrentImix());
    RandomCleared();
    UpdateTotal();
    Modified();
}

void CIMIXEditor::OnAddFrame() {
    StartCommand();
    const std::vector<int32_t> selected = controls().selectedItems(IDC_IMIX_LIST);
    if (selected.size() != 1) {
        Message(kSelectOne);
        return;
    }
    ImixTable& table = *Tables()[size_t(selected.front())];
    const double total = ImixTotal(table);
    if (total >= kFullShare) {
        Message(kAlreadyFull);
        return;
    }
    if (int32_t(table.steps.size()) >= kImixMaxSteps) {
        Message(Format("You have reached the maximum allowed limit of %d frames per IMIX.",
                       kImixMaxSteps));
        return;
    }
    int32_t size = kImixMinFrame;
    while (std::ranges::any_of(table.steps, [&](const auto& s) { return s->frameSize == size; })) {
        ++size;
    }
    const double share = total + kNewStepShare > kFullShare ? kFullShare - total : kNewStepShare;
    table.steps.push_back(std::make_unique<ImixStep>(size, share, &table));
    if (CurrentImix() == &table) {
        grid_.AppendRow(*table.steps.back());
    }
    UpdateTotal();
    Modified();
}

void CIMIXEditor::OnDeleteFrame() {
    StartCommand();
    ImixTable* table = CurrentImix();
    std::vector<int32_t> rows;
    for (const tbxui::CellRange& range : grid_.selection()) {
        for (int32_t r = std::max(range.top, 1); r <= range.bottom; ++r) {
            if (r <= grid_.rowCount() && std::ranges::find(rows, r) == rows.end()) {
                rows.push_back(r);
            }
        }
    }
    if (table == nullptr || rows.empty()) {
        Message(kSelectFrame);
        return;
    }
    if (rows.size() >= table->steps.size()) {
        Message(kKeepOneFrame);
        return;
    }
    std::vector<const ImixStep*> doomed;
    for (const int32_t r : rows) {
        const ImixStep& step = *table->steps[size_t(r - 1)];
        if (!ImixStepInUse(step)) {
            doomed.push_back(&step);
        } else if (step.frameSize == kRandomFrameSize) {
            Message(Format("Some of the flows are using frame \"R (%d - %d)\". Please delete all "
                           "the flows using this frame before deleting the frame.",
                           step.randomMin, step.randomMax));
        } else {
            Message(Format("Some of the flows are using frame \"%d\". Please delete all the flows "
                           "using this frame before deleting the frame.",
                           step.frameSize));
        }
    }
    std::erase_if(table->steps, [&](const auto& s) {
        return std::ranges::find(doomed, s.get()) != doomed.end();
    });
    grid_.clearSelection();
    grid_.Show(table);
    currentFrame_ = -1;
    RandomCleared();
    UpdateTotal();
    Modified();
}

void CIMIXEditor::OnListSelection() {
    ControlSet& c = controls();
    c.setFocus(IDC_IMIX_LIST);
    const std::vector<int32_t> selected = c.selectedItems(IDC_IMIX_LIST);
    const int32_t item = selected.empty() ? -1 : selected.front();
    if (item >= 0 && item != currentImix_) {
        grid_.EndEditing();
        currentImix_ = item;
        currentFrame_ = -1;
        grid_.Show(CurrentImix());
        RandomCleared();
    }
    UpdateTotal();
    Modified();
}

void CIMIXEditor::OnEndLabelEdit(int32_t index, const std::string& name) {
    ControlSet& c = controls();
    if (!name.empty() && index >= 0 && index < c.itemCount(IDC_IMIX_LIST)) {
        bool exists = false;
        for (int32_t i = 0; i < c.itemCount(IDC_IMIX_LIST); ++i) {
            exists = exists || SameName(c.itemText(IDC_IMIX_LIST, i), name);
        }
        if (exists) {
            Message(Format("\"%s\" already exists.", name.c_str()));
        } else {
            Tables()[size_t(index)]->name = name;
            FillList();
            ShowImix(index);
        }
    }
    Modified();
}

void CIMIXEditor::OnGridRowChanged() {
    const int32_t r = grid_.currentRow();
    const ImixTable* table = CurrentImix();
    if (table == nullptr || r < 1 || r > int32_t(table->steps.size())) {
        return;
    }
    currentFrame_ = r - 1;
    const ImixStep& step = *table->steps[size_t(currentFrame_)];
    if (step.frameSize == kRandomFrameSize) {
        RandomChosen(step);
    } else {
        RandomCleared();
    }
    Modified();
}

void CIMIXEditor::OnMinKillFocus() {
    ImixTable* table = CurrentImix();
    if (table == nullptr || currentFrame_ < 0 || currentFrame_ >= int32_t(table->steps.size())) {
        return;
    }
    ImixStep& step = *table->steps[size_t(currentFrame_)];
    ControlSet& c = controls();
    const int32_t min = Number(c.text(IDC_IMIX_MIN));
    if (min > kImixMinFrame - 1 && min < Number(c.text(IDC_IMIX_MAX))) {
        step.randomMin = min;
        Modified();
        return;
    }
    c.setText(IDC_IMIX_MIN, std::to_string(step.randomMin));
    Message(Format(kMinLimit, kImixMinFrame));
}

void CIMIXEditor::OnMaxKillFocus() {
    ImixTable* table = CurrentImix();
    if (table == nullptr || currentFrame_ < 0 || currentFrame_ >= int32_t(table->steps.size())) {
        return;
    }
    ImixStep& step = *table->steps[size_t(currentFrame_)];
    ControlSet& c = controls();
    const int32_t min = Number(c.text(IDC_IMIX_MIN));
    const int32_t max = Number(c.text(IDC_IMIX_MAX));
    if (min <= kImixMinFrame - 1 || min >= max) {
        c.setText(IDC_IMIX_MAX, std::to_string(step.randomMax));
        Message(Format(kMaxOrder, kImixMinFrame));
        return;
    }
    if (max < kSmallestRandomMax || max > kImixLargestFrame) {
        c.setText(IDC_IMIX_MAX, std::to_string(step.randomMax));
        Message(Format(kMaxLimit, kSmallestRandomMax, kImixLargestFrame));
        return;
    }
    step.randomMax = max;
    Modified();
}

bool CIMIXEditor::onOK() { return true; }

void CIMIXEditor::OnClose(bool ok) {
    StartCommand();
    for (size_t i = 0; i < Tables().size(); ++i) {
        const ImixTable& table = *Tables()[i];
        const double excess = ImixTotal(table) - kFullShare;
        if (excess >= -kShortTolerance && excess <= kOverTolerance) {
            continue;
        }
        std::string second;
        if (excess > 0) {
            second =
                Format(ok ? "%.5f %% is oversubscribed." : "%.5f %% is oversubscripted.", excess);
        } else {
            second = Format("%.5f %% is undersubscribed.", -excess);
        }
        Message(Format("Total packet percentage for IMIX \"%s\" is not 100 percent.\n %s \n "
                       "Please modify the setting to make it 100 percent.",
                       table.name.c_str(), second.c_str()));
        ShowImix(int32_t(i));
        UpdateTotal();
        return;
    }
    if (ok) {
        pressOk();
    } else {
        endDialog(tbxui::IDCANCEL);
    }
}

} // namespace wickmere
