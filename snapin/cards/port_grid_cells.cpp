// The Cards grid's cell sets that a row keeps consistent: the speed and test load cells by card
// model, the ATM and line columns, auto-negotiation, and the WAN and ATM port lists they feed.
#include "cards/port_grid.h"

#include "cards/port_grid_values.h"
#include "core/atm_port.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "core/wan_port.h"
#include "sheet/page_host.h"

#include <algorithm>
#include <array>

namespace wickmere {

using namespace cards;

namespace {

// Pairs the text of a Speed cell with the number kept in engine.speed. The numbers are not unique:
// "10M", "USB" and "OC12c/STM-4" all store 2, and "OC3c/STM-1" and "OC12c" both store 1. A stored
// number can therefore be turned back into text only together with the card model.
struct SpeedValue {
    std::string_view text;
    int32_t mode;
};
// Searched by exact text in StoreSpeed, so spelling counts: a cell text that is absent here leaves
// the stored speed as it was.
constexpr std::array<SpeedValue, 11> kSpeedValues = {{{"100M", 8},
                                                      {"10M", 2},
                                                      {"USB", 2},
                                                      {"1000M", 64},
                                                      {"OC3c/STM-1", 1},
                                                      {"OC12c/STM-4", 2},
                                                      {"OC48c/STM-16", 3},
                                                      {"DS3", 33130},
                                                      {"OC192c/STM-64", 4},
                                                      {"OC3c", 0},
                                                      {"OC12c", 1}}};
// Kept outside the table, so StoreSpeed has to test for it before it searches kSpeedValues.
constexpr SpeedValue kTenGigSpeed{"10000M", 256};

// Speed cell of cards that run at one given speed. Up to four models share an entry, and the slots
// an entry does not fill are zero.
struct FixedSpeed {
    std::array<int32_t, 4> models;
    std::string_view value;
    std::string_view choices; // empty: unchanged
};
constexpr std::array<FixedSpeed, 10> kFixedSpeeds = {{
    {{30}, "OC12c/STM-4", "OC3c/STM-1\nOC12c/STM-4\n"},
    {{32, 38, 9876}, "1000M", "10M\n100M\n"},
    {{34}, "DS3", "DS3\n"},
    {{35}, "OC3c/STM-1", "OC3c/STM-1\nOC12c/STM-4\n"},
    {{41, 48}, "OC48c/STM-16", "OC48c/STM16"},
    {{47, 50}, "1000M", "1000M\n"},
    {{56, 65}, "OC192c/STM-64", "OC192c"},
    {{60}, "OC3c", "OC3c"},
    {{66, 67, 75, 76}, "10000M", "10000M\n"},
    {{130}, "100M", "100M\n"},
}};

// Model 0 is refused before the search because short entries are padded with zeros: {30} is held
// as {30, 0, 0, 0}, so a plain search for 0 would match it.
bool Contains(const std::array<int32_t, 4>& models, int32_t model) {
    return model != 0 && std::ranges::find(models, model) != models.end();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Cell sets

std::string CPortGrid::SetupSpeedCell(bool fixed, int32_t p, int32_t model, std::string text) {
    // Ports count from 0 and their grid rows from 1, so port 0 is shown in row 1. The same shift
    // is used throughout the grid.
    const int32_t r = p + 1;
    CPortData* port = Port(p);
    // With a fixed speed the caller's text stands unless the model dictates another one. Otherwise
    // the argument is ignored and the cell's present text is the starting point. Either way the
    // text finally written is returned.
    if (fixed) {
        if (cards::In(cards::kSelectableInterfaceModels, model)) {
            // "1000M" is forced only while recordWord is 0; with any other value, or with no port,
            // the caller's text is kept.
            if (port != nullptr && port->engine.recordWord == 0) {
                text = "1000M";
            }
        } else {
            for (const auto& f : kFixedSpeeds) {
                if (Contains(f.models, model)) {
                    text = f.value;
                    Choices(r, cards::kColSpeed, f.choices);
                }
            }
            // ApplyAutoNegotiationCell tests for 10-gigabit cards as well, so a later refresh of
            // that cell does not enable it again.
            if (cards::Is10GigCardType(model)) {
                Enable(r, cards::kColAutoNegotiation, false);
            }
        }
    } else {
        text = value(r, cards::kColSpeed);
        // A missing port counts as mode 0, which reads as "1000M" in the gigabit branch and as
        // "OC3c" for model 62.
        const int32_t mode = port != nullptr ? port->engine.speed : 0;
        // Keeps the cell's text if it is one of the two speeds the card offers and falls back
        // otherwise. A cell that still shows "1000M" when its card becomes model 23 turns into
        // "100M", while "10M" stays.
        auto keep = [&](std::string_view a, std::string_view b, std::string_view otherwise) {
            if (text != a && text != b) {
                text = otherwise;
            }
        };
        static constexpr std::array<int32_t, 6> kFast = {23, 40, 63, 68, 73, 120};
        static constexpr std::array<int32_t, 10> kGigabit = {32, 38, 42, 49, 69,
                                                             70, 71, 72, 74, 9876};
        static constexpr std::array<int32_t, 3> kSonet = {36, 57, 58};
        if (cards::In(kFast, model)) {
            Choices(r, cards::kColSpeed, "10M\n100M\n");
            keep("10M", "100M", "100M");
        } else if (model == cards::kUsbCardModel) {
            Choices(r, cards::kColSpeed, "10M\nUSB\n");
            keep("10M", "USB", "10M");
        } else if (cards::In(kGigabit, model)) {
            Choices(r, cards::kColSpeed, "10M\n100M\n1000M\n");
            // Taken from the stored mode, not from the cell: 2 gives "10M", 8 gives "100M" and
            // anything else, 0 included, gives "1000M". An edit in the cell that has not been
            // stored yet is lost here, so StoreSpeed has to run before this set-up if the edit is
            // to survive.
            text = mode == 2 ? "10M" : mode == 8 ? "100M" : "1000M";
        } else if (cards::In(kSonet, model)) {
            Choices(r, cards::kColSpeed, "OC3c/STM-1\nOC12c/STM-4\n");
            // The stored mode matters only when the cell holds neither text: 1 then gives
            // "OC3c/STM-1" and any other value "OC12c/STM-4".
            keep("OC3c/STM-1", "OC12c/STM-4", mode == 1 ? "OC3c/STM-1" : "OC12c/STM-4");
        } else if (model == 62) {
            Choices(r, cards::kColSpeed, "OC3c\nOC12c");
            // This model's numbers are one lower than those of the cards above: 0 is "OC3c" and 1
            // is "OC12c". Mode 1 thus means a different speed here, which is why the model is
            // chosen before the mode is read.
            keep("OC3c", "OC12c", mode == 0 ? "OC3c" : "OC12c");
        }
    }
    SetCell(r, cards::kColSpeed, text);
    Enable(r, cards::kColSpeed, !fixed);
    return text;
}

// Fills the cell from engine.loadMode, which counts sequences from 0 while the texts count from 1;
// -1 means that no sequence is chosen. This is not display work alone: loadMode is rewritten when
// its sequence cannot be offered.
void CPortGrid::SetupTestLoadCell(int32_t p) {
    CPortData* port = Port(p);
    if (port == nullptr) {
        return;
    }
    const int32_t r = p + 1;
    // Stepped loading applies to the whole test, so the per-port choice is replaced by a locked
    // "Step" and the port's own sequence is dropped.
    if (setup_.Parameters().test.steppedLoading == 1) {
        Choices(r, cards::kColTestLoad, "Step");
        SetCell(r, cards::kColTestLoad, "Step");
        Enable(r, cards::kColTestLoad, false);
        port->engine.loadMode = -1;
        return;
    }
    const auto& loads = setup_.Tables().customLoads;
    std::vector<std::string> offered;
    // Empty sequences are left out, but the others keep their numbers. If the first and third are
    // filled, the list is "Seq 1" and "Seq 3", and "Seq 3" still means loadMode 2.
    for (int32_t s = 0; s < loads.SequenceCount(); ++s) {
        if (loads.sequences[size_t(s)].empty()) {
            continue;
        }
        // The flag array may be shorter than the sequence array, so the size is tested before the
        // index is used. A sequence without a flag counts as not random.
        const bool random =
            size_t(s) < loads.randomSequence.size() && loads.randomSequence[size_t(s)] != 0;
        if (random && !cards::SupportsRandomLoadSequence(port->CardModel())) {
            continue;
        }
        offered.push_back("Seq " + std::to_string(s + 1));
    }
    // Undoes the lock that an earlier pass under stepped loading may have put on the cell.
    Enable(r, cards::kColTestLoad, true);
    if (offered.empty()) {
        Choices(r, cards::kColTestLoad, "N/A");
        SetCell(r, cards::kColTestLoad, "N/A");
        port->engine.loadMode = -1;
        return;
    }
    std::string list;
    for (const auto& text : offered) {
        list += (list.empty() ? "" : "\n") + text;
    }
    Choices(r, cards::kColTestLoad, list);
    // Whole entries: "Seq 1" is not offered by a list that holds only "Seq 10".
    const std::string own = "Seq " + std::to_string(port->engine.loadMode + 1);
    // A loadMode of -1 produces "Seq 0", which is never offered, so a port without a choice takes
    // the first entry offered.
    if (std::ranges::find(offered, own) != offered.end()) {
        SetCell(r, cards::kColTestLoad, own);
    } else {
        SetCell(r, cards::kColTestLoad, offered.front());
        // Dropping the four characters of "Seq " leaves the number: "Seq 3" gives 3 and is stored
        // as 2. The record is written along with the cell so that the two agree.
        port->engine.loadMode = CellInteger(offered.front().substr(4)) - 1;
    }
}

// Gives the ATM columns their control, choices and starting text without looking at any port. Call
// it before ApplyLineCells: run afterwards, it would replace the ports' own values with these
// starting texts.
void CPortGrid::SetupAtmColumns(int32_t rows) {
    // Has to outlive the table below, whose entries hold views into this string and not copies of
    // it.
    std::string injections;
    for (auto text : cards::kErrorInjectionTexts) {
        injections += std::string(text) + "\n";
    }
    struct AtmColumn {
        int32_t column;
        int32_t control;
        std::string_view choices;
        std::string_view label;
        std::string_view value;
    };
    const std::array<AtmColumn, 8> columns = {{
        {cards::kColAtmCellScramble, tbxui::kCellDropList, "Off\nPayload", {}, "Payload"},
        {cards::kColAtmHecCoset, tbxui::kCellCheckBox, {}, "Enabled", "0"},
        {cards::kColAtmIdleCell, tbxui::kCellPushButton, {}, "Setup...", {}},
        {cards::kColAtmHecError, tbxui::kCellDropList, "Pass\nDiscard\nCorrect", {}, "Correct"},
        {cards::kColAtmErrorCount, tbxui::kCellDropList, "Individual\nBlock", {}, "Individual"},
        {cards::kColAtmVcInterleave, tbxui::kCellEdit, {}, {}, "1"},
        {cards::kColAtmErrorInjection, tbxui::kCellDropList, injections, {}, "No Error"},
        {cards::kColAtmPathSignal, tbxui::kCellDropList, "ATM\nPPP\nHDLC", {}, "ATM"},
    }};
    for (int32_t r = kRowStart; r <= rows; ++r) {
        for (const auto& col : columns) {
            tbxui::CellStyle s;
            s.control = col.control;
            // An empty field is left unset in the style instead of being set to an empty string,
            // so a column passes on just the properties it has.
            if (!col.choices.empty()) {
                s.choices = std::string(col.choices);
            }
            if (!col.label.empty()) {
                s.label = std::string(col.label);
            }
            setCellStyle(r, col.column, s);
            SetCell(r, col.column, col.value);
        }
    }
}

// Carries the port's line settings from the record to the cells; StoreAtmCells is the way back for
// ATM ports. The texts start from defaults, the port's class overrides what it knows, and cells
// that do not apply to the class are filled but disabled.
void CPortGrid::ApplyLineCells(int32_t p) {
    CPortData* port = Port(p);
    if (port == nullptr) {
        return;
    }
    const int32_t r = p + 1;
    // The class decides which part of the record may be read, as ATM settings live in a CATMPort
    // and the others in engine.medium.
    const int32_t cls = port->GetPortClass();
    std::string framing = "SONET", clock = "Internal Clock", scramble = "Payload", coset = "0";
    std::string hecError = "Correct", errorCount = "Individual", interleave = "0";
    std::string injection = "No Error", pathSignal = "ATM";
    if (cls == kFlowPortAtm) {
        // Without an ATM record the defaults stay in the cells, and these are still enabled
        // because enabling goes by class.
        if (const CATMPort* atm = FindAtmPort(*port)) {
            framing = atm->framingMode == 1 ? "SDH" : framing;
            clock = atm->clockSource == 1 ? "Loop Timed" : clock;
            scramble = atm->cellScrambling == 1   ? "Header"
                       : atm->cellScrambling == 2 ? "Payload"
                       : atm->cellScrambling == 3 ? "Both"
                                                  : "Off";
            // These labels carry the same meaning as in the POS path signal texts "0x16 PPP" and
            // "0xCF HDLC"; any other label is shown as "ATM".
            pathSignal = atm->pathSignalLabel == 0x16   ? "PPP"
                         : atm->pathSignalLabel == 0xCF ? "HDLC"
                                                        : "ATM";
            coset = atm->hecCoset != 0 ? "1" : "0";
            hecError = atm->hecErrorMode == 0   ? "Pass"
                       : atm->hecErrorMode == 1 ? "Discard"
                                                : "Correct";
            errorCount = atm->errorCountMode == 1 ? "Block" : errorCount;
            if (atm->vcInterleave != 0) {
                interleave = CellText(atm->vcInterleave);
            }
            // Text k stands for bit k - 1, and text 0 for no bit at all. A stored value of 4 is 1u
            // << 2 and so selects text 3. A value with several bits set matches no entry and keeps
            // "No Error".
            for (size_t k = 1; k < cards::kErrorInjectionTexts.size(); ++k) {
                if (atm->errorInjection == 1u << (k - 1)) {
                    injection = cards::kErrorInjectionTexts[k];
                }
            }
        }
    } else if (cls == kFlowPortPos) {
        framing = port->engine.medium.pos.framingMode == 1 ? "SDH" : framing;
        clock = port->engine.medium.pos.posMode == 1 ? "Loop Timed" : clock;
    } else if (port->IsWanPhy()) {
        // A WAN PHY port has framing but no clock setting, so its Clock cell shows the default and
        // stays disabled below.
        framing = port->engine.medium.ethernet.wanPhyMode == 1 ? "SDH" : framing;
    }
    const bool atm = cls == kFlowPortAtm;
    const bool lineOn = atm || cls == kFlowPortPos || port->IsWanPhy();
    SetCell(r, cards::kColFraming, framing);
    Enable(r, cards::kColFraming, lineOn);
    SetCell(r, cards::kColClock, clock);
    Enable(r, cards::kColClock, atm || cls == kFlowPortPos);
    // The null entry is the idle cell column: it is a push button, so its text is left alone and
    // just its enabled state follows the class.
    const std::array<std::pair<int32_t, std::string*>, 7> cells = {{
        {cards::kColAtmCellScramble, &scramble},
        {cards::kColAtmHecCoset, &coset},
        {cards::kColAtmIdleCell, nullptr},
        {cards::kColAtmHecError, &hecError},
        {cards::kColAtmErrorCount, &errorCount},
        {cards::kColAtmVcInterleave, &interleave},
        {cards::kColAtmErrorInjection, &injection},
    }};
    for (const auto& [column, text] : cells) {
        if (text != nullptr) {
            SetCell(r, column, *text);
        }
        Enable(r, column, atm);
    }
    SetCell(r, cards::kColAtmPathSignal, pathSignal);
    // Path signal is for display: the cell is disabled even on an ATM port, and only its colour
    // tells whether it applies. For the same reason StoreAtmCells does not read it back.
    tbxui::CellStyle s;
    s.enabled = false;
    s.interior = PortRowColour(atm, r);
    setCellStyle(r, cards::kColAtmPathSignal, s);
}

// Reads the cells that ApplyLineCells wrote and compares with the same texts, so a text changed in
// one method has to be changed in the other. A port without an ATM record is left alone.
void CPortGrid::StoreAtmCells(int32_t p) {
    CPortData* port = Port(p);
    CATMPort* atm = port != nullptr ? FindAtmPort(*port) : nullptr;
    if (atm == nullptr) {
        return;
    }
    const int32_t r = p + 1;
    atm->framingMode = GetCellText(r, cards::kColFraming) == "SDH" ? 1 : 0;
    atm->clockSource = GetCellText(r, cards::kColClock) == "Loop Timed" ? 1 : 0;
    const std::string scramble = GetCellText(r, cards::kColAtmCellScramble);
    // A text that is not recognised is stored as 0, the value shown as "Off".
    atm->cellScrambling = scramble == "Header"    ? 1
                          : scramble == "Payload" ? 2
                          : scramble == "Both"    ? 3
                                                  : 0;
    atm->hecCoset = CellInteger(GetCellText(r, cards::kColAtmHecCoset)) != 0 ? 1 : 0;
    const std::string hec = GetCellText(r, cards::kColAtmHecError);
    // Here the fallback is 2, "Correct", which is also the default that ApplyLineCells shows.
    atm->hecErrorMode = hec == "Pass" ? 0 : hec == "Discard" ? 1 : 2;
    atm->errorCountMode = GetCellText(r, cards::kColAtmErrorCount) == "Block" ? 1 : 0;
    atm->vcInterleave = uint32_t(CellInteger(GetCellText(r, cards::kColAtmVcInterleave)));
    const std::string injection = GetCellText(r, cards::kColAtmErrorInjection);
    const auto it = std::ranges::find(cards::kErrorInjectionTexts, injection);
    // An unknown text leaves the stored injection unchanged. A known one is turned back into its
    // bit: entry 0 stores 0, entry 1 stores 1 and entry 3 stores 4.
    if (it != cards::kErrorInjectionTexts.end()) {
        const auto k = size_t(it - cards::kErrorInjectionTexts.begin());
        atm->errorInjection = k == 0 ? 0 : 1u << (k - 1);
    }
}

// Offers the choices that suit the card and medium, and first moves the present text to one that
// is in the new list. Run it again whenever the card model or the Interface cell changes, since
// both decide the list.
void CPortGrid::ApplyAutoNegotiationCell(int32_t p) {
    CPortData* port = Port(p);
    if (port == nullptr) {
        return;
    }
    const int32_t r = p + 1;
    std::string text = value(r, cards::kColAutoNegotiation);
    std::string_view list;
    if (port->UsesGigabitAutoNegotiation()) {
        // "Disable" is offered on gigabit ports unless the medium is copper. This reads the
        // Interface cell, so that cell must already hold its new text.
        if (value(r, cards::kColInterface) != "Copper") {
            if (text == "Enable") {
                text = "Force Symmetric";
            }
            list = "Force Symmetric\nForce Link Partner\nDisable";
        } else {
            // Neither text is in the copper list, so both become "Force Symmetric".
            if (text == "Enable" || text == "Disable") {
                text = "Force Symmetric";
            }
            list = "Force Symmetric\nForce Link Partner";
        }
    } else {
        // The reverse translation, for a port that was gigabit before. "Force Link Partner" has no
        // counterpart here and also becomes "Enable".
        if (text == "Force Symmetric" || text == "Force Link Partner") {
            text = "Enable";
        }
        list = "Enable\nDisable";
    }
    tbxui::CellStyle s;
    s.control = tbxui::kCellDropList;
    s.choices = std::string(list);
    setCellStyle(r, cards::kColAutoNegotiation, s);
    SetCell(r, cards::kColAutoNegotiation, text);
    // The USB card's and the 10-gigabit cards' cells stay as the row set-up left them: disabled.
    Enable(r, cards::kColAutoNegotiation,
           port->GetPortClass() == kFlowPortEthernet && port->CardModel() != cards::kUsbCardModel &&
               !port->Is10GigCard());
}

// Moves the Speed cell into engine.speed. The cell must be written before the call, and a text
// without a known mode changes nothing.
void CPortGrid::StoreSpeed(int32_t p) {
    CPortData* port = Port(p);
    if (port == nullptr) {
        return;
    }
    const std::string text = GetCellText(p + 1, cards::kColSpeed);
    if (text == kTenGigSpeed.text) {
        port->engine.speed = kTenGigSpeed.mode;
        return;
    }
    const auto it = std::ranges::find(kSpeedValues, text, &SpeedValue::text);
    if (it == kSpeedValues.end()) {
        return;
    }
    port->engine.speed = it->mode;
    // "USB" shares mode 2 with "10M", so the speed number alone cannot tell that USB was chosen.
    if (text == "USB") {
        port->engine.usbMode = 1;
    }
}

void CPortGrid::StoreDuplex(int32_t p) {
    CPortData* port = Port(p);
    if (port == nullptr) {
        return;
    }
    // POS ports and the listed models are stored as full duplex whatever the Duplex cell shows.
    const bool free = port->GetPortClass() != kFlowPortPos &&
                      !cards::In(cards::kDuplexStoreFullModels, port->CardModel());
    // 1 is half duplex and 0 is full; any text but "Half" counts as full.
    port->engine.duplex = free && GetCellText(p + 1, cards::kColDuplex) == "Half" ? 1 : 0;
}

void CPortGrid::StoreAutoNegotiation(int32_t p) {
    CPortData* port = Port(p);
    if (port == nullptr) {
        return;
    }
    const std::string text = GetCellText(p + 1, cards::kColAutoNegotiation);
    // Any other text, an empty one included, is stored as 0.
    uint8_t v = 0;
    if (text == "Disable") {
        v = 1;
    } else if (text == "Enable" || text == "Force Symmetric") {
        // Both texts store 3, so the record stays right when ApplyAutoNegotiationCell swaps one
        // for the other.
        v = 3;
    } else if (text == "Force Link Partner") {
        v = 5;
    }
    port->engine.medium.ethernet.autoNegotiation = v;
}

void CPortGrid::RefreshBgpColumn() {
    for (int32_t p = 0; p < PortCount(); ++p) {
        const CPortData& port = *Port(p);
        // BGP and RSVP-TE exclude each other in the grid: the BGP cell is off while RSVP-TE is
        // enabled, but only on cards that can run MPLS.
        const bool rsvp =
            cards::IsMplsCapableCardType(port.CardModel()) && port.engine.rsvpTeEnable == 1;
        Enable(p + 1, cards::kColBgp, !rsvp, !rsvp);
    }
    redraw();
}

// Adds or drops the port's entry in the WAN list, which owns its entries: dropping one destroys
// it, and pointers to it become invalid. Adding does not look for an existing entry, so drop the
// old one first, as ChangeModel does.
void CPortGrid::UpdateWanPortList(int32_t p, bool add) {
    CPortData* port = Port(p);
    if (port == nullptr) {
        return;
    }
    const VANTAPORT* vanta = setup_.Ports().records[size_t(p)];
    auto& list = setup_.Ports().wan;
    if (add) {
        // The entry takes the card model of this moment, so the port must already have its new
        // card type when it is added.
        list.push_back(std::make_unique<CWANPort>(vanta->FormatName(), vanta->nHub, vanta->nSlot,
                                                  vanta->nPort, port->CardModel()));
    } else {
        // Hub, slot and port together identify an entry. If none matches, nothing is removed,
        // though the reload is still requested.
        const auto it = std::ranges::find_if(list, [&](const auto& w) {
            return w->hub == vanta->nHub && w->slot == vanta->nSlot && w->port == vanta->nPort;
        });
        if (it != list.end()) {
            list.erase(it);
        }
    }
    context_.changes.wanReload = 1;
}

void CPortGrid::UpdateAtmPortList(int32_t p, bool add) {
    CPortData* port = Port(p);
    if (port == nullptr) {
        return;
    }
    const VANTAPORT* vanta = setup_.Ports().records[size_t(p)];
    auto& list = setup_.Ports().atm;
    if (add) {
        // This is a new record, so ATM settings held by an entry dropped earlier are not carried
        // over.
        list.push_back(std::make_unique<CATMPort>(vanta->FormatName(), vanta->nHub, vanta->nSlot,
                                                  vanta->nPort, port->CardModel()));
    } else {
        const auto it = std::ranges::find_if(list, [&](const auto& a) {
            return a->hub == vanta->nHub && a->slot == vanta->nSlot && a->port == vanta->nPort;
        });
        if (it != list.end()) {
            list.erase(it);
        }
    }
    // ATM changes are noted in the grid's own flags, unlike WAN changes, which go to the shared
    // context.
    flags_.atmPortsChanged = 1;
}

} // namespace wickmere
