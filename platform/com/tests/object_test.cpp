#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tbx/com/object.h"
#include "tbx/com/type_library.h"
#include "widget.h"

namespace com = tbx::com;
using widget::ICounter;
using widget::IWidget;

namespace {

class LocalWidget final : public com::Object<IWidget, ICounter> {
public:
    explicit LocalWidget(int* destroyed) : destroyed_(destroyed) {}
    ~LocalWidget() override { ++*destroyed_; }
    com::HRESULT add(int32_t a, int32_t b, int32_t* sum) override {
        *sum = a + b;
        return com::S_OK;
    }
    com::HRESULT next(int32_t* value) override {
        *value = 1;
        return com::S_OK;
    }

private:
    int* destroyed_;
};

} // namespace

TEST(Object, QueryAnswersItsInterfacesAndOneIdentity) {
    int destroyed = 0;
    com::Ref<LocalWidget> object = com::makeObject<LocalWidget>(&destroyed);

    com::Ref<IWidget> w = object.as<IWidget>();
    com::Ref<ICounter> c = object.as<ICounter>();
    ASSERT_TRUE(w && c);
    int32_t sum = 0;
    EXPECT_EQ(w->add(2, 3, &sum), com::S_OK);
    EXPECT_EQ(sum, 5);

    // Every interface answers the same IUnknownLike pointer.
    EXPECT_EQ(w.as<com::IUnknownLike>().get(), c.as<com::IUnknownLike>().get());

    void* out = &destroyed;
    EXPECT_EQ(object->queryInterface(widget::IAbsent::iid, &out), com::E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(object->queryInterface(IWidget::iid, nullptr), com::E_POINTER);
    EXPECT_FALSE(w.as<widget::IAbsent>());
    EXPECT_EQ(destroyed, 0);
}

TEST(Object, LastReleaseDestroysOnce) {
    int destroyed = 0;
    std::vector<com::Ref<IWidget>> first;
    std::vector<com::Ref<IWidget>> second;
    {
        com::Ref<IWidget> w = com::makeObject<LocalWidget>(&destroyed);
        first.push_back(w);
        second.push_back(w); // the same object in two lists
        com::Ref<IWidget> moved = std::move(w);
        EXPECT_FALSE(w); // NOLINT(bugprone-use-after-move): a moved-from reference is empty
        EXPECT_EQ(moved->addRef(), 4u);
        EXPECT_EQ(moved->release(), 3u);
    }
    first.clear();
    EXPECT_EQ(destroyed, 0);
    second.clear();
    EXPECT_EQ(destroyed, 1);
}

TEST(Ref, AdoptDetachAndPut) {
    int destroyed = 0;
    auto* raw = new LocalWidget(&destroyed);
    com::Ref<IWidget> a = com::Ref<IWidget>::adopt(raw); // takes the creation reference
    com::Ref<IWidget> b(raw);                            // adds one
    IWidget* detached = b.detach();
    EXPECT_EQ(detached->release(), 1u);
    EXPECT_EQ(destroyed, 0);

    // put() releases what the reference held before the call fills it.
    int destroyedOther = 0;
    com::Ref<ICounter> other = com::makeObject<LocalWidget>(&destroyedOther).as<ICounter>();
    EXPECT_EQ(a->queryInterface(ICounter::iid, other.put()), com::S_OK);
    EXPECT_EQ(destroyedOther, 1);
    a.reset();
    EXPECT_EQ(destroyed, 0);
    other.reset();
    EXPECT_EQ(destroyed, 1);
}

namespace {

// Assignments made in a template to a reference whose type does not depend on it, where a
// compiler may handle the temporary of `= {}` apart from plain code's.
template <class Tag> struct Holder {
    com::Ref<IWidget> ref;
    void clear() { ref = {}; }
    void clearWithNull() { ref = nullptr; }
    void copyFrom(const com::Ref<IWidget>& other) { ref = other; }
    void moveFrom(com::Ref<IWidget>& other) { ref = std::move(other); }
    void moveFromDerived(com::Ref<LocalWidget>& other) { ref = std::move(other); }
    void copySelf() {
        const com::Ref<IWidget>& same = ref;
        ref = same;
    }
    void moveSelf() {
        com::Ref<IWidget>& same = ref;
        ref = std::move(same);
    }
};

} // namespace

TEST(Ref, EveryAssignmentGivesBackWhatItHeld) {
    int first = 0;
    int second = 0;
    Holder<void> h;
    h.ref = com::makeObject<LocalWidget>(&first);
    h.clear();
    EXPECT_FALSE(h.ref);
    EXPECT_EQ(first, 1) << "= {}";

    h.ref = com::makeObject<LocalWidget>(&first);
    h.clearWithNull();
    EXPECT_EQ(first, 2) << "= nullptr";

    com::Ref<IWidget> other = com::makeObject<LocalWidget>(&second);
    h.ref = com::makeObject<LocalWidget>(&first);
    h.copyFrom(other);
    EXPECT_EQ(first, 3) << "copied over";
    EXPECT_EQ(h.ref.get(), other.get());
    h.copySelf();
    h.moveSelf();
    EXPECT_EQ(h.ref.get(), other.get()) << "assigned itself";
    other.reset();
    EXPECT_EQ(second, 0) << "the copy holds a reference of its own";
    h.clear();
    EXPECT_EQ(second, 1);

    com::Ref<IWidget> moved = com::makeObject<LocalWidget>(&second);
    h.ref = com::makeObject<LocalWidget>(&first);
    h.moveFrom(moved);
    EXPECT_FALSE(moved);
    EXPECT_EQ(first, 4) << "moved over";
    com::Ref<LocalWidget> derived = com::makeObject<LocalWidget>(&first);
    h.moveFromDerived(derived);
    EXPECT_FALSE(derived);
    EXPECT_EQ(second, 2) << "moved over from a derived class";
    h.clear();
    EXPECT_EQ(first, 5);
}

TEST(Ref, DerefOfAnEmptyReferenceFailsLikeACall) {
    com::Ref<IWidget> never;
    try {
        int32_t sum = 0;
        com::deref(never).add(1, 2, &sum);
        FAIL() << "no exception";
    } catch (const com::ComError& e) {
        EXPECT_EQ(e.hr(), com::E_POINTER);
        EXPECT_EQ(e.iid(), IWidget::iid);
    }
    static_assert(!std::is_constructible_v<com::Ref<IWidget>, com::Ref<com::IUnknownLike>>,
                  "no implicit downcast");
    static_assert(std::is_constructible_v<com::Ref<com::IUnknownLike>, com::Ref<IWidget>>);
}

namespace {

constexpr com::ParamDescription addParams[] = {{"a", "long"}, {"b", "long"}};
constexpr com::MethodDescription methods[] = {
    {"Add", 0x60010000, com::MemberKind::Method, "method Add", addParams},
    {"Count", 1, com::MemberKind::PropertyGet, "property Count", {}},
    {"NewEnum", com::DISPID_NEWENUM, com::MemberKind::Method, "", {}}};
constexpr com::InterfaceDescription interfaces[] = {
    {"IWidget", IWidget::iid, "IWidget Interface", com::InterfaceKind::Dual, methods}};
constexpr com::Guid defaultInterface[] = {IWidget::iid};
constexpr com::CoclassDescription coclasses[] = {
    {"Widget", widget::CLSID_Widget, "Widget Class", defaultInterface}};
constexpr com::TypeLibDescription typeLib{"WIDGETLib", widget::LIBID_Widget, 1,          0,
                                          0x0409,      "Widget 1.0",         interfaces, coclasses};

} // namespace

TEST(TypeLibDescription, LooksMembersUpByName) {
    EXPECT_EQ(typeLib.memberId("IWidget", "Add"), 0x60010000);
    EXPECT_EQ(typeLib.memberId("IWidget", "Count", com::MemberKind::PropertyGet), 1);
    EXPECT_EQ(typeLib.memberId("IWidget", "NewEnum"), -4);
    EXPECT_FALSE(typeLib.memberId("IWidget", "Count")); // a property, not a method
    EXPECT_FALSE(typeLib.memberId("IOther", "Add"));
    ASSERT_NE(typeLib.findInterface(IWidget::iid), nullptr);
    EXPECT_EQ(typeLib.findInterface(IWidget::iid)->methods[0].params.size(), 2u);
    ASSERT_NE(typeLib.findCoclass("Widget"), nullptr);
    EXPECT_EQ(typeLib.findCoclass("Widget")->interfaces.front(), IWidget::iid);
}
