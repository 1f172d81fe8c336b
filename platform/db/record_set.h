// Record sets: rows of one table (or of a SELECT on one table) under a filter and a sort,
// with a cursor over the rows taken at open/requery, field exchange with the members of a
// derived class, and adding, editing and deleting rows.
#pragma once

#include "db/database.h"
#include "db/ole_date.h"
#include "db/schema_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tbx::db {

enum class OpenType : int32_t { Table = 1, Dynaset = 2, Snapshot = 4 };

namespace detail {
class Statement;
enum class MemberKind { Long, Short, Byte, Single, Double, Text, Date, Bool };
struct Binding {
    std::string name;
    MemberKind kind;
    void* member;
};
} // namespace detail

// Collects the bound members of a record set: doFieldExchange() calls field() once per column,
// in the order the members are numbered (0 first). A name may be given in brackets.
class FieldExchange {
public:
    void field(std::string_view name, int32_t& member) {
        add(name, detail::MemberKind::Long, &member);
    }
    void field(std::string_view name, int16_t& member) {
        add(name, detail::MemberKind::Short, &member);
    }
    void field(std::string_view name, uint8_t& member) {
        add(name, detail::MemberKind::Byte, &member);
    }
    void field(std::string_view name, float& member) {
        add(name, detail::MemberKind::Single, &member);
    }
    void field(std::string_view name, double& member) {
        add(name, detail::MemberKind::Double, &member);
    }
    void field(std::string_view name, std::string& member) {
        add(name, detail::MemberKind::Text, &member);
    }
    void field(std::string_view name, OleDate& member) {
        add(name, detail::MemberKind::Date, &member);
    }
    void field(std::string_view name, bool& member) {
        add(name, detail::MemberKind::Bool, &member);
    }

private:
    friend class RecordSet;
    explicit FieldExchange(std::vector<detail::Binding>& out) : out_(out) {}
    void add(std::string_view name, detail::MemberKind kind, void* member);
    std::vector<detail::Binding>& out_;
};

class RecordSet {
public:
    explicit RecordSet(Database& database);
    virtual ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    // Applied at each open and requery: a condition and a sort list of the SQL subset.
    std::string filter;
    std::string sort;

    // The SQL used when open() gets none: normally the bracketed table name.
    virtual std::string defaultSql() const;
    // Binds the members; the base binds nothing, and then the fields are the table's columns
    // (or the SELECT's), readable through getFieldValue().
    virtual void doFieldExchange(FieldExchange& fx);

    // Opens on a table name ("[t]" or "t") or a "SELECT [TOP n] ... FROM t [WHERE ...]
    // [ORDER BY ...]" text. Options: kReadOnly (no changes), kAppendOnly (no rows are read;
    // added rows join the set). A snapshot is read-only. A missing table: kInputTableMissing.
    virtual void open(OpenType type = OpenType::Dynaset, const std::string& sql = {},
                      int32_t options = 0);
    bool isOpen() const;
    // Takes the rows again under the current filter and sort and moves to the first.
    void requery();
    virtual void close();
    Database& database() const;

    // Cursor. Moving past either end sets EOF/BOF; moving from there (or in an empty set)
    // raises kNoCurrentRecord. Every move reads the row into the bound members.
    bool isEOF() const;
    bool isBOF() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrev();
    void setAbsolutePosition(int32_t position); // 0-based index into the rows
    int32_t getAbsolutePosition() const;        // -1 without a current row
    int32_t getRecordCount() const;             // every row of the set

    // Searches the set's rows for the criteria (a condition of the SQL subset): from the
    // first, the last, after or before the current row. True when found; the row becomes
    // current. When not found the current row stays.
    bool findFirst(const std::string& criteria);
    bool findLast(const std::string& criteria);
    bool findNext(const std::string& criteria);
    bool findPrev(const std::string& criteria);

    // Changes. The members keep their values through addNew(); update() writes only the
    // fields marked changed (as null when marked null), converted to the declared column type.
    // After adding, the current row stays where it was; the new row joins the end of the set.
    void addNew();
    void edit();
    void update();
    void cancelUpdate();
    void deleteRecord(); // the row stays current (as deleted) until the next move

    // Per-field status of the bound members, by binding index.
    int32_t boundFieldCount();
    void setFieldDirty(int32_t index, bool dirty = true);
    void setFieldNull(int32_t index, bool isNull = true); // a null field is also changed
    // Marks every bound field from `first` on changed and not null (members not assigned since
    // the last row are then written again with the values they hold).
    void markFieldsForUpdate(int32_t first);
    bool isFieldDirty(int32_t index);
    bool isFieldNull(int32_t index);

    // Fields of the open set and the current row's values.
    int32_t fieldCount() const;
    std::string fieldName(int32_t index) const;
    FieldType fieldType(int32_t index) const;
    Value getFieldValue(int32_t index) const;
    Value getFieldValue(const std::string& name) const;

private:
    friend class Database;
    struct State;
    // Finalises the set's statements and leaves it closed (the database closes under it).
    void release();
    void ensureBindings();
    void checkOpen() const;
    void queryRows();
    void load();
    void moveTo(int64_t position);
    bool findFrom(const std::string& criteria, int64_t start, int64_t step);
    void insertRow(const std::vector<int32_t>& changed);
    void updateRow(const std::vector<int32_t>& changed);
    Value memberValue(int32_t index) const;
    void bindMember(detail::Statement& statement, int index, int32_t field) const;

    std::unique_ptr<State> state_;
};

} // namespace tbx::db
