// The group wizard's class-of-service pickers and the Diffserv class dialog in the UI gallery,
// over a snap-in object of their own whose two ports sit on an extended-feature card, so that
// rate setting is offered: each picker opened with a choice made.
#include "object/wickmere_in.h"
#include "qt/gallery_sample.h"
#include "wizards/diffserv_dialog.h"
#include "wizards/traffic_class_pickers.h"
#include "wizards/wiz_pattern.h"

#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"

#include <cstring>
#include <memory>

namespace wickmere::qt {

namespace {

// Used twice, for each CPortData and for the SamplePorts that takes those ports in, so both sides
// name the same card.
constexpr int32_t kSampleCard = 42;
constexpr int32_t kSamplePorts = 2;
constexpr int32_t kSampleController = 6;
constexpr int32_t kSampleTransmitters = 4;

// Two ports with one network each, and a running wizard's pair pattern between them.
struct PickerSample {
    // Ports go in first, then the pattern over them, and the object is pointed at the pattern
    // last, once it holds its pair.
    PickerSample() : folder("wickmere-pickers-gallery") {
        object = folder.MakeObject();
        for (int32_t p = 0; p < kSamplePorts; ++p) {
            auto port = std::make_unique<CPortData>(kSampleCard);
            port->engine.slot = 1;
            port->engine.port = uint32_t(p);
            // The port's first network is copied, erased and appended again with a new address, so
            // its other fields keep their values and the port still has one network.
            FlowIPv4NetworkEntry entry = port->ipv4Networks[0];
            const uint8_t address[4] = {10, 1, uint8_t(p + 1), 2};
            std::memcpy(entry.address, address, 4);
            port->ipv4Networks.Erase(0);
            port->ipv4Networks.Append(entry, {});
            ports.Add(*object, p, std::move(port), object->GetSetup().Ports().state);
        }
        pattern = std::make_unique<CWizPattern>(object->Context());
        pattern->OnSetActive(kPatternPair, kWizIPv4, kWizUnicast);
        // End points 0 and 1 are indexed without a check, so both ports have to be added before
        // this. With kSamplePorts below 2 there would be no second port to pair.
        pattern->AppendPair(&pattern->EndPoints()[0], &pattern->EndPoints()[1]);
        // A raw pointer: the pattern stays owned by this sample, and the destructor clears the
        // pointer before the pattern goes.
        object->activeGroupWizard = pattern.get();
    }
    // Takes things down against the order of building: the object lets go of the pattern before it
    // is destroyed, and the port records are cleared while the object can still be reached. The
    // ports and folder members go only after this body, the folder last because it is declared
    // first.
    ~PickerSample() {
        object->activeGroupWizard = nullptr;
        pattern.reset();
        object->GetSetup().Ports().records.clear();
        object = {};
    }
    SampleFolder folder;
    SamplePorts ports{kSampleCard, kSampleController};
    tbx::com::Ref<CWickmereIn> object;
    std::unique_ptr<CWizPattern> pattern;
};

// A picker made over the sample, set up, opened and then handled as the user would.
template <class D, class Prepare, class Act>
tbxui::qt::GallerySample pickerSample(Prepare prepare, Act act) {
    // Sample and dialog live on the heap under shared pointers, so the references and addresses
    // taken below stay good when the pointers are moved into keep.
    auto sample = std::make_shared<PickerSample>();
    auto dialog = std::make_shared<D>(sample->object->Context(), *sample->object);
    // Runs before begin(), so prepare sets the dialog's fields and act then works on the controls
    // of a dialog that has begun.
    prepare(*dialog);
    dialog->begin();
    act(dialog->controls());
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*dialog);
    s.controls = &dialog->controls();
    // A pair destroys its second member first, so the dialog goes before the sample whose object
    // and context it was made with. Swapping the two would reverse that.
    s.keep = std::make_shared<std::pair<std::shared_ptr<PickerSample>, std::shared_ptr<D>>>(
        std::move(sample), std::move(dialog));
    return s;
}

// Generic, so that it fits as prepare, which gets the dialog, and as act, which gets the control
// set.
const auto kNothing = [](auto&) {};

tbxui::qt::GallerySample codecSample() {
    return pickerSample<CVarsCodec>(kNothing, [](tbxui::ControlSet& c) {
        c.userClick(IDC_CODEC_G711U);
        c.userClick(IDC_CODEC_G729);
    });
}

template <class D> tbxui::qt::GallerySample levelSample(int32_t trafficClassMode) {
    return pickerSample<D>(
        [trafficClassMode](D& d) {
            // Indexed by level from 0, so the ones stand for levels 1 and 5.
            d.levelSelected = {0, 1, 0, 0, 0, 1, 0, 0};
            // Rate setting is on only if the dialog's kind offers it and the mode is 0; mode 1,
            // the IPv6 sample, always gets 0.
            d.rateEnabled = d.Kind().rateSetting && trafficClassMode == 0 ? 1 : 0;
            d.trafficClassMode = trafficClassMode;
        },
        kNothing);
}

template <class D> tbxui::qt::GallerySample waterfallSample() {
    return pickerSample<D>(
        [](D& d) {
            d.SetTransmitterCount(kSampleTransmitters);
            // Written after the count is set, and only for the first transmitter; the others keep
            // what they had.
            d.levelByTransmitter[0] = 5;
        },
        [](tbxui::ControlSet& c) {
            // Three dialog types share this template, so the click depends on the control being
            // there.
            if (c.has(IDC_RATE_ENABLE)) {
                c.userClick(IDC_RATE_ENABLE);
            }
        });
}

tbxui::qt::GallerySample diffservSample(bool waterfall) {
    return pickerSample<CDiffServDlg>(
        [waterfall](CDiffServDlg& d) {
            // The code points are whole bytes with the DSCP in the upper six bits: 0x28 shifted
            // right by two is 10, which is AF11.
            d.codePoints = {0xb8, 0x28, 0x60};
            // Both the list and the transmitter values are filled in either way; this flag alone
            // tells the two samples apart before begin().
            d.waterfallMode = waterfall ? 1 : 0;
            d.SetTransmitterCount(kSampleTransmitters);
            d.transmitterCodePoints[0] = 0x88;
        },
        [waterfall](tbxui::ControlSet& c) {
            if (!waterfall) {
                // Row 1, counted from 0, is meant to be the 0x28 entry, the AF11 of the sample's
                // label. It is chosen before the rate box is clicked.
                c.userSelect(IDC_DS_LIST, 1);
                c.userClick(IDC_DS_RATE_ENABLE);
            }
        });
}

const tbxui::qt::GalleryRegistration kCodec("CODEC", "G.711 A-Law and G.729", codecSample);
const tbxui::qt::GalleryRegistration kTos("Tos Precedences", "levels 1 and 5, rate setting on",
                                          [] { return levelSample<CVarsTos>(0); });
const tbxui::qt::GalleryRegistration kDiff("Diffserv Precedence", "levels 1 and 5, rate setting on",
                                           [] { return levelSample<CVarsDiff>(0); });
// The same dialog type as the Diffserv sample above, told apart by mode 1, which also leaves the
// rate setting off.
const tbxui::qt::GalleryRegistration kTrafficClass("Traffic Class", "IPv6, levels 1 and 5",
                                                   [] { return levelSample<CVarsDiff>(1); });
const tbxui::qt::GalleryRegistration kVlan("VLAN Priorities", "levels 1 and 5",
                                           [] { return levelSample<CVarsVlan>(0); });
// Needs no lambda, as waterfallSample takes no arguments; levelSample and diffservSample are
// wrapped to fix theirs.
const tbxui::qt::GalleryRegistration kTosW("Priority", "ToS, four transmitters, the first at 5",
                                           waterfallSample<CVarsTosW>);
const tbxui::qt::GalleryRegistration kDiffW("Diffserv Precedence",
                                            "waterfall, four transmitters, the first at 5",
                                            waterfallSample<CVarsDiffW>);
const tbxui::qt::GalleryRegistration kVlanW("Priority", "VLAN, four transmitters, the first at 5",
                                            waterfallSample<CVarsVlanW>);
const tbxui::qt::GalleryRegistration kDiffServ("Diffserv Class", "three code points, AF11 chosen",
                                               [] { return diffservSample(false); });
// The 88 in the label is hexadecimal, the 0x88 given to the first transmitter.
const tbxui::qt::GalleryRegistration kDiffServW("Diffserv Class",
                                                "waterfall, four transmitters, the first at 88",
                                                [] { return diffservSample(true); });

} // namespace

} // namespace wickmere::qt
