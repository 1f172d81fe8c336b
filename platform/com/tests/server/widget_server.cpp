// A small in-process server: one class, Widget, with two interfaces.
#include "tbx/com/server_module.h"
#include "widget.h"

namespace widget {
namespace {

namespace com = tbx::com;

// One object serves both interfaces, so a pointer obtained as IWidget and one queried as ICounter
// share counter_ and the object's lifetime.
class Widget final : public com::Object<IWidget, ICounter> {
public:
    HRESULT add(int32_t a, int32_t b, int32_t* sum) override {
        if (sum == nullptr) {
            return com::E_POINTER;
        }
        *sum = a + b;
        return com::S_OK;
    }
    HRESULT next(int32_t* value) override {
        // The null test comes before the increment, so a refused call does not use up a number.
        if (value == nullptr) {
            return com::E_POINTER;
        }
        *value = ++counter_;
        return com::S_OK;
    }

private:
    // Counted per object: the first next() on a new Widget gives 1, the second 2.
    int32_t counter_ = 0;
};

// The description tables build up from parameters to methods, interfaces, class and library, each
// defined before the table that names it.
constexpr com::ParamDescription addParams[] = {
    {"a", "long"}, {"b", "long"}, {"sum", "long*", com::ParamFlags::Out | com::ParamFlags::Retval}};
constexpr com::MethodDescription widgetMethods[] = {
    {"Add", 0x60010000, com::MemberKind::Method, "method Add", addParams}};
constexpr com::ParamDescription nextParams[] = {
    {"value", "long*", com::ParamFlags::Out | com::ParamFlags::Retval}};
constexpr com::MethodDescription counterMethods[] = {
    {"Next", 1, com::MemberKind::PropertyGet, "property Next", nextParams}};
constexpr com::InterfaceDescription interfaces[] = {
    {"IWidget", IWidget::iid, "IWidget Interface", com::InterfaceKind::Custom, widgetMethods},
    {"ICounter", ICounter::iid, "ICounter Interface", com::InterfaceKind::Dual, counterMethods}};
constexpr Guid widgetInterfaces[] = {IWidget::iid, ICounter::iid};
constexpr com::CoclassDescription coclasses[] = {
    {"Widget", CLSID_Widget, "Widget Class", widgetInterfaces}};
constexpr com::TypeLibDescription typeLib{
    "WIDGETLib", LIBID_Widget, 1, 0, 0x0409, "Widget 1.0 Type Library", interfaces, coclasses};

const com::ClassEntry classes[] = {
    {{"Widget Class", CLSID_Widget, kProgId, kVersionIndependentProgId, LIBID_Widget},
     &com::createObjectFor<Widget>}};

// Defined after the class table and type library it is built from.
com::ServerModule module(classes, &typeLib);

} // namespace
} // namespace widget

// Stands outside the namespaces and names the module in full.
TBX_COM_SERVER_EXPORTS(widget::module)
