#include "test_setup/voip_calc_dialog.h"

#include "test_setup/voip_calc_engine.h"
#include "ui/core/edit_filters.h"
#include "ui/core/prompt.h"
#include "ui/core/window_layout.h"

#include <array>
#include <cstdlib>
#include <string>

namespace wickmere {

namespace {

using tbxui::ControlKind;
using tbxui::ControlSet;

constexpr tbxui::DialogUnits kVoipCalcSize{227, 231};
constexpr std::array<const char*, 2> kPortSpeeds = {"10 Mbps", "100 Mbps"};
constexpr std::array<const char*, 4> kCodecEntries = {"G.711 A-Law", "G.711 u-Law", "G.723",
                                                      "G.729.1"};
constexpr int32_t kG723Entry = 2;
constexpr int32_t kG729Entry = 3;
constexpr int32_t kMinDataLength = 52;
constexpr int32_t kMaxDataLength = 1604;
constexpr int32_t kMaxLoad = 100;
constexpr const char* kMaxLoadText = "100";

int32_t CodecOfEntry(int32_t entry) {
    if (entry == kG723Entry) {
        return 1;
    }
    return entry == kG729Entry ? 2 : 0;
}

} // namespace

CVoipCalc::CVoipCalc() {
    setTitle(kCaption);
    setButtons({.help = IDC_VOIP_HELP});
    setWindowButtons(false); // a tool window: its close box ends it
    ControlSet& c = controls();
    c.add(IDC_VOIP_PORT_SPEED, ControlKind::ComboList);
    c.add(IDC_VOIP_CODEC, ControlKind::ComboList);
    for (const tbxui::ControlId id :
         {IDC_VOIP_VOICE_FLOWS, IDC_VOIP_DATA_FLOWS, IDC_VOIP_DATA_LENGTH, IDC_VOIP_LOAD}) {
        c.add(id, ControlKind::Edit);
    }
    c.add(IDC_VOIP_VLAN, ControlKind::Check, "VLAN tag");
    for (const tbxui::ControlId id : {IDC_VOIP_MAX_VOICE, IDC_VOIP_BIT_RATE, IDC_VOIP_FRAME_RATE}) {
        c.add(id, ControlKind::Edit).readOnly = true;
    }
    c.add(IDC_VOIP_BPS, ControlKind::Static, "bps");
    c.add(IDC_VOIP_FPS, ControlKind::Static, "fps");
    c.add(IDC_VOIP_CALCULATE, ControlKind::Button, "Calculate");
    c.add(IDC_VOIP_HELP, ControlKind::Button, "Help");
    c.on(IDC_VOIP_CALCULATE, tbxui::Notify::Click,
         [this](const tbxui::ControlEvent&) { OnCalculate(); });
    c.on(IDC_VOIP_LOAD, tbxui::Notify::Change,
         [this](const tbxui::ControlEvent&) { OnLoadChange(); });
    c.setDefaultButton(IDC_VOIP_CALCULATE);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({grid({field("Port speed :", IDC_VOIP_PORT_SPEED),
                      field("Codec type :", IDC_VOIP_CODEC),
                      field("Number of voice flows :", IDC_VOIP_VOICE_FLOWS),
                      field("Number of data flows :", IDC_VOIP_DATA_FLOWS),
                      field("Data frame length :", IDC_VOIP_DATA_LENGTH),
                      field("Load (%) :", IDC_VOIP_LOAD)}),
                control(IDC_VOIP_VLAN),
                group("Allowable maximums",
                      grid({field("Max number voice flows :", IDC_VOIP_MAX_VOICE),
                            field("Bit rate :", IDC_VOIP_BIT_RATE), control(IDC_VOIP_BPS).at(1, 2),
                            field("Frame rate :", IDC_VOIP_FRAME_RATE),
                            control(IDC_VOIP_FPS).at(2, 2)})),
                stretch(), buttonRow({IDC_VOIP_CALCULATE, IDC_VOIP_HELP})}),
        kVoipCalcSize});
}

void CVoipCalc::onInit() {
    ControlSet& c = controls();
    c.clearItems(IDC_VOIP_PORT_SPEED);
    for (const char* speed : kPortSpeeds) {
        c.addItem(IDC_VOIP_PORT_SPEED, speed);
    }
    c.clearItems(IDC_VOIP_CODEC);
    for (const char* codec : kCodecEntries) {
        c.addItem(IDC_VOIP_CODEC, codec);
    }
    c.setSelection(IDC_VOIP_PORT_SPEED, 0);
    c.setSelection(IDC_VOIP_CODEC, 0);
    exchange(false);
}

void CVoipCalc::doExchange(tbxui::DataExchange& dx) {
    dx.int32(IDC_VOIP_VOICE_FLOWS, voiceFlows);
    dx.int32(IDC_VOIP_DATA_FLOWS, dataFlows);
    dx.int32(IDC_VOIP_DATA_LENGTH, dataFrameLength, kMinDataLength, kMaxDataLength);
    dx.int32(IDC_VOIP_LOAD, load, 0, kMaxLoad);
    dx.int32(IDC_VOIP_MAX_VOICE, maxVoiceFlows);
    dx.int32(IDC_VOIP_BIT_RATE, bitRate);
    dx.int32(IDC_VOIP_FRAME_RATE, frameRate);
}

void CVoipCalc::OnLoadChange() {
    ControlSet& c = controls();
    const std::string text = c.text(IDC_VOIP_LOAD);
    if (text.empty()) {
        return;
    }
    // Compared unsigned: a negative load is as far out as one above 100.
    const auto typed = uint32_t(std::strtol(text.c_str(), nullptr, 10));
    if (typed > uint32_t(kMaxLoad)) {
        c.setText(IDC_VOIP_LOAD, kMaxLoadText);
    }
}

void CVoipCalc::OnCalculate() {
    exchange(true); // a failed range check has shown its message; the values stand as read
    ControlSet& c = controls();
    VoipCalcRecord record{};
    record.codec = CodecOfEntry(c.selection(IDC_VOIP_CODEC));
    record.portSpeed = c.selection(IDC_VOIP_PORT_SPEED) == 1 ? 1 : 0;
    record.vlanTag = c.check(IDC_VOIP_VLAN) != 0 ? 1 : 0;
    record.voiceFlows = voiceFlows;
    record.dataFlows = dataFlows;
    record.dataFrameLength = dataFrameLength;
    record.load = load;
    int32_t error = kVoipNoError;
    VoipCalcEngine().Calculate(record, error);
    maxVoiceFlows = record.maxVoiceFlows;
    bitRate = record.bitRate;
    frameRate = record.frameRate;
    c.setText(IDC_VOIP_MAX_VOICE, std::to_string(maxVoiceFlows));
    c.setText(IDC_VOIP_BIT_RATE, std::to_string(bitRate));
    c.setText(IDC_VOIP_FRAME_RATE, std::to_string(frameRate));
    if (error != kVoipNoError) {
        tbxui::prompts().messageBox(VoipErrorMessage(error), {}, tbxui::MB_OK);
    }
}

} // namespace wickmere
