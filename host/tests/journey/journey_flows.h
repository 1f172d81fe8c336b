// The set-up sheet's steps that the flow journeys share: the ports as the Cards page and the
// pages' port grids show them, the wired ports as the Cards page names them, and a flow added on
// the flows page and given its ports on the Traffic page.
#pragma once

#include "journey.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace journey {

// The Cards grid, in the slot where the IPv4, IPv6, WAN and ATM pages show their port grids.
inline const Place kCardsGrid{{}, QStringLiteral("ctl201")};
inline const Place kFlowList{{}, QStringLiteral("ctl479")};
inline const Place kFlowRename{{}, QStringLiteral("ctl451")};
inline const Place kSourcePort{{}, QStringLiteral("ctl6403")};
inline const Place kDestinationPort{{}, QStringLiteral("ctl6409")};
// The Traffic page's next protocol, its "RTP voice" box and its frame length.
inline const Place kNextProtocol{{}, QStringLiteral("ctl6418")};
inline const Place kRtpVoice{{}, QStringLiteral("ctl6423")};
inline const Place kFrameLength{{}, QStringLiteral("ctl6424")};
// The Ethernet II page's source MAC address, and the UDP page's ports.
inline const Place kSourceMac{{}, QStringLiteral("ctl6601")};
inline const Place kSourceUdp{{}, QStringLiteral("ctl6604")};
inline const Place kDestinationUdp{{}, QStringLiteral("ctl6610")};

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

// The Cards grid's rows 1 to `ports` (row 0 holds the headings), each its port's name, model,
// speed and state joined by blanks (for instance "Delta-350A 1B1 Delta-350A 1000M Active").
inline std::vector<QString> CardRows(Driver& user, int ports) {
    constexpr int kPortColumn = 0;
    constexpr int kModelColumn = 1;
    constexpr int kStateColumn = 4;
    constexpr int kSpeedColumn = 5;
    std::vector<QString> rows;
    for (int r = 1; r <= ports; ++r) {
        rows.push_back(user.cellText(kCardsGrid, r, kPortColumn) + " " +
                       user.cellText(kCardsGrid, r, kModelColumn) + " " +
                       user.cellText(kCardsGrid, r, kSpeedColumn) + " " +
                       user.cellText(kCardsGrid, r, kStateColumn));
    }
    return rows;
}

// The rows of the shown page's port grid below its headings whose port cell is not empty.
inline int PortRows(Driver& user, int portColumn) {
    int rows = 0;
    while (rows < user.rowCount(kCardsGrid) &&
           !user.cellText(kCardsGrid, rows + 1, portColumn).isEmpty()) {
        ++rows;
    }
    return rows;
}

// The rows of the shown flows list; none when the flows page is not shown.
inline std::optional<QStringList> ShownFlowRows() {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (!widget->isVisible() || widget->objectName() != kFlowList.control) {
            continue;
        }
        auto* list = qobject_cast<QAbstractItemView*>(widget);
        if (list == nullptr) {
            list = widget->findChild<QAbstractItemView*>();
        }
        QStringList rows;
        for (int r = 0; list != nullptr && r < list->model()->rowCount(); ++r) {
            rows << list->model()->index(r, 0).data().toString();
        }
        return rows;
    }
    return std::nullopt;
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

// The voice edition's Add on the flows page, answered "Yes" to its question (given back in
// `question`), the name kept, and the flow's ports and its RTP voice box set on the Traffic page.
// Answers the frame length the page then shows.
inline QString AddVoiceFlow(Driver& user, const QString& source, const QString& destination,
                            QString* question = nullptr) {
    user.tabTo(QStringLiteral("Rillways"));
    user.click({{}, QStringLiteral("Add")});
    const QString asked = user.answerMessageBox(QStringLiteral("Yes"));
    if (question != nullptr) {
        *question = asked;
    }
    user.key(kFlowRename, Qt::Key_Return);
    GiveFlowPorts(user, source, destination);
    user.setChecked(kRtpVoice, true);
    return user.text(kFrameLength);
}

} // namespace journey
