// The session's result database: the program's template copied in, the upgrade and schema check
// of a new session's database, and its opening and closing.
#include "host/document/loomhall_doc.h"

#include "db/db_error.h"
#include "host/document/loomhall_doc_shared.h"
#include "host/results/result_database_upgrade.h"
#include "host/results/result_schema_check.h"
#include "ui/core/path_text.h"

namespace host {

namespace fs = std::filesystem;
using namespace doc_shared;

namespace {

// Takes a session's result database from a missing or older file to an open one. EnsureDatabase
// sees that a file is there, VerifyDatabase tries it through a database object of its own, and
// OpenDatabase and CloseDatabase work on the document's database_. A caught database error is
// shown to the user and comes back as false or nullopt.
constexpr const char* kDatabaseRefused =
    "The profile %s cannot be opened: its result database cannot be read.\r\n%s";
constexpr const char* kTemplateCopyFailed =
    "Failed to copy %s as the result database of the profile %s";
constexpr const char* kCloseFailed =
    "The result database could not be closed completely:\r\n%s\r\nThe results are kept; close "
    "the program that reads Rillway.mdb and try again.";

} // namespace

// True means a file exists at the path, not that it can be read; that is left to VerifyDatabase.
// An existing file is kept as it is, so its results survive. An empty path gives false without a
// message.
bool CLoomhallDoc::EnsureDatabase(const std::string& databasePath, const std::string& profileName) {
    if (databasePath.empty()) {
        return false;
    }
    if (fs::exists(databasePath)) {
        return true;
    }
    const fs::path source = ProgramDir() / kDatabaseName;
    std::error_code ec;
    // With the error code passed in, a failed copy is reported below instead of throwing.
    fs::copy_file(source, databasePath, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        Message(Format(kTemplateCopyFailed, tbxui::pathDisplayText(source.string()), profileName),
                tbxui::MB_OK);
        return false;
    }
    return true;
}

bool CLoomhallDoc::OpenDatabase() {
    try {
        // Any database still open is closed first, so database_ can be pointed at a new path.
        CloseDatabase();
        std::error_code ec;
        // Write permission is added in case the file is read-only. An error here is not reported
        // by itself.
        fs::permissions(databasePath_, fs::perms::owner_write, fs::perm_options::add, ec);
        database_.open(databasePath_);
        return true;
    } catch (const tbx::db::DbError& error) {
        Message(error.description, tbxui::MB_OK);
        return false;
    }
}

std::optional<CLoomhallDoc::DatabaseCheck>
CLoomhallDoc::VerifyDatabase(const std::string& databasePath, const std::string& profileName) {
    std::error_code ec;
    fs::permissions(databasePath, fs::perms::owner_write, fs::perm_options::add, ec);
    DatabaseCheck check;
    // The upgrade runs before the schema check, so an older layout is judged only after it has
    // been brought up to date.
    check.upgraded = UpgradeResultDatabase(databasePath, &check.outOfSequenceAdded);
    // The session's folder means nothing to the user: the profile is named instead.
    const auto inProfileTerms = [&](std::string why) {
        for (size_t at = why.find(databasePath); at != std::string::npos;
             at = why.find(databasePath, at)) {
            why.replace(at, databasePath.size(), kDatabaseName);
        }
        return why;
    };
    // What the upgrade could not mend refuses the profile before any result is committed.
    if (const std::string refused =
            CheckResultSchema(databasePath, (ProgramDir() / kDatabaseName).string());
        !refused.empty()) {
        Message(Format(kDatabaseRefused, profileName, inProfileTerms(refused)), tbxui::MB_ICONSTOP);
        return std::nullopt;
    }
    try {
        // A local object is used so that database_, which may still hold the open profile's
        // results, is left alone. Closing it inside the try makes a failing close refuse the
        // profile too.
        tbx::db::Database trial;
        trial.open(databasePath);
        trial.close();
    } catch (const tbx::db::DbError& error) {
        Message(Format(kDatabaseRefused, profileName, inProfileTerms(error.description)),
                tbxui::MB_ICONSTOP);
        return std::nullopt;
    }
    return check;
}

// A database that is not open counts as closed, so calling this twice does no harm. PackSession
// relies on the result and packs nothing when it is false.
bool CLoomhallDoc::CloseDatabase() {
    if (!database_.isOpen()) {
        return true;
    }
    try {
        database_.close();
        return true;
    } catch (const tbx::db::DbError& error) {
        Message(Format(kCloseFailed, error.description), tbxui::MB_ICONEXCLAMATION);
        return false;
    }
}

} // namespace host
