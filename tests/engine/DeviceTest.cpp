/*
 * Checks how Device turns locale strings into language numbers, and how the host overrides
 * language and density. Device holds this state statically, so the setter test puts English and
 * 160 dpi back at its end. The fallback to LANG is tested in child processes, because it applies
 * only until a language is set.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/device/Device.h"

namespace {

using engine::Device;
using engine::LanguageType;

TEST(Device, LanguageCodesMapToTheEngineNumbers) {
    struct Case {
        const char* code;
        int number;
    };
    // Case and anything after the two-letter code are ignored, so zh_TW.UTF-8 gives 1. Unknown
    // codes give 0, and so does zho, which isn't cut down to zh.
    const Case cases[] = {
        {"en", 0}, {"zh", 1}, {"fr", 2}, {"it", 3}, {"de", 4}, {"es", 5}, {"nl", 6},
        {"ru", 7}, {"ko", 8}, {"ja", 9}, {"hu", 10}, {"pt", 11}, {"ar", 12},
        {"zh-CN", 1}, {"zh_TW.UTF-8", 1}, {"ZH", 1}, {"pt_BR", 11}, {"fr_FR.UTF-8@euro", 2},
        {"sv", 0}, {"C", 0}, {"POSIX", 0}, {"", 0}, {"zho", 0}, {"x", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(Device::languageFromCode(c.code)), c.number) << c.code;
    }
    EXPECT_STREQ(Device::languageCode(LanguageType::Chinese), "zh");
    // One past the last number, 12 for Arabic, falls back to English.
    EXPECT_STREQ(Device::languageCode(static_cast<LanguageType>(13)), "en");
}

TEST(Device, HostSetsLanguageAndDensity) {
    Device::setLanguageFromCode("fr");
    EXPECT_EQ(Device::language(), LanguageType::French);
    Device::setLanguage(LanguageType::Chinese);
    EXPECT_EQ(Device::language(), LanguageType::Chinese);
    Device::setLanguage(LanguageType::English);

    EXPECT_EQ(Device::dpi(), 160);
    Device::setDpi(320);
    EXPECT_EQ(Device::dpi(), 320);
    Device::setDpi(0); // ignored
    EXPECT_EQ(Device::dpi(), 320);
    Device::setDpi(160);
}

TEST(Device, LanguageDefaultsToTheLangVariable) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process, where nothing set the language yet
    // The child reports the language through its exit status: de_DE.UTF-8 becomes German, number
    // 4.
    EXPECT_EXIT(
        {
            setenv("LANG", "de_DE.UTF-8", 1);
            std::exit(static_cast<int>(Device::language()));
        },
        ::testing::ExitedWithCode(4), "");
    // With no LANG at all the result is English, so the child exits with 0.
    EXPECT_EXIT(
        {
            unsetenv("LANG");
            std::exit(static_cast<int>(Device::language()));
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
