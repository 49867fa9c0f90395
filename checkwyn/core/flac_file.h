// The file a checker decodes, opened by its UTF-8 name (long names too),
// with 64-bit positions on every platform.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

std::FILE* OpenFileForReading(const std::string& path);
bool SeekFileTo(std::FILE* file, std::uint64_t offset);
bool TellFile(std::FILE* file, std::uint64_t& offset);
bool FileLength(std::FILE* file, std::uint64_t& length);
