// The snap-in object's small queries of the host and the runners: detail sampling, the USB
// card's burst warning, the snapshot's divisors and the multiport flag.
#include "object/wickmere_in.h"

#include <algorithm>

namespace wickmere {

using tbx::com::S_OK;

namespace {

constexpr int32_t kUsbCardType = 24;
constexpr int32_t kInformationBox = 64;
constexpr const char* kUsbBurstText = "The Kappa-420 card in USB mode will ignore burst size!";
constexpr int32_t kSnapshotFramesPerDivisor = 100;
constexpr int32_t kSnapshotStreamsPerDivisor = 50;

} // namespace

bool CWickmereIn::IsDetailSampleFlow(int32_t flowIndex) {
    const GeneralSettings& g = m_settings.general;
    const int32_t n = g.detailSamplesPerStep;
    if (g.detailSampling == 0 || n == 0) {
        return false;
    }
    if (n >= kFastModeDetailSamples) {
        return true;
    }
    const int32_t c = setup_.CountActiveFlows() / n;
    return c == 0 || (flowIndex % c == 0 && flowIndex < n * c);
}

bool CWickmereIn::WarnUsbBurst() {
    for (size_t i = 0; i < setup_.Ports().entries.size(); ++i) {
        const CPortData& port = *setup_.Ports().entries[i];
        const bool reserved = i < setup_.Ports().state.size() && setup_.Ports().state[i] != 0;
        if (reserved && port.CardModel() == kUsbCardType && port.engine.usbMode == 1) {
            if (m_pLoomhall != nullptr) {
                int32_t answer = 0;
                m_pLoomhall->ShowMessageBox(kUsbBurstText, &answer, kInformationBox);
            }
            break;
        }
    }
    return true;
}

void CWickmereIn::PrepareSnapshotDivisors() {
    m_framesDivisor =
        std::max(1, setup_.Parameters().perTest.snapCount / kSnapshotFramesPerDivisor);
    m_streamsDivisor = std::max(1, setup_.CountActiveFlows() / kSnapshotStreamsPerDivisor);
}

HRESULT CWickmereIn::GetSnapShotSampleSize(int32_t* frames, int32_t* streams) {
    *frames = m_framesDivisor;
    *streams = m_streamsDivisor;
    return S_OK;
}

HRESULT CWickmereIn::GetMultiportFlowsFlag(int32_t* flag) {
    *flag = std::ranges::any_of(setup_.Flows().flows,
                                [](const auto& f) {
                                    return f->active == 1 && (f->txPort != -1 || f->rxPort != -1);
                                })
                ? 1
                : 0;
    return S_OK;
}

} // namespace wickmere
