#include "link/card_model_table.h"

#include "catalogue/qvtbx_constants.h"

#include <array>

namespace qvtbx {
namespace {

constexpr int32_t kUnknownType = CT_UNKNOWN, kNotPresent = CT_NOT_PRESENT, kActive = CT_ACTIVE,
                  kFastX = CT_FASTX, kTokenRing = CT_TOKENRING, kVg = CT_VG, kGigabit = CT_GIGABIT,
                  kAtmSignaling = CT_ATM_SIGNALING, kWanFrameRelay = CT_WAN_FRAME_RELAY;

constexpr std::array<CardModelRow, 54> kRows{{
    {1, "Beta-990", "Beta990", kActive, 'A'},
    {2, "Gamma-1000", "Gamma1000", kActive, 'A'},
    {3, "Rho-680", "Rho680", kActive, 'A'},
    {3, "Rho-680", "Rho680F", kActive, 'A'},
    {4, "Rho-690", "Rho-690", kActive, 'A'},
    {4, "Rho-690", "Rho690", kActive, 'A'},
    {4, "Rho-690", "Rho680D", kActive, 'A'},
    {5, "Eta-640", "Rho700", kFastX, 'F'},
    {5, "Eta-640", "Rho700I", kFastX, 'F'},
    {5, "Eta-640", "Eta640", kFastX, 'F'},
    {22, "Eta-650", "Rho710", kFastX, 'F'},
    {22, "Eta-650", "Eta650", kFastX, 'F'},
    {6, "Eta-660", "Rho720", kFastX, 'F'},
    {6, "Eta-660", "Eta660", kFastX, 'F'},
    {7, "Eta-670", "Rho730", kFastX, 'F'},
    {7, "Eta-670", "Eta670", kFastX, 'F'},
    {7, "Eta-670B", "Rho-740", kFastX, 'F'},
    {8, "Phi-790", "Phi790", kTokenRing, 'T'},
    {9, "Sigma-1010", "Sigma1010", kVg, 'V'},
    {9, "Sigma-1010", "Tau1020", kVg, 'V'},
    {9, "Sigma-1010", "Tau1020R", kVg, 'V'},
    {10, "Theta-750", "Theta-750", kActive, 'A'},
    {21, "Theta-760", "Theta-760", kActive, 'A'},
    {10, "Theta-770", "Epsilon1030", kActive, 'A'},
    {11, "Zeta-490", "Zeta490", kAtmSignaling, 'S'},
    {11, "Zeta-490", "Zeta-490", kAtmSignaling, 'S'},
    {16, "Zeta-470", "Zeta-470", kAtmSignaling, 'S'},
    {17, "Zeta-480", "Zeta-480", kAtmSignaling, 'S'},
    {18, "Zeta-500", "Zeta-500", kAtmSignaling, 'S'},
    {19, "Zeta-510", "Zeta-510", kAtmSignaling, 'S'},
    {20, "Zeta-530", "Zeta-530", kAtmSignaling, 'S'},
    {12, "Zeta-520", "Zeta520", kAtmSignaling, 'S'},
    {12, "Zeta-520", "Zeta-520S", kAtmSignaling, 'S'},
    {33, "Zeta-520C", "Zeta-520S", kAtmSignaling, 'S'},
    {46, "Zeta-500B", "", kAtmSignaling, 'S'},
    {39, "Zeta-510B", "", kAtmSignaling, 'S'},
    {33, "Zeta-520C", "", kAtmSignaling, 'S'},
    {13, "Upsilon-1040", "", kAtmSignaling, 'S'},
    {14, "Omega-450", "Omega-450", kGigabit, 'G'},
    {15, "Lambda-580", "Lambda-580", kWanFrameRelay, 'W'},
    {15, "Lambda-580", "Lambda-580", kWanFrameRelay, 'W'},
    {25, "Lambda-590", "Lambda-590", kWanFrameRelay, 'W'},
    {26, "Lambda-600", "Lambda-600", kWanFrameRelay, 'W'},
    {34, "Lambda-630A", "Lambda-630A", kWanFrameRelay, 'W'},
    {43, "Lambda-620A", "Lambda-620A", kWanFrameRelay, 'W'},
    {44, "Lambda-610A", "Lambda-610A", kWanFrameRelay, 'W'},
    {23, "Kappa-430", "Theta-780", kFastX, 'F'},
    {23, "Kappa-430", "Pi-1050", kFastX, 'F'},
    {23, "Kappa-430", "Kappa-430", kFastX, 'F'},
    {24, "Kappa-420A", "Kappa-420A", kFastX, 'F'},
    {31, "Omega-460A", "Omega-460A", kGigabit, 'G'},
    {37, "Omega-460B", "Omega-460B", kGigabit, 'G'},
    {-1, "Unknown", "Unknown", kUnknownType, 'N'},
    {0, "No Card Present", "x~x~", kNotPresent, 'N'},
}};

} // namespace

std::span<const CardModelRow> CardModelRows() { return kRows; }

const CardModelRow* FindCardModelById(std::string_view hardware_id) {
    if (hardware_id.empty()) {
        return nullptr;
    }
    for (const CardModelRow& row : kRows) {
        if (row.hardware_id == hardware_id) {
            return &row;
        }
    }
    return nullptr;
}

const CardModelRow* FindCardModelByCode(int32_t model_code) {
    for (const CardModelRow& row : kRows) {
        if (row.model_code == model_code) {
            return &row;
        }
    }
    return nullptr;
}

int32_t CardTypeOfModel(int32_t model_code) {
    const CardModelRow* row = FindCardModelByCode(model_code);
    return row != nullptr ? row->card_type : 0;
}

char PortLetterOfModel(int32_t model_code) {
    const CardModelRow* row = FindCardModelByCode(model_code);
    return row != nullptr ? row->port_letter : 'N';
}

int32_t PortsOfModel(int32_t model_code) {
    if (model_code == 0) {
        return 0;
    }
    return (model_code == 43 || model_code == 44) ? 4 : 1;
}

} // namespace qvtbx
