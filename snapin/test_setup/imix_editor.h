// CIMIXEditor: the modal editor of the set-up's IMIX tables, opened from the groups page. The
// list on the left names the tables, the grid CGridFrameList shows the steps of the current one,
// and the buttons on the right add, delete and copy tables and steps and set the random step's
// size range. It works on the set-up's list in place.
#pragma once

#include "core/imix.h"

#include "sheet/page_context.h"
#include "ui/core/dialog.h"
#include "ui/core/grid_model.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wickmere {

class CIMIXEditor;

enum ImixEditorControl : tbxui::ControlId {
    IDC_IMIX_MAX = 452,
    IDC_IMIX_LIST = 1138,
    IDC_IMIX_MIN = 1144,
    IDC_IMIX_TOTAL = 1231,
    IDC_IMIX_GRID = 1238,
    IDC_IMIX_ADD_IMIX = 1239,
    IDC_IMIX_DELETE_IMIX = 1240,
    IDC_IMIX_COPY_DOWN = 1241,
    IDC_IMIX_ADD_FRAME = 1242,
    IDC_IMIX_DELETE_FRAME = 1243,
    IDC_IMIX_TOTAL_LABEL = 1244,
    IDC_IMIX_OK = 1245,
    IDC_IMIX_CANCEL = 1246, // Escape's button, not shown
    IDC_IMIX_NOTES = 1247,
};

inline constexpr int32_t kImixMaxSteps = 50;
inline constexpr int32_t kImixLargestFrame = 16384;

// The steps of the current IMIX: row 0 the headings, row r >= 1 step r - 1.
class CGridFrameList final : public tbxui::GridModel {
public:
    enum Column : int32_t { kSizeCol = 1, kIpLengthCol = 2, kPercentCol = 3, kColumns = 3 };

    explicit CGridFrameList(CIMIXEditor& editor);
    void Setup();
    void Show(ImixTable* table); // null: empty
    void AppendRow(const ImixStep& step);
    // Ends an open edit, cancelling it when the cell refuses its value.
    void EndEditing();

protected:
    void onModifyCell(int32_t r, int32_t c, std::string& text) override;
    bool validateCell(int32_t r, int32_t c) override;
    bool storeValue(int32_t r, int32_t c, std::string& text, int32_t how) override;
    void onEndEditing(int32_t r, int32_t c) override;
    // Each column one third of the client width less a pixel.
    void composeColWidth(int32_t c, int32_t& width) const override;

private:
    bool OtherRandom(int32_t r) const;
    bool ValidSize(int32_t r, const std::string& text);
    void WriteRow(int32_t r, const ImixStep& step);

    CIMIXEditor& editor_;
    ImixTable* table_ = nullptr;
};

class CIMIXEditor final : public tbxui::Dialog {
public:
    static constexpr int32_t kDialog = 708;
    static constexpr const char* kCaption = "IMIX Editor";

    explicit CIMIXEditor(PageContext context);
    ~CIMIXEditor() override;

    CGridFrameList& Grid() { return grid_; }
    std::vector<tbxui::SlotGrid> slotGrids() override { return {{IDC_IMIX_GRID, &grid_}}; }
    ImixTable* CurrentImix() const;
    int32_t CurrentImixIndex() const { return currentImix_; }
    int32_t CurrentFrameIndex() const { return currentFrame_; }

    void ShowImix(int32_t index);
    void UpdateTotal();
    void OnAddImix();
    void OnDeleteImix();
    void OnCopyDown();
    void OnAddFrame();
    void OnDeleteFrame();
    void OnListSelection();
    // A label edit of the list ended with the text given (the view's report).
    void OnEndLabelEdit(int32_t index, const std::string& name);
    void OnGridRowChanged();
    void OnMinKillFocus();
    void OnMaxKillFocus();
    // OK (true) or Cancel: closes when every total is 100 within the tolerance.
    void OnClose(bool ok);

    // For the grid.
    void Modified();
    void RandomChosen(const ImixStep& step);
    void RandomCleared();

protected:
    void onInit() override;
    bool onOK() override;

private:
    class RowWatch;

    std::vector<std::unique_ptr<ImixTable>>& Tables();
    void FillList();
    void StartCommand();

    PageContext context_;

    Setup& setup_;
    CGridFrameList grid_;
    std::unique_ptr<RowWatch> watch_;
    int32_t currentImix_ = -1;
    int32_t currentFrame_ = -1;
};

// The total of a table's shares.
double ImixTotal(const ImixTable& table);
// Whether any flow sends a step of the table (or the step).
bool ImixStepInUse(const ImixStep& step);
bool ImixInUse(const ImixTable& table);

} // namespace wickmere
