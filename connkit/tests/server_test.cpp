// The component as an in-process server: every creatable class by its ProgID "connkit2.<Class>",
// and the published interfaces with their members in slot order.
#include "connkit/interfaces.h"
#include "connkit/type_library.h"
#include "connkit/utility_interface.h"

#include "tbx/com/creation.h"
#include "tbx/com/library.h"
#include "tbx/com/server_module.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

namespace com = tbx::com;
using namespace connkit;

namespace {

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        dir_ = fs::temp_directory_path() / ("connkit_server_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        const fs::path server = dir_ / "libconnkit2.so";
        fs::copy_file(CONNKIT_SERVER, server, fs::copy_options::overwrite_existing);
        fs::permissions(server, fs::perms(0755));
        lib_ = com::loadLibrary(fs::canonical(server).string());
        ASSERT_TRUE(lib_) << lib_.error;
        const auto reg =
            reinterpret_cast<com::DllRegisterServerFn>(com::symbol(lib_, "DllRegisterServer"));
        ASSERT_NE(reg, nullptr);
        ASSERT_EQ(reg(), com::S_OK);
    }
    void TearDown() override {
        com::freeUnusedLibraries();
        com::freeLibrary(lib_);
        unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;
    com::Library lib_;
};

TEST_F(ServerTest, EveryClassIsCreatedByItsProgId) {
    com::Ref<ITarnbox> box;
    ASSERT_EQ(com::createInstance("connkit2.Tarnbox", box), com::S_OK);
    box->AssignProperties("1 IP 10.0.0.5 Port 16385    Lab chassis");
    EXPECT_EQ(box->getConnectionString(), "IP 10.0.0.5 Port 16385    Lab chassis");
    EXPECT_TRUE(box.as<ISerializable>());
    com::Ref<ITarnboxList> list;
    ASSERT_EQ(com::createInstance("connkit2.TarnboxList", list), com::S_OK);
    list->Add(box);
    EXPECT_EQ(list->getCount(), 1);
    com::Ref<IPort> port;
    ASSERT_EQ(com::createInstance("connkit2.Port", port), com::S_OK);
    EXPECT_TRUE(port.as<ISerializable>());
    com::Ref<IPortList> ports;
    ASSERT_EQ(com::createInstance("connkit2.PortList", ports), com::S_OK);
    com::Ref<IObjectStreamFile> stream;
    ASSERT_EQ(com::createInstance("connkit2.ObjectStreamFile", stream), com::S_OK);
    EXPECT_FALSE(stream->getOpened().toBool());
    com::Ref<ISerializable> serializable;
    ASSERT_EQ(com::createInstance("connkit2.Serializable", serializable), com::S_OK);
    com::Ref<IUtility> utility; // the application object
    ASSERT_EQ(com::createInstance("connkit2.Utility", utility), com::S_OK);
    EXPECT_TRUE(utility->IsValidIP("10.0.0.5"));
    com::Ref<ITokenizer> tokenizer; // private to the component
    EXPECT_NE(com::createInstance("connkit2.Tokenizer", tokenizer), com::S_OK);
}

std::vector<std::string> memberNames(const char* interfaceName) {
    const com::InterfaceDescription* found = connkitTypeLibrary().findInterface(interfaceName);
    EXPECT_NE(found, nullptr) << interfaceName;
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const com::MethodDescription& m :
         found != nullptr ? found->methods : std::span<const com::MethodDescription>()) {
        if (seen.insert(std::string(m.name)).second) {
            names.emplace_back(m.name);
        }
    }
    return names;
}

TEST(TypeLibrary, InterfacesKeepTheirMemberOrder) {
    EXPECT_EQ(memberNames("_Tarnbox"), (std::vector<std::string>{"Copy",
                                                                 "IPPort",
                                                                 "IPAddress",
                                                                 "isOpen",
                                                                 "isIP",
                                                                 "CommSpeed",
                                                                 "CommPort",
                                                                 "TBXOpen",
                                                                 "TBXOpenEx",
                                                                 "TBXClose",
                                                                 "ConnectChecked",
                                                                 "ConnectionString",
                                                                 "AssignProperties",
                                                                 "WriteObject",
                                                                 "SerialNumber",
                                                                 "ControllerType",
                                                                 "ControllerTypeId",
                                                                 "FirmwareVersion",
                                                                 "Description",
                                                                 "ControllerIdentifier",
                                                                 "isMultiusersSupport"}));
    EXPECT_EQ(
        memberNames("_TarnboxList"),
        (std::vector<std::string>{"Add", "Item", "Remove", "Count", "NewEnum", "ConnectAll",
                                  "ConnectAllEx", "ConnectAllEx2", "DisconnectAll", "RemoveAll",
                                  "FailedString", "IsStillLinked2", "IsStillLinked"}));
    EXPECT_EQ(memberNames("_Port").size(), 19U);
    EXPECT_EQ(memberNames("_PortList"),
              (std::vector<std::string>{"RealizePorts", "ClearPorts", "Add", "Item", "Remove",
                                        "Count", "NewEnum", "FindNamedPort", "UpdateVersion",
                                        "FindNamedPort110AB"}));
    const com::TypeLibDescription& lib = connkitTypeLibrary();
    EXPECT_EQ(lib.memberId("_TarnboxList", "NewEnum"), com::DISPID_NEWENUM);
    EXPECT_EQ(lib.memberId("_PortList", "NewEnum"), com::DISPID_NEWENUM);
    // A property's get and put share their member id; the put of IPPort comes first.
    const com::InterfaceDescription* box = lib.findInterface("_Tarnbox");
    EXPECT_EQ(box->methods[1].kind, com::MemberKind::PropertyPut);
    EXPECT_EQ(box->methods[2].kind, com::MemberKind::PropertyGet);
    EXPECT_EQ(box->methods[1].memberId, box->methods[2].memberId);
    EXPECT_EQ(lib.findInterface("_ObjectStreamFile")->methods.size(), 9U);
}

} // namespace
