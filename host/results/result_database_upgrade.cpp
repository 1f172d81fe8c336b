/*
 * Brings an existing result database up to the present table layout and compacts the file when it
 * is large. UpgradeResultDatabase creates missing tables, then turns tracked values into Long,
 * then appends missing columns, and last adds the counter columns. Each change is made only where
 * it is needed, so an up-to-date file passes through unaltered. A change the database refuses is
 * remembered in the result while the others still run. The database is closed before compaction,
 * which puts a new file in place of the old one.
 */
#include "host/results/result_database_upgrade.h"

#include "db/database.h"
#include "db/db_error.h"
#include "db/record_set.h"

#include <cmath>
#include <filesystem>
#include <span>
#include <vector>

namespace host {

namespace db = tbx::db;

namespace {

// The column lists and the type comparison work with plain integer codes, so the enumerators are
// converted once here.
constexpr int32_t kByte = static_cast<int32_t>(db::FieldType::Byte);
constexpr int32_t kShort = static_cast<int32_t>(db::FieldType::Short);
constexpr int32_t kLong = static_cast<int32_t>(db::FieldType::Long);
constexpr int32_t kSingle = static_cast<int32_t>(db::FieldType::Single);
constexpr int32_t kDouble = static_cast<int32_t>(db::FieldType::Double);
constexpr int32_t kDateTime = static_cast<int32_t>(db::FieldType::DateTime);
constexpr int32_t kText = static_cast<int32_t>(db::FieldType::Text);

// A column is given as name and type code, with a size after them for text: {"Name", kText, 128}.
struct TableSpec {
    const char* name;
    std::vector<db::ColumnSpec> columns;
};

// Tables the upgrade makes when they are missing, without the columns added afterwards.
const std::vector<TableSpec>& CreatedTables() {
    // Built once, on the first call. A table made from this list is completed in the same run:
    // tblTrackerPorts gets its transmit columns from AddedColumns and its "No" counter at the end.
    static const std::vector<TableSpec> tables{
        {"PortProperties", {{"TestID", kByte}, {"PortID", kShort}, {"PortName", kText, 128}}},
        {"PacketRateTimeMark",
         {{"TestID", kByte}, {"Iteration", kLong}, {"Time", kDateTime}, {"FrameSize", kShort}}},
        {"PacketRate",
         {{"TestID", kByte},
          {"Iteration", kLong},
          {"Elapse", kLong},
          {"PortID", kShort},
          {"TxRate", kDouble},
          {"RxRate", kDouble}}},
        {"tblTrackerFlows",
         {{"ID", kLong},
          {"Name", kText, 128},
          {"Time", kDateTime},
          {"Type", kByte},
          {"FrameSize", kLong},
          {"Load", kSingle},
          {"TrackValue", kLong},
          {"TxFrames", kDouble},
          {"TxRate", kSingle},
          {"RxFrames", kDouble},
          {"RxRate", kSingle},
          {"Txfps", kDouble},
          {"Txbps", kDouble},
          {"Rxfps", kDouble},
          {"RxbpsL3", kDouble},
          {"RxbpsL2", kDouble}}},
        {"tblTrackerPorts",
         {{"ID", kLong},
          {"Name", kText, 128},
          {"Time", kDateTime},
          {"Type", kByte},
          {"TrackValue", kLong},
          {"RxFrames", kDouble},
          {"RxRate", kSingle},
          {"Rxfps", kDouble}}},
        {"tblTrackerRogue",
         {{"ID", kLong},
          {"Time", kDateTime},
          {"Load", kSingle},
          {"FrameSize", kLong},
          {"PortName", kText, 128},
          {"FlowName", kText, 128},
          {"SourceIP", kText, 50},
          {"DestIP", kText, 50},
          {"RxFrames", kDouble},
          {"TrackValue", kLong}}},
    };
    return tables;
}

// A column appended to an existing table, with the default new rows take.
struct AddedColumn {
    const char* table;
    const char* name;
    int32_t typeCode;
    // Without a value the column's default is left unset; 0 is a real default and differs from
    // none.
    std::optional<double> defaultValue;
};

// In the order the columns came into the layout.
const std::vector<AddedColumn>& AddedColumns() {
    static const std::vector<AddedColumn> columns = [] {
        std::vector<AddedColumn> list;
        const char* allRates[] = {"Txfps", "Txbps", "Rxfps", "RxbpsL3", "RxbpsL2"};
        for (const char* table :
             {"tblJumbo", "tblThroughput", "tblFrameLoss", "tblJitter", "tblLatency"}) {
            // This table gets three of the five rate columns; Rxfps and RxbpsL3 are not appended
            // to it.
            if (std::string(table) == "tblThroughput") {
                for (const char* name : {"Txfps", "Txbps", "RxbpsL2"}) {
                    list.push_back({table, name, kDouble, std::nullopt});
                }
                continue;
            }
            for (const char* name : allRates) {
                list.push_back({table, name, kDouble, std::nullopt});
            }
        }
        // -1 stands for not known: the port table's HTML export shows a negative count or share as
        // "N/A", whereas 0 would read as a measured zero.
        list.push_back({"tblTrackerPorts", "TxFrames", kDouble, -1});
        list.push_back({"tblTrackerPorts", "TxRate", kSingle, -1});
        list.push_back({"tblTrackerPorts", "Txfps", kDouble, -1});
        for (const char* table : {"tblLatency", "tblLatencyRogue", "tblJumbo", "tblJumboRogue"}) {
            for (const char* name : {"SFMinLatency", "SFAveLatency", "SFMaxLatency"}) {
                list.push_back({table, name, kDouble, 0});
            }
        }
        list.push_back({"tblJumbo", "OutOfSequence", kDouble, -1});
        list.push_back({"tblJumbo", "SFStdDeviation", kDouble, -1});
        return list;
    }();
    return columns;
}

constexpr const char* kTrackerTables[] = {"tblTrackerFlows", "tblTrackerPorts", "tblTrackerRogue"};
// This column exists only while RetypeTrackValue is at work, and holds the values between dropping
// the old column and filling the new one.
constexpr const char* kKeptTrackValue = "TrackValueKept";

// There is no direct question for a column here, so it is looked up and the error is the answer.
// Whatever the cause, a DbError counts as a missing column.
bool HasColumn(const db::Database& database, const std::string& table, const std::string& name) {
    try {
        database.column(table, name);
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

// Copies one column of every row into another, converted to the target's type.
class ColumnCopy : public db::RecordSet {
public:
    ColumnCopy(db::Database& database, std::string table, std::string from, std::string to)
        : RecordSet(database), table_(std::move(table)), from_(std::move(from)),
          to_(std::move(to)) {}
    std::string defaultSql() const override { return "[" + table_ + "]"; }
    void doFieldExchange(db::FieldExchange& fx) override {
        fx.field(from_, source_);
        fx.field(to_, target_);
    }
    // Values pass through a double, which holds every 32-bit whole number exactly. With toWhole
    // they are rounded to the nearest whole number, so 6.9999 becomes 7 instead of being cut to 6.
    // An empty table is opened and closed without an edit.
    void Run(bool toWhole) {
        open();
        for (; !isEOF(); moveNext()) {
            edit();
            target_ = toWhole ? std::nearbyint(source_) : source_;
            setFieldDirty(1);
            update();
        }
        close();
    }

private:
    std::string table_, from_, to_;
    double source_ = 0;
    double target_ = 0;
};

// A tracked value stored as another type becomes a Long column with the same values.
void RetypeTrackValue(db::Database& database, const std::string& table) {
    // Tables just created already have a Long column and leave here, as do those converted by an
    // earlier run.
    if (database.columnType(table, "TrackValue") == kLong) {
        return;
    }
    // The new column must carry the old one's name, so the values wait in a second column
    // meanwhile. Each drop comes after the copy that reads the dropped column; the other way round
    // the values would be lost.
    database.appendColumn(table, kKeptTrackValue, kDouble);
    ColumnCopy(database, table, "TrackValue", kKeptTrackValue).Run(false);
    database.dropColumn(table, "TrackValue");
    database.appendColumn(table, "TrackValue", kLong);
    ColumnCopy(database, table, kKeptTrackValue, "TrackValue").Run(true);
    database.dropColumn(table, kKeptTrackValue);
}

} // namespace

// A file whose size cannot be read counts as 0 bytes, so a missing file is not larger than any
// limit from 0 up. A file of exactly the limit is not larger either.
bool IsFileLargerThan(const std::string& path, int64_t limit) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return static_cast<int64_t>(ec ? 0 : size) > limit;
}

// Succeeds only if the compaction reports success and the compacted copy was really renamed to the
// file's own name. To know the latter, the caller's rename is wrapped; the other operations are
// passed on as given.
bool CompactResultDatabase(const std::string& path, const db::FileOps& ops) {
    // The copy is in place once it carries the file's name.
    const std::string fresh = db::siblingName(path, "New");
    bool swapped = false;
    db::FileOps watched = ops;
    watched.rename = [&](const std::string& from, const std::string& to) {
        const bool done = ops.rename(from, to);
        // Other renames during the compaction go through without touching the flag.
        if (from == fresh && to == path) {
            swapped = done;
        }
        return done;
    };
    return db::compact(path, watched) && swapped;
}

// True means that the file was there, no change failed and any compaction due succeeded. The flag
// pointer must be valid, as it is cleared before anything else.
bool UpgradeResultDatabase(const std::string& path, bool* outOfSequenceAdded,
                           const db::FileOps& ops) {
    *outOfSequenceAdded = false;
    bool upToDate = std::filesystem::is_regular_file(path);
    if (upToDate) {
        try {
            db::Database database;
            database.open(path);
            // Runs one change and turns its DbError into a failed result, so that one refused
            // table does not stop the changes to the rest.
            const auto step = [&](auto&& change) {
                try {
                    change();
                } catch (const db::DbError&) {
                    upToDate = false;
                }
            };
            // Creation comes first because the later steps work on these tables, and the tracker
            // tables may not exist until now.
            for (const TableSpec& table : CreatedTables()) {
                if (!database.hasTable(table.name)) {
                    step([&] { database.createTable(table.name, table.columns); });
                }
            }
            for (const char* table : kTrackerTables) {
                step([&] { RetypeTrackValue(database, table); });
            }
            for (const AddedColumn& c : AddedColumns()) {
                if (HasColumn(database, c.table, c.name)) {
                    continue;
                }
                if (std::string(c.table) == "tblJumbo" && std::string(c.name) == "OutOfSequence") {
                    *outOfSequenceAdded = true;
                }
                step([&] {
                    database.appendColumn(c.table, c.name, c.typeCode);
                    // The default can be set only once the column exists, so both calls share one
                    // step: if appending fails, the default is not tried.
                    if (c.defaultValue) {
                        database.setColumnDefault(c.table, c.name, *c.defaultValue);
                    }
                });
            }
            for (const char* table : kTrackerTables) {
                // The tracker record sets read a [No] field, so a table without the counter column
                // would not match them.
                if (!HasColumn(database, table, "No")) {
                    step([&] { database.addCounterColumn(table, "No"); });
                }
            }
            database.close();
        } catch (const db::DbError&) {
            upToDate = false; // not a result database
        }
    }
    // Size is judged after the changes, which may have made the file grow, and also when some of
    // them failed. A compaction that fails makes the whole result false even if the layout is now
    // up to date.
    if (IsFileLargerThan(path, kCompactionLimit) && !CompactResultDatabase(path, ops)) {
        return false;
    }
    return upToDate;
}

} // namespace host
