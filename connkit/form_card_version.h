// The controller and card information dialog: one workbook of eight sheets, the controllers of a
// connection list on the first and the cards of a port list, one family a sheet, on the others,
// with their firmware and hardware versions. The firmware cells of one required card model are
// painted red where the card's firmware is older than required. The sheets are filled afresh each
// time the dialog loads; the fields outlive its window.
#pragma once

#include "connkit/interfaces.h"

#include "ui/core/form.h"
#include "ui/core/workbook.h"

#include <array>
#include <optional>
#include <string>

namespace connkit {

enum FormCardVersionIds : tbxui::ControlId {
    IDC_CARDVER_F1BOOK1 = 1, // a slot: the view shows book() here
    IDC_CARDVER_COMMANDCLOSE = 2,
};

class FormCardVersion : public tbxui::Form {
public:
    static constexpr int32_t kWidthTwips = 12255; // the inner area
    static constexpr int32_t kHeightTwips = 4170;
    static constexpr int32_t kSheets = 8;
    // Design places in twips.
    static constexpr int32_t kGridLeft = 60;
    static constexpr int32_t kGridTop = 0;
    static constexpr int32_t kCloseWidth = 1065;
    static constexpr int32_t kCloseHeight = 360;

    // Where the close button and the grid lie for an inner area, in twips.
    struct Placement {
        int32_t closeLeft = 3390;
        int32_t closeTop = 3720;
        int32_t gridWidth = 12105;
        int32_t gridHeight = 3615;
        friend bool operator==(const Placement&, const Placement&) = default;
    };

    FormCardVersion();

    void SetVersionNumbersToCheck(const std::string& xmodel, int32_t xmaj, int32_t xmin,
                                  int32_t xbuild, std::optional<bool> xrel = std::nullopt);
    com::Ref<IPortList> Ports() const { return ports_; }
    void setPorts(com::Ref<IPortList> value) { ports_ = std::move(value); }
    com::Ref<ITarnboxList> BTXList() const { return tbxList_; }
    void setBTXList(com::Ref<ITarnboxList> value) { tbxList_ = std::move(value); }
    void SelectVersionSheet(int32_t sheetNum);
    const std::string& MajorCardModel() const { return majorCardModel_; }
    void setMajorCardModel(std::string value) { majorCardModel_ = std::move(value); }
    bool releaseFlag() const { return releaseFlag_; }

    tbxui::Workbook& book() { return book_; }
    // The number of rows a sheet was given (the workbook keeps at least one).
    int32_t rowCount(int32_t sheet) const { return rows_[size_t(sheet - 1)]; }
    void resize(int32_t innerWidth, int32_t innerHeight);
    const Placement& placement() const { return placement_; }
    std::string helpFilePath() const override;

protected:
    void onLoad() override;

private:
    // One sheet of cards: which ports it lists and what its extra columns show.
    struct CardSheet;

    // The lists, or error 91 when none was given.
    IPortList& portList() const;
    ITarnboxList& connections() const;
    void designWorkbook();
    void clearSheets();
    bool SelectSheetByName(const std::string& name);
    void setRows(int32_t count);
    // The seven card sheets in their order; a sheet whose fill fails keeps what it had then.
    void fillCardSheets();
    void fillCardSheet(const CardSheet& sheet);
    void FillControllersSheet();
    int32_t CountPorts(std::optional<int32_t> cardType, std::optional<std::string> modelText);
    void MarkCell(int32_t row, int32_t col, bool red);

    tbxui::Workbook book_;
    std::array<int32_t, kSheets> rows_{};
    Placement placement_;
    com::Ref<IPortList> ports_;
    com::Ref<ITarnboxList> tbxList_;
    std::string requiredModel_;
    int32_t requiredMajor_ = 0;
    int32_t requiredMinor_ = 0;
    int32_t requiredBuild_ = 0;
    bool releaseFlag_ = false;
    std::string majorCardModel_;
};

FormCardVersion& formCardVersion();

// The firmware version text of a port: "V3.05 Release build 07".
std::string CardVersionText(IPort& port);
// A hundredths value as a version cell shows it: "V 3.05".
std::string HundredthsText(int32_t value);

} // namespace connkit
