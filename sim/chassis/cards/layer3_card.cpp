/*
 * Runs the text session of a layer-3 card, in which tables move in both directions as S-records.
 * For a download, PRL or SRD opens download_, TakeLine collects the record lines, and the S7 line
 * hands the finished body to Apply, which changes the stored streams and the port's frame length.
 * For an upload, an MDL query puts a table in selection_ and SRU then sends it, first as a probe
 * of its size and then, at a bare return, as data. The stream table itself lives in ChassisState,
 * so queries, downloads and the voice counters work on the same bytes.
 */
#include "cards/layer3_card.h"

#include "cards/layer3_stream_histogram.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace chassis_sim {
namespace {

constexpr char kDone[] = "\r\n>>";
// Bytes in one stream record. The code here reads byte 0 as the active flag, byte 1 as the
// stream's kind and bytes 4 and 5 as the big-endian length.
constexpr int32_t kStreamRecord = 104;
constexpr int32_t kDataBytes = 32;
// Where the chassis keeps a layer-3 port's records (ChassisState codes of their own).
constexpr int32_t kStreamsCode = 0x4C330100;
constexpr uint64_t kLengthSample = 1000000;   // frames over which a mean length is taken
constexpr uint32_t kWholeUpload = 0xF;        // "MDL" item: upload the chosen table from its start
constexpr uint32_t kVoiceCountersItem = 0x26; // "MDL" class 0 item: the voice streams' counters
constexpr int32_t kAddressCode = 0x4C330200;
// The record type of a download, one byte, is added to this, so these codes end at 0x4C3300FF,
// just below kStreamsCode.
constexpr int32_t kRecordTypeCode = 0x4C330000;
constexpr int32_t kUsbInfoCode = 0x4C330300;
constexpr size_t kUsbInfoSize = 6;

// A card matches when both its port letter and its hardware id agree.
struct ModelId {
    char letter;
    const char* id;
    int32_t model;
};

constexpr ModelId kModels[] = {
    {'A', "Theta-750", 10},  {'A', "Theta-760", 21}, {'A', "Epsilon1030", 10},
    {'F', "Theta-780", 23},  {'F', "Pi-1050", 23},   {'F', "Kappa-430", 23},
    {'F', "Kappa-420A", 24},
};

// The limit of eight digits keeps the value within 32 bits and std::stoul from throwing. On
// failure the value is left as it was, which AddressRecord relies on for its default of 0.
bool ReadHex(const std::string& word, uint32_t& value) {
    if (word.empty() || word.size() > 8 ||
        word.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) {
        return false;
    }
    value = static_cast<uint32_t>(std::stoul(word, nullptr, 16));
    return true;
}

// All three words are hexadecimal, so a slot written 10 is slot 16. The port is assigned only when
// all three can be read.
bool ReadPort(const std::vector<std::string>& words, size_t at, PortAddress& port) {
    uint32_t hub = 0, slot = 0, number = 0;
    if (words.size() < at + 3 || !ReadHex(words[at], hub) || !ReadHex(words[at + 1], slot) ||
        !ReadHex(words[at + 2], number)) {
        return false;
    }
    port = {static_cast<int32_t>(hub), static_cast<int32_t>(slot), static_cast<int32_t>(number)};
    return true;
}

template <typename... Values> std::string Format(const char* format, Values... values) {
    // Text past 255 characters is cut off, so longer replies are put together from several calls.
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

const CardConfig* Layer3Card(const ChassisConfig& config, const PortAddress& port) {
    const CardConfig* card = config.FindCard(port.hub, port.slot);
    return card != nullptr && Layer3ModelOf(*card) != 0 ? card : nullptr;
}

void PutU16(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

// The S-record checksum: the low byte of the sum, with its bits inverted.
uint8_t Complement(uint32_t sum) { return static_cast<uint8_t>(~sum & 0xFFu); }

// One upload data record: "S3", count, offset, the bytes and the checksum.
std::string DataRecord(uint32_t offset, const uint8_t* bytes, int32_t count) {
    // The count covers four offset bytes, the data and the checksum, hence the 5. The sum takes in
    // the count, the offset and the data: an empty record at offset 0 sums to 5 and reads
    // S30500000000FA.
    uint32_t sum = static_cast<uint32_t>(count + 5) + (offset >> 24) + ((offset >> 16) & 0xFF) +
                   ((offset >> 8) & 0xFF) + (offset & 0xFF);
    std::string line = Format("S3%02X%08X", count + 5, offset);
    for (int32_t i = 0; i < count; ++i) {
        line += Format("%02X", bytes[i]);
        sum += bytes[i];
    }
    return line + Format("%02X\r\n", Complement(sum));
}

// The bytes of hexadecimal digit pairs; false when a pair is not hexadecimal.
bool HexBytes(std::string_view text, std::vector<uint8_t>& bytes) {
    if (text.size() % 2 != 0) {
        return false;
    }
    for (size_t i = 0; i < text.size(); i += 2) {
        uint32_t value = 0;
        // Pairs read before a bad one stay in the output, so a caller must drop the bytes when
        // this returns false.
        if (!ReadHex(std::string(text.substr(i, 2)), value)) {
            return false;
        }
        bytes.push_back(static_cast<uint8_t>(value));
    }
    return true;
}

std::vector<uint8_t> Streams(ChassisState& state, const PortAddress& port) {
    return state.Load(port.hub, port.slot, port.port, kStreamsCode)
        .value_or(std::vector<uint8_t>{});
}

// The voice counters (24 bytes a voice stream, RTP streams of kinds 13 and 14): the stream's
// index from 1 and the frames it sent, big-endian, for as many voice streams as asked.
std::vector<uint8_t> VoiceCounters(ChassisState& state, TrafficSim* traffic,
                                   const PortAddress& port, uint32_t asked) {
    constexpr size_t kEntry = 24;
    constexpr uint8_t kRtp = 13, kRtpVlan = 14;
    const std::vector<uint8_t> records = Streams(state, port);
    const uint64_t sent =
        traffic != nullptr && traffic->HasPort(port) ? traffic->Counters(port)[kTx] : 0;
    // The shares run parallel to the stream records, inactive ones included, so one index serves
    // both.
    const std::vector<uint64_t> shares = ShareFrames(Layer3StreamEntries(state, port), sent);
    std::vector<uint8_t> table;
    // The number asked for counts voice streams, not stream records, so other kinds are passed
    // over without using it up.
    for (size_t i = 0; i < shares.size() && table.size() < kEntry * asked; ++i) {
        const uint8_t kind = records[i * kStreamRecord + 1];
        if (kind != kRtp && kind != kRtpVlan) {
            continue;
        }
        std::vector<uint8_t> entry(kEntry, 0);
        for (size_t b = 0; b < 4; ++b) {
            // The index is the place in the whole stream table: a voice stream that stands third
            // is reported as 3 even when it is the first of its kind. The frame count is cut to
            // its low 32 bits and the other 16 bytes stay zero.
            entry[b] = static_cast<uint8_t>((i + 1) >> (24 - 8 * b));
            entry[4 + b] = static_cast<uint8_t>(shares[i] >> (24 - 8 * b));
        }
        table.insert(table.end(), entry.begin(), entry.end());
    }
    return table;
}

// A 128-byte extended counter record as the host reads it: transmitted and received frames as
// 64-bit counters at 64 and 72.
std::vector<uint8_t> ExtendedCounters(TrafficSim* traffic, const PortAddress& port) {
    std::vector<uint8_t> record(128, 0);
    if (traffic == nullptr || !traffic->HasPort(port)) {
        return record;
    }
    const CounterSet counters = traffic->Counters(port);
    for (const auto& [at, value] : {std::pair{64, counters[kTx]}, {72, counters[kRx]}}) {
        for (int32_t i = 0; i < 8; ++i) {
            // Least significant byte first, unlike the voice counters: 258 frames are stored as 02
            // 01 followed by six zero bytes.
            record[static_cast<size_t>(at + i)] = static_cast<uint8_t>(value >> (8 * i));
        }
    }
    return record;
}

// The card's layer-3 address record in its 32-byte form: the 22 address bytes and five 16-bit
// settings.
std::vector<uint8_t> AddressRecord(const std::vector<std::string>& words) {
    std::vector<uint8_t> record;
    for (size_t i = 0; i < 6 && i < words.size(); ++i) {
        if (!HexBytes(words[i], record)) {
            return {};
        }
    }
    // The first six words must join to exactly 22 bytes, and four setting words must follow;
    // otherwise the empty result makes the caller answer that the parameter is invalid.
    if (record.size() != 22 || words.size() < 10) {
        return {};
    }
    record.resize(32, 0);
    for (size_t i = 0; i < 4; ++i) {
        uint32_t value = 0;
        // A setting that is not hexadecimal is stored as 0. The four settings fill bytes 22 to 29,
        // and the last two bytes stay zero.
        ReadHex(words[6 + i], value);
        PutU16(record, 22 + 2 * i, value);
    }
    return record;
}

} // namespace

std::vector<StreamEntry> Layer3StreamEntries(const ChassisState& state, const PortAddress& port) {
    const std::vector<uint8_t> records =
        state.Load(port.hub, port.slot, port.port, kStreamsCode).value_or(std::vector<uint8_t>{});
    std::vector<StreamEntry> streams;
    // A partial record at the end is ignored. Inactive streams are listed too, so an entry's
    // position equals its record's index.
    for (size_t at = 0; at + kStreamRecord <= records.size(); at += kStreamRecord) {
        StreamEntry stream;
        stream.active = records[at] != 0;
        stream.length = (uint32_t{records[at + 4]} << 8) | records[at + 5];
        streams.push_back(stream);
    }
    return streams;
}

// Replaces the zeros that the MDL query of class 5, kind 1, item 1 otherwise gives for this port.
void SetLayer3UsbInfo(ChassisState& state, const PortAddress& port,
                      const std::array<uint8_t, 6>& info) {
    state.Store(port.hub, port.slot, port.port, kUsbInfoCode,
                std::vector<uint8_t>(info.begin(), info.end()));
}

// Returns 0 for a card that is not in the table, which Layer3Card takes to mean that it is no
// layer-3 card.
int32_t Layer3ModelOf(const CardConfig& card) {
    for (const ModelId& model : kModels) {
        if (model.letter == card.port_letter && card.hardware_id == model.id) {
            return model.model;
        }
    }
    return 0;
}

// True for an SRU with something other than spaces after it and nothing but spaces or the letters
// A, H, L, M and N before it. "SRU 00 01 00" passes; "SRU" with only spaces after it does not.
bool Layer3Session::EndsAtBareReturn(const std::string& line) {
    const size_t at = line.find("SRU ");
    return at != std::string::npos && line.find_first_not_of(' ', at + 4) != std::string::npos &&
           line.substr(0, at).find_first_not_of("AHLMN ") == std::string::npos;
}

std::optional<std::string> Layer3Session::Answer(const std::vector<std::string>& words,
                                                 bool bare_return, const ChassisConfig& config,
                                                 ChassisState& state, TrafficSim* traffic) {
    PortAddress port;
    if (words.empty()) {
        return std::nullopt;
    }
    // Must come before ReadPort, because this command is taken without reading a port from it; the
    // ports come later from the mask in the S0 line.
    if (words[0] == "PRL" && words.size() >= 5) {
        download_ = Download{};
        return "";
    }
    // Commands for a port that is not on a layer-3 card get no answer here.
    if (!ReadPort(words, 1, port) || Layer3Card(config, port) == nullptr) {
        return std::nullopt;
    }
    if (words[0] == "SRD" && words.size() == 4) {
        download_ = Download{};
        // The port is named in the command, so TakeLine will leave the mask of the S0 line unused.
        download_->ports.push_back(port);
        return "";
    }
    if (words[0] == "SRU" && words.size() == 4) {
        return Upload(port, bare_return, config);
    }
    if (words[0] == "MDL" && words.size() >= 5) {
        std::vector<uint32_t> numbers;
        // Reads at most four numbers and stops at the first word that is not hexadecimal, enough
        // to recognise the address command before its address words are treated as numbers.
        for (size_t i = 4; i < words.size() && numbers.size() < 4; ++i) {
            uint32_t value = 0;
            if (!ReadHex(words[i], value)) {
                break;
            }
            numbers.push_back(value);
        }
        // Three numbers read means at least seven words are present, so the range from word 7 on
        // is valid even when it is empty.
        if (numbers.size() >= 3 && numbers[0] == 0 && numbers[1] == 0 && numbers[2] == 2) {
            // The port's layer-3 address.
            const std::vector<uint8_t> record =
                AddressRecord(std::vector<std::string>(words.begin() + 7, words.end()));
            if (record.empty()) {
                return std::string("\r\nINVALID PARAMETER\r\n>>");
            }
            state.Store(port.hub, port.slot, port.port, kAddressCode, record);
            return std::string(kDone);
        }
        // Adds the remaining numbers for the other queries. Words that are not hexadecimal are
        // skipped, so the numbers after them move up one place.
        for (size_t i = 4 + numbers.size(); i < words.size(); ++i) {
            uint32_t value = 0;
            if (ReadHex(words[i], value)) {
                numbers.push_back(value);
            }
        }
        return Mdl(port, numbers, config, state, traffic);
    }
    return std::nullopt;
}

std::optional<std::string> Layer3Session::Mdl(const PortAddress& port,
                                              const std::vector<uint32_t>& n,
                                              const ChassisConfig& config, ChassisState& state,
                                              TrafficSim* traffic) {
    // Numbers left out of the command read as 0.
    const auto at = [&](size_t i) { return i < n.size() ? n[i] : 0u; };
    const uint32_t cls = at(0), kind = at(1), item = at(2);
    if (cls == 1 && kind == 0 && item == 8) {
        // The window of the table the last query chose.
        if (!selection_ || !(selection_->port == port)) {
            return std::string("\r\nNO DATA SELECTED\r\n>>");
        }
        // Stored as given; Upload limits both values to the size of the table.
        selection_->start = at(3);
        selection_->count = at(4);
        selection_->windowed = true;
        return std::string(kDone);
    }
    if (cls == 1 && kind == 0 && item == kWholeUpload && selection_ && selection_->port == port) {
        return std::string(kDone); // the upload takes the chosen table from its start
    }
    // Built apart from selection_ and copied there at the end, so a command that returns early,
    // such as a delete, leaves the last chosen table in place.
    Selection selection;
    selection.port = port;
    // Asked before the classes below, so a query it answers never reaches them.
    if (auto histogram = AnswerLayer3StreamHistogram(config, state, traffic, port, n)) {
        selection.table = std::move(*histogram);
        selection_ = selection;
        return std::string(kDone);
    }
    // The TCP sessions answer class 3 (a set command, or the table of a list query).
    bool tcp = false;
    std::optional<std::vector<uint8_t>> tcp_table;
    if (cls == 3) {
        tcp_table = AnswerLayer3Tcp(state, port, n, tcp);
    }
    if (cls == 0 && (kind == 0x1510 || kind == 0x1075) && item == 0xA) {
        selection.table = Streams(state, port);
    } else if (cls == 0 && kind == 0 && item == 0xB) {
        selection.table.assign(2, 0);
        // The number of whole records as a big-endian word: 208 stored bytes give 00 02.
        PutU16(selection.table, 0,
               static_cast<uint32_t>(Streams(state, port).size()) / kStreamRecord);
    } else if (cls == 0 && item == 0xC) {
        selection.table = state.Load(port.hub, port.slot, port.port, kAddressCode)
                              .value_or(std::vector<uint8_t>(32, 0));
    } else if (cls == 0 && kind == 1 && item == 0xF) {
        // Deletes one stream.
        std::vector<uint8_t> streams = Streams(state, port);
        const uint32_t index = at(3);
        // The index counts from 0. One past the table changes nothing and is still answered as
        // done.
        if (static_cast<size_t>(index + 1) * kStreamRecord <= streams.size()) {
            // The later streams each move down one index, so a host that deletes several must
            // allow for the shift.
            streams.erase(streams.begin() + static_cast<std::ptrdiff_t>(index) * kStreamRecord,
                          streams.begin() + static_cast<std::ptrdiff_t>(index + 1) * kStreamRecord);
            state.Store(port.hub, port.slot, port.port, kStreamsCode, streams);
        }
        return std::string(kDone);
    } else if (cls == 5 && kind == 1 && item == 1) {
        // The USB information of a port in USB mode.
        selection.table = state.Load(port.hub, port.slot, port.port, kUsbInfoCode)
                              .value_or(std::vector<uint8_t>(kUsbInfoSize, 0));
    } else if (cls == 0 && item == kVoiceCountersItem) {
        selection.table = VoiceCounters(state, traffic, port, at(4));
    } else if (cls == 0x5019) {
        selection.table = ExtendedCounters(traffic, port);
    } else if (cls == 1 && item == 7) {
        // No capture has been taken.
        selection.table.assign(2, 0);
    } else if (tcp) {
        // A set command has no table to upload, so the earlier selection stays.
        if (!tcp_table) {
            return std::string(kDone);
        }
        selection.table = std::move(*tcp_table);
    } else {
        // Other queries read records the emulated card keeps as zeros.
        selection.table.assign(4096, 0);
    }
    // Replaces the previous choice, whichever port that was for; the session holds one selected
    // table at a time.
    selection_ = selection;
    return std::string(kDone);
}

std::string Layer3Session::Upload(const PortAddress& port, bool bare_return,
                                  const ChassisConfig& config) {
    const std::string echo = Format("SRU %02X %02X %02X", port.hub, port.slot, port.port);
    const std::vector<uint8_t> empty;
    // A table chosen for another port counts as none, so the probe reports 0 bytes and the upload
    // is empty.
    const bool selected = selection_.has_value() && selection_->port == port;
    const std::vector<uint8_t>& table = selected ? selection_->table : empty;
    // The same command is answered in two steps: without the bare return it reports the size, with
    // it the records follow.
    if (!bare_return) {
        // The probe: the card's base offset (0) and the bytes it has for the query.
        return echo +
               Format("\r\nS0%02x%04x%02x%08x%08x", 0, 0x07B1, 0, 0,
                      static_cast<uint32_t>(table.size())) +
               "\r\n>>";
    }
    uint32_t start = 0;
    uint32_t count = static_cast<uint32_t>(table.size());
    if (selected && selection_->windowed) {
        // The start is limited first so that the subtraction below cannot wrap. In a table of 100
        // bytes, start 90 and count 32 send 10 bytes; start 200 sends none.
        start = std::min<uint32_t>(selection_->start, static_cast<uint32_t>(table.size()));
        count = std::min<uint32_t>(selection_->count, static_cast<uint32_t>(table.size()) - start);
    }
    // A card whose port has property bit 0x100 writes offsets within the whole table.
    const CardConfig* card = config.FindCard(port.hub, port.slot);
    // With a window that starts at 64, such a card numbers its first record 64, where others
    // number it 0.
    const bool absolute =
        card != nullptr && card->port_letter == 'A' && (card->property & 0x100) != 0;
    // The fixed header record: count 3 and a zero offset, so the checksum is FC.
    std::string reply = echo + "\r\n" + "S0030000FC\r\n";
    // An empty upload still carries one data record, with no bytes in it.
    if (count == 0) {
        reply += DataRecord(0, nullptr, 0);
    }
    // A window of 80 bytes goes out as records of 32, 32 and 16 bytes.
    for (uint32_t done = 0; done < count; done += kDataBytes) {
        const int32_t piece = static_cast<int32_t>(std::min<uint32_t>(kDataBytes, count - done));
        reply += DataRecord(absolute ? start + done : done, table.data() + start + done, piece);
    }
    return reply + "S70500000000FA\r\n>>";
}

std::string Layer3Session::TakeLine(const std::string& line, const ChassisConfig& config,
                                    ChassisState& state, TrafficSim* traffic) {
    // PRL or SRD must have opened the download first, as download_ is used here without a check.
    Download& download = *download_;
    // A bad line marks the download as failed but does not end it: later lines are still taken
    // until the S7 line, so they are not mistaken for commands.
    if (line.size() < 2 || (line[0] != 'S' && line[0] != 's')) {
        download.failed = true;
        return "";
    }
    std::vector<uint8_t> bytes;
    // 36 characters are the two of "S0" and 17 bytes, which ensures that the mask in bytes 6 to 15
    // is there. A shorter line falls through to the failure below.
    if (line[1] == '0' && line.size() >= 36 && HexBytes(std::string_view(line).substr(2), bytes)) {
        // Count, model word, record type, "0001", the 10 mask bytes, the checksum.
        download.record_type = bytes[3];
        if (download.ports.empty()) {
            for (int32_t bit = 0; bit < 80; ++bit) {
                if ((bytes[6 + static_cast<size_t>(bit / 8)] & (0x80 >> (bit % 8))) != 0) {
                    // The mask runs from the highest position down, 20 slots to a hub. The first
                    // bit is hub 3, slot 19; a last mask byte of 0x02 sets bit 78, position 1,
                    // which is hub 0, slot 1. The port number is 0 in each case.
                    const int32_t position = 79 - bit;
                    download.ports.push_back({position / 20, position % 20, 0});
                }
            }
        }
        return "";
    }
    if (line[1] == '3' && HexBytes(std::string_view(line).substr(2), bytes) && bytes.size() >= 6) {
        uint32_t sum = 0;
        // The last byte is the checksum itself and stays out of the sum.
        for (size_t i = 0; i + 1 < bytes.size(); ++i) {
            sum += bytes[i];
        }
        const uint32_t offset = (uint32_t{bytes[1]} << 24) | (uint32_t{bytes[2]} << 16) |
                                (uint32_t{bytes[3]} << 8) | bytes[4];
        const size_t count = bytes.size() - 6;
        // The count byte must agree with the line's real length: 32 data bytes need a count of 37.
        // The bound on the offset keeps one line from making the body grow without limit.
        if (Complement(sum) != bytes.back() || bytes[0] != count + 5 || offset > 1024000) {
            download.failed = true;
            return "";
        }
        // Records may come in any order and may overlap: gaps are filled with zeros and the later
        // record wins.
        if (download.body.size() < offset + count) {
            download.body.resize(offset + count, 0);
        }
        std::copy(bytes.begin() + 5, bytes.end() - 1, download.body.begin() + offset);
        return "";
    }
    // Also reached by an S3 line that is too short or not hexadecimal.
    if (line[1] != '7') {
        download.failed = true;
        return "";
    }
    // Copied before the reset, because download refers to the object inside download_ that the
    // reset destroys.
    const Download finished = download;
    download_.reset();
    // A failed download is dropped as a whole, yet the host gets the same closing prompt as after
    // a good one.
    if (!finished.failed) {
        Apply(finished, config, state, traffic);
    }
    return config.firmware == "A00E1512" ? ">>\r\n\r\n>>" : ">>\n\r\r\n>>";
}

void Layer3Session::Apply(const Download& download, const ChassisConfig& config,
                          ChassisState& state, TrafficSim* traffic) {
    const std::vector<uint8_t>& body = download.body;
    for (const PortAddress& port : download.ports) {
        // A working copy: the stored table changes at the Store below, so a continue before it
        // leaves the port as it was.
        std::vector<uint8_t> streams = Streams(state, port);
        const CardConfig* card = config.FindCard(port.hub, port.slot);
        // Streams past the card's table are refused, and nothing changes.
        const size_t limit =
            size_t{StreamLimitOfModel(card != nullptr ? Layer3ModelOf(*card) : 0)} * kStreamRecord;
        // Writes one record, growing the table with zeros when the index lies past its end: index
        // 3 in a table of one stream leaves streams 1 and 2 inactive. The limit must be checked
        // before the call, and the record must hold 104 bytes.
        const auto put = [&](uint32_t index, const uint8_t* record) {
            const size_t at = static_cast<size_t>(index) * kStreamRecord;
            if (streams.size() < at + kStreamRecord) {
                streams.resize(at + kStreamRecord, 0);
            }
            std::copy(record, record + kStreamRecord,
                      streams.begin() + static_cast<std::ptrdiff_t>(at));
        };
        switch (download.record_type) {
        case 16:
            // Type 16 replaces the whole table. An empty body clears it, and a partial record at
            // the end of the body is dropped.
            if (body.size() > limit) {
                continue;
            }
            streams.clear();
            for (size_t at = 0; at + kStreamRecord <= body.size(); at += kStreamRecord) {
                streams.insert(streams.end(), body.begin() + static_cast<std::ptrdiff_t>(at),
                               body.begin() + static_cast<std::ptrdiff_t>(at + kStreamRecord));
            }
            break;
        case 17:
            // Type 17 sets one stream: a big-endian index, then the record. A body that is too
            // short or an index at the limit leaves the table unchanged.
            if (body.size() >= 2 + kStreamRecord &&
                (size_t{body[0]} << 8 | body[1]) * kStreamRecord < limit) {
                put((uint32_t{body[0]} << 8) | body[1], body.data() + 2);
            }
            break;
        case 18:
            if (body.size() >= 4 + kStreamRecord) {
                const uint32_t first = (uint32_t{body[0]} << 8) | body[1];
                const uint32_t count = (uint32_t{body[2]} << 8) | body[3];
                // Type 18 writes the same record to a run of streams: first 2 and count 3 fill
                // indexes 2, 3 and 4. The end of the run is checked before any is written, so a
                // run is never stored in part.
                if (size_t{first + count} * kStreamRecord > limit) {
                    continue;
                }
                for (uint32_t i = 0; i < count; ++i) {
                    put(first + i, body.data() + 4);
                }
            }
            break;
        default:
            // Other record types are kept whole under a code of their own, where a later body of
            // the same type replaces them, and do not touch the streams or the frame length.
            state.Store(port.hub, port.slot, port.port, kRecordTypeCode + download.record_type,
                        body);
            continue;
        }
        state.Store(port.hub, port.slot, port.port, kStreamsCode, streams);
        // The active streams share the port's frames alike: their mean length is the length of
        // the frames the port sends.
        const std::vector<StreamEntry> entries = Layer3StreamEntries(state, port);
        const std::vector<uint64_t> shares = ShareFrames(entries, kLengthSample);
        uint64_t bytes = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            bytes += shares[i] * entries[i].length;
        }
        // With no active stream that has a length, the sum is 0 and the port keeps its present
        // frame length.
        if (traffic != nullptr && bytes != 0) {
            traffic->Change(
                port, [](PortSettings& s, uint32_t v) { s.length = v; },
                static_cast<uint32_t>((bytes + kLengthSample / 2) / kLengthSample));
        }
    }
}

} // namespace chassis_sim
