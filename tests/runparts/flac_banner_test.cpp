// flac's banner, shown once for a whole run of parts.
#include <gtest/gtest.h>

#include "runparts/flac_banner.h"

namespace runparts {
namespace {

const std::vector<std::wstring> kBanner = {
    L"",
    L"flac 1.4.2",
    L"Copyright (C) 2000-2009  Josh Coalson, 2011-2022  Xiph.Org Foundation",
    L"flac comes with ABSOLUTELY NO WARRANTY.  This is free software, and you are",
    L"welcome to redistribute it under certain conditions.  Type `flac' for details.",
    L"",
};

std::vector<std::wstring> With(std::vector<std::wstring> before, const std::vector<std::wstring>& after) {
    before.insert(before.end(), kBanner.begin(), kBanner.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

TEST(BannerOnce, TheFirstPartKeepsItTheOthersLoseIt) {
    BannerOnce banner;
    const std::vector<std::wstring> first = With({}, {L"a.wav: wrote 100 bytes, ratio=0.500", L"", L"Tag: a.flac"});
    EXPECT_EQ(banner.Filter(first), first);
    EXPECT_EQ(banner.Filter(With({}, {L"b.wav: wrote 90 bytes, ratio=0.450"})),
              (std::vector<std::wstring>{L"b.wav: wrote 90 bytes, ratio=0.450"}));
    // Twice in one part (flac, then flac -t): both go.
    EXPECT_EQ(banner.Filter(With(With({}, {L"c.wav: ok"}), {L"c.flac: ok"})),
              (std::vector<std::wstring>{L"c.wav: ok", L"c.flac: ok"}));
    // A part without it, and lines that only look like part of it, stay.
    const std::vector<std::wstring> plain = {L"", L"flac 1.4.2", L"d.wav: ERROR: got partial sample", L""};
    EXPECT_EQ(banner.Filter(plain), plain);
}

TEST(BannerOnce, CutShortItStays) {
    BannerOnce banner;
    const std::vector<std::wstring> cut(kBanner.begin(), kBanner.begin() + 4);
    EXPECT_EQ(banner.Filter(cut), cut);
}

}  // namespace
}  // namespace runparts
