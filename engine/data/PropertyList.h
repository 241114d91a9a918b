#pragma once
// XML property lists: the data files the game reads and writes.
#include <optional>
#include <string>
#include <string_view>

#include "engine/data/Value.h"

namespace engine {

/// Reads and writes XML property lists: `<plist>` holding one `<dict>` or `<array>` of `<key>`,
/// `<string>`, `<integer>`, `<real>`, `<true/>`, `<false/>`, nested `<dict>` and `<array>`;
/// `<date>` and `<data>` are read as texts. Readers never fail loudly: a missing, malformed or
/// wrong-rooted file gives an empty result and one log line that says which file and why. One
/// value that cannot be read (a bad or out-of-range number, an unknown element) is left out on its
/// own, with a log line, and the rest is read. Texts are read as a valid document holds them (see
/// formatDictionary), so whatever is read is written and read back unchanged.
/// Writers go through writeFileAtomically, so a failed write leaves the old file as it was.
class PropertyList {
public:
    /// The dictionary at the root of the file at `path`: a full path, or a name found through
    /// the search paths as FileUtils::fullPathForFilename finds it. Empty on any failure.
    static ValueMap readDictionary(const std::string& path);
    /// The array at the root of the file at `path` (found the same way). Empty on any failure.
    static ValueVector readArray(const std::string& path);
    /// The dictionary at the root of a property-list text. Empty on any failure.
    static ValueMap parseDictionary(std::string_view text);
    /// The array at the root of a property-list text. Empty on any failure.
    static ValueVector parseArray(std::string_view text);
    /// Like parseDictionary, but tells failure (nullopt, after the log line) from an empty
    /// dictionary. `origin` names the text's source in the log lines; `dropped`, when given,
    /// receives how many values were left out.
    static std::optional<ValueMap> tryParseDictionary(std::string_view text, const std::string& origin = "text",
                                                      std::size_t* dropped = nullptr);
    /// What can still be read of a dictionary document that is cut short or damaged: every value
    /// of the root dictionary that reads in full before the damage (a whole document reads as
    /// tryParseDictionary reads it). Empty when nothing before the damage reads.
    static ValueMap salvageDictionary(std::string_view text, const std::string& origin = "text");
    /// Like parseArray, but tells failure from an empty array.
    static std::optional<ValueVector> tryParseArray(std::string_view text, const std::string& origin = "text",
                                                    std::size_t* dropped = nullptr);

    /// The property-list text of a dictionary, always a valid document: a null value is written
    /// as an empty text; control characters other than tab, line feed and carriage return are
    /// left out, bytes that are not valid UTF-8 become U+FFFD, and a text ends at a NUL byte.
    static std::string formatDictionary(const ValueMap& map);
    /// The property-list text of an array.
    static std::string formatArray(const ValueVector& vector);
    /// Writes `map` to `path` safely; false (with a log line) when the write failed.
    static bool writeDictionary(const std::string& path, const ValueMap& map);
    /// Writes `vector` to `path` safely; false (with a log line) when the write failed.
    static bool writeArray(const std::string& path, const ValueVector& vector);
};

} // namespace engine
