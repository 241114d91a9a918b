#pragma once
// What the host tells the engine about the device: its language and its screen density.
#include <string>
#include <string_view>

namespace engine {

/// The engine's language numbers.
enum class LanguageType : int {
    English = 0,
    Chinese = 1,
    French = 2,
    Italian = 3,
    German = 4,
    Spanish = 5,
    Dutch = 6,
    Russian = 7,
    Korean = 8,
    Japanese = 9,
    Hungarian = 10,
    Portuguese = 11,
    Arabic = 12,
};

/// The device's language and dots per inch, set by the host. Until the host sets the language it
/// comes from the LANG environment variable ("fr_FR.UTF-8" → French; unset, "C" or unknown →
/// English). The density is 160 dots per inch until set.
class Device {
public:
    /// The device's current language.
    static LanguageType language();
    /// Sets the device's language.
    static void setLanguage(LanguageType language);
    /// Sets the language from an ISO 639-1 code or locale name ("zh", "zh-CN", "pt_BR.UTF-8");
    /// an unknown code gives English.
    static void setLanguageFromCode(std::string_view code);
    /// The language of an ISO 639-1 code or locale name; English when unknown.
    static LanguageType languageFromCode(std::string_view code);
    /// The two-letter ISO 639-1 code of a language ("en" for a number outside the table).
    static const char* languageCode(LanguageType language);

    /// The screen's dots per inch.
    static int dpi();
    /// Sets the screen's dots per inch; values below 1 are ignored.
    static void setDpi(int dotsPerInch);
};

} // namespace engine
