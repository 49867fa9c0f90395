/*
 * Accepts one to four ASCII digits, so the value stays at most 9999; zero or any other character
 * returns false and leaves jobs unchanged.
 */
#include "checkwyn/engine/job_count.h"

bool ParseJobCount(const std::string& text, unsigned& jobs)
{
    if (text.empty() || text.size() > 4)
        return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + unsigned(c - '0');
    }
    if (value == 0)
        return false;
    jobs = value;
    return true;
}
