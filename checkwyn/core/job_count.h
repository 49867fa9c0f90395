// Counts as a user writes them on a command line.
#pragma once

#include <cstddef>
#include <string>

// Decimal digits only, at most maxDigits of them (so no overflow).
bool ParseCount(const std::string& text, std::size_t maxDigits, unsigned& count);

// `jobs`, or one per processor (at least one) when it is 0.
unsigned JobsOrOnePerProcessor(unsigned jobs);
