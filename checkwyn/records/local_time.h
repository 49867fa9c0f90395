// The local calendar time of a moment, through the system's thread-safe call.
#pragma once

#include <cstdint>
#include <ctime>

// seconds: since 1970-01-01 UTC.
std::tm LocalTimeOf(std::int64_t seconds);
