#pragma once
// The game's language: the stored choice, or the device's language when none is stored.
#include <string>

namespace game {

/// The language setting, a singleton created on first use. It reads the stored integer
/// "LanguageType" (absent: -1, use the device language) once, when created.
class ConfigLanguageSetting {
public:
    /// The singleton; created, and its language queried, on the first call.
    static ConfigLanguageSetting* instance();
    /// Destroys the singleton if it exists; the next `instance()` reads the setting again.
    static void release();

    /// Reads "LanguageType" (default -1); -1 means the device's language. Makes the result the
    /// current language and returns it. Writes nothing.
    int queryUsedLanguage();
    /// Stores `language` under "LanguageType" and makes it current.
    void setCurLanguage(int language);
    int getCurLanguage() const { return curLanguage_; }
    std::string getCurLanguageName() const { return curLanguageName_; }

    /// The name of an engine language number ("English", "Chinese", ... "Default" for others).
    static std::string calcLanguageName(int language);

private:
    ConfigLanguageSetting() = default;
    void makeCurrent(int language);

    static inline ConfigLanguageSetting* s_instance = nullptr;
    std::string curLanguageName_;
    int curLanguage_ = -1;
};

} // namespace game
