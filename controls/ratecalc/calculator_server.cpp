// The in-process server of the calculator: the Calculator class, its type library and the
// server's entry points. Loading the server creates the calculator window at once, hidden; the
// object shows it, and the last release of the object destroys it.
#include "ratecalc/calculator_window.h"
#include "ratecalc/icalculator.h"

#include "tbx/com/server_module.h"
#include "ui/core/clipboard.h"

#ifdef RATECALC_WITH_QT
#include "qt/calculator_view.h"
#include "ui/qt/services.h"
#endif

#include <memory>

namespace ratecalc {
namespace {

namespace com = tbx::com;

// The desktop's clipboard in a Qt program; in memory without one.
tbxui::IClipboard& serverClipboard() {
#ifdef RATECALC_WITH_QT
    if (qt::widgetApplicationRunning()) {
        static tbxui::qt::QtClipboard clipboard;
        return clipboard;
    }
#endif
    static tbxui::MemoryClipboard clipboard;
    return clipboard;
}

std::unique_ptr<CalculatorWindow> gWindow = std::make_unique<CalculatorWindow>(serverClipboard());
#ifdef RATECALC_WITH_QT
std::unique_ptr<qt::CalculatorView> gView;
#endif

void showWindow() {
    gWindow->activate();
#ifdef RATECALC_WITH_QT
    if (qt::widgetApplicationRunning()) {
        if (!gView) {
            gView = std::make_unique<qt::CalculatorView>(*gWindow, serverClipboard());
        }
        gView->activate();
    }
#endif
}

void destroyWindow() {
#ifdef RATECALC_WITH_QT
    gView.reset();
#endif
    gWindow.reset();
}

class Calculator final : public com::Object<ICalculator> {
public:
    Calculator() {
        if (!gWindow) {
            gWindow = std::make_unique<CalculatorWindow>(serverClipboard());
        }
    }
    ~Calculator() override { destroyWindow(); }

    HRESULT ActiveWindow(int32_t bActive) override {
        if (gWindow && bActive != 0) {
            showWindow();
        }
        return com::S_OK;
    }
};

constexpr com::ParamDescription activeParams[] = {{"bActive", "long"}};
constexpr com::MethodDescription calculatorMethods[] = {
    {"ActiveWindow", 1, com::MemberKind::Method, "method ActiveWindow", activeParams}};
constexpr com::InterfaceDescription interfaces[] = {{"ICalculator", ICalculator::iid,
                                                     "ICalculator Interface",
                                                     com::InterfaceKind::Dual, calculatorMethods}};
constexpr Guid calculatorInterfaces[] = {ICalculator::iid};
constexpr com::CoclassDescription coclasses[] = {
    {"Calculator", CLSID_Calculator, "Calculator Class", calculatorInterfaces}};
constexpr com::TypeLibDescription typeLib{
    "RATECALCLib", LIBID_RATECALCLib, 1, 0, 0, "ratecalc 1.0 Type Library", interfaces, coclasses};

const com::ClassEntry classes[] = {{{"Calculator Class", CLSID_Calculator, kCalculatorProgId,
                                     kCalculatorVersionIndependentProgId, LIBID_RATECALCLib},
                                    &com::createObjectFor<Calculator>}};

com::ServerModule module(classes, &typeLib);

} // namespace

// The window the server made, for the host's view of it; null once the object destroyed it.
CalculatorWindow* calculatorWindow() { return gWindow.get(); }

} // namespace ratecalc

TBX_COM_SERVER_EXPORTS(ratecalc::module)

TBX_COM_EXPORT ratecalc::CalculatorWindow* RateCalcWindow() { return ratecalc::calculatorWindow(); }
