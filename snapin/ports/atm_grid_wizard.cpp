// The ATM VC grid's generation of the VC wizard's VCs.
#include "core/atm_port.h"
#include "core/setup.h"
#include "ports/atm_grid.h"
#include "ports/atm_grid_text.h"
#include "sheet/page_host.h"

#include <algorithm>
#include <memory>

namespace wickmere {

namespace {

using namespace atmgrid;

constexpr int32_t kFirstVci = 32;
constexpr int32_t kStatusExists = 3;

} // namespace

int32_t ATMGrid::GetMaxVpi(int32_t first, int32_t last) const {
    int32_t vpi = -1;
    for (int32_t r = first; r <= last; ++r) {
        if (!value(r, kColVpi).empty()) {
            vpi = std::max(vpi, int32_t(Number(value(r, kColVpi))));
        }
    }
    return vpi;
}

int32_t ATMGrid::GenerateVcs(int32_t first, int32_t last, const AtmVcWizardValues& values) {
    CATMPort* port = GetRowPort(first);
    int32_t vpi = GetMaxVpi(first, last);
    if (port == nullptr || vpi < 0) {
        return 0;
    }
    const bool collapsed = GetBlockState(last) == 1;
    int32_t vci = kFirstVci;
    bool stepping = true;
    bool stopped = false;
    int32_t row = last;
    int32_t added = 0;
    // Moves past a used-up VPI; false when no VPI is left.
    auto nextVpi = [&]() {
        if (stepping && vpi < int32_t(kMaxVpi)) {
            ++vpi;
        } else {
            stepping = false;
            vpi = port->FindFreeVpi();
            if (vpi < 0) {
                return false;
            }
        }
        vci = kFirstVci;
        return true;
    };
    tbxui::GridUpdateLock lock(*this);
    for (int32_t p = 0; p < values.vps && !stopped; ++p) {
        if (stepping) {
            if (vpi < int32_t(kMaxVpi)) {
                ++vpi;
                vci = kFirstVci;
            }
        } else if (const int32_t free = port->FindFreeVpi(); free >= 0) {
            vpi = free;
            vci = kFirstVci;
        }
        for (int32_t k = 0; k < values.vcsPerVp && !stopped; ++k) {
            auto vc = std::make_unique<AtmVcRecord>();
            CATMPort::InitVc(*vc);
            AtmVcEntry& e = vc->entry;
            e.gfc = uint8_t(values.gfc);
            e.cdvt = values.cdvt;
            e.pti = uint8_t(values.pti);
            e.encapsulation = uint8_t(values.encapsulation);
            e.rateClass = uint8_t(values.rateClass);
            e.burstCount = values.burstCount;
            e.aalType = values.aalType == 0 ? 0 : 5;
            e.connectionType = uint8_t(values.vcType);
            e.speed = 0;
            port->AssignFreeVcAddress(*vc);
            AtmVcRecord* raw = vc.get();
            while (true) {
                e.vpi = uint16_t(vpi);
                e.vci = uint16_t(vci);
                int32_t status = 0;
                if (port->AddVc(vc, &status)) {
                    break;
                }
                if (status != kStatusExists) { // full, with the record's own message
                    stopped = true;
                    break;
                }
                if (++vci > int32_t(kMaxVci) && !nextVpi()) {
                    stopped = true;
                    break;
                }
            }
            if (stopped) {
                break;
            }
            ++row;
            ++added;
            insertRows(row, 1);
            FillVcRow(*raw, row);
            setValue(row, kColSignature, Signature(*port));
            if (collapsed) {
                setRowHidden(row, true);
            }
        }
    }
    StripeRows(last);
    if (stopped) {
        Message(Format("Less VCs than expected are created \nbecause VPI values are consumed.\n"
                       "Please adjust VPI/VCI for existing VCs\nin order to add more VCs on "
                       "port:\n%s.",
                       port->displayName.c_str()));
    }
    return added;
}

} // namespace wickmere
