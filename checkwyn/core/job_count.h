// Counts as a user writes them on a command line.
#pragma once

#include <cstddef>
#include <string>

// `jobs`, or one per processor (at least one) when it is 0.
unsigned JobsOrOnePerProcessor(unsigned jobs);
