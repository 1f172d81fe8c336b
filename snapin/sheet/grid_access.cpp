#include "sheet/grid_access.h"

#include <map>
#include <mutex>
#include <string>

namespace wickmere {

namespace {

std::mutex bodiesMutex;
std::map<std::string, GridFunctionBody, std::less<>>& bodies() {
    static std::map<std::string, GridFunctionBody, std::less<>> table;
    return table;
}

GridFunctionBody BodyOf(std::string_view name) {
    std::lock_guard guard(bodiesMutex);
    const auto it = bodies().find(name);
    return it == bodies().end() ? GridFunctionBody() : it->second;
}

} // namespace

ta::WindowId GridWindowOf(const tbxui::GridModel* grid) {
    return static_cast<ta::WindowId>(reinterpret_cast<uintptr_t>(grid));
}

tbxui::GridModel* FindSetupGrid(CVantaWizard& sheet, ta::WindowId window) {
    for (int32_t n = 0; n < kPageCount; ++n) {
        for (tbxui::GridModel* grid : sheet.GetPage(n)->grids) {
            if (grid != nullptr && GridWindowOf(grid) == window) {
                return grid;
            }
        }
    }
    return nullptr;
}

bool SetGridFunctionBody(std::string_view name, GridFunctionBody body) {
    for (const GridFunction& f : kGridFunctions) {
        if (name == f.name) {
            std::lock_guard guard(bodiesMutex);
            bodies()[std::string(name)] = std::move(body);
            return true;
        }
    }
    return false;
}

void RegisterGridFunctions(ta::Agent& agent, std::function<CVantaWizard*()> currentSheet) {
    for (const GridFunction& f : kGridFunctions) {
        const std::string name = f.name;
        auto function = [name, currentSheet](ta::Call& call) {
            CVantaWizard* sheet = currentSheet();
            tbxui::GridModel* grid =
                sheet != nullptr ? FindSetupGrid(*sheet, call.Window()) : nullptr;
            const GridFunctionBody body = BodyOf(name);
            if (grid == nullptr || !body) {
                call.RaiseError(kErrNotAGrid, kTextNotAGrid);
                return;
            }
            body(*grid, call);
        };
        agent.RegisterClassFunction(
            kGridWindowClass, name, std::move(function), f.answerType,
            std::vector<int32_t>(f.argumentTypes.begin(),
                                 f.argumentTypes.begin() + f.argumentCount));
    }
}

} // namespace wickmere
