/*
 * Turns Unix seconds into local calendar time through the reentrant localtime_r.
 */
#include "checkwyn/records/local_time.h"

std::tm LocalTimeOf(std::int64_t seconds)
{
    const std::time_t when = std::time_t(seconds);
    std::tm local{};
    localtime_r(&when, &local);
    return local;
}
