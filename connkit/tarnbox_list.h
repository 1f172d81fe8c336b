// The ordered collection of chassis connections: connects its members in one call, identifying
// each controller, disconnects them, empties itself when nothing is open, and checks the links.
#pragma once

#include "connkit/interfaces.h"

#include "tbx/ck/collection.h"

namespace connkit {

class TarnboxList final : public com::Object<ITarnboxList> {
public:
    static constexpr char kNoConnection[] = "No connection specified.";
    static constexpr char kFailedAt[] = "Tarnbox connection failed at ";

    void Add(const com::Ref<ITarnbox>& Item, const ck::Variant& Key, const ck::Variant& Before,
             const ck::Variant& After) override {
        members_.add(Item, Key, Before, After);
    }
    com::Ref<ITarnbox> Item(const ck::Variant& Index) const override {
        return members_.item(Index);
    }
    void Remove(const ck::Variant& Index) override { members_.remove(Index); }
    int32_t getCount() const override { return members_.count(); }
    com::Ref<IEnumVariant> NewEnum() const override;
    bool ConnectAll() override;
    bool ConnectAllEx(int16_t iConnectOption) override;
    bool ConnectAllEx2(int16_t iConnectOption, tbxui::WindowHandle hwnd) override;
    bool DisconnectAll() override;
    bool RemoveAll() override;
    std::string getFailedString() const override { return failed_; }
    std::string IsStillLinked2() override;
    int16_t IsStillLinked(IPortList& portlst) override;

private:
    enum class Opening { Plain, WithOption };
    bool connect(Opening how, int16_t iConnectOption);

    ck::Collection<com::Ref<ITarnbox>> members_;
    std::string failed_;
};

// What connecting tells of a controller, from the library's answers on its link.
struct ControllerFacts {
    std::string firmwareText; // "6.50.012.0 - Active", "(Not Available)"
    int16_t firmwareNumber = 0;
};
// The name of a controller kind code ("TBX 40"; "Unrecognized" outside 0 to 8).
std::string ControllerTypeName(int32_t code);
// The firmware text as connecting shows it, and the firmware number inside it.
ControllerFacts FirmwareFacts(const std::string& libraryText);
// Whether a controller of this kind shares its slots between users; nothing: leave it as it was.
std::optional<bool> MultiUserSupport(int32_t code, int16_t firmwareNumber);

} // namespace connkit
