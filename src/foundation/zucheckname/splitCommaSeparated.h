// Splitting a comma-separated resource name into its parts.
#pragma once

#include <string>
#include <vector>

// The fields of text between commas, in order, each trimmed of blanks (as isspace classifies
// them in the current locale) at both ends. Empty fields are kept only when keepEmpty is set
// (also one before a leading and one after a trailing comma). A null text gives no fields; an
// empty text gives one empty field when keepEmpty is set.
std::vector<std::string> splitCommaSeparated(const char* text, bool keepEmpty);
