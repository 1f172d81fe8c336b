/*
 * Two lookups decide which tabs a results view gets. ResultTabLayout turns the test type and the
 * chart-test flag into an ordered list of labels and kinds, and FindResultTabKind turns each kind
 * into the entry that holds its key, icon and factory. The results view walks the first and asks
 * the second, leaving out a place whose kind has no entry. The tables are compile-time constants,
 * so pointers and spans into them stay valid for the whole run.
 */
#include "host/views/result_tab.h"

#include "host/views/detail_view.h"
#include "host/views/result_panes.h"
#include "host/views/summary_view.h"

#include <algorithm>
#include <array>

namespace host {

namespace {

// Kinds whose panes are built. A pane joins by its entry here, with its key and icon:
// Chart "Chart" 140, Summary "Summary" 166, Detail "Detail" 166, StrayFrames "Stray" 166,
// PortErrors "Error" 166, PacketRate "PacketRate" 166, BandwidthChart "Bandwidth Chart" 166,
// PortDetail "DetailPort" 166, PieChart "PieChart" 140, RateChart "RatePolicyChart" 140.
constexpr std::array kTabKinds{
    ResultTabEntry{ResultTabKind::Chart, "Chart", kChartTabIcon, MakeChartTab},
    ResultTabEntry{ResultTabKind::Summary, "Summary", kGridTabIcon, MakeSummaryTab},
    ResultTabEntry{ResultTabKind::Detail, "Detail", kGridTabIcon, MakeDetailTab},
    ResultTabEntry{ResultTabKind::StrayFrames, "Stray", kGridTabIcon, MakeStrayFramesTab},
    ResultTabEntry{ResultTabKind::PortErrors, "Error", kGridTabIcon, MakePortErrorsTab},
    ResultTabEntry{ResultTabKind::PacketRate, "PacketRate", kGridTabIcon, MakePacketRateTab},
    ResultTabEntry{ResultTabKind::BandwidthChart, "Bandwidth Chart", kGridTabIcon,
                   MakeBandwidthChartTab},
    ResultTabEntry{ResultTabKind::PortDetail, "DetailPort", kGridTabIcon, MakePortDetailTab},
    ResultTabEntry{ResultTabKind::PieChart, "PieChart", kChartTabIcon, MakePieChartTab},
    ResultTabEntry{ResultTabKind::RateChart, "RatePolicyChart", kChartTabIcon, MakeRateChartTab},
};

// CResultsView::BuildTabs opens the tab at index 3 for this test type, which is Flow Detail here,
// so reordering the rows changes the tab shown first.
constexpr std::array<ResultTabPlace, 7> kTrackingTabs{{
    {"Pie Chart", ResultTabKind::PieChart},
    {"Rate Chart", ResultTabKind::RateChart},
    {"Port Detail", ResultTabKind::PortDetail},
    {"Flow Detail", ResultTabKind::Detail},
    {"Stray Frames", ResultTabKind::StrayFrames},
    {"Port Errors", ResultTabKind::PortErrors},
    {"Packet Rate", ResultTabKind::PacketRate},
}};

// Chart has to stay the first row: ResultTabLayout leaves it out by starting the copy one element
// later.
constexpr std::array<ResultTabPlace, 6> kStandardTabs{{
    {"Chart", ResultTabKind::Chart},
    {"Summary", ResultTabKind::Summary},
    {"Detail", ResultTabKind::Detail},
    {"Stray Frames", ResultTabKind::StrayFrames},
    {"Port Errors", ResultTabKind::PortErrors},
    {"Packet Rate", ResultTabKind::PacketRate},
}};

constexpr ResultTabPlace kBandwidthTab{"Bandwidth Chart", ResultTabKind::BandwidthChart};

} // namespace

std::vector<ResultTabPlace> ResultTabLayout(int32_t testType, bool chartTest) {
    if (testType == kTrackingTestType) {
        return {kTrackingTabs.begin(), kTrackingTabs.end()};
    }
    // A chart test copies all six rows; another test starts at index 1 and gets five, from Summary
    // on. The jumbo test then gains the bandwidth tab at the end, seven or six in total.
    std::vector<ResultTabPlace> tabs(kStandardTabs.begin() + (chartTest ? 0 : 1),
                                     kStandardTabs.end());
    if (testType == kJumboTestType) {
        tabs.push_back(kBandwidthTab);
    }
    return tabs;
}

std::span<const ResultTabEntry> ResultTabKinds() { return kTabKinds; }

const ResultTabEntry* FindResultTabKind(ResultTabKind kind) {
    const auto* found = std::ranges::find(kTabKinds, kind, &ResultTabEntry::kind);
    return found == kTabKinds.end() ? nullptr : found;
}

} // namespace host
