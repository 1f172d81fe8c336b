// The constant table: every public constant name with its value, in table order (a lookup by
// value answers the first row of that value), from the list of the named constants; and the CM_
// names that each link kind gives the card model codes, a table transcribed and kept by hand.
#include "catalogue/constant_table.h"

#include "catalogue/qvtbx_constants.h"

namespace qvtbx {

namespace {

constexpr ConstantRow kConstantRows[] = {
#define QVTBX_CONSTANT(name, value) {#name, name},
#define QVTBX_CONSTANT_UNLISTED(name, value)
#define QVTBX_CONSTANT_ROW(name) {#name, name},
#include "catalogue/qvtbx_constants.def"
};

// Card model codes -1 to 74 with the CM_ name that each link kind gives the code (null: none).
constexpr CardModelNameRow kCardModelNames[] = {
    {-1, "CM_UNKNOWN", "CM_UNKNOWN"}, {0, "CM_NOT_PRESENT", "CM_NOT_PRESENT"},
    {1, "CM_Beta_990", nullptr},      {2, "CM_Gamma_1000", nullptr},
    {3, "CM_Rho_680", nullptr},       {4, "CM_Rho_690", nullptr},
    {5, "CM_Eta_640", nullptr},       {6, "CM_Eta_660", nullptr},
    {7, "CM_Eta_670", nullptr},       {8, "CM_Phi_790", nullptr},
    {9, "CM_Sigma_1010", nullptr},    {10, "CM_Theta_750", nullptr},
    {11, "CM_Zeta_490", nullptr},     {12, "CM_Zeta_520", nullptr},
    {13, "CM_Upsilon_1040", nullptr}, {14, "CM_Omega_450", nullptr},
    {15, "CM_Lambda_580", nullptr},   {16, "CM_Zeta_470", nullptr},
    {17, "CM_Zeta_480", nullptr},     {18, "CM_Zeta_500", nullptr},
    {19, "CM_Zeta_510", nullptr},     {20, "CM_Zeta_530", nullptr},
    {21, "CM_Theta_760", nullptr},    {22, "CM_Eta_650", nullptr},
    {23, "CM_Kappa_430", nullptr},    {24, "CM_Kappa_420A", nullptr},
    {25, "CM_Lambda_590", nullptr},   {26, "CM_Lambda_600", nullptr},
    {27, nullptr, "CM_Delta_340"},    {28, nullptr, "CM_Delta_300"},
    {29, nullptr, nullptr},           {30, nullptr, "CM_Chi_890A"},
    {31, "CM_Omega_460A", nullptr},   {32, nullptr, "CM_Delta_350A"},
    {33, "CM_Zeta_520C", nullptr},    {34, "CM_Lambda_630A", nullptr},
    {35, nullptr, "CM_Chi_900A"},     {36, nullptr, "CM_Chi_890B"},
    {37, "CM_Omega_460B", nullptr},   {38, nullptr, "CM_Delta_350B"},
    {39, "CM_Zeta_510B", nullptr},    {40, nullptr, "CM_Delta_310A"},
    {41, nullptr, "CM_Chi_920A"},     {42, nullptr, "CM_Delta_370A"},
    {43, "CM_Lambda_620A", nullptr},  {44, "CM_Lambda_610A", nullptr},
    {45, nullptr, "CM_Delta_140A"},   {46, "CM_Zeta_500B", nullptr},
    {47, nullptr, "CM_Delta_400A"},   {48, nullptr, "CM_Chi_910A"},
    {49, nullptr, "CM_Delta_360A"},   {50, nullptr, "CM_Delta_390A"},
    {51, nullptr, "CM_Delta_290AS"},  {52, nullptr, "CM_Delta_290AL"},
    {53, nullptr, "CM_Delta_290AE"},  {54, nullptr, "CM_Xi_970A"},
    {55, nullptr, "CM_Xi_980A"},      {56, nullptr, "CM_Chi_870A"},
    {57, nullptr, "CM_Chi_840A"},     {58, nullptr, "CM_Chi_850A"},
    {59, nullptr, "CM_Iota_540A"},    {60, nullptr, "CM_Iota_550A"},
    {61, nullptr, "CM_Iota_560A"},    {62, nullptr, "CM_Iota_570A"},
    {63, nullptr, "CM_Delta_190A"},   {64, nullptr, "CM_Chi_880A"},
    {65, nullptr, "CM_Chi_860A"},     {66, nullptr, "CM_Psi_930A"},
    {67, nullptr, "CM_Psi_940A"},     {68, nullptr, "CM_Delta_310B"},
    {69, nullptr, "CM_Delta_230A"},   {70, nullptr, "CM_Delta_240A"},
    {71, nullptr, "CM_Delta_250A"},   {72, nullptr, "CM_Delta_260A"},
    {73, nullptr, "CM_Delta_200A"},   {74, nullptr, "CM_Delta_270A"},
};

} // namespace

std::span<const ConstantRow> ConstantRows() { return kConstantRows; }

std::span<const CardModelNameRow> CardModelNameRows() { return kCardModelNames; }

} // namespace qvtbx
