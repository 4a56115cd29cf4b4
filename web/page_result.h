// What every binding shares: the answer it leaves for dp_result (calls that switch fibers lose
// their return value), and text quoted as a JSON string.
#pragma once

#include <string>

namespace web {

extern std::string result;

std::string json_string(const std::string& text);

} // namespace web
