// The "Flow" sheet in the UI gallery with its Traffic page in the states that arrange it
// differently: a unicast UDP flow, a multicast flow, a WAN transmit port (Channel, PVC/PPP), an
// ATM port (VPI, VCI), the IMIX and "Seq. :" frame-size areas and the voice edition's RTP voice
// flow, each over a snap-in object of its own in a temporary folder.
#include "core/atm_port.h"
#include "core/flow_data.h"
#include "core/imix.h"
#include "core/lsp_store.h"
#include "core/multicast_group.h"
#include "core/port_data.h"
#include "core/wan_port.h"
#include "flow_editor/custom_frame_page.h"
#include "flow_editor/custom_frame_table.h"
#include "flow_editor/flow_sheet.h"
#include "flow_editor/header_template_dlgs.h"
#include "flow_editor/ipv6_ext_page.h"
#include "flow_editor/ipv6_ext_route_edit.h"
#include "flow_editor/mpls_page.h"
#include "flow_editor/port_pages.h"
#include "flow_editor/traffic_page.h"
#include "object/wickmere_in.h"
#include "qt/custom_frames_window.h"
#include "tbxctrls/qt/control_widgets.h"
#include "ui/qt/control_binder.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/qt_text.h"

#include "ui/qt/gallery.h"
#include "ui/qt/sheet_view.h"

#include <QDialog>
#include <QVBoxLayout>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace wickmere::qt {

namespace {

namespace fs = std::filesystem;
using flow_editor::CFlowSheet;

std::atomic<int> sampleCount{0};
constexpr int32_t kNamedController = 6; // ports named "Lab <slot>-<port>"
constexpr int32_t kGigabitCard = 42;
constexpr int32_t kVoiceCard = 40;
constexpr int32_t kWanCard = 34;
constexpr int32_t kAtmCard = 60;
constexpr int32_t kG711 = 1;

// The flows page as the sheet sees it: one selected flow.
class SampleHost final : public flow_editor::IFlowSheetHost {
public:
    CFlowData* GetSelectedFlow() override { return flow; }
    bool IsVoiceEdition() const override { return voice; }
    int32_t SaveSelectedFlow() override { return sheet != nullptr ? sheet->SaveFlow(*flow) : 1; }
    void SetVlanRefreshPending() override {}
    void UpdateFlowIcon(int32_t /*item*/) override {}
    CFlowData* flow = nullptr;
    CFlowSheet* sheet = nullptr;
    bool voice = false;
};

struct FlowSample {
    explicit FlowSample(bool voice)
        : dir(fs::temp_directory_path() / ("wickmere-flow-gallery-" + std::to_string(getpid()) +
                                           "-" + std::to_string(sampleCount++))) {
        fs::create_directories(dir / "bin");
        object = tbx::com::Ref<CWickmereIn>::adopt(new CWickmereIn(
            hostProgramAt((dir / "bin" / (voice ? "parlan" : "rillwy")).string()), dir.string()));
        host.voice = voice;
    }
    ~FlowSample() {
        sheet.reset();
        object->GetSetup().Flows().flows.clear();
        object = {};
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    CPortData& AddPort(int32_t model, int32_t slot, int32_t port) {
        auto vanta = std::make_unique<VANTAPORT>();
        vanta->nSlot = slot;
        vanta->nPort = port;
        vanta->nController = kNamedController;
        vanta->nCardModel = model;
        std::strcpy(vanta->szLinkName, "Lab");
        std::strcpy(vanta->szModelName, "Eta-660"); // the card scan's model text
        auto data = std::make_unique<CPortData>(model);
        data->engine.slot = uint32_t(slot);
        data->engine.port = uint32_t(port);
        const uint8_t address[4] = {10, uint8_t(slot), uint8_t(port + 1), 2};
        FlowIPv4NetworkEntry entry = data->ipv4Networks[0];
        std::memcpy(entry.address, address, 4);
        data->ipv4Networks.Erase(0);
        data->ipv4Networks.Append(entry, {});
        object->GetSetup().Ports().records.push_back(vanta.get());
        object->GetSetup().Ports().entries.push_back(std::move(data));
        object->GetSetup().Ports().state.push_back(1);
        object->GetSetup().Ports().active.push_back(1);
        vantas.push_back(std::move(vanta));
        return *object->GetSetup().Ports().entries.back();
    }
    CFlowData& AddFlow(int32_t type, int32_t protocol, int32_t tx = 0, int32_t rx = 1) {
        object->GetSetup().Flows().flows.push_back(std::make_unique<CFlowData>("F1", type, tx, rx));
        CFlowData& flow = *object->GetSetup().Flows().flows.back();
        flow.SetIpProtocol(protocol);
        host.flow = &flow;
        return flow;
    }

    fs::path dir;
    std::vector<std::unique_ptr<VANTAPORT>> vantas;
    tbx::com::Ref<CWickmereIn> object;
    SampleHost host;
    std::unique_ptr<CFlowSheet> sheet;
};

// The sheet on one of its pages; `shown` runs once that page is open.
tbxui::qt::GallerySample
sheetSample(bool voice, const std::function<void(FlowSample&)>& setUp,
            flow_editor::PageKind kind = flow_editor::PageKind::Traffic,
            const std::function<void(flow_editor::FlowPage&)>& shown = {}) {
    auto sample = std::make_shared<FlowSample>(voice);
    setUp(*sample);
    sample->sheet =
        std::make_unique<CFlowSheet>(sample->host, sample->object->Context(), *sample->object);
    sample->host.sheet = sample->sheet.get();
    const int32_t index = sample->sheet->PageIndex(kind);
    sample->sheet->setActivePage(index);
    flow_editor::FlowPage& page = *sample->sheet->GetPage(kind);
    if (shown) {
        shown(page);
    }
    auto view = std::make_unique<tbxui::qt::SheetView>(*sample->sheet);
    view->setPageInset(CFlowSheet::kPageInset);
    tbxui::qt::GallerySample s;
    s.controls = &page.controls();
    s.sized = view->pageWidget(index);
    s.window = std::move(view);
    s.keep = std::move(sample);
    return s;
}

void TwoGigabitPorts(FlowSample& s) {
    s.AddPort(kGigabitCard, 2, 0);
    s.AddPort(kGigabitCard, 2, 1);
}

tbxui::qt::GallerySample unicastSample() {
    return sheetSample(false, [](FlowSample& s) {
        TwoGigabitPorts(s);
        s.AddFlow(kFlowUdp, 17);
    });
}

tbxui::qt::GallerySample multicastSample() {
    return sheetSample(false, [](FlowSample& s) {
        TwoGigabitPorts(s);
        for (const char* address : {"224.1.1.1", "224.1.1.2"}) {
            auto group = std::make_unique<CMulticastIPGroup>();
            group->SetAddress(address);
            s.object->GetSetup().MulticastGroups().push_back(std::move(group));
        }
        s.AddFlow(kFlowUdp, 17).SetMulticastGroup("224.1.1.2");
    });
}

tbxui::qt::GallerySample wanSample() {
    return sheetSample(false, [](FlowSample& s) {
        CPortData& wan = s.AddPort(kWanCard, 3, 0);
        s.AddPort(kWanCard, 3, 1);
        s.object->GetSetup().Ports().wan.push_back(
            std::make_unique<CWANPort>("Lab 4-1", 0, 3, 0, kWanCard));
        s.object->GetSetup().Ports().wan.push_back(
            std::make_unique<CWANPort>("Lab 4-2", 0, 3, 1, kWanCard));
        (void)wan;
        s.AddFlow(kFlowWanUdp, 17);
    });
}

tbxui::qt::GallerySample atmSample() {
    return sheetSample(false, [](FlowSample& s) {
        for (int32_t p = 0; p < 2; ++p) {
            s.AddPort(kAtmCard, 4, p);
            auto atm =
                std::make_unique<CATMPort>("Lab 5-" + std::to_string(p + 1), 0, 4, p, kAtmCard);
            for (const uint16_t vci : {uint16_t(40), uint16_t(33)}) {
                auto vc = std::make_unique<AtmVcRecord>();
                CATMPort::InitVc(*vc);
                vc->entry.vpi = 1;
                vc->entry.vci = vci;
                atm->AssignFreeVcAddress(*vc);
                int32_t status = 0;
                atm->AddVc(vc, &status);
            }
            s.object->GetSetup().Ports().atm.push_back(std::move(atm));
        }
        s.AddFlow(kFlowAtmUdp, 17);
    });
}

tbxui::qt::GallerySample imixSample() {
    return sheetSample(false, [](FlowSample& s) {
        TwoGigabitPorts(s);
        auto table = std::make_unique<ImixTable>(true);
        table->name = "Internet mix";
        table->steps[1]->frameSize = kRandomFrameSize;
        s.object->GetSetup().Tables().imix.push_back(std::move(table));
        s.AddFlow(kFlowUdp, 17).imixFlag = 1;
    });
}

tbxui::qt::GallerySample sequenceSample() {
    return sheetSample(false, [](FlowSample& s) {
        TwoGigabitPorts(s);
        s.object->GetSetup().Parameters().test.frameLenTabeling = 1;
        FrameLenTable& table = s.object->GetSetup().Tables().frameLengths;
        table.iterations = 2;
        table.sequences.resize(2);
        table.randomSequence.assign(2, 0);
        for (auto& sequence : table.sequences) {
            sequence.resize(2);
            sequence[0].frameSize = 64;
            sequence[1].frameSize = 1518;
        }
        s.AddFlow(kFlowTcp, 6);
    });
}

tbxui::qt::GallerySample voiceSample() {
    return sheetSample(true, [](FlowSample& s) {
        s.AddPort(kVoiceCard, 0, 1).engine.medium.ethernet.codecType = kG711;
        s.AddPort(kVoiceCard, 0, 2);
        s.AddFlow(kFlowRtp, 17);
    });
}

tbxui::qt::GallerySample tcpSample() {
    return sheetSample(
        false,
        [](FlowSample& s) {
            TwoGigabitPorts(s);
            CFlowData& flow = s.AddFlow(kFlowTcp, 6);
            *flow.GetTcpHeader().source = 80;
            *flow.GetTcpHeader().destination = 22;
        },
        flow_editor::PageKind::Tcp);
}

// A voice flow whose source port was typed odd: the edit turns red.
tbxui::qt::GallerySample udpRtpSample() {
    return sheetSample(
        true,
        [](FlowSample& s) {
            s.AddPort(kVoiceCard, 0, 1).engine.medium.ethernet.codecType = kG711;
            s.AddPort(kVoiceCard, 0, 2);
            s.AddFlow(kFlowRtp, 17);
        },
        flow_editor::PageKind::Udp,
        [](flow_editor::FlowPage& page) {
            page.controls().setText(flow_editor::IDC_PORT_SRC, "5005");
        });
}

tbxui::qt::GallerySample rtpSample() {
    return sheetSample(
        true,
        [](FlowSample& s) {
            s.AddPort(kVoiceCard, 0, 1).engine.medium.ethernet.codecType = kG711;
            s.AddPort(kVoiceCard, 0, 2);
            s.AddFlow(kFlowRtp, 17);
        },
        flow_editor::PageKind::Rtp);
}

tbxui::qt::GallerySample icmpSample() {
    return sheetSample(
        false,
        [](FlowSample& s) {
            TwoGigabitPorts(s);
            CFlowData& flow = s.AddFlow(kFlowIcmp, 1);
            *flow.GetIcmpHeader().type = 3;
            *flow.GetIcmpHeader().code = 13;
        },
        flow_editor::PageKind::Icmp);
}

// Three labels under a top label bound to the default path, on an RSVP-TE port.
tbxui::qt::GallerySample mplsSample() {
    constexpr int32_t kMplsCard = 47;
    return sheetSample(
        false,
        [](FlowSample& s) {
            s.AddPort(kMplsCard, 2, 0).engine.rsvpTeEnable = 1;
            s.AddPort(kMplsCard, 2, 1);
            CFlowData& flow = s.AddFlow(kFlowMplsUdp, 17);
            flow.mplsFlag = 1;
            flow.labelCount = 3;
            flow.labels[0] = {100, 3, 64, 1};
            flow.labels[1] = {200, 3, 64, 0};
            flow.labels[2] = {-1, 0, 64, 0};
        },
        flow_editor::PageKind::Mpls);
}

// An IPv6 UDP flow whose frame the headers outgrow, with the given kinds and the last selected.
tbxui::qt::GallerySample extHeadersSample(const std::vector<const char*>& kinds) {
    return sheetSample(
        false,
        [](FlowSample& s) {
            for (int32_t p = 0; p < 2; ++p) {
                s.AddPort(kGigabitCard, 2, p).engine.ipv6Enable = 1;
            }
            s.object->GetSetup().Flows().flows.push_back(
                std::make_unique<CFlowData>("F1", kFlowIPv6, 0, 1, 1, 1));
            CFlowData& flow = *s.object->GetSetup().Flows().flows.back();
            flow.SetIPv6UpperProtocol(17);
            s.host.flow = &flow;
        },
        flow_editor::PageKind::IPv6ExtHeaders,
        [kinds](flow_editor::FlowPage& page) {
            tbxui::ControlSet& c = page.controls();
            for (const char* kind : kinds) {
                c.userSelect(flow_editor::IDC_X6_OPTIONS,
                             c.findExact(flow_editor::IDC_X6_OPTIONS, kind));
                c.userClick(flow_editor::IDC_X6_ADD);
            }
        });
}

struct RouteSample {
    RouteSample() : flows(false) {
        record[4] = 0x20;
        record[19] = 0x01;
        record[20] = 0x20;
        record[21] = 0x01;
        record[20 + 15] = 0x02;
        dialog = std::make_unique<flow_editor::IPv6ExtRouteEdit>(flows.object->Context(),
                                                                 record.data(), 2);
    }
    FlowSample flows;
    std::array<uint8_t, sizeof(flow_editor::BKIPv6ExtRoutingHeader)> record{};
    std::unique_ptr<flow_editor::IPv6ExtRouteEdit> dialog;
};

tbxui::qt::GallerySample routeEditorSample() {
    auto sample = std::make_shared<RouteSample>();
    sample->dialog->begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*sample->dialog);
    s.gridRows = {{QStringLiteral("ctl%1").arg(flow_editor::IPv6ExtRouteEdit::IDC_RE_GRID), 2}};
    s.controls = &sample->dialog->controls();
    s.keep = std::move(sample);
    return s;
}

// Frames of 64 and 128 bytes from the templates, the first current.
struct FramesSample {
    FramesSample() : flows(false) {
        editor = std::make_unique<tbxctrls::qt::HexEditorWidget>();
        dialog = std::make_unique<flow_editor::CustomFrameTbl>(flows.object->Context(),
                                                               editor->editor(), runner);
        std::vector<uint8_t> large(flow_editor::kLargeFrame, 0);
        flow_editor::LlcSnapTemplate{}.BuildHeader(large.data(), large.size());
        flow_editor::AppendFrame(flows.object->GetSetup().Tables().customFrames,
                                 "LLC-SNAP defaults", large);
        std::vector<uint8_t> small(flow_editor::kSmallFrame, 0);
        flow_editor::EthernetTemplate{}.BuildHeader(small.data(), small.size());
        flow_editor::AppendFrame(flows.object->GetSetup().Tables().customFrames, "Ethernet II",
                                 small);
    }
    FlowSample flows;
    tbxui::MemoryDialogRunner runner;
    std::unique_ptr<tbxctrls::qt::HexEditorWidget> editor; // outlives the table
    std::unique_ptr<flow_editor::CustomFrameTbl> dialog;
};

tbxui::qt::GallerySample framesTableSample(int32_t row) {
    auto sample = std::make_shared<FramesSample>();
    sample->dialog->begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<CustomFramesWindow>(*sample->dialog, sample->editor.get());
    s.controls = &sample->dialog->controls();
    s.shown = [dialog = sample->dialog.get(), row] {
        dialog->Grid().SizeColumns();
        dialog->Grid().setCurrentCell(row, flow_editor::CustomFrameGrid::kColName);
    };
    s.keep = std::move(sample);
    return s;
}

tbxui::qt::GallerySample customFramePageSample(bool atm) {
    return sheetSample(
        false,
        [atm](FlowSample& s) {
            if (atm) {
                for (int32_t p = 0; p < 2; ++p) {
                    s.AddPort(kAtmCard, 4, p);
                    auto port = std::make_unique<CATMPort>("Lab 5-" + std::to_string(p + 1), 0, 4,
                                                           p, kAtmCard);
                    auto vc = std::make_unique<AtmVcRecord>();
                    CATMPort::InitVc(*vc);
                    vc->entry.vpi = 1;
                    vc->entry.vci = 40;
                    port->AssignFreeVcAddress(*vc);
                    int32_t status = 0;
                    port->AddVc(vc, &status);
                    s.object->GetSetup().Ports().atm.push_back(std::move(port));
                }
            } else {
                TwoGigabitPorts(s);
            }
            flow_editor::AppendFrame(s.object->GetSetup().Tables().customFrames,
                                     "LLC-SNAP defaults",
                                     std::vector<uint8_t>(flow_editor::kLargeFrame, 0));
            flow_editor::AppendFrame(s.object->GetSetup().Tables().customFrames, "Ethernet II",
                                     std::vector<uint8_t>(flow_editor::kSmallFrame, 0));
            s.AddFlow(atm ? kFlowAtmUdp : kFlowUdp, 17);
        },
        flow_editor::PageKind::CustomFrame,
        [](flow_editor::FlowPage& page) {
            tbxui::ControlSet& c = page.controls();
            c.userClick(flow_editor::IDC_CFP_USE);
            c.userClick(flow_editor::IDC_CFP_FIELD1);
        });
}

tbxui::qt::GallerySample customFrameSequenceSample() {
    return sheetSample(
        false,
        [](FlowSample& s) {
            TwoGigabitPorts(s);
            s.object->GetSetup().Parameters().test.frameLenTabeling = 1;
            FrameLenTable& table = s.object->GetSetup().Tables().frameLengths;
            table.iterations = 1;
            table.sequences.resize(3);
            table.randomSequence.assign(3, 0);
            for (auto& sequence : table.sequences) {
                sequence.resize(1);
                sequence[0].frameSize = 256;
            }
            flow_editor::AppendFrame(s.object->GetSetup().Tables().customFrames, "Ethernet II",
                                     std::vector<uint8_t>(flow_editor::kSmallFrame, 0));
            s.AddFlow(kFlowUdp, 17);
        },
        flow_editor::PageKind::CustomFrame,
        [](flow_editor::FlowPage& page) { page.controls().userClick(flow_editor::IDC_CFP_USE); });
}

tbxui::qt::GallerySample inactiveCustomFrameSample() {
    return sheetSample(
        false,
        [](FlowSample& s) {
            TwoGigabitPorts(s);
            flow_editor::AppendFrame(s.object->GetSetup().Tables().customFrames, "Ethernet II",
                                     std::vector<uint8_t>(flow_editor::kSmallFrame, 0));
            s.AddFlow(kFlowUdp, 17);
        },
        flow_editor::PageKind::CustomFrame);
}

// A template dialog as the table's Add shows it; `edit` brings its sample state about.
template <typename Dialog>
tbxui::qt::GallerySample templateSample(const std::function<void(Dialog&)>& edit = {}) {
    auto dialog = std::make_shared<Dialog>();
    dialog->begin();
    if (edit) {
        edit(*dialog);
    }
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*dialog);
    s.controls = &dialog->controls();
    s.keep = std::move(dialog);
    return s;
}

const tbxui::qt::GalleryRegistration kEtherTemp(flow_editor::EtherTemp::kTitle, "defaults", [] {
    return templateSample<flow_editor::EtherTemp>();
});
const tbxui::qt::GalleryRegistration kLlcSnap(flow_editor::LLCSnapDlg::kTitle, "OUI 123456", [] {
    return templateSample<flow_editor::LLCSnapDlg>([](flow_editor::LLCSnapDlg& d) {
        d.controls().setText(flow_editor::LLCSnapDlg::IDC_LS_OUI, "123456");
    });
});
const tbxui::qt::GalleryRegistration
    kPppStandard(flow_editor::PPPHeaderDlg::kTitle, "Standard PPP, protocol 57", [] {
        return templateSample<flow_editor::PPPHeaderDlg>([](flow_editor::PPPHeaderDlg& d) {
            d.controls().setText(flow_editor::PPPHeaderDlg::IDC_PH_PROTOCOL, "57");
        });
    });
const tbxui::qt::GalleryRegistration kPppCisco(flow_editor::PPPHeaderDlg::kTitle, "Cisco HDLC", [] {
    return templateSample<flow_editor::PPPHeaderDlg>([](flow_editor::PPPHeaderDlg& d) {
        d.controls().userClick(flow_editor::PPPHeaderDlg::IDC_PH_CISCO);
    });
});

const tbxui::qt::GalleryRegistration kCustomActive("Custom Frame", "active on Ethernet",
                                                   [] { return customFramePageSample(false); });
const tbxui::qt::GalleryRegistration kCustomAtm("Custom Frame", "ATM VPI/VCI",
                                                [] { return customFramePageSample(true); });
const tbxui::qt::GalleryRegistration kCustomSeq("Custom Frame", "Seq. mode",
                                                customFrameSequenceSample);
const tbxui::qt::GalleryRegistration kCustomOff("Custom Frame", "not a custom-frame flow",
                                                inactiveCustomFrameSample);

const tbxui::qt::GalleryRegistration kFrames128("Custom Frames Table", "128-byte frame",
                                                [] { return framesTableSample(1); });
const tbxui::qt::GalleryRegistration kFrames64("Custom Frames Table", "64-byte frame",
                                               [] { return framesTableSample(2); });

const tbxui::qt::GalleryRegistration kExtRouting("IPv6 Ext Headers", "Routing, frame exceeded", [] {
    return extHeadersSample({"Hop-by-Hop", "Fragment", "Hop-by-Hop", "Routing"});
});
const tbxui::qt::GalleryRegistration kExtEsp("IPv6 Ext Headers", "ESP", [] {
    return extHeadersSample({"Authentication", "ESP"});
});
const tbxui::qt::GalleryRegistration kExtOptions("IPv6 Ext Headers", "Destination", [] {
    return extHeadersSample({"Hop-by-Hop", "Destination"});
});
const tbxui::qt::GalleryRegistration kExtFragment("IPv6 Ext Headers", "Fragment",
                                                  [] { return extHeadersSample({"Fragment"}); });
const tbxui::qt::GalleryRegistration kRouteEditor("Route Address Editor", "two addresses",
                                                  routeEditorSample);

const tbxui::qt::GalleryRegistration kUnicast("Flow", "Unicast UDP", unicastSample);
const tbxui::qt::GalleryRegistration kMulticast("Flow", "Multicast", multicastSample);
const tbxui::qt::GalleryRegistration kWan("Flow", "WAN transmit port", wanSample);
const tbxui::qt::GalleryRegistration kAtm("Flow", "ATM", atmSample);
const tbxui::qt::GalleryRegistration kImix("Flow", "IMIX area", imixSample);
const tbxui::qt::GalleryRegistration kSequence("Flow", "Seq. area", sequenceSample);
const tbxui::qt::GalleryRegistration kVoice("Flow", "Voice edition", voiceSample);
const tbxui::qt::GalleryRegistration kTcp("Flow", "TCP", tcpSample);
const tbxui::qt::GalleryRegistration kUdpRtp("Flow", "UDP RTP mode, red port", udpRtpSample);
const tbxui::qt::GalleryRegistration kRtp("Flow", "RTP", rtpSample);
const tbxui::qt::GalleryRegistration kIcmp("Flow", "ICMP", icmpSample);
const tbxui::qt::GalleryRegistration kMpls("Flow", "MPLS three labels, bound top", mplsSample);

} // namespace

} // namespace wickmere::qt
