// What the configuration file's pair sections need of the main window's pair lists, which hold
// the pairs in memory: the writers read the lists, the readers move ports from the free lists
// into pairs and into the one-to-many group.
#pragma once

#include <cstdint>
#include <vector>

namespace benchgui {

// One-to-one pair item data: transmitting index x 65536 + receiving index.
inline constexpr uint32_t kPairIndexBase = 65536;
inline uint32_t PairItemData(int32_t tx, int32_t rx) {
    return uint32_t(tx) * kPairIndexBase + uint32_t(rx);
}
inline int32_t PairTx(uint32_t data) { return int32_t(data / kPairIndexBase); }
inline int32_t PairRx(uint32_t data) { return int32_t(data % kPairIndexBase); }

class PairListsFace {
public:
    virtual ~PairListsFace() = default;

    // What the writers read.
    virtual std::vector<uint32_t> pairItems() const = 0; // ListPairs in list order
    virtual std::vector<int32_t> destItems() const = 0;  // ListDest2 in list order
    virtual int32_t sourceIndex() const = 0;             // the index TextSource2 shows
    virtual bool forwardDirection() const = 0;           // OptionOne2Many chosen

    // What the readers do.
    virtual void setPairButtons(bool add, bool del, bool delAll) = 0;
    virtual void setGroupButtons(bool add, bool del, bool delAll) = 0;
    // Removes the port from ListFrom and ListTo.
    virtual void takeFreePort(int32_t index) = 0;
    virtual void appendPair(int32_t tx, int32_t rx) = 0;
    // Chooses OptionMany2One or OptionOne2Many; a change runs its handler as a click does.
    virtual void chooseDirection(bool manyToOne) = 0;
    // Makes the port the group's single port and lists the ports that may join it.
    virtual void setGroupSource(int32_t index) = 0;
    // Moves the port from ListAvailable2 into ListDest2.
    virtual void addGroupPort(int32_t index) = 0;
    virtual void markSelected(int32_t index) = 0;
};

} // namespace benchgui
