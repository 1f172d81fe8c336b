// CQueryUser: "Detail page filter", the choice of detail rows. The user ticks names of the Name
// column or gives a lower and an upper limit of a numeric column; the choices become a WHERE
// clause for the test's result record set and a short description for the view's title. The
// detail view keeps one dialog for its life, so the choices stay between openings.
#pragma once

#include "host/results/dao_base_set.h"
#include "ui/core/dialog.h"

#include <map>
#include <string>
#include <vector>

namespace host {

enum QueryUserControl : tbxui::ControlId {
    IDC_FILTER_COLUMNS = 1052,
    IDC_FILTER_NAMES = 1053,
    IDC_FILTER_UPDATE = 1055,
    IDC_FILTER_WHERE = 1057,
    IDC_FILTER_FROM = 1058,
    IDC_FILTER_FROM_LABEL = 1059,
    IDC_FILTER_TO_LABEL = 1060,
    IDC_FILTER_TO = 1061,
    IDC_FILTER_SELECTED = 1062,
    IDC_FILTER_VALUE_LABEL = 1063,
    IDC_FILTER_SHIFT_HINT = 1064,
    IDC_FILTER_ON_LABEL = 1065,
};

inline constexpr const char* kLimitOrder =
    "Lower limit should be less than or equal to upper limit";
inline constexpr const char* kBothQuotes = "Unable to filter on names containing both \" and '";

class CQueryUser final : public tbxui::Dialog {
public:
    CQueryUser();

    void SetTest(int32_t testType, CDaoBaseSet* recordSet);
    // Offers the columns of the test (again: the names follow new results).
    void AddColumnsForTest();
    void AddColumn(const std::string& name);
    // Back to the empty state; FreeColumns also empties the WHERE text.
    void ClearFilter();
    void FreeColumns();
    bool HasColumns() const { return !columnList_.empty(); }

    // What the owner reads after OK.
    const std::string& Where() const { return where_; }
    const std::string& Description() const { return description_; }

    // The items of a column (its names, or the one range item under its own name).
    std::map<std::string, CSqlItem>* Items(const std::string& column);
    const std::vector<std::string>& ColumnList() const { return columnList_; }

    // The handlers, reachable for the window and the tests.
    void OnColumnChanged();
    void OnUpdateSql();
    void OnLimitChange(tbxui::ControlId id);
    bool StoreColumnValues();
    void ShowColumnValues();
    void BuildWhere();

protected:
    void onInit() override;
    bool onOK() override;

private:
    std::string CurrentColumn() const;
    void ShowRangeControls(bool range);
    std::map<std::string, CSqlItem> CollectNames();

    int32_t testType_ = 0;
    CDaoBaseSet* recordSet_ = nullptr;
    std::map<std::string, std::map<std::string, CSqlItem>> columns_;
    std::vector<std::string> columnList_;
    std::string where_;
    std::string description_;
    int32_t current_ = -1;
    bool clamping_ = false;
};

} // namespace host
