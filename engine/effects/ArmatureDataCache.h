#pragma once
// The process-wide store of armature files read from disk.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/effects/ArmatureData.h"

namespace engine {

/// Reads armature files (`*.ExportJson`) and keeps their armatures by name. Armatures made from
/// the data share it, so removing a file never breaks an armature that is already on screen.
class ArmatureDataCache {
public:
    /// The shared cache.
    static ArmatureDataCache& instance();

    /// Reads `fileName` (found through FileUtils' search paths) and keeps its armature. Adding a
    /// file that is already in only counts one more use of it. False, with a log line, when the
    /// file is missing or malformed.
    bool addArmatureFile(const std::string& fileName);
    /// Gives back one use of `fileName`; its armature is dropped when no use is left.
    void removeArmatureFile(const std::string& fileName);
    /// The armature named `name`, or null.
    std::shared_ptr<const ArmatureData> armatureData(const std::string& name) const;
    /// Drops every armature.
    void purge();

    /// Parses the text of an armature file; null, with a log line naming `origin`, when the text
    /// is not a well-formed armature.
    static std::shared_ptr<ArmatureData> parse(std::string_view text, const std::string& origin = "text");

private:
    ArmatureDataCache() = default;

    struct FileEntry {
        std::string armatureName;
        int uses = 0;
    };
    std::map<std::string, FileEntry> files_;
    std::map<std::string, std::shared_ptr<const ArmatureData>> armatures_;
};

} // namespace engine
