#include "connkit/tarnbox.h"

#include "connkit/link_book.h"
#include "connkit/qv10.h"
#include "connkit/tokenizer.h"

#include "tbx/ck/conversions.h"
#include "tbx/ck/error.h"
#include "ui/core/prompt.h"

#include <limits>

namespace connkit {
namespace {

constexpr char kFourBlanks[] = "    ";

// Token positions of a stored connection value: "1 IP 10.0.0.5 Port 16385    Lab chassis".
enum Token : size_t { kChecked = 0, kKind = 1, kAddress = 2, kNumber = 4, kFirstWord = 5 };

const std::string& token(const std::vector<std::string>& tokens, size_t index) {
    if (index >= tokens.size()) {
        ck::raise(ck::SubscriptOutOfRange);
    }
    return tokens[index];
}

template <class T> T narrowOrOverflow(int32_t value) {
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) {
        ck::raise(ck::Overflow);
    }
    return static_cast<T>(value);
}

// The controller type id of its text; Error 13 for a text that is not a number.
int16_t typeIdOf(const std::string& text) {
    const std::optional<double> number = ck::parseNumber(text);
    if (!number) {
        ck::raise(ck::TypeMismatch);
    }
    return ck::cInt(*number);
}

} // namespace

Tarnbox::~Tarnbox() { linkBook().forget(bookKey()); }

void Tarnbox::putIPPort(uint16_t value) { set(ipPort_, static_cast<int32_t>(value)); }

uint16_t Tarnbox::getIPPort() const { return narrowOrOverflow<uint16_t>(ipPort_); }

int16_t Tarnbox::getControllerIdentifier() const {
    return narrowOrOverflow<int16_t>(controllerIdentifier_);
}

std::string Tarnbox::getControllerTypeId() const { return std::to_string(controllerTypeId_); }

void Tarnbox::putControllerTypeId(const std::string& value) {
    set(controllerTypeId_, typeIdOf(value));
}

void Tarnbox::Copy(ITarnbox& src) {
    commPort_ = src.getCommPort();
    commSpeed_ = src.getCommSpeed();
    isIP_ = src.getIsIP();
    isOpen_ = src.getIsOpen();
    ipAddress_ = src.getIPAddress();
    ipPort_ = src.getIPPort();
    connectChecked_ = src.getConnectChecked();
    firmwareVersion_ = src.getFirmwareVersion();
    serialNumber_ = src.getSerialNumber();
    controllerType_ = src.getControllerType();
    controllerTypeId_ = typeIdOf(src.getControllerTypeId());
    description_ = src.getDescription();
}

std::string Tarnbox::getConnectionString() const {
    std::string text = isIP_ ? "IP " + ipAddress_ + " Port " + std::to_string(ipPort_)
                             : "COM " + std::to_string(int64_t{commPort_} + 1) + " Speed " +
                                   std::to_string(commSpeed_);
    return text + kFourBlanks + description_;
}

void Tarnbox::AssignProperties(const std::string& strConn) {
    const std::vector<std::string> tokens = splitTokens(strConn, " ");
    if (token(tokens, kKind) == "COM") {
        isIP_ = false;
        commPort_ = ck::cLng(ck::cLng(ck::val(token(tokens, kAddress))) - 1.0);
        commSpeed_ = ck::cLng(ck::val(token(tokens, kNumber)));
    } else {
        isIP_ = true;
        ipAddress_ = token(tokens, kAddress);
        ipPort_ = ck::cLng(ck::val(token(tokens, kNumber)));
    }
    description_.clear();
    for (size_t i = kFirstWord; i < tokens.size(); ++i) {
        if (!description_.empty()) {
            description_ += ' ';
        }
        description_ += tokens[i];
    }
    connectChecked_ = tokens[kChecked] == "1";
}

void Tarnbox::open(int32_t reservation) {
    const auto r =
        static_cast<int16_t>(isIP_ ? qv().BKSocketLink(ipAddress_.c_str(), ipPort_, reservation)
                                   : qv().QVLink(commPort_));
    if (r <= 0) {
        // The library kept no link for the attempt: the current link, if any, is another
        // connection's and stays open.
        isOpen_ = false;
        return;
    }
    if (qv().QVEnableBackgroundProcessing(1) >= 0) {
        isOpen_ = true;
        linkBook().opened(bookKey());
        return;
    }
    tbxui::prompts().messageBox(kBackgroundFailedMessage, {}, tbxui::MB_OK);
    isOpen_ = false;
    unlinkCurrent(); // the link just opened is the current one
}

void Tarnbox::unlinkCurrent() const {
    if (isIP_) {
        qv().BKUnLink();
    } else {
        qv().QVUnLink();
    }
}

bool Tarnbox::selectLink() const { return linkBook().select(bookKey()); }

void Tarnbox::TBXClose() {
    isOpen_ = false;
    if (!selectLink()) {
        return; // no link of this connection: nothing is closed
    }
    const int32_t rowsBefore = qv().QVGetTotalLinks();
    unlinkCurrent();
    linkBook().closed(bookKey(), rowsBefore);
}

void Tarnbox::WriteObject(IObjectStreamFile& out, const std::string& ObjectTag) {
    out.getPropertyBag().writeProperty(ObjectTag,
                                       ck::Variant(ck::ObjectRef(static_cast<ITarnbox*>(this))));
}

namespace {

constexpr char kReservedBool3[] = "ReservedBool3";
constexpr char kReservedBool4[] = "ReservedBool4";
constexpr std::array<const char*, 4> kReservedLongs = {"ReservedLong1", "ReservedLong2",
                                                       "ReservedLong3", "ReservedLong4"};
constexpr char kDefaultAddress[] = "0.0.0.0";

} // namespace

void Tarnbox::writeProperties(ck::PropertyBag& bag) {
    bag.writeProperty("CommPort", commPort_, int32_t{0});
    bag.writeProperty("CommSpeed", commSpeed_, int32_t{0});
    bag.writeProperty("IsIP", isIP_, false);
    bag.writeProperty("IsOpen", isOpen_, false);
    bag.writeProperty("IPAddress", ipAddress_, kDefaultAddress);
    bag.writeProperty("IPPort", ipPort_, int32_t{0});
    bag.writeProperty("ConnectChecked", connectChecked_, false);
    bag.writeProperty("ReservedBool1", controllerTypeId_, int16_t{0});
    bag.writeProperty("ReservedBool2", multiUsers_, false);
    bag.writeProperty(kReservedBool3, reservedBool3_, false);
    bag.writeProperty(kReservedBool4, reservedBool4_, false);
    for (size_t i = 0; i < kReservedLongs.size(); ++i) {
        bag.writeProperty(kReservedLongs[i], reservedLong_[i], int32_t{0});
    }
    bag.writeProperty("ReservedLong5", controllerIdentifier_, int32_t{0});
    bag.writeProperty("ReservedString1", firmwareVersion_, "");
    bag.writeProperty("ReservedString2", serialNumber_, "");
    bag.writeProperty("ReservedString3", controllerType_, "");
    bag.writeProperty("Description", description_, "");
}

void Tarnbox::readProperties(const ck::PropertyBag& bag) {
    commPort_ = bag.readProperty("CommPort", int32_t{0}).toInt32();
    commSpeed_ = bag.readProperty("CommSpeed", int32_t{0}).toInt32();
    isIP_ = bag.readProperty("IsIP", false).toBool();
    isOpen_ = bag.readProperty("IsOpen", false).toBool();
    ipAddress_ = bag.readProperty("IPAddress", kDefaultAddress).toString();
    ipPort_ = bag.readProperty("IPPort", int32_t{0}).toInt32();
    connectChecked_ = bag.readProperty("ConnectChecked", false).toBool();
    controllerTypeId_ = bag.readProperty("ReservedBool1", int16_t{0}).toInt16();
    multiUsers_ = bag.readProperty("ReservedBool2", false).toBool();
    reservedBool3_ = bag.readProperty(kReservedBool3, false).toBool();
    reservedBool4_ = bag.readProperty(kReservedBool4, false).toBool();
    for (size_t i = 0; i < kReservedLongs.size(); ++i) {
        reservedLong_[i] = bag.readProperty(kReservedLongs[i], int32_t{0}).toInt32();
    }
    controllerIdentifier_ = bag.readProperty("ReservedLong5", int32_t{0}).toInt32();
    firmwareVersion_ = bag.readProperty("ReservedString1", "").toString();
    serialNumber_ = bag.readProperty("ReservedString2", "").toString();
    controllerType_ = bag.readProperty("ReservedString3", "").toString();
    description_ = bag.readProperty("Description", "").toString();
    changed_ = false;
}

} // namespace connkit
