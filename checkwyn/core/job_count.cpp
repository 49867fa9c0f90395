#include "checkwyn/core/job_count.h"

#include <algorithm>
#include <thread>

bool ParseCount(const std::string& text, std::size_t maxDigits, unsigned& count)
{
    if (text.empty() || text.size() > maxDigits)
        return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + unsigned(c - '0');
    }
    count = value;
    return true;
}

unsigned JobsOrOnePerProcessor(unsigned jobs)
{
    return jobs ? jobs : std::max(1u, std::thread::hardware_concurrency());
}
