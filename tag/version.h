/*
 * Turns the build's TAG_VERSION macro into the text printed for --version.
 */
#pragma once

namespace tag {
inline constexpr const char* kVersion = TAG_VERSION;
}
