/*
 * Shows database error texts in message boxes, plain for a report and with an exclamation icon for
 * a warning; a status code becomes its report text first.
 */
#include "host/views/db_error_boxes.h"

#include "host/results/dao_port_errors.h"
#include "ui/core/prompt.h"

namespace host {

void DbErrorBoxes::Report(const std::string& text) {
    tbxui::prompts().messageBox(text, {}, tbxui::MB_OK);
}

void DbErrorBoxes::Warn(const std::string& text) {
    tbxui::prompts().messageBox(text, {}, tbxui::MB_ICONEXCLAMATION);
}

void ReportDaoError(const tbx::db::DbError& error) {
    DbErrorBoxes().Report(DaoErrorReportText(error.scode));
}

} // namespace host
