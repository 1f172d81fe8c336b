// The control library's windows in the UI gallery: the address window empty and holding an
// address, the byte editor empty and holding data, each as a dialog's layout gives it its size.
#include "tbxctrls/exports.h"
#include "tbxctrls/qt/control_widgets.h"
#include "ui/qt/gallery.h"

#include <QLabel>
#include <QVBoxLayout>

#include <numeric>
#include <vector>

namespace tbxctrls::qt {

namespace {

tbxui::qt::GallerySample inDialog(const char* caption, QWidget* (*make)(QWidget*),
                                  int stretch = 0) {
    installQtControlServices();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(s.window.get());
    layout->addWidget(new QLabel(QString::fromUtf8(caption), s.window.get()));
    layout->addWidget(make(s.window.get()), stretch);
    if (stretch == 0) {
        layout->addStretch(1);
    }
    return s;
}

QWidget* emptyAddress(QWidget* parent) { return new Ip4Widget(parent); }

QWidget* address(QWidget* parent) {
    auto* w = new Ip4Widget(parent);
    TbxIP4WndSetText(w, "192.168.100.254");
    return w;
}

QWidget* emptyBytes(QWidget* parent) { return new HexEditorWidget(parent); }

QWidget* bytes(QWidget* parent) {
    auto* w = new HexEditorWidget(parent);
    std::vector<uint8_t> data(200);
    std::iota(data.begin(), data.end(), uint8_t(0));
    w->editor().setData(data.data(), uint32_t(data.size()));
    return w;
}

const tbxui::qt::GalleryRegistration kAddressEmpty("IPv4 address window", "empty", [] {
    return inDialog("Address:", emptyAddress);
});
const tbxui::qt::GalleryRegistration kAddress("IPv4 address window", "address",
                                              [] { return inDialog("Address:", address); });
const tbxui::qt::GalleryRegistration kBytesEmpty("Byte editor", "empty", [] {
    return inDialog("Frame contents:", emptyBytes, 1);
});
const tbxui::qt::GalleryRegistration kBytes("Byte editor", "200 bytes",
                                            [] { return inDialog("Frame contents:", bytes, 1); });

} // namespace

} // namespace tbxctrls::qt
