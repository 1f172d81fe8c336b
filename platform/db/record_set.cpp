/*
 * Lets a caller walk and change the rows of one table through a list of rowids. open() resolves
 * the fields and queryRows() collects the rowids; after that a move only changes an index, and
 * load() fetches that one row into the value cache and the bound members. Writing runs the other
 * way: addNew() or edit() sets the mode, the caller marks fields as changed, and update() binds
 * those members to an INSERT or UPDATE. The list is not refreshed by itself, so rows keep their
 * places until requery().
 */
#include "db/record_set.h"

#include "db/coerce.h"
#include "db/db_error.h"
#include "db/sql_subset.h"
#include "db/sqlite_util.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace tbx::db {

using detail::Binding;
using detail::MemberKind;
using detail::quoteName;
using detail::Statement;

namespace {

// Bits of State::status. kChanged selects a field for the next update(); kNull makes the field
// count as null whatever its member holds.
constexpr uint8_t kChanged = 1;
constexpr uint8_t kNull = 2;

std::string stripBrackets(std::string_view name) {
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
        name = name.substr(1, name.size() - 2);
    }
    return std::string(name);
}

// A stored value read into an integer member; kConversionError when it does not fit.
template <typename Int> Int toInteger(const Value& v) {
    // Every kind goes through a double so that one range check serves all of them. Null becomes 0
    // here, and load() records the null separately in the status.
    double n = 0.0;
    switch (v.kind()) {
    case Value::Kind::Null:
        return 0;
    case Value::Kind::Integer:
        n = static_cast<double>(v.asInteger());
        break;
    case Value::Kind::Real:
        n = roundHalfEven(v.asReal());
        break;
    case Value::Kind::Text: {
        const auto parsed = parseNumber(v.asText());
        if (!parsed) {
            raise(err::kConversionError);
        }
        n = roundHalfEven(*parsed);
        break;
    }
    }
    // Written as a negated "inside the range" so that NaN fails too, since each comparison with
    // NaN is false. The check must come before the cast, which is undefined for a value that does
    // not fit.
    if (!(n >= static_cast<double>(std::numeric_limits<Int>::min()) &&
          n <= static_cast<double>(std::numeric_limits<Int>::max()))) {
        raise(err::kConversionError);
    }
    return static_cast<Int>(n);
}

double toReal(const Value& v) {
    if (v.kind() == Value::Kind::Text && !parseNumber(v.asText())) {
        raise(err::kConversionError);
    }
    return v.toDouble();
}

// The casts are unchecked: b.kind must describe the object that b.member points to.
void storeMember(const Binding& b, const Value& v) {
    switch (b.kind) {
    case MemberKind::Long:
        *static_cast<int32_t*>(b.member) = toInteger<int32_t>(v);
        break;
    case MemberKind::Short:
        *static_cast<int16_t*>(b.member) = toInteger<int16_t>(v);
        break;
    case MemberKind::Byte:
        *static_cast<uint8_t*>(b.member) = toInteger<uint8_t>(v);
        break;
    case MemberKind::Single:
        *static_cast<float*>(b.member) = static_cast<float>(toReal(v));
        break;
    case MemberKind::Double:
        *static_cast<double*>(b.member) = toReal(v);
        break;
    case MemberKind::Text:
        *static_cast<std::string*>(b.member) = v.toString();
        break;
    case MemberKind::Date:
        static_cast<OleDate*>(b.member)->value = toReal(v);
        break;
    case MemberKind::Bool:
        *static_cast<bool*>(b.member) = toReal(v) != 0.0;
        break;
    }
}

Value readMember(const Binding& b) {
    switch (b.kind) {
    case MemberKind::Long:
        return Value::integer(*static_cast<const int32_t*>(b.member));
    case MemberKind::Short:
        return Value::integer(*static_cast<const int16_t*>(b.member));
    case MemberKind::Byte:
        return Value::integer(*static_cast<const uint8_t*>(b.member));
    case MemberKind::Single:
        return Value::real(static_cast<double>(*static_cast<const float*>(b.member)));
    case MemberKind::Double:
        return Value::real(*static_cast<const double*>(b.member));
    case MemberKind::Text:
        return Value::text(*static_cast<const std::string*>(b.member));
    case MemberKind::Date:
        return Value::real(static_cast<const OleDate*>(b.member)->value);
    case MemberKind::Bool:
        // True is written as -1; storeMember() reads back any nonzero number as true.
        return Value::integer(*static_cast<const bool*>(b.member) ? -1 : 0);
    }
    return {};
}

// SQLite keeps a whole number in a column of numeric affinity as an integer; values of the
// floating-point column types are handed out as reals whatever the storage.
Value fromStorage(Value v, const ColumnInfo& column) {
    const bool real = column.type == FieldType::Single || column.type == FieldType::Double ||
                      column.type == FieldType::DateTime;
    if (real && v.kind() == Value::Kind::Integer) {
        return Value::real(static_cast<double>(v.asInteger()));
    }
    return v;
}

// The write under way. update() picks INSERT or UPDATE by it, and a move, a delete or a requery
// sets it back to None.
enum class EditMode { None, Add, Edit };

// An INSERT prepared for one exact list of fields, so that adding many rows with the same fields
// changed prepares it once.
struct CachedInsert {
    std::vector<int32_t> fields;
    Statement statement;
};

} // namespace

// The order of the calls fixes the field indexes used by setFieldDirty() and the like. Only the
// address is kept, so the member must live as long as the record set uses it.
void FieldExchange::add(std::string_view name, MemberKind kind, void* member) {
    out_.push_back({stripBrackets(name), kind, member});
}

// With bound members, bindings[i], status[i], fields[i] and current[i] all describe the same
// field; open() builds the fields from the bindings to keep this so.
struct RecordSet::State {
    explicit State(Database& database) : db(database) {}

    Database& db;
    bool bound = false;
    std::vector<Binding> bindings;
    std::vector<uint8_t> status;

    bool open = false;
    bool attached = false; // listed by the database as holding statements on its connection
    // The database's generation at open(). A different number later means that connection is gone,
    // and checkOpen() then refuses to go on.
    uint64_t generation = 0;
    bool readOnly = false;
    bool appendOnly = false;
    TableInfo table;
    std::vector<ColumnInfo> fields; // the set's fields, in order
    std::string baseWhere;          // from a SELECT text
    std::string baseOrder;
    // Row limit of the SELECT; -1 means none, while 0 is a real limit that gives an empty set.
    int64_t top = -1;
    Statement fetch;
    std::vector<CachedInsert> inserts;

    std::vector<int64_t> rows;
    // Index into rows: -1 stands before the first row and rows.size() after the last.
    int64_t pos = 0;
    // Set after a delete until the next move. The index then already names the row that followed,
    // and neither isEOF() nor isBOF() is true.
    bool currentDeleted = false;
    bool haveCurrent = false;
    // The row as last loaded. getFieldValue() reads from here, so changes to bound members show
    // only after update() has loaded the row again.
    std::vector<Value> current;
    EditMode mode = EditMode::None;
    std::vector<int32_t> changed; // fields written by the update under way
};

RecordSet::RecordSet(Database& database) : state_(std::make_unique<State>(database)) {}

RecordSet::~RecordSet() {
    // Keeps the database from holding a pointer to a destroyed set. Once release() has run there
    // is nothing left to detach.
    if (state_->attached) {
        state_->db.detach(this);
    }
}

std::string RecordSet::defaultSql() const { return {}; }

void RecordSet::doFieldExchange(FieldExchange&) {}

Database& RecordSet::database() const { return state_->db; }

// Runs on first use and not in the constructor, where the virtual call would not reach a derived
// class's doFieldExchange(). The bindings survive close(), so a set opened again does not collect
// them twice.
void RecordSet::ensureBindings() {
    if (!state_->bound) {
        FieldExchange fx(state_->bindings);
        doFieldExchange(fx);
        state_->status.assign(state_->bindings.size(), 0);
        state_->bound = true;
    }
}

void RecordSet::checkOpen() const {
    if (!state_->open || state_->db.generation() != state_->generation) {
        raise(err::kObjectInvalid);
    }
}

void RecordSet::open(OpenType type, const std::string& sql, int32_t options) {
    close();
    ensureBindings();
    State& s = *state_;
    sqlite3* db = s.db.handle();
    const std::string text = sql.empty() ? defaultSql() : sql;
    std::string tableName = detail::plainTableName(text);
    s.baseWhere.clear();
    s.baseOrder.clear();
    s.top = -1;
    std::vector<std::string> selected;
    // The text is either a bare table name, which leaves no condition, order or limit, or a full
    // statement, of which only a SELECT can be opened.
    if (tableName.empty()) {
        detail::SubsetStatement select = detail::parseStatement(text);
        if (select.kind != detail::SubsetStatement::Kind::Select) {
            raise(err::kInvalidStatement, text);
        }
        tableName = select.table;
        s.baseWhere = select.where;
        s.baseOrder = select.orderBy;
        s.top = select.top;
        selected = select.selectColumns;
    }
    std::optional<TableInfo> table = detail::readTable(db, tableName);
    if (!table) {
        raise(err::kInputTableMissing, tableName);
    }
    s.table = std::move(*table);
    s.fields.clear();
    if (!s.bindings.empty()) {
        selected.clear(); // bound members decide the fields, whatever the SELECT lists
        for (const Binding& b : s.bindings) {
            selected.push_back(b.name);
        }
    }
    for (const std::string& name : selected) {
        const ColumnInfo* column = s.table.find(name);
        if (column == nullptr) {
            raise(err::kItemNotFound, name);
        }
        s.fields.push_back(*column);
    }
    // Neither bound members nor a column list: the set has all columns of the table, in table
    // order.
    if (selected.empty()) {
        s.fields = s.table.columns;
    }
    std::string columns;
    for (const ColumnInfo& c : s.fields) {
        columns += (columns.empty() ? "" : ", ") + quoteName(c.name);
    }
    // Prepared once and used by load() for every row, with only the rowid changing. Its columns
    // follow s.fields, so column i belongs to field i.
    s.fetch = Statement(db, "SELECT " + columns + " FROM " + quoteName(s.table.name) +
                                " WHERE rowid = ?1");
    s.readOnly = (options & kReadOnly) != 0 || type == OpenType::Snapshot;
    s.appendOnly = (options & kAppendOnly) != 0;
    s.generation = s.db.generation();
    s.open = true;
    s.db.attach(this);
    s.attached = true;
    // The set is already marked open and attached, so a bad filter or sort has to be undone
    // through close(). The caller gets the error and a closed set.
    try {
        queryRows();
    } catch (...) {
        close();
        throw;
    }
}

bool RecordSet::isOpen() const {
    return state_->open && state_->db.generation() == state_->generation;
}

void RecordSet::requery() {
    checkOpen();
    queryRows();
}

void RecordSet::close() {
    if (state_->attached) {
        state_->db.detach(this);
    }
    release();
}

// Drops everything tied to the connection without touching the database's list of sets; close()
// detaches before calling it. The statements have to go because SQLite cannot fully close a
// connection while prepared statements remain on it.
void RecordSet::release() {
    State& s = *state_;
    s.attached = false;
    s.open = false;
    s.fetch = Statement();
    s.inserts.clear();
    s.rows.clear();
    s.current.clear();
    s.haveCurrent = false;
    s.currentDeleted = false;
    s.pos = 0;
    s.mode = EditMode::None;
}

void RecordSet::queryRows() {
    State& s = *state_;
    s.mode = EditMode::None;
    s.rows.clear();
    s.pos = 0;
    s.currentDeleted = false;
    s.haveCurrent = false;
    // An append-only set lists no stored rows, so its record count starts at 0 and covers just the
    // rows added through it.
    if (s.appendOnly) {
        return;
    }
    std::string where;
    std::vector<Value> params;
    // The statement's own condition comes first and the filter second. The parameters are gathered
    // in the same order as the text, since they are bound by position.
    for (const std::string* condition : {&s.baseWhere, &filter}) {
        if (condition->find_first_not_of(" \t\r\n") == std::string::npos) {
            continue;
        }
        detail::Sql part = detail::translateCondition(*condition, s.table);
        where += (where.empty() ? " WHERE " : " AND ") + part.text;
        params.insert(params.end(), part.params.begin(), part.params.end());
    }
    // A sort set by the caller replaces the ORDER BY of the statement; the two are not combined.
    const std::string& sortText =
        sort.find_first_not_of(" \t\r\n") != std::string::npos ? sort : s.baseOrder;
    std::string order = " ORDER BY ";
    if (!sortText.empty()) {
        order += detail::translateSort(sortText, s.table) + ", ";
    }
    // The rowid as last key gives rows with equal sort values a fixed order, and is the whole
    // order when no sort is given.
    order += "rowid";
    std::string limit;
    if (s.top >= 0) {
        limit = " LIMIT ?";
        // Has to stay the last parameter, because LIMIT stands at the end of the text.
        params.push_back(Value::integer(s.top));
    }
    Statement list(s.db.handle(),
                   "SELECT rowid FROM " + quoteName(s.table.name) + where + order + limit);
    list.bindAll(params);
    while (list.step()) {
        s.rows.push_back(list.columnInteger(0));
    }
    if (!s.rows.empty()) {
        load();
    }
}

// Needs an index inside rows. haveCurrent is cleared first, so that a failed fetch leaves no
// current record behind.
void RecordSet::load() {
    State& s = *state_;
    s.haveCurrent = false;
    s.fetch.bind(1, Value::integer(s.rows[static_cast<size_t>(s.pos)]));
    const bool found = s.fetch.step();
    // The row was listed but has since been deleted by other means. Its rowid stays in the list
    // and the index stays on it, so the caller can still move past it.
    if (!found) {
        s.fetch.reset();
        raise(err::kRecordDeleted);
    }
    s.current.resize(s.fields.size());
    for (size_t i = 0; i < s.fields.size(); ++i) {
        s.current[i] = fromStorage(s.fetch.column(static_cast<int>(i)), s.fields[i]);
    }
    // Reset only after the columns are read, because that ends their validity. A SELECT left
    // standing on its row would keep a read transaction open.
    s.fetch.reset();
    s.haveCurrent = true;
    for (size_t i = 0; i < s.bindings.size(); ++i) {
        storeMember(s.bindings[i], s.current[i]);
        // Overwrites the whole status, so loading a row also clears the changed marks.
        s.status[i] = s.current[i].isNull() ? kNull : 0;
    }
}

bool RecordSet::isEOF() const {
    const State& s = *state_;
    return !s.currentDeleted && (s.rows.empty() || s.pos >= static_cast<int64_t>(s.rows.size()));
}

bool RecordSet::isBOF() const {
    const State& s = *state_;
    return !s.currentDeleted && (s.rows.empty() || s.pos < 0);
}

// Every move drops a pending add or edit without writing it. The positions -1 and rows.size() are
// allowed: nothing is loaded and the bound members keep their last values.
void RecordSet::moveTo(int64_t position) {
    State& s = *state_;
    s.mode = EditMode::None;
    s.currentDeleted = false;
    s.haveCurrent = false;
    s.pos = position;
    if (position >= 0 && position < static_cast<int64_t>(s.rows.size())) {
        load();
    }
}

void RecordSet::moveFirst() {
    checkOpen();
    if (state_->rows.empty()) {
        raise(err::kNoCurrentRecord);
    }
    moveTo(0);
}

void RecordSet::moveLast() {
    checkOpen();
    if (state_->rows.empty()) {
        raise(err::kNoCurrentRecord);
    }
    moveTo(static_cast<int64_t>(state_->rows.size()) - 1);
}

void RecordSet::moveNext() {
    checkOpen();
    if (isEOF()) {
        raise(err::kNoCurrentRecord);
    }
    // After a delete the row that followed already sits at the current index.
    moveTo(state_->currentDeleted ? state_->pos : state_->pos + 1);
}

void RecordSet::movePrev() {
    checkOpen();
    if (isBOF()) {
        raise(err::kNoCurrentRecord);
    }
    // Needs no special case after a delete: with rows {4, 9} left and the index at 1, the row
    // before is still at index 0.
    moveTo(state_->pos - 1);
}

void RecordSet::setAbsolutePosition(int32_t position) {
    checkOpen();
    if (position < 0 || position >= static_cast<int64_t>(state_->rows.size())) {
        raise(err::kInvalidArgument);
    }
    moveTo(position);
}

int32_t RecordSet::getAbsolutePosition() const {
    // -1 also covers a deleted current row and a row that could not be fetched.
    return state_->haveCurrent ? static_cast<int32_t>(state_->pos) : -1;
}

int32_t RecordSet::getRecordCount() const {
    checkOpen();
    return static_cast<int32_t>(state_->rows.size());
}

// SQLite evaluates the criteria on the whole table, then the set's own list is walked, so the
// result follows the set's filter and order. With rows {7, 3, 9} and matches {3, 9}, findFirst()
// stops at index 1 and findLast() at index 2. Without a match the position, the loaded record and
// a pending edit stay as they were.
bool RecordSet::findFrom(const std::string& criteria, int64_t start, int64_t step) {
    checkOpen();
    State& s = *state_;
    const detail::Sql condition = detail::translateCondition(criteria, s.table);
    Statement matches(s.db.handle(),
                      "SELECT rowid FROM " + quoteName(s.table.name) + " WHERE " + condition.text);
    matches.bindAll(condition.params);
    std::unordered_set<int64_t> found;
    while (matches.step()) {
        found.insert(matches.columnInteger(0));
    }
    const auto size = static_cast<int64_t>(s.rows.size());
    for (int64_t i = start; i >= 0 && i < size; i += step) {
        if (found.count(s.rows[static_cast<size_t>(i)]) != 0) {
            moveTo(i);
            return true;
        }
    }
    return false;
}

bool RecordSet::findFirst(const std::string& criteria) { return findFrom(criteria, 0, 1); }

bool RecordSet::findLast(const std::string& criteria) {
    // An empty set gives the start index -1, which ends the search at once with false.
    return findFrom(criteria, static_cast<int64_t>(state_->rows.size()) - 1, -1);
}

bool RecordSet::findNext(const std::string& criteria) {
    return findFrom(criteria, state_->currentDeleted ? state_->pos : state_->pos + 1, 1);
}

bool RecordSet::findPrev(const std::string& criteria) {
    return findFrom(criteria, state_->pos - 1, -1);
}

void RecordSet::addNew() {
    checkOpen();
    if (state_->readOnly) {
        raise(err::kReadOnly);
    }
    // The members keep their values and the position does not move. Only fields marked after this
    // call go into the INSERT; the others take their column defaults.
    state_->mode = EditMode::Add;
    std::fill(state_->status.begin(), state_->status.end(), uint8_t{0});
}

void RecordSet::edit() {
    checkOpen();
    if (state_->readOnly) {
        raise(err::kReadOnly);
    }
    if (!state_->haveCurrent) {
        raise(err::kNoCurrentRecord);
    }
    state_->mode = EditMode::Edit;
    // Clears the null marks that load() set as well as the changed marks, so a field that is to be
    // written as null must be marked again.
    std::fill(state_->status.begin(), state_->status.end(), uint8_t{0});
}

void RecordSet::cancelUpdate() {
    checkOpen();
    if (state_->mode == EditMode::None) {
        raise(err::kUpdateWithoutAddNew);
    }
    state_->mode = EditMode::None;
}

Value RecordSet::memberValue(int32_t index) const {
    const State& s = *state_;
    const auto i = static_cast<size_t>(index);
    if ((s.status[i] & kNull) != 0) {
        return {};
    }
    return toColumnType(readMember(s.bindings[i]), s.fields[i]);
}

// Binds a member directly only when its kind and the column type match exactly. Null and all other
// pairs go through memberValue(), which converts to the column type.
void RecordSet::bindMember(detail::Statement& statement, int index, int32_t field) const {
    const State& s = *state_;
    const auto i = static_cast<size_t>(field);
    const Binding& b = s.bindings[i];
    const FieldType type = s.fields[i].type;
    if ((s.status[i] & kNull) == 0) {
        // Members that the column stores as they are go straight to the statement; the
        // statement runs before a member can change, so texts are not copied.
        if (b.kind == MemberKind::Text && type == FieldType::Text) {
            statement.bindTextInPlace(index, *static_cast<const std::string*>(b.member));
            return;
        }
        if (b.kind == MemberKind::Double && type == FieldType::Double) {
            statement.bindReal(index, *static_cast<const double*>(b.member));
            return;
        }
        if (b.kind == MemberKind::Date && type == FieldType::DateTime) {
            statement.bindReal(index, static_cast<const OleDate*>(b.member)->value);
            return;
        }
        if (b.kind == MemberKind::Long && type == FieldType::Long) {
            statement.bindInteger(index, *static_cast<const int32_t*>(b.member));
            return;
        }
    }
    statement.bind(index, memberValue(field));
}

void RecordSet::update() {
    checkOpen();
    State& s = *state_;
    if (s.mode == EditMode::None) {
        raise(err::kUpdateWithoutAddNew);
    }
    std::vector<int32_t>& changed = s.changed;
    changed.clear();
    for (size_t i = 0; i < s.status.size(); ++i) {
        if ((s.status[i] & kChanged) != 0) {
            // Checked before anything is written. The error leaves the mode set, so the caller can
            // clear the mark and call update() again or cancel.
            if (s.fields[i].counter) {
                raise(err::kFieldNotUpdatable, s.fields[i].name);
            }
            changed.push_back(static_cast<int32_t>(i));
        }
    }
    if (s.mode == EditMode::Add) {
        insertRow(changed);
    } else {
        updateRow(changed);
    }
    // Reached only when the write succeeded; after a failure the add or edit is still pending with
    // its marks intact.
    s.mode = EditMode::None;
    for (uint8_t& st : s.status) {
        st = static_cast<uint8_t>(st & ~kChanged);
    }
}

void RecordSet::insertRow(const std::vector<int32_t>& changed) {
    State& s = *state_;
    auto cached = std::find_if(s.inserts.begin(), s.inserts.end(),
                               [&](const CachedInsert& c) { return c.fields == changed; });
    if (cached == s.inserts.end()) {
        std::string sql = "INSERT INTO " + quoteName(s.table.name);
        // SQLite accepts no empty column list, so a row without changed fields needs this form.
        if (changed.empty()) {
            sql += " DEFAULT VALUES";
        } else {
            std::string names;
            std::string marks;
            for (const int32_t i : changed) {
                names +=
                    (names.empty() ? "" : ", ") + quoteName(s.fields[static_cast<size_t>(i)].name);
                marks += marks.empty() ? "?" : ", ?";
            }
            sql += " (" + names + ") VALUES (" + marks + ')';
        }
        s.inserts.push_back({changed, Statement(s.db.handle(), sql)});
        cached = s.inserts.end() - 1;
    }
    Statement& insert = cached->statement;
    int index = 1;
    // Every parameter is bound anew each time, so a cached statement carries no value over from
    // the row before.
    for (const int32_t i : changed) {
        bindMember(insert, index++, i);
    }
    insert.run();
    insert.reset();
    // Must be taken before the new row lengthens the list. With 3 rows and the index at 3, the
    // list grows to 4 and the index follows to 4, so isEOF() stays true.
    const bool atEnd = s.pos >= static_cast<int64_t>(s.rows.size());
    s.rows.push_back(sqlite3_last_insert_rowid(s.db.handle()));
    // After deleting the last row the index stays put, so that moveNext() lands on the row just
    // added.
    if (atEnd && !s.currentDeleted) {
        s.pos = static_cast<int64_t>(s.rows.size()); // still past the last row
    }
}

void RecordSet::updateRow(const std::vector<int32_t>& changed) {
    State& s = *state_;
    if (changed.empty()) {
        return;
    }
    std::string assignments;
    for (const int32_t i : changed) {
        assignments += (assignments.empty() ? "" : ", ") +
                       quoteName(s.fields[static_cast<size_t>(i)].name) + " = ?";
    }
    Statement change(s.db.handle(), "UPDATE " + quoteName(s.table.name) + " SET " + assignments +
                                        " WHERE rowid = ?");
    int index = 1;
    for (const int32_t i : changed) {
        bindMember(change, index++, i);
    }
    // The loop leaves index one past the assignments: two changed fields take parameters 1 and 2,
    // and the rowid takes 3.
    change.bind(index, Value::integer(s.rows[static_cast<size_t>(s.pos)]));
    change.run();
    // Reads the row back so that the members, cache and null marks show what the column really
    // stored. The row keeps its place even if it no longer fits the filter or sort.
    load();
}

void RecordSet::deleteRecord() {
    checkOpen();
    State& s = *state_;
    if (s.readOnly) {
        raise(err::kReadOnly);
    }
    if (!s.haveCurrent) {
        raise(err::kNoCurrentRecord);
    }
    Statement remove(s.db.handle(), "DELETE FROM " + quoteName(s.table.name) + " WHERE rowid = ?");
    remove.bind(1, Value::integer(s.rows[static_cast<size_t>(s.pos)]));
    remove.run();
    // The index is left alone and so names the next row: deleting at index 1 of {4, 7, 9} leaves
    // {4, 9}, and moveNext() then loads 9 without advancing.
    s.rows.erase(s.rows.begin() + s.pos);
    s.mode = EditMode::None;
    s.haveCurrent = false;
    s.currentDeleted = true;
}

// Collects the bindings if needed, so fields can be marked before the set is opened.
int32_t RecordSet::boundFieldCount() {
    if (!state_->bound) {
        ensureBindings();
    }
    return static_cast<int32_t>(state_->status.size());
}

void RecordSet::setFieldDirty(int32_t index, bool dirty) {
    if (index < 0 || index >= boundFieldCount()) {
        raise(err::kItemNotFound, std::to_string(index));
    }
    uint8_t& st = state_->status[static_cast<size_t>(index)];
    st = static_cast<uint8_t>(dirty ? (st | kChanged) : (st & ~kChanged));
}

void RecordSet::setFieldNull(int32_t index, bool isNull) {
    if (index < 0 || index >= boundFieldCount()) {
        raise(err::kItemNotFound, std::to_string(index));
    }
    uint8_t& st = state_->status[static_cast<size_t>(index)];
    // Setting null also marks the field as changed, but taking null back leaves that mark: the
    // status goes from 0 to 3 and then to 1, and update() writes the member's own value.
    st = static_cast<uint8_t>(isNull ? (st | kNull | kChanged) : (st & ~kNull));
}

// Assigns the status instead of adding to it, which wipes null marks from `first` on, so
// setFieldNull() belongs after this call. Starting at 1 leaves out a counter in field 0, which
// update() would refuse.
void RecordSet::markFieldsForUpdate(int32_t first) {
    boundFieldCount();
    for (size_t i = static_cast<size_t>(std::max(first, 0)); i < state_->status.size(); ++i) {
        state_->status[i] = kChanged;
    }
}

// An index out of range answers false here and in isFieldNull(), while the setters raise
// kItemNotFound.
bool RecordSet::isFieldDirty(int32_t index) {
    return index >= 0 && index < boundFieldCount() &&
           (state_->status[static_cast<size_t>(index)] & kChanged) != 0;
}

bool RecordSet::isFieldNull(int32_t index) {
    return index >= 0 && index < boundFieldCount() &&
           (state_->status[static_cast<size_t>(index)] & kNull) != 0;
}

int32_t RecordSet::fieldCount() const {
    checkOpen();
    return static_cast<int32_t>(state_->fields.size());
}

std::string RecordSet::fieldName(int32_t index) const {
    if (index < 0 || index >= fieldCount()) {
        raise(err::kItemNotFound, std::to_string(index));
    }
    return state_->fields[static_cast<size_t>(index)].name;
}

FieldType RecordSet::fieldType(int32_t index) const {
    if (index < 0 || index >= fieldCount()) {
        raise(err::kItemNotFound, std::to_string(index));
    }
    return state_->fields[static_cast<size_t>(index)].type;
}

Value RecordSet::getFieldValue(int32_t index) const {
    if (index < 0 || index >= fieldCount()) {
        raise(err::kItemNotFound, std::to_string(index));
    }
    if (!state_->haveCurrent) {
        raise(err::kNoCurrentRecord);
    }
    return state_->current[static_cast<size_t>(index)];
}

Value RecordSet::getFieldValue(const std::string& name) const {
    checkOpen();
    const std::string plain = stripBrackets(name);
    for (size_t i = 0; i < state_->fields.size(); ++i) {
        // The first field whose name matches wins; the name may be given with or without brackets.
        if (sameName(state_->fields[i].name, plain)) {
            return getFieldValue(static_cast<int32_t>(i));
        }
    }
    raise(err::kItemNotFound, plain);
}

} // namespace tbx::db
