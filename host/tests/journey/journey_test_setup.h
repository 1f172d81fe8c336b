// The Test Setup page's places that the load journeys share: its stepped loads and iteration
// time, the per-port loads table and the per-flow rates table it opens, the Groups page's rate
// grid where a flow takes a sequence; and a grid cell typed into as a user does.
#pragma once

#include "journey.h"

#include <QString>

namespace journey {

// The Test Iterations page's stepped loads and each iteration's time.
inline const Place kMinLoad{{}, QStringLiteral("ctl5271")};
inline const Place kStepLoad{{}, QStringLiteral("ctl5272")};
inline const Place kMaxLoad{{}, QStringLiteral("ctl5273")};
inline const Place kIterationTime{{}, QStringLiteral("ctl5289")}; // "Time (Sec.) :"

// The per-port loads table.
inline const QString kLoadsDialog = QStringLiteral("Custom Test Loads Per Port (% Utilization)");
inline const Place kLoadsGrid{kLoadsDialog, QStringLiteral("ctl552")};
inline const Place kIterationsUsed{kLoadsDialog,
                                   QStringLiteral("ctl452")}; // "# of iterations used"

// The per-flow rates table: row 1 holds the sequences' units, iteration 1 is row 2.
inline const QString kRatesDialog = QStringLiteral("Custom Loads Per Flow");
inline const Place kRatesGrid{kRatesDialog, QStringLiteral("ctl552")};
inline const Place kRatesRows{kRatesDialog, QStringLiteral("ctl451")}; // "# of rows:"
inline constexpr int kFirstIterationRow = 2;

// The Groups page's rate grid (its rows are the flows in the flows' order) and its "% / Custom"
// column.
inline const Place kGroupRateGrid{{}, QStringLiteral("ctl1049")};
inline constexpr int kPercentColumn = 10;

// Types the digits (and points, as in an address) into the cell as a user does: the first key
// starts the cell's editor, the rest go to the editor, Return ends it.
inline void TypeIntoCell(Driver& user, const Place& grid, int row, int column,
                         const QString& digits) {
    user.clickCell(grid, row, column);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const auto key = digits[i] == QLatin1Char('.')
                             ? Qt::Key_Period
                             : Qt::Key(Qt::Key_0 + digits[i].digitValue());
        user.key(i == 0 ? grid : Place{}, key);
    }
    user.key({}, Qt::Key_Return);
}

} // namespace journey
