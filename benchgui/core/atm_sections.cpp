/*
 * Loads and saves the ATM settings of one port, between its SCConfigureDUT record and a section of
 * a settings document. One table gives each key its text format, default and byte offset in the
 * record, so that saving is a single loop over it. Loading takes two steps: the line settings go
 * through rules that depend on the card model, and the remaining keys are then read straight from
 * the table. Two handlers find the record and the section name for a port, and take part in
 * loading and saving only once InstallAtmSections has registered them.
 */
#include "benchgui/core/atm_sections.h"

#include "benchgui/core/card_types.h"
#include "benchgui/core/conversion_helpers.h"
#include "benchgui/core/elan_sections.h"
#include "benchgui/core/model_match.h"
#include "benchgui/core/sig_keys.h"
#include "benchgui/core/sig_sections.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

namespace benchgui {

namespace {

using Document = tbx::settings::profile::Document;

// The kind fixes both the text form and the number of bytes touched in the record: one for the
// byte kinds, two for Short, four for Long and twenty for Address. It must match the field behind
// the offset, because the compiler cannot check this; a Long on a byte field would overwrite its
// neighbours.
enum class Kind : uint8_t {
    PortId,   // the port's index, never read
    Byte,     // decimal, 0 to 255
    TextByte, // the decimal number the text begins with, 0 to 255
    Short,    // decimal, 16-bit signed
    Long,     // decimal, 32-bit unsigned
    Address,  // 40 hexadecimal digits
};

struct AtmKey {
    const char* key;
    Kind kind;
    // The fallback given to the reader. Address does not use it and falls back to zeros, and
    // readLine passes its own defaults for FramingMode, LineCoding and Buildout.
    int32_t dflt;
    size_t offset; // in SCConfigureDUT
    // A key marked true is skipped by the table loop of ReadAtmPortSettings, so readLine must read
    // it or it is never loaded. Saving takes no notice of the mark.
    bool line;     // read by the card model's rules
};

// The offset may reach into a nested structure or to a single array element, which is how ESI0 to
// ESI5 can each have a row of their own.
#define TBX_AT(field) offsetof(SCConfigureDUT, field)
// The keys in the order they are written.
constexpr AtmKey kAtmKeys[] = {
    {"PortID", Kind::PortId, 0, TBX_AT(iPortID), false},
    {"FramingMode", Kind::Byte, 0, TBX_AT(Line.ucFramingMode), true},
    {"TxClockSource", Kind::Byte, 0, TBX_AT(Line.ucTxClockSource), true},
    {"RxErroredCells", Kind::Byte, 1, TBX_AT(Line.ucRxErroredCells), true},
    {"LoopbackEnable", Kind::Byte, 0, TBX_AT(Line.ucLoopbackEnable), true},
    {"Buildout", Kind::Byte, 0, TBX_AT(Line.ucLineBuildout), true},
    {"LineCoding", Kind::Byte, 0, TBX_AT(Line.ucLineCoding), true},
    {"LineFraming", Kind::Byte, 1, TBX_AT(Line.ucLineFraming), false},
    {"HecCoset", Kind::Byte, 1, TBX_AT(Line.ucHecCoset), true},
    {"CellScrambling", Kind::Byte, 1, TBX_AT(Line.ucCellScrambling), true},
    {"IdleCellHeader0", Kind::TextByte, 0, TBX_AT(Line.ucIdleCellHeader[0]), false},
    {"IdleCellHeader1", Kind::TextByte, 0, TBX_AT(Line.ucIdleCellHeader[1]), false},
    {"IdleCellHeader2", Kind::TextByte, 0, TBX_AT(Line.ucIdleCellHeader[2]), false},
    {"IdleCellHeader3", Kind::TextByte, 0, TBX_AT(Line.ucIdleCellHeader[3]), false},
    {"MaxCC", Kind::Long, 4, TBX_AT(SSCOP.ulMaxCC), false},
    {"MaxPD", Kind::Long, 25, TBX_AT(SSCOP.ulMaxPD), false},
    {"MaxSTAT", Kind::Long, 67, TBX_AT(SSCOP.ulMaxStat), false},
    {"MaxReseq", Kind::Long, 16, TBX_AT(SSCOP.ulMaxReseq), false},
    {"RxWindow", Kind::Long, 32, TBX_AT(SSCOP.ulRxWindow), false},
    {"TmrCC", Kind::Long, 100, TBX_AT(SSCOP.ulTmrCC), false},
    {"TmrKeepAlive", Kind::Long, 200, TBX_AT(SSCOP.ulTmrKeepAlive), false},
    {"TmrIdle", Kind::Long, 1500, TBX_AT(SSCOP.ulTmrIdle), false},
    {"TmrNoResp", Kind::Long, 700, TBX_AT(SSCOP.ulTmrNoResp), false},
    {"TmrPoll", Kind::Long, 75, TBX_AT(SSCOP.ulTmrPoll), false},
    {"Version", Kind::Long, 49, TBX_AT(UNI.ulVer), false},
    {"TmrT303", Kind::Long, 400, TBX_AT(UNI.ulTmrT303), false},
    {"TmrT308", Kind::Long, 3000, TBX_AT(UNI.ulTmrT308), false},
    {"TmrT310", Kind::Long, 1000, TBX_AT(UNI.ulTmrT310), false},
    {"TmrT313", Kind::Long, 400, TBX_AT(UNI.ulTmrT313), false},
    {"TmrT322", Kind::Long, 400, TBX_AT(UNI.ulTmrT322), false},
    {"TmrT398", Kind::Long, 400, TBX_AT(UNI.ulTmrT398), false},
    {"TmrT399", Kind::Long, 1400, TBX_AT(UNI.ulTmrT399), false},
    {"TmrT309", Kind::Long, 1000, TBX_AT(UNI.ulTmrT309), false},
    {"TmrT316", Kind::Long, 12000, TBX_AT(UNI.ulTmrT316), false},
    {"TmrT317", Kind::Long, 18000, TBX_AT(UNI.ulTmrT317), false},
    {"TmrTeardown", Kind::Long, 1, TBX_AT(UNI.ulTmrTeardown), false},
    {"ColdStartTimer", Kind::Long, 500, TBX_AT(ILMI.ulColdStartTimer), false},
    {"RegTimeoutTimer", Kind::Long, 500, TBX_AT(ILMI.ulRegTimeoutTimer), false},
    {"ESI0", Kind::Byte, 0, TBX_AT(ILMI.ucESI[0]), false},
    {"ESI1", Kind::Byte, 0, TBX_AT(ILMI.ucESI[1]), false},
    {"ESI2", Kind::Byte, 0, TBX_AT(ILMI.ucESI[2]), false},
    {"ESI3", Kind::Byte, 0, TBX_AT(ILMI.ucESI[3]), false},
    {"ESI4", Kind::Byte, 0, TBX_AT(ILMI.ucESI[4]), false},
    {"ESI5", Kind::Byte, 0, TBX_AT(ILMI.ucESI[5]), false},
    {"ATMAddress", Kind::Address, 0, TBX_AT(ILMIStatic.atmAddress), false},
    {"ILMIMethod", Kind::Short, 0, TBX_AT(iIlmiMethod), false},
    {"ATMConnectionType", Kind::Byte, 1, TBX_AT(ucConnectionType), false},
    {"ATMEncaptionType", Kind::Byte, 0, TBX_AT(ucEncaptionType), false},
    {"VPI", Kind::Byte, 0, TBX_AT(ucVPI), false},
    {"VCI0", Kind::Byte, 0, TBX_AT(ucVCI[0]), false},
    {"VCI1", Kind::Byte, 32, TBX_AT(ucVCI[1]), false},
    {"ArpServerAtmAddress", Kind::Address, 0, TBX_AT(ClassicalIP.ucArpServerAtmAddr), false},
    {"InterArpGap", Kind::Long, 5000, TBX_AT(ClassicalIP.ulInterArpGap), false},
    {"InterCallGap", Kind::Long, 5000, TBX_AT(ClassicalIP.ulInterCallGap), false},
    {"ArpRetries", Kind::Short, 3, TBX_AT(ClassicalIP.uiArpRetries), false},
};
#undef TBX_AT
// A key added to or removed from the table needs kAtmPortKeyCount changed with it, or the build
// stops here.
static_assert(std::size(kAtmKeys) == size_t(kAtmPortKeyCount));

constexpr size_t kAddressBytes = 20;

// Framing modes, buildouts and codings the models support: the values kept, the first the one
// any other value becomes.
struct ModelLine {
    // Looked for within the card's model text; the first row that matches is used.
    const char* model;
    uint8_t framing[2];
    // With both flags set the model counts as DS1, with buildout alone as DS3 and with coding
    // alone as E1. Zeta-470 is the one row that has both.
    bool buildout; // DS3 (0, 1) or DS1 (2 to 9)
    bool coding;   // E1 (2, 3) or DS1 (0, 1)
};
constexpr const char kAtm25Model[] = "Zeta-490";
constexpr ModelLine kModelLines[] = {
    {"Zeta-530", {2, 3}, false, false},  {"Zeta-520", {0, 1}, false, false},
    {"Zeta-510", {5, 6}, true, false},   {"Zeta-500", {7, 8}, false, false},
    {"Zeta-480", {11, 12}, false, true}, {"Zeta-470", {9, 10}, true, true},
};
constexpr uint8_t kAtm25Framing = 4;
constexpr uint8_t kReceiveErrored = 2;
constexpr uint8_t kDs1FirstBuildout = 2;
constexpr uint8_t kDs1LastBuildout = 9;
constexpr uint8_t kE1Ami = 2;
constexpr uint8_t kE1Hdb3 = 3;
constexpr uint8_t kDs1B8zs = 1;

// The offset is in bytes from the start of the record. The callers take T as uint8_t and copy
// wider numbers with memcpy, so neither the alignment nor the type of the field matters.
template <class T> T& field(SCConfigureDUT& r, size_t offset) {
    return *reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(&r) + offset);
}
template <class T> const T& field(const SCConfigureDUT& r, size_t offset) {
    return *reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(&r) + offset);
}

const AtmKey& keyOf(std::string_view name) {
    for (const AtmKey& k : kAtmKeys) {
        if (name == k.key) {
            return k;
        }
    }
    // An unknown name gives the PortID row, which readKey passes over, so a misspelt key name
    // reads nothing and raises no error.
    return kAtmKeys[0];
}

// The decimal number a text begins with (blanks skipped); nothing when it begins with none.
int64_t leadingNumber(std::string_view text) {
    // Only spaces are skipped and no sign is accepted: " 12 cells" gives 12, while "-5" and an
    // empty text give 0.
    size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) {
        return 0;
    }
    int64_t v = 0;
    // The loop stops once the value has reached 2 to the 40th, so a long run of digits cannot
    // overflow. What it returns then is still far above 255, and the range check in readKey turns
    // it down.
    constexpr int64_t kBeyond = int64_t{1} << 40;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && v < kBeyond; ++i) {
        v = v * 10 + (text[i] - '0');
    }
    return v;
}

// One key into its field; a value that does not fit leaves the field as it was.
void readKey(const SigReader& r, const AtmKey& k, SCConfigureDUT& record) {
    const auto fits = [](int64_t v, int64_t low, int64_t high) { return v >= low && v <= high; };
    switch (k.kind) {
    case Kind::PortId:
        // The port number comes from the caller of ReadAtmPortSettings, not from the document.
        break;
    case Kind::Byte:
    case Kind::TextByte: {
        const int64_t v = k.kind == Kind::Byte
                              ? r.readInt(k.key, k.dflt)
                              : leadingNumber(r.rawText(k.key, std::to_string(k.dflt)));
        // A value of 256 is not cut down to 0: it fails the check and the record keeps its earlier
        // byte.
        if (fits(v, 0, std::numeric_limits<uint8_t>::max())) {
            field<uint8_t>(record, k.offset) = uint8_t(v);
        }
        break;
    }
    case Kind::Short: {
        const int64_t v = r.readInt(k.key, k.dflt);
        if (fits(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max())) {
            const int16_t s = int16_t(v);
            std::memcpy(&field<uint8_t>(record, k.offset), &s, sizeof s);
        }
        break;
    }
    case Kind::Long: {
        const int64_t v = r.readInt(k.key, k.dflt);
        // The range joins the signed and the unsigned 32-bit numbers, so a negative value is
        // accepted and wraps: -1 is stored as 4294967295, and keyText writes it back in that
        // unsigned form.
        if (fits(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<uint32_t>::max())) {
            const uint32_t u = uint32_t(v);
            std::memcpy(&field<uint8_t>(record, k.offset), &u, sizeof u);
        }
        break;
    }
    case Kind::Address:
        // The fallback is a string of zeros, and the target is limited to the 20 bytes of the
        // address, two digits for each.
        ReadHexBytes(r.rawText(k.key, std::string(kAtmAddressDigits, '0')),
                     {&field<uint8_t>(record, k.offset), kAddressBytes});
        break;
    }
}

std::string keyText(const AtmKey& k, const SCConfigureDUT& record, int32_t portIndex) {
    // A number that is not negative gets a blank where the minus sign would stand: 5 becomes " 5"
    // and -3 stays "-3". leadingNumber skips this blank when a TextByte is read back.
    const auto number = [](int64_t v) { return (v >= 0 ? " " : "") + std::to_string(v); };
    switch (k.kind) {
    case Kind::PortId:
        // The index passed in is written, not the iPortID held in the record.
        return number(portIndex);
    case Kind::Byte:
    case Kind::TextByte:
        return number(field<uint8_t>(record, k.offset));
    case Kind::Short: {
        int16_t s = 0;
        std::memcpy(&s, &field<uint8_t>(record, k.offset), sizeof s);
        return number(s);
    }
    case Kind::Long: {
        uint32_t u = 0;
        std::memcpy(&u, &field<uint8_t>(record, k.offset), sizeof u);
        return number(u);
    }
    case Kind::Address: {
        std::string out;
        for (size_t i = 0; i < kAddressBytes; ++i) {
            out += ByteToHex2(field<uint8_t>(record, k.offset + i));
        }
        return out;
    }
    }
    // Each kind returns from the switch; this line only gives a result for a value outside the
    // enumeration.
    return {};
}

// A value within low to high is kept; any other becomes `other`.
uint8_t keptOr(uint8_t v, uint8_t low, uint8_t high, uint8_t other) {
    return v >= low && v <= high ? v : other;
}

// A byte key with the model's own default; a value that does not fit leaves the field.
void readByte(const SigReader& r, const char* key, int32_t dflt, uint8_t& out) {
    // Works as the Byte case of readKey does, but with a default from the caller, since the table
    // holds one default for all card models.
    const int64_t v = r.readInt(key, dflt);
    if (v >= 0 && v <= std::numeric_limits<uint8_t>::max()) {
        out = uint8_t(v);
    }
}

// The line settings of the card model.
void readLine(const SigReader& r, SCConfigureDUT& record, std::string_view cardModel) {
    ATMDS1E1LineParams& line = record.Line;
    // This model has fixed line settings, and only RxErroredCells is looked up in the document.
    // The early return leaves ucLineBuildout and ucLineCoding as they were in the record.
    if (ModelContains(cardModel, kAtm25Model)) {
        line.ucFramingMode = kAtm25Framing;
        line.ucTxClockSource = 0;
        // The field takes just two values here: 0 stays 0, and any other number, or the fallback,
        // becomes 2.
        line.ucRxErroredCells =
            r.readInt("RxErroredCells", kReceiveErrored) == 0 ? 0 : kReceiveErrored;
        line.ucLoopbackEnable = 0;
        line.ucHecCoset = 1;
        line.ucCellScrambling = 1;
        return;
    }
    const ModelLine* model = nullptr;
    for (const ModelLine& m : kModelLines) {
        if (ModelContains(cardModel, m.model)) {
            model = &m;
            break;
        }
    }
    // The value is read first and corrected afterwards, so the check also covers a byte left over
    // in the record. On a Zeta-510, which takes 5 and 6, the default 0 becomes 5. A card that
    // matches no row keeps the value as read, and its coding and buildout are not read at all.
    readByte(r, "FramingMode", 0, line.ucFramingMode);
    if (model != nullptr) {
        line.ucFramingMode =
            keptOr(line.ucFramingMode, model->framing[0], model->framing[1], model->framing[0]);
        const bool ds1 = model->buildout && model->coding;
        if (model->coding) {
            readByte(r, "LineCoding", ds1 ? kDs1B8zs : kE1Hdb3, line.ucLineCoding);
            // DS1 keeps 0 and 1 and turns the rest into 1. E1 keeps 2 and turns the rest into 3,
            // so a 1 saved for a DS1 card loads as 3 on a Zeta-480.
            line.ucLineCoding = ds1 ? keptOr(line.ucLineCoding, 0, kDs1B8zs, kDs1B8zs)
                                    : (line.ucLineCoding == kE1Ami ? kE1Ami : kE1Hdb3);
        }
        if (model->buildout) {
            readByte(r, "Buildout", 0, line.ucLineBuildout);
            // For DS1 the default 0 lies outside 2 to 9, so a port without the key ends up with 2.
            // For DS3 a value other than 0 or 1 becomes 0.
            line.ucLineBuildout = ds1 ? keptOr(line.ucLineBuildout, kDs1FirstBuildout,
                                               kDs1LastBuildout, kDs1FirstBuildout)
                                      : keptOr(line.ucLineBuildout, 0, 1, 0);
        }
    }
    // These keys have no rule for the models of the table, so they take the table's defaults.
    // Together with the three keys above they make up the rows marked as line keys.
    for (const char* key :
         {"TxClockSource", "RxErroredCells", "LoopbackEnable", "HecCoset", "CellScrambling"}) {
        readKey(r, keyOf(key), record);
    }
}

void readAtmPortKeys(SigContext& context) {
    // The row is checked before the port list is used. Port indexes start at 1, so port 1 is
    // element 0 of the list.
    PortStructure* row = context.data.portRow(context.portIndex);
    if (row == nullptr) {
        return;
    }
    const PortInfo& port = context.ports[size_t(context.portIndex - 1)];
    ReadAtmPortSettings(context.doc, row->AS.ConfigureDUT,
                        GetPortSectionName(context.ports, context.portIndex), context.portIndex,
                        port.cardModel);
}

bool writeAtmPortKeys(SigContext& context) {
    const PortStructure* row = context.data.portRow(context.portIndex);
    // A port without a row has nothing to save and counts as success, so it does not make the
    // saving fail.
    return row == nullptr ||
           WriteAtmPortSettings(context.doc, row->AS.ConfigureDUT,
                                GetPortSectionName(context.ports, context.portIndex),
                                context.portIndex);
}

} // namespace

bool WriteAtmPortSettings(Document& doc, const SCConfigureDUT& record, std::string_view section,
                          int32_t portIndex) {
    // Each key is written, in table order, whatever the card model, and with the record's value as
    // it stands; values are corrected only on loading. The loop does not stop at a key that fails,
    // and the result is asked for once at the end.
    SigWriter w(doc, std::string(section));
    for (const AtmKey& k : kAtmKeys) {
        w.text(k.key, keyText(k, record, portIndex));
    }
    return w.ok();
}

void ReadAtmPortSettings(const Document& doc, SCConfigureDUT& record, std::string_view section,
                         int32_t portIndex, std::string_view cardModel) {
    // The reader needs a list for the faults it finds, but this function drops it on return, so
    // the caller does not learn of them.
    std::vector<LoadFault> unused;
    const SigReader r(doc, std::string(section), unused);
    record.iPortID = int16_t(portIndex);
    // The two steps share no key: readLine covers the rows marked as line keys and the loop the
    // others. LineFraming belongs to the loop despite its name, so no model rule changes it.
    readLine(r, record, cardModel);
    for (const AtmKey& k : kAtmKeys) {
        if (!k.line) {
            readKey(r, k, record);
        }
    }
}

// The pair is given in the order read, write. Both handlers take the port and the document from
// the context, so nothing has to be kept between calls.
void InstallAtmSections() {
    SetSigSectionHandler(SigSection::AtmPortKeys, {readAtmPortKeys, writeAtmPortKeys});
}

} // namespace benchgui
