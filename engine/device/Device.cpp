/*
 * Holds the language and screen density in one static state shared by all callers. Language names
 * from the host and from the environment go through the same parser, languageFromCode(), which
 * looks them up in kCodes; languageCode() searches that table the other way. A language set before
 * the first language() call keeps LANG from being read.
 */
#include "engine/device/Device.h"

#include <cstdlib>
#include <optional>

namespace engine {
namespace {

struct LanguageCode {
    const char* code;
    LanguageType language;
};

// A language without a row here cannot be recognised from a code, and its own code would come out
// as "en".
constexpr LanguageCode kCodes[] = {
    {"en", LanguageType::English}, {"zh", LanguageType::Chinese},    {"fr", LanguageType::French},
    {"it", LanguageType::Italian}, {"de", LanguageType::German},     {"es", LanguageType::Spanish},
    {"nl", LanguageType::Dutch},   {"ru", LanguageType::Russian},    {"ko", LanguageType::Korean},
    {"ja", LanguageType::Japanese}, {"hu", LanguageType::Hungarian}, {"pt", LanguageType::Portuguese},
    {"ar", LanguageType::Arabic},
};

struct DeviceState {
    std::optional<LanguageType> language;
    int dpi = 160;
};

DeviceState& state() {
    static DeviceState deviceState;
    return deviceState;
}

LanguageType languageFromEnvironment() {
    const char* lang = std::getenv("LANG");
    return Device::languageFromCode(lang ? lang : "");
}

} // namespace

LanguageType Device::languageFromCode(std::string_view code) {
    // The language is the part before any region, encoding or modifier: "zh_CN.UTF-8@x" → "zh".
    std::size_t end = code.find_first_of("_-.@");
    std::string_view primary = code.substr(0, end);
    // "C", "POSIX" and three-letter codes such as "eng" end here. The check also guarantees the
    // two characters the loop reads.
    if (primary.size() != 2) return LanguageType::English;
    // The third element stays zero and ends the text for the comparison below.
    char lower[3] = {0, 0, 0};
    for (std::size_t i = 0; i < 2; ++i) {
        char c = primary[i];
        lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    for (const LanguageCode& entry : kCodes) {
        if (std::string_view(entry.code) == lower) return entry.language;
    }
    return LanguageType::English;
}

const char* Device::languageCode(LanguageType language) {
    for (const LanguageCode& entry : kCodes) {
        if (entry.language == language) return entry.code;
    }
    return "en";
}

LanguageType Device::language() {
    DeviceState& s = state();
    // The environment is consulted once; the answer is stored, so later changes to LANG have no
    // effect.
    if (!s.language) s.language = languageFromEnvironment();
    return *s.language;
}

void Device::setLanguage(LanguageType language) {
    state().language = language;
}

void Device::setLanguageFromCode(std::string_view code) {
    setLanguage(languageFromCode(code));
}

int Device::dpi() {
    return state().dpi;
}

void Device::setDpi(int dotsPerInch) {
    if (dotsPerInch >= 1) state().dpi = dotsPerInch;
}

} // namespace engine
