#include "sheet/grid_access.h"

#include "sheet/grid_functions.h"

#include <string>

namespace wickmere {

ta::WindowId GridWindowOf(const tbxui::GridModel* grid) {
    return static_cast<ta::WindowId>(reinterpret_cast<uintptr_t>(grid));
}

tbxui::GridModel* FindSetupGrid(CVantaWizard& sheet, ta::WindowId window) {
    for (const PageNumber n : kGridPages) {
        const SetupPage* page = sheet.GetPage(n);
        if (page == nullptr) {
            continue;
        }
        for (tbxui::GridModel* grid : page->grids) {
            if (grid != nullptr && GridWindowOf(grid) == window) {
                return grid;
            }
        }
    }
    return nullptr;
}

void RegisterGridFunctions(ta::Agent& agent, const std::function<CVantaWizard*()>& currentSheet) {
    for (const GridFunction& f : kGridFunctions) {
        const std::string name = f.name;
        const int32_t answerType = f.answerType;
        auto function = [name, answerType, currentSheet](ta::Call& call) {
            CVantaWizard* sheet = currentSheet();
            tbxui::GridModel* grid =
                sheet != nullptr ? FindSetupGrid(*sheet, call.Window()) : nullptr;
            if (grid == nullptr) {
                call.RaiseError(kErrNotAGrid, kTextNotAGrid);
                AnswerEmpty(name, answerType, call);
                return;
            }
            RunGridFunction(name, *grid, call);
        };
        agent.RegisterClassFunction(
            kGridWindowClass, name, std::move(function), f.answerType,
            std::vector<int32_t>(f.argumentTypes.begin(),
                                 f.argumentTypes.begin() + f.argumentCount));
    }
}

} // namespace wickmere
