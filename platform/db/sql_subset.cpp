/*
 * Turns the SQL subset into parsed statements, and into condition and sort text for SQLite. A
 * Cursor has a Tokenizer split the whole text up front, then serves the tokens to descent parsers,
 * whose syntax errors carry the code the Cursor was given. parseStatement() only cuts out the
 * WHERE and ORDER BY texts; translateCondition() and translateSort() are a separate step, since
 * they need the TableInfo to resolve column names. Literals leave as parameters beside the text,
 * in the order of their question marks.
 */
#include "db/sql_subset.h"

#include "db/coerce.h"
#include "db/db_error.h"
#include "db/ole_date.h"
#include "db/sqlite_util.h"

#include <array>
#include <charconv>

namespace tbx::db::detail {
namespace {

enum class Tok { Name, Bracketed, Number, String, Date, Symbol, End };

// The text comes without its brackets, quotes or # marks, while pos is where the token starts in
// the input, delimiter included. Cursor::textUntil() needs pos to cut out the original spelling.
struct Token {
    Tok kind = Tok::End;
    std::string text;
    size_t pos = 0;
};

// next() takes the first entry that matches, so the two-character operators must stand before the
// single ones: with "<" first, "<=" would be read as "<" and "=".
constexpr std::array<std::string_view, 14> kSymbols{"<>", "<=", ">=", "=", "<", ">", "(",
                                                    ")",  ",",  "*",  ";", ".", "-", "+"};

constexpr std::array<std::string_view, 6> kComparisons{"=", "<>", "<", ">", "<=", ">="};

// Bytes from 0x80 up count as name characters, so UTF-8 names need no brackets. The cast matters
// where char is signed, as such bytes are negative there.
bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

class Tokenizer {
public:
    Tokenizer(std::string_view text, int32_t errorCode) : text_(text), error_(errorCode) {}

    std::vector<Token> run() {
        std::vector<Token> out;
        while (true) {
            while (i_ < text_.size() && (text_[i_] == ' ' || text_[i_] == '\t' ||
                                         text_[i_] == '\r' || text_[i_] == '\n')) {
                ++i_;
            }
            if (i_ >= text_.size()) {
                // The End token is added even for empty text, so the list is never empty, which
                // the size() - 1 in Cursor relies on.
                out.push_back({Tok::End, {}, i_});
                return out;
            }
            out.push_back(next());
        }
    }

private:
    [[noreturn]] void fail() const { raise(error_, std::string(text_)); }

    Token next() {
        const size_t start = i_;
        const char c = text_[i_];
        if (c == '[') {
            return enclosed(Tok::Bracketed, ']', start);
        }
        if (c == '"' || c == '\'') {
            return quoted(c, start);
        }
        if (c == '#') {
            return enclosed(Tok::Date, '#', start);
        }
        // Tested before names, because digits are name characters too: "2nd" gives the number 2
        // and then the name nd, so a name that starts with a digit has to be bracketed. A dot
        // starts a number only when a digit follows, which leaves the dot of "t.col" a symbol.
        if (isDigit(c) || (c == '.' && i_ + 1 < text_.size() && isDigit(text_[i_ + 1]))) {
            return number(start);
        }
        if (isNameChar(c)) {
            while (i_ < text_.size() && isNameChar(text_[i_])) {
                ++i_;
            }
            return {Tok::Name, std::string(text_.substr(start, i_ - start)), start};
        }
        for (const std::string_view symbol : kSymbols) {
            if (text_.substr(i_, symbol.size()) == symbol) {
                i_ += symbol.size();
                return {Tok::Symbol, std::string(symbol), start};
            }
        }
        fail();
    }

    Token enclosed(Tok kind, char close, size_t start) {
        const size_t end = text_.find(close, i_ + 1);
        if (end == std::string_view::npos) {
            fail();
        }
        i_ = end + 1;
        return {kind, std::string(text_.substr(start + 1, end - start - 1)), start};
    }

    // A text literal; the quote character doubled inside stands for itself.
    Token quoted(char quote, size_t start) {
        std::string value;
        ++i_;
        while (true) {
            if (i_ >= text_.size()) {
                fail();
            }
            if (text_[i_] == quote) {
                if (i_ + 1 < text_.size() && text_[i_ + 1] == quote) {
                    value += quote;
                    i_ += 2;
                    continue;
                }
                ++i_;
                return {Tok::String, value, start};
            }
            value += text_[i_++];
        }
    }

    Token number(size_t start) {
        while (i_ < text_.size() && (isDigit(text_[i_]) || text_[i_] == '.')) {
            ++i_;
        }
        // The exponent is taken only when a digit follows, after an optional sign: "1e+5" is one
        // number, while "1e" gives the number 1 and the name e.
        if (i_ < text_.size() && (text_[i_] == 'e' || text_[i_] == 'E')) {
            size_t j = i_ + 1;
            if (j < text_.size() && (text_[j] == '+' || text_[j] == '-')) {
                ++j;
            }
            if (j < text_.size() && isDigit(text_[j])) {
                i_ = j;
                while (i_ < text_.size() && isDigit(text_[i_])) {
                    ++i_;
                }
            }
        }
        return {Tok::Number, std::string(text_.substr(start, i_ - start)), start};
    }

    std::string_view text_;
    int32_t error_;
    size_t i_ = 0;
};

// Reads "#yyyy-mm-dd[ hh:mm[:ss]]#" or "#m/d/yyyy[ h:mm[:ss][ AM|PM]]#".
bool parseDateLiteral(std::string_view text, OleDate& out) {
    // Numbers are collected in reading order and given their meaning after the loop; the zeros
    // remain as the time when only a date is written. "3/4/2020 5:06 PM" gives 3, 4, 2020, 5, 6,
    // which is year 2020, month 3, day 4, 17:06.
    std::array<int32_t, 6> numbers{};
    size_t count = 0;
    bool iso = false;
    bool pm = false;
    bool am = false;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (isDigit(c)) {
            if (count == numbers.size()) {
                return false;
            }
            const auto [end, ec] =
                std::from_chars(text.data() + i, text.data() + text.size(), numbers[count]);
            if (ec != std::errc()) {
                return false;
            }
            i = static_cast<size_t>(end - text.data());
            ++count;
            continue;
        }
        // A hyphen right after the first number marks the year-first order; later hyphens are
        // plain separators.
        if (c == '-' && count == 1) {
            iso = true;
        } else if (sameName(text.substr(i, 2), "PM")) {
            pm = true;
            ++i;
        } else if (sameName(text.substr(i, 2), "AM")) {
            am = true;
            ++i;
        } else if (c != '/' && c != '-' && c != ':' && c != ' ') {
            return false;
        }
        ++i;
    }
    // Four numbers would be an hour without minutes, which is refused.
    if (count != 3 && count != 5 && count != 6) {
        return false;
    }
    DateParts parts;
    parts.year = iso ? numbers[0] : numbers[2];
    parts.month = iso ? numbers[1] : numbers[0];
    parts.day = iso ? numbers[2] : numbers[1];
    parts.hour = numbers[3];
    parts.minute = numbers[4];
    parts.second = numbers[5];
    if (am || pm) {
        if (parts.hour < 1 || parts.hour > 12) {
            return false;
        }
        // 12 is hour zero of its half day: 12 AM becomes 0, 12 PM becomes 12 and 5 PM becomes 17.
        parts.hour = parts.hour % 12 + (pm ? 12 : 0);
    }
    return OleDate::fromParts(parts, out);
}

// Plain digits become an Integer; with a dot or exponent, or when too large for int64_t, the
// number becomes a Real. Callers test the kind to insist on a whole number, so "TOP 5.0" is
// refused.
Value numberValue(const std::string& text) {
    if (text.find_first_of(".eE") == std::string::npos) {
        int64_t n = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (ec == std::errc() && end == text.data() + text.size()) {
            return Value::integer(n);
        }
    }
    return Value::real(parseNumber(text).value_or(0.0));
}

// Keeps a view of the text, which must outlive it, and a token list that does not change after
// construction, so references from peek() and take() last as long as the Cursor.
class Cursor {
public:
    Cursor(std::string_view text, int32_t errorCode)
        : text_(text), error_(errorCode), tokens_(Tokenizer(text, errorCode).run()) {}

    const Token& peek(size_t ahead = 0) const {
        return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)];
    }
    const Token& take() {
        const Token& t = peek();
        if (pos_ < tokens_.size() - 1) {
            ++pos_;
        }
        return t;
    }
    bool atEnd() const { return peek().kind == Tok::End; }
    bool isSymbol(std::string_view s, size_t ahead = 0) const {
        return peek(ahead).kind == Tok::Symbol && peek(ahead).text == s;
    }
    // Only bare names count as keywords; a column named like one is reached in brackets, as
    // [ORDER].
    bool isKeyword(std::string_view k, size_t ahead = 0) const {
        return peek(ahead).kind == Tok::Name && sameName(peek(ahead).text, k);
    }
    bool acceptSymbol(std::string_view s) {
        if (!isSymbol(s)) {
            return false;
        }
        take();
        return true;
    }
    bool acceptKeyword(std::string_view k) {
        if (!isKeyword(k)) {
            return false;
        }
        take();
        return true;
    }
    void expectSymbol(std::string_view s) {
        if (!acceptSymbol(s)) {
            fail();
        }
    }
    void expectKeyword(std::string_view k) {
        if (!acceptKeyword(k)) {
            fail();
        }
    }
    // A table or column name, bracketed or bare.
    std::string name() {
        if (peek().kind != Tok::Name && peek().kind != Tok::Bracketed) {
            fail();
        }
        return take().text;
    }
    // Text from the current token up to (not including) token `end` ahead of it.
    std::string_view textUntil(size_t endIndex) const {
        // endIndex counts from the start of the list, as findTopLevel() returns it. The slice
        // keeps brackets and quotes, so it can be tokenised again later.
        const size_t from = peek().pos;
        const size_t to = tokens_[endIndex].pos;
        return text_.substr(from, to - from);
    }
    size_t index() const { return pos_; }
    void seek(size_t index) { pos_ = index; }
    // Gives the index of the first bare keyword outside parentheses, or else of the top-level ";"
    // or the End token. Quoted and bracketed texts are tokens of other kinds, so an ORDER inside
    // them does not match. After an unclosed parenthesis the result is the End token.
    size_t findTopLevel(std::string_view keyword) const {
        int depth = 0;
        for (size_t i = pos_; i < tokens_.size(); ++i) {
            const Token& t = tokens_[i];
            if (t.kind == Tok::Symbol && t.text == "(") {
                ++depth;
            } else if (t.kind == Tok::Symbol && t.text == ")") {
                --depth;
            } else if (depth == 0 && t.kind == Tok::Name && sameName(t.text, keyword)) {
                return i;
            } else if (depth == 0 &&
                       (t.kind == Tok::End || (t.kind == Tok::Symbol && t.text == ";"))) {
                return i;
            }
        }
        return tokens_.size() - 1;
    }
    [[noreturn]] void fail() const { raise(error_, std::string(text_)); }

private:
    std::string_view text_;
    int32_t error_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
};

// "col", "[col]", "t.col", "[t].[col]" as a column of `table` (the table part must name it).
const ColumnInfo& columnOf(Cursor& in, const TableInfo& table) {
    std::string name = in.name();
    if (in.acceptSymbol(".")) {
        if (!sameName(name, table.name)) {
            raise(err::kUnknownName, name);
        }
        name = in.name();
    }
    const ColumnInfo* column = table.find(name);
    if (column == nullptr) {
        raise(err::kUnknownName, name);
    }
    return *column;
}

// Recursive-descent translation of a condition into SQLite text with parameters. Each
// parenthesis, NOT, Val() and sign nests one level deeper; the depth is bounded so that no
// filter text can exhaust the stack, ours or SQLite's parser's.
class ConditionTranslator {
public:
    ConditionTranslator(Cursor& cursor, const TableInfo& table) : in_(cursor), table_(table) {}

    Sql run() {
        std::string text = orExpression();
        return {std::move(text), std::move(params_)};
    }

private:
    // A chain of ORs (or of ANDs) stays one flat parenthesised list: SQLite's parser takes a
    // list of any length, while each nested parenthesis takes a place on its stack.
    std::string orExpression() {
        // AND binds tighter, as each operand of OR is a whole AND chain: a = 1 OR b = 2 AND c = 3
        // becomes ((a = ?) OR ((b = ?) AND (c = ?))), with the names quoted.
        std::string out = andExpression();
        bool chained = false;
        while (in_.acceptKeyword("OR")) {
            out.append(" OR ").append(andExpression());
            chained = true;
        }
        return chained ? '(' + out + ')' : out;
    }

    std::string andExpression() {
        std::string out = notExpression();
        bool chained = false;
        while (in_.acceptKeyword("AND")) {
            out.append(" AND ").append(notExpression());
            chained = true;
        }
        return chained ? '(' + out + ')' : out;
    }

    std::string notExpression() {
        // NOT covers the whole comparison after it: NOT a = 1 becomes (NOT (a = ?)).
        if (in_.acceptKeyword("NOT")) {
            const Nesting nesting(*this);
            return "(NOT " + notExpression() + ')';
        }
        return comparison();
    }

    std::string comparison() {
        // Translated in a statement of its own, as the operands of + have no fixed order of
        // evaluation and params_ must fill from left to right. At most one comparison is read, so
        // in a = b = c the second = is left over and makes a caller fail.
        const std::string left = operand();
        for (const std::string_view op : kComparisons) {
            if (in_.acceptSymbol(op)) {
                return '(' + left + ' ' + std::string(op) + ' ' + operand() + ')';
            }
        }
        if (in_.acceptKeyword("IS")) {
            const bool negated = in_.acceptKeyword("NOT");
            in_.expectKeyword("NULL");
            return '(' + left + (negated ? " IS NOT NULL)" : " IS NULL)");
        }
        return left;
    }

    // Calls must come in the order of the question marks in the final text, because SQLite numbers
    // plain ? parameters from left to right.
    std::string parameter(Value v) {
        params_.push_back(std::move(v));
        return "?";
    }

    std::string operand() {
        const Token& t = in_.peek();
        switch (t.kind) {
        case Tok::Number:
            return parameter(numberValue(in_.take().text));
        case Tok::String:
            return parameter(Value::text(in_.take().text));
        case Tok::Date: {
            OleDate date;
            if (!parseDateLiteral(t.text, date)) {
                in_.fail();
            }
            in_.take();
            return parameter(Value::real(date.value));
        }
        case Tok::Symbol:
            return symbolOperand();
        case Tok::Name:
        case Tok::Bracketed:
            return nameOperand();
        case Tok::End:
            break;
        }
        in_.fail();
    }

    std::string symbolOperand() {
        const Nesting nesting(*this);
        if (in_.acceptSymbol("(")) {
            std::string inner = orExpression();
            in_.expectSymbol(")");
            return '(' + inner + ')';
        }
        if (in_.acceptSymbol("-")) {
            // The sign is folded into the literal, so -5 is one parameter. Number tokens carry no
            // sign, so the integer is at least 0 and negating it cannot overflow.
            if (in_.peek().kind == Tok::Number) {
                const Value v = numberValue(in_.take().text);
                return parameter(v.kind() == Value::Kind::Integer ? Value::integer(-v.asInteger())
                                                                  : Value::real(-v.asReal()));
            }
            return "(-" + operand() + ')';
        }
        if (in_.acceptSymbol("+")) {
            return operand();
        }
        in_.fail();
    }

    std::string nameOperand() {
        if (in_.peek().kind == Tok::Name) {
            if (in_.acceptKeyword("TRUE")) {
                // TRUE is -1 here, so an equality test with it matches a stored -1 and not a
                // stored 1.
                return parameter(Value::integer(-1));
            }
            if (in_.acceptKeyword("FALSE")) {
                return parameter(Value::integer(0));
            }
            if (in_.acceptKeyword("NULL")) {
                return "NULL";
            }
            // The parenthesis is required, so a column named Val can still be written bare.
            // tbx_val is not built into SQLite: the connection must have it registered before the
            // text is prepared.
            if (in_.isKeyword("VAL") && in_.isSymbol("(", 1)) {
                const Nesting nesting(*this);
                in_.take();
                in_.take();
                std::string inner = orExpression();
                in_.expectSymbol(")");
                return "tbx_val(" + inner + ')';
            }
        }
        return quoteName(columnOf(in_, table_).name);
    }

    // Holds one level for as long as it lives, so depth_ measures nesting and not length: NOT (a =
    // -1) reaches 3, while (a = 1) AND (b = 2) does not pass 1.
    class Nesting {
    public:
        explicit Nesting(ConditionTranslator& owner) : owner_(owner) {
            if (++owner_.depth_ > kMaxConditionDepth) {
                raise(err::kQueryTooComplex, std::to_string(kMaxConditionDepth));
            }
        }
        ~Nesting() { --owner_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        ConditionTranslator& owner_;
    };

    Cursor& in_;
    const TableInfo& table_;
    std::vector<Value> params_;
    int32_t depth_ = 0;
};

ColumnInfo columnDefinition(Cursor& in) {
    ColumnInfo column;
    column.name = in.name();
    if (in.peek().kind != Tok::Name) {
        in.fail();
    }
    const auto type = columnFromTypeName(in.take().text);
    if (!type) {
        in.fail();
    }
    // Put aside because assigning *type overwrites the whole column, name included.
    const std::string name = std::move(column.name);
    column = *type;
    column.name = name;
    if (in.acceptSymbol("(")) {
        if (in.peek().kind != Tok::Number) {
            in.fail();
        }
        const Value width = numberValue(in.take().text);
        // A width is taken for text columns only, from 1 to 65535; without one, the size that came
        // with the type stays.
        if (width.kind() != Value::Kind::Integer || width.asInteger() < 1 ||
            width.asInteger() > 65535 || column.type != FieldType::Text) {
            in.fail();
        }
        column.size = static_cast<int32_t>(width.asInteger());
        in.expectSymbol(")");
    }
    if (in.acceptKeyword("NOT")) {
        in.expectKeyword("NULL"); // accepted and not enforced, as the result tables never use it
    }
    return column;
}

SubsetStatement parseCreateTable(std::string_view text) {
    Cursor in(text, err::kCreateTableSyntax);
    in.expectKeyword("CREATE");
    in.expectKeyword("TABLE");
    SubsetStatement out;
    out.kind = SubsetStatement::Kind::CreateTable;
    out.table = in.name();
    in.expectSymbol("(");
    do {
        ColumnInfo column = columnDefinition(in);
        for (const ColumnInfo& earlier : out.columns) {
            // A repeated name, in whatever ASCII case, or a second counter column fails the
            // statement.
            if (sameName(earlier.name, column.name) || (earlier.counter && column.counter)) {
                in.fail();
            }
        }
        out.columns.push_back(std::move(column));
    } while (in.acceptSymbol(","));
    in.expectSymbol(")");
    in.acceptSymbol(";");
    if (!in.atEnd()) {
        in.fail();
    }
    return out;
}

// Reads "WHERE ..." and "ORDER BY ..." clauses up to the end of the statement.
void parseTail(Cursor& in, SubsetStatement& out, bool orderAllowed) {
    if (in.acceptKeyword("WHERE")) {
        // The clause is stored untranslated: "WHERE a = 1 ORDER BY b" leaves "a = 1 " in where,
        // cut just before ORDER. When no order is allowed, ORDER stays unread and the end check
        // below fails.
        const size_t end = in.findTopLevel("ORDER");
        out.where = std::string(in.textUntil(end));
        in.seek(end);
    }
    if (orderAllowed && in.acceptKeyword("ORDER")) {
        in.expectKeyword("BY");
        // No name token can equal ";", so this runs to the top-level semicolon or the End token.
        const size_t end = in.findTopLevel(";");
        out.orderBy = std::string(in.textUntil(end));
        in.seek(end);
    }
    in.acceptSymbol(";");
    if (!in.atEnd()) {
        in.fail();
    }
}

// "*" or "t.*" (empty list), or names separated by commas.
std::vector<std::string> parseSelectList(Cursor& in) {
    if (in.acceptSymbol("*")) {
        return {};
    }
    // Looks three tokens ahead before taking any, since "t.col" starts the same way.
    if ((in.peek().kind == Tok::Name || in.peek().kind == Tok::Bracketed) && in.isSymbol(".", 1) &&
        in.isSymbol("*", 2)) {
        in.take();
        in.take();
        in.take();
        return {};
    }
    std::vector<std::string> names;
    do {
        names.push_back(in.name());
        if (in.acceptSymbol(".")) {
            // Only the column part of a qualified name is kept: "t.a, b" gives a and b.
            names.back() = in.name();
        }
    } while (in.acceptSymbol(","));
    return names;
}

SubsetStatement parseSelect(Cursor& in) {
    SubsetStatement out;
    out.kind = SubsetStatement::Kind::Select;
    if (in.acceptKeyword("TOP")) {
        // A sign would be a separate token, so only unsigned whole numbers pass; that is why a top
        // of 0 or more tells below that TOP was given.
        const Value n = in.peek().kind == Tok::Number ? numberValue(in.take().text) : Value();
        if (n.kind() != Value::Kind::Integer) {
            in.fail();
        }
        out.top = n.asInteger();
    }
    out.selectColumns = parseSelectList(in);
    if (in.acceptKeyword("INTO")) {
        // INTO goes only with the full column list and without TOP. The names then split up:
        // "SELECT * INTO a FROM b" gives table a and source b, while a plain SELECT puts its FROM
        // name in table.
        if (!out.selectColumns.empty() || out.top >= 0) {
            in.fail();
        }
        out.kind = SubsetStatement::Kind::SelectInto;
        out.table = in.name();
    }
    in.expectKeyword("FROM");
    (out.kind == SubsetStatement::Kind::SelectInto ? out.source : out.table) = in.name();
    parseTail(in, out, out.kind == SubsetStatement::Kind::Select);
    return out;
}

SubsetStatement parseDelete(Cursor& in) {
    SubsetStatement out;
    out.kind = SubsetStatement::Kind::Delete;
    if (!in.isKeyword("FROM")) {
        parseSelectList(in); // "DELETE *" and "DELETE t.*" name what FROM already says
    }
    in.expectKeyword("FROM");
    out.table = in.name();
    parseTail(in, out, false);
    return out;
}

} // namespace

// Empty text fails, and so does anything left after the condition, even a ";". A caller without a
// filter therefore has to skip this call.
Sql translateCondition(std::string_view text, const TableInfo& table) {
    Cursor in(text, err::kExpressionSyntax);
    Sql out = ConditionTranslator(in, table).run();
    if (!in.atEnd()) {
        in.fail();
    }
    return out;
}

// Each direction is written out: "b, a DESC" becomes b ASC, a DESC, with the names quoted. Empty
// text fails, as columnOf() needs a name.
std::string translateSort(std::string_view text, const TableInfo& table) {
    Cursor in(text, err::kExpressionSyntax);
    std::string out;
    do {
        const ColumnInfo& column = columnOf(in, table);
        const bool descending = in.acceptKeyword("DESC");
        if (!descending) {
            in.acceptKeyword("ASC");
        }
        out += (out.empty() ? "" : ", ") + quoteName(column.name) + (descending ? " DESC" : " ASC");
    } while (in.acceptSymbol(","));
    if (!in.atEnd()) {
        in.fail();
    }
    return out;
}

SubsetStatement parseStatement(std::string_view text) {
    // The whole text is tokenised here, so an unclosed quote fails with kInvalidStatement even in
    // a CREATE TABLE. parseCreateTable() starts again with its own Cursor, so that its syntax
    // errors carry kCreateTableSyntax.
    Cursor in(text, err::kInvalidStatement);
    if (in.isKeyword("CREATE") && in.isKeyword("TABLE", 1)) {
        return parseCreateTable(text);
    }
    if (in.acceptKeyword("DELETE")) {
        return parseDelete(in);
    }
    if (in.acceptKeyword("SELECT")) {
        return parseSelect(in);
    }
    if (in.acceptKeyword("DROP")) {
        in.expectKeyword("TABLE");
        SubsetStatement out;
        out.kind = SubsetStatement::Kind::DropTable;
        out.table = in.name();
        // Reads the optional semicolon and checks the end; a DROP takes no condition, hence the
        // test that follows.
        parseTail(in, out, false);
        if (!out.where.empty()) {
            in.fail();
        }
        return out;
    }
    in.fail();
}

// An empty result means the text is not a lone name: "[my table];" gives my table, "SELECT * FROM
// t" gives nothing. Text that cannot be tokenised also counts as no name instead of an error,
// hence the catch.
std::string plainTableName(std::string_view text) {
    try {
        Cursor in(text, err::kInvalidStatement);
        if (in.peek().kind != Tok::Bracketed && in.peek().kind != Tok::Name) {
            return {};
        }
        std::string name = in.take().text;
        in.acceptSymbol(";");
        return in.atEnd() ? name : std::string();
    } catch (const DbError&) {
        return {};
    }
}

} // namespace tbx::db::detail
