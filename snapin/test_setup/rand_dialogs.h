// The two range dialogs of true random cells: the random load range ("Random IFG Setup": the
// minimum and maximum random gap, its unit and a seed) and the random frame-size range with the
// recommended ranges of each medium. Their messages go through the snap-in's host.
#pragma once

#include "ibenchkit/vanta_snapin.h"
#include "ui/core/dialog.h"

#include <cstdint>
#include <string>

namespace wickmere {

inline constexpr tbxui::ControlId IDC_RAND_UNIT = 414;
inline constexpr tbxui::ControlId IDC_RAND_MIN = 451;
inline constexpr tbxui::ControlId IDC_RAND_MAX = 452;
inline constexpr tbxui::ControlId IDC_RAND_SEED = 453;
inline constexpr tbxui::ControlId IDC_RAND_SEED_LABEL = 454;
inline constexpr tbxui::ControlId IDC_RAND_NOTE = 455;

inline constexpr int32_t kRandRangeMessage = 521; // max below min

class randdlg : public tbxui::Dialog {
public:
    static constexpr int32_t kDialog = 335;
    static constexpr const char* kDefaultCaption = "Random Rate Setup";
    static constexpr int16_t kEthernetBitTime = 1;
    static constexpr int16_t kPosFlags = 2;

    randdlg(int32_t min_, int32_t max_, int16_t unit_, int32_t seed_, ibenchkit::ILoomhall* host);
    void SetCaption(std::string text) { caption = std::move(text); }

    int32_t max = 0;
    int32_t min = 0;
    int32_t seed = 0;
    int16_t unit = kEthernetBitTime;
    std::string caption;

protected:
    void onInit() override;
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    ibenchkit::ILoomhall* host_;
};

inline constexpr tbxui::ControlId IDC_RANDTYPE_MIN = 452;
inline constexpr tbxui::ControlId IDC_RANDTYPE_MAX = 566;
inline constexpr tbxui::ControlId IDC_RANGE_ETHERNET = 1030;
inline constexpr tbxui::ControlId IDC_RANGE_POS = 1031;
inline constexpr tbxui::ControlId IDC_RANGE_WAN = 1032;
inline constexpr tbxui::ControlId IDC_RANGE_ATM = 1033;

class randtype : public tbxui::Dialog {
public:
    static constexpr int32_t kDialog = 352;
    static constexpr const char* kCaption = "Random Frame Sizes (with CRC)";
    static constexpr const char* kNotLess = "Minimum Frame Size should be less than Maximum.";
    static constexpr const char* kBothNeeded = "Both values have to be defined!";

    randtype(ibenchkit::ILoomhall* host, uint32_t min, uint32_t max);

    std::string minText;
    std::string maxText;
    std::string wanRange;
    std::string ethernetRange;
    std::string posRange;
    std::string atmRange;

protected:
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    ibenchkit::ILoomhall* host_;
};

} // namespace wickmere
