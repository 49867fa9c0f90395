// The number of files checked at once, as a user writes it: 1 to 9999.
#pragma once

#include <string>

bool ParseJobCount(const std::string& text, unsigned& jobs);
