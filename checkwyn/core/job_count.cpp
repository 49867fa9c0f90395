/*
 * Turns a job count of 0 into one per processor, with a floor of one because hardware_concurrency
 * may return 0.
 */
#include "checkwyn/core/job_count.h"

#include <algorithm>
#include <thread>

unsigned JobsOrOnePerProcessor(unsigned jobs)
{
    return jobs ? jobs : std::max(1u, std::thread::hardware_concurrency());
}
