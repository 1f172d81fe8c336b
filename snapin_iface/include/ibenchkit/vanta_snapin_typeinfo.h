// The type library IBENCHKITLib as data: IVantaSnapIn with its 32 methods in slot order and
// the reference class VantaSnapIn. A snap-in library publishes the same interface description
// in its own type library.
#pragma once

#include "ibenchkit/vanta_snapin.h"
#include "tbx/com/type_library.h"

namespace ibenchkit::typeinfo {

namespace com = tbx::com;

// Member ids count the methods from this value in slot order.
constexpr int32_t kFirstMemberId = 0x60010000;

namespace params {
using com::ParamDescription;
constexpr auto kRetval = com::ParamFlags::Out | com::ParamFlags::Retval;

constexpr ParamDescription Initialize[] = {{"pSNAPINPROPERTY", "long*"}};
constexpr ParamDescription VerifyPortName[] = {{"pString", "long*"}};
constexpr ParamDescription Flag[] = {{"bFlag", "long*"}};
constexpr ParamDescription CreateSetupScreen[] = {{"hParent", "long"}};
constexpr ParamDescription PrepareForRun[] = {{"numRunnable", "short"}, {"bError", "long*"}};
constexpr ParamDescription Runnable[] = {{"numRunnable", "short"}};
constexpr ParamDescription ChartInfo[] = {{"pCArraySNAPINCHARTINFO", "long*"},
                                          {"numRunnable", "short"}};
constexpr ParamDescription VariantInfo[] = {{"pCArrayVARIANTINFO", "long*"},
                                            {"numRunnable", "short"}};
constexpr ParamDescription FilterDllMsg[] = {{"lpMsg", "long*"}, {"bProcessed", "long*"}};
constexpr ParamDescription CreateSplash[] = {{"hSplash", "long*"}};
constexpr ParamDescription Serialize[] = {{"pCArchive", "long*"}, {"bError", "long*"}};
constexpr ParamDescription UpdateData[] = {{"bOK", "long*"}};
constexpr ParamDescription GetSnapShotSampleSize[] = {{"lFrames", "long*"}, {"lStreams", "long*"}};
constexpr ParamDescription LongValue[] = {{"pVal", "long*", kRetval}};
constexpr ParamDescription SetMainWnd[] = {{"hwndMainWnd", "long"}};
constexpr ParamDescription TextValue[] = {{"pVal", "BSTR*", kRetval}};
constexpr ParamDescription GetDHCPFlowState[] = {{"pDHCPState", "long*"}};
constexpr ParamDescription DHCPAction[] = {{"lCmd", "long"}, {"pDHCPState", "long*"}};
constexpr ParamDescription ProcessDHCPFlows[] = {{"pResults", "long*"}, {"plStatus", "long*"}};
constexpr ParamDescription DHCPLeaseExpireyTime[] = {{"l", "unsigned long"}};
} // namespace params

constexpr com::MethodDescription method(int32_t position, std::string_view name,
                                        std::string_view helpString,
                                        std::span<const com::ParamDescription> parameters = {}) {
    return {name, kFirstMemberId + position, com::MemberKind::Method, helpString, parameters};
}
constexpr com::MethodDescription property(int32_t position, std::string_view name,
                                          std::string_view helpString,
                                          std::span<const com::ParamDescription> parameters) {
    return {name, kFirstMemberId + position, com::MemberKind::PropertyGet, helpString, parameters};
}

constexpr com::MethodDescription kVantaSnapInMethods[] = {
    method(0, "Initialize", "method Initialize", params::Initialize),
    method(1, "VerifyPortName", "method VerifyPortName", params::VerifyPortName),
    method(2, "GetOfferedLoadFlag", "method GetOfferedLoadFlag", params::Flag),
    method(3, "CreateSetupScreen", "method CreateSetupScreen", params::CreateSetupScreen),
    method(4, "DestroySetupScreen", "method DestroySetupScreen"),
    method(5, "PrepareForRun", "method PrepareForRun", params::PrepareForRun),
    method(6, "Run", "method Run", params::Runnable),
    method(7, "Stop", "method Stop", params::Runnable),
    method(8, "GetChartInfo", "method GetChartInfo", params::ChartInfo),
    method(9, "SetChartInfo", "method SetChartInfo", params::ChartInfo),
    method(10, "GetCurrentVariantInfo", "method GetCurrentVariantInfo", params::VariantInfo),
    method(11, "SetCurrentVariantInfo", "method SetCurrentVariantInfo", params::VariantInfo),
    method(12, "OnConnect", "method OnConnect"),
    method(13, "FilterDllMsg", "method FilterDllMsg", params::FilterDllMsg),
    method(14, "CreateSplash", "method CreateSplash", params::CreateSplash),
    method(15, "Splash", "method Splash"),
    method(16, "Serialize", "method Serialize", params::Serialize),
    method(17, "UpdateData", "method UpdateData", params::UpdateData),
    method(18, "GetVoIPFlag", "method GetVoIPFlag", params::Flag),
    method(19, "GetMultiportFlowsFlag", "method GetMultiportFlowsFlag", params::Flag),
    method(20, "GetSnapShotSampleSize", "method GetSnapShotSampleSize",
           params::GetSnapShotSampleSize),
    method(21, "SyncPortData", "method SyncPortData"),
    method(22, "OnBeforeConnect", "method OnBeforeConnect"),
    property(23, "SamplingChartNum", "property SamplingChartNum", params::LongValue),
    property(24, "SamplingDetailNum", "property SamplingDetailNum", params::LongValue),
    method(25, "SetMainWnd", "method SetMainWnd", params::SetMainWnd),
    method(26, "WriteKSCOutputFile", "method WriteKSCOutputFile"),
    property(27, "TrackerFieldName", "property TrackerFieldName", params::TextValue),
    method(28, "GetDHCPFlowState", "method GetDHCPFlowState", params::GetDHCPFlowState),
    method(29, "DHCPAction", "method DHCPAction", params::DHCPAction),
    method(30, "ProcessDHCPFlows", "method ProcessDHCPFlows", params::ProcessDHCPFlows),
    method(31, "DHCPLeaseExpireyTime", "method DHCPLeaseExpireyTime", params::DHCPLeaseExpireyTime),
};

constexpr com::InterfaceDescription kVantaSnapInInterface{
    "IVantaSnapIn", IVantaSnapIn::iid, "IVantaSnapIn Interface", com::InterfaceKind::Custom,
    kVantaSnapInMethods};

constexpr com::InterfaceDescription kInterfaces[] = {kVantaSnapInInterface};
constexpr Guid kVantaSnapInClassInterfaces[] = {IVantaSnapIn::iid};
constexpr com::CoclassDescription kCoclasses[] = {
    {"VantaSnapIn", CLSID_VantaSnapIn, "VantaSnapIn Class", kVantaSnapInClassInterfaces}};

// Version 1.0, locale 0x0409 (US English).
constexpr com::TypeLibDescription kIBenchkitTypeLib{
    "IBENCHKITLib", LIBID_IBENCHKITLib,           1,           0,
    0x0409,         "IBenchkit 1.0 Type Library", kInterfaces, kCoclasses};

} // namespace ibenchkit::typeinfo
