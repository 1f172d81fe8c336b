// Checks a profile's result database, once it is upgraded, against the layout the host writes
// (the template database beside the program): every table and column the record sets use, of
// the type they use. A missing table or column is added; a view, a trigger, a column of another
// type, text stored in a numeric column or a constraint that refuses the rows the program
// writes makes the database unusable, since every later commit would fail or, with a trigger,
// lose its rows silently.
#pragma once

#include <string>

namespace host {

// Empty when the database is sound (after any repair); otherwise the message that refuses it,
// naming the file and what is wrong.
std::string CheckResultSchema(const std::string& databasePath, const std::string& templatePath);

} // namespace host
