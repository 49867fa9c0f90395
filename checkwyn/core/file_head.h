// Reading a few bytes of a file at a known place, without libFLAC.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Up to `count` bytes from `offset` (fewer at the end of the file). false
// when the file cannot be opened. The path is UTF-8.
bool ReadFileBytes(const std::string& path, std::uint64_t offset, std::size_t count, std::vector<std::uint8_t>& bytes);
