// The set-up sheet's steps that the flow journeys share: the wired ports as the Cards page names
// them, and a flow added on the flows page and given its ports on the Traffic page.
#pragma once

#include "journey.h"

#include <QString>

namespace journey {

inline const Place kCardsGrid{{}, QStringLiteral("ctl201")};
inline const Place kFlowList{{}, QStringLiteral("ctl479")};
inline const Place kFlowRename{{}, QStringLiteral("ctl451")};
inline const Place kSourcePort{{}, QStringLiteral("ctl6403")};
inline const Place kDestinationPort{{}, QStringLiteral("ctl6409")};

// Slot 0's ports 2 and 3 of the flow-test chassis, wired through its device under test, by the
// names the Cards grid gives them (its rows 3 and 4; row 0 holds the headings).
struct WiredPorts {
    QString port2;
    QString port3;
};
inline WiredPorts WiredPortsShown(Driver& user) {
    constexpr int kPort2Row = 3;
    constexpr int kPort3Row = 4;
    constexpr int kPortNameColumn = 0;
    return {user.cellText(kCardsGrid, kPort2Row, kPortNameColumn),
            user.cellText(kCardsGrid, kPort3Row, kPortNameColumn)};
}

// Adds a flow on the flows page, keeping the name its rename edit offers.
inline void AddFlow(Driver& user) {
    user.tabTo(QStringLiteral("Rillways"));
    user.click({{}, QStringLiteral("Add")});
    user.key(kFlowRename, Qt::Key_Return);
}

// Gives the flow shown on the Traffic page its source and destination ports.
inline void GiveFlowPorts(Driver& user, const QString& source, const QString& destination) {
    user.tabTo(QStringLiteral("Traffic"));
    user.chooseItem(kSourcePort, source);
    user.chooseItem(kDestinationPort, destination);
}

} // namespace journey
