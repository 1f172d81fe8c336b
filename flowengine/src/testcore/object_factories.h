// The factories that turn the type codes of the caller's records into the engine's objects:
// tests (one object per test type for the whole process), flows, ports, trainers and DHCP
// streams. An unknown code, or a code whose class is not part of the engine yet, raises the
// code's "... is not currently supported" error.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace RillwayApi {

class CTestCore;
class CFlow;
class RW_CPort;
class CDhcpStream;

using TestCreator = std::unique_ptr<CTestCore> (*)();
using FlowCreator = std::unique_ptr<CFlow> (*)();
using PortCreator = RW_CPort* (*)();

// The test of a test type, created on first use and kept until the process ends; it becomes the
// current test. "Test type: " code " is not currently supported" (-508, severity 1) and null
// otherwise (the current test stays).
CTestCore* CreateTestByType(int32_t testType);
// A new flow for a flow type code; "Protocol: " code " is not currently supported" otherwise.
std::unique_ptr<CFlow> CreateFlowByProtocol(int32_t flowTypeCode);
// A new port for a port type, for the port set to own; "Port type: " code " is not currently
// supported" and null otherwise.
RW_CPort* CreatePortByType(int32_t portType);
// A new, initialised DHCP stream, for the requester to own.
CDhcpStream* CreateDhcpStream();

// Class names the tables give for a code (empty for an unknown code).
std::string_view TestClassName(int32_t testType);
std::string_view FlowClassName(int32_t flowTypeCode);
std::string_view PortClassName(int32_t portType);

// Supplies the class of a code while its own class is not yet in the table, and the doubles of
// the engine's tests; a null creator takes the supply back (and drops a test object made by it).
void InstallTestClass(int32_t testType, TestCreator create);
void InstallFlowClass(int32_t flowTypeCode, FlowCreator create);
void InstallPortClass(int32_t portType, PortCreator create);

// A flow class in a file of its own announces itself by its class name; every code whose table
// row names that class then creates it. A file announces its class with one static
// FlowClassRegistration.
void RegisterFlowClass(std::string_view className, FlowCreator create);
struct FlowClassRegistration {
    FlowClassRegistration(std::string_view className, FlowCreator create) {
        RegisterFlowClass(className, create);
    }
};

// A test class in a file of its own announces itself by its class name, as the flow classes do.
void RegisterTestClass(std::string_view className, TestCreator create);
struct TestClassRegistration {
    TestClassRegistration(std::string_view className, TestCreator create) {
        RegisterTestClass(className, create);
    }
};

} // namespace RillwayApi
