#include "link/card_model_table.h"

#include <array>

namespace qvtbx {
namespace {

constexpr int32_t kUnknownType = -1, kNotPresent = 0, kActive = 1, kFastX = 3, kTokenRing = 4,
                  kVg = 5, kGigabit = 8, kAtmSignaling = 9, kWanFrameRelay = 10;

constexpr std::array<CardModelRow, 54> kRows{{
    {1, "Beta-990", "Beta990", kActive, 'A', "CM_Beta_990"},
    {2, "Gamma-1000", "Gamma1000", kActive, 'A', "CM_Gamma_1000"},
    {3, "Rho-680", "Rho680", kActive, 'A', "CM_Rho_680"},
    {3, "Rho-680", "Rho680F", kActive, 'A', "CM_Rho_680"},
    {4, "Rho-690", "Rho-690", kActive, 'A', "CM_Rho_690"},
    {4, "Rho-690", "Rho690", kActive, 'A', "CM_Rho_690"},
    {4, "Rho-690", "Rho680D", kActive, 'A', "CM_Rho_690"},
    {5, "Eta-640", "Rho700", kFastX, 'F', "CM_Eta_640"},
    {5, "Eta-640", "Rho700I", kFastX, 'F', "CM_Eta_640"},
    {5, "Eta-640", "Eta640", kFastX, 'F', "CM_Eta_640"},
    {22, "Eta-650", "Rho710", kFastX, 'F', "CM_Eta_650"},
    {22, "Eta-650", "Eta650", kFastX, 'F', "CM_Eta_650"},
    {6, "Eta-660", "Rho720", kFastX, 'F', "CM_Eta_660"},
    {6, "Eta-660", "Eta660", kFastX, 'F', "CM_Eta_660"},
    {7, "Eta-670", "Rho730", kFastX, 'F', "CM_Eta_670"},
    {7, "Eta-670", "Eta670", kFastX, 'F', "CM_Eta_670"},
    {7, "Eta-670B", "Rho-740", kFastX, 'F', "CM_Eta_670"},
    {8, "Phi-790", "Phi790", kTokenRing, 'T', "CM_Phi_790"},
    {9, "Sigma-1010", "Sigma1010", kVg, 'V', "CM_Sigma_1010"},
    {9, "Sigma-1010", "Tau1020", kVg, 'V', "CM_Sigma_1010"},
    {9, "Sigma-1010", "Tau1020R", kVg, 'V', "CM_Sigma_1010"},
    {10, "Theta-750", "Theta-750", kActive, 'A', "CM_Theta_750"},
    {21, "Theta-760", "Theta-760", kActive, 'A', "CM_Theta_760"},
    {10, "Theta-770", "Epsilon1030", kActive, 'A', "CM_Theta_750"},
    {11, "Zeta-490", "Zeta490", kAtmSignaling, 'S', "CM_Zeta_490"},
    {11, "Zeta-490", "Zeta-490", kAtmSignaling, 'S', "CM_Zeta_490"},
    {16, "Zeta-470", "Zeta-470", kAtmSignaling, 'S', "CM_Zeta_470"},
    {17, "Zeta-480", "Zeta-480", kAtmSignaling, 'S', "CM_Zeta_480"},
    {18, "Zeta-500", "Zeta-500", kAtmSignaling, 'S', "CM_Zeta_500"},
    {19, "Zeta-510", "Zeta-510", kAtmSignaling, 'S', "CM_Zeta_510"},
    {20, "Zeta-530", "Zeta-530", kAtmSignaling, 'S', "CM_Zeta_530"},
    {12, "Zeta-520", "Zeta520", kAtmSignaling, 'S', "CM_Zeta_520"},
    {12, "Zeta-520", "Zeta-520S", kAtmSignaling, 'S', "CM_Zeta_520"},
    {33, "Zeta-520C", "Zeta-520S", kAtmSignaling, 'S', "CM_Zeta_520C"},
    {46, "Zeta-500B", "", kAtmSignaling, 'S', "CM_Zeta_500B"},
    {39, "Zeta-510B", "", kAtmSignaling, 'S', "CM_Zeta_510B"},
    {33, "Zeta-520C", "", kAtmSignaling, 'S', "CM_Zeta_520C"},
    {13, "Upsilon-1040", "", kAtmSignaling, 'S', "CM_Upsilon_1040"},
    {14, "Omega-450", "Omega-450", kGigabit, 'G', "CM_Omega_450"},
    {15, "Lambda-580", "Lambda-580", kWanFrameRelay, 'W', "CM_Lambda_580"},
    {15, "Lambda-580", "Lambda-580", kWanFrameRelay, 'W', "CM_Lambda_580"},
    {25, "Lambda-590", "Lambda-590", kWanFrameRelay, 'W', "CM_Lambda_590"},
    {26, "Lambda-600", "Lambda-600", kWanFrameRelay, 'W', "CM_Lambda_600"},
    {34, "Lambda-630A", "Lambda-630A", kWanFrameRelay, 'W', "CM_Lambda_630A"},
    {43, "Lambda-620A", "Lambda-620A", kWanFrameRelay, 'W', "CM_Lambda_620A"},
    {44, "Lambda-610A", "Lambda-610A", kWanFrameRelay, 'W', "CM_Lambda_610A"},
    {23, "Kappa-430", "Theta-780", kFastX, 'F', "CM_Kappa_430"},
    {23, "Kappa-430", "Pi-1050", kFastX, 'F', "CM_Kappa_430"},
    {23, "Kappa-430", "Kappa-430", kFastX, 'F', "CM_Kappa_430"},
    {24, "Kappa-420A", "Kappa-420A", kFastX, 'F', "CM_Kappa_420A"},
    {31, "Omega-460A", "Omega-460A", kGigabit, 'G', "CM_Omega_460A"},
    {37, "Omega-460B", "Omega-460B", kGigabit, 'G', "CM_Omega_460B"},
    {-1, "Unknown", "Unknown", kUnknownType, 'N', "CM_UNKNOWN"},
    {0, "No Card Present", "x~x~", kNotPresent, 'N', "CM_NOT_PRESENT"},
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
