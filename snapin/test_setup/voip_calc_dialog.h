// CVoipCalc: the Flow Calculator, opened modeless from the General options page. It asks for the
// port speed, codec, voice and data flows, the data frame length, the load and the VLAN tag, and
// shows the maximum voice flows with the bit and frame rates of the mix.
#pragma once

#include "ui/core/dialog.h"

#include <cstdint>

namespace wickmere {

enum VoipCalcControl : tbxui::ControlId {
    IDC_VOIP_PORT_SPEED = 1101,
    IDC_VOIP_CODEC = 1102,
    IDC_VOIP_VOICE_FLOWS = 1103,
    IDC_VOIP_DATA_FLOWS = 1104,
    IDC_VOIP_DATA_LENGTH = 1105,
    IDC_VOIP_LOAD = 1106,
    IDC_VOIP_VLAN = 1107,
    IDC_VOIP_MAX_VOICE = 1108,
    IDC_VOIP_BIT_RATE = 1109,
    IDC_VOIP_FRAME_RATE = 1110,
    IDC_VOIP_CALCULATE = 1111,
    IDC_VOIP_HELP = 1112,
    IDC_VOIP_BPS = 1113,
    IDC_VOIP_FPS = 1114,
};

class CVoipCalc final : public tbxui::Dialog {
public:
    static constexpr int32_t kDialog = 296;
    static constexpr const char* kCaption = "Flow Calculator";

    CVoipCalc();
    int32_t helpContext() const override { return kDialog; }

    void OnCalculate();

    int32_t dataFrameLength = 100;
    int32_t bitRate = 0;
    int32_t frameRate = 0;
    int32_t load = 10;
    int32_t voiceFlows = 1;
    int32_t maxVoiceFlows = 0;
    int32_t dataFlows = 1;

protected:
    void onInit() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    void OnLoadChange();
};

} // namespace wickmere
