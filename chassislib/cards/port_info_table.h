// What the controller reported about every hub, slot and port of one link: the card model, the
// card type and up to two property words. Discovery fills it for every occupied slot, whether
// or not this user has a driver for the card; the port questions that need no driver read it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace qvtbx {

class PortInfoTable {
public:
    static constexpr int32_t kHubs = 4, kSlots = 32, kPorts = 16;

    PortInfoTable() = default;
    virtual ~PortInfoTable() = default;
    PortInfoTable(const PortInfoTable&) = delete;
    PortInfoTable& operator=(const PortInfoTable&) = delete;

    int32_t IsValidCell(int32_t hub, int32_t slot, int32_t port) const;
    int32_t HasPort(int32_t hub, int32_t slot, int32_t port) const;
    // A fresh zeroed record (an existing one is dropped): 1, or 0 for an invalid cell.
    int32_t AllocatePort(int32_t hub, int32_t slot, int32_t port);
    int32_t FreePort(int32_t hub, int32_t slot, int32_t port);
    // 1, or 0 when the cell holds no record.
    int32_t SetCardModel(int32_t model_code, int32_t hub, int32_t slot, int32_t port);
    int32_t SetCardType(int32_t card_type, int32_t hub, int32_t slot, int32_t port);
    // Stores property word `index` (index 0 always; others below count). The gigabit models
    // 14, 31 and 37 get a fixed word 0 whatever is given.
    int32_t SetPropertyWord(uint32_t value, int32_t index, int32_t count, int32_t hub, int32_t slot,
                            int32_t port);
    // 1 with the value, or 0 with out = 0 when the cell holds no record.
    int32_t GetCardModel(int32_t* out, int32_t hub, int32_t slot, int32_t port) const;
    int32_t GetCardType(int32_t* out, int32_t hub, int32_t slot, int32_t port) const;
    // 0 with out = 0 for an empty cell; 0 with out untouched for an index at or above count.
    int32_t GetPropertyWord(uint32_t* out, int32_t index, int32_t count, int32_t hub, int32_t slot,
                            int32_t port) const;
    void Clear();

private:
    struct Record {
        int32_t model_code = 0;
        int32_t card_type = 0;
        std::array<uint32_t, 2> words{};
    };
    std::unique_ptr<Record>* Cell(int32_t hub, int32_t slot, int32_t port);
    const Record* Find(int32_t hub, int32_t slot, int32_t port) const;
    std::array<std::unique_ptr<Record>, kHubs * kSlots * kPorts> cells_{};
};

} // namespace qvtbx
