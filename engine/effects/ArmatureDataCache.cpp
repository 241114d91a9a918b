/*
 * Turns the JSON text of an armature file into an ArmatureData and stores it by armature name,
 * with a use count per file name. addArmatureFile reads the text, parse runs a Reader over the
 * JSON tree, and an armature enters the maps after the whole of it has been read without a fault.
 * The Reader's methods return false or null at the first fault, which stops the callers in turn
 * until parse logs the message. Bones are read before movements because tracks are matched to
 * bones by name.
 */
#include "engine/effects/ArmatureDataCache.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Reading stops at the first fault; the message says where.
struct Reader {
    // Names the source of the text in log lines; it plays no part in the reading.
    std::string origin;
    // Empty until something fails.
    std::string fault;

    // Keeps the earliest message, as that one names the real place, and returns false so that
    // callers can fail and return in one statement.
    bool fail(const std::string& what) {
        if (fault.empty()) fault = what;
        return false;
    }

    // A number under `key` into `out`; absent keeps `out`. A present non-number is a fault.
    bool number(const Json& object, const char* key, float& out, const std::string& where) {
        auto it = object.find(key);
        if (it == object.end()) return true;
        if (!it->is_number()) return fail(where + ": \"" + key + "\" is not a number");
        // Checked as the float it is kept in: a double beyond the float range would become infinite.
        const double wide = it->get<double>();
        if (!std::isfinite(wide) || std::fabs(wide) > std::numeric_limits<float>::max())
            return fail(where + ": \"" + key + "\" is not a number that fits");
        const float narrow = static_cast<float>(wide);
        if (!std::isfinite(narrow)) return fail(where + ": \"" + key + "\" is not a number that fits");
        out = narrow;
        return true;
    }

    // Goes through number, so 3.0 is taken as 3 while 2.5 is a fault. The limit of 1e9 keeps the
    // cast to int within range.
    bool integer(const Json& object, const char* key, int& out, const std::string& where) {
        float value = float(out);
        if (!number(object, key, value, where)) return false;
        if (value != std::floor(value) || std::fabs(value) > 1e9f)
            return fail(where + ": \"" + key + "\" is not a whole number");
        out = int(value);
        return true;
    }

    // Takes JSON true and false alone: 0 or 1 is a fault. An absent key leaves `out` at the
    // caller's default.
    bool flag(const Json& object, const char* key, bool& out, const std::string& where) {
        auto it = object.find(key);
        if (it == object.end()) return true;
        if (!it->is_boolean()) return fail(where + ": \"" + key + "\" is not true or false");
        out = it->get<bool>();
        return true;
    }

    // An absent key leaves `out` as it was, so callers that need a text check for an empty one
    // afterwards.
    bool text(const Json& object, const char* key, std::string& out, const std::string& where) {
        auto it = object.find(key);
        if (it == object.end()) return true;
        if (!it->is_string()) return fail(where + ": \"" + key + "\" is not a text");
        out = it->get<std::string>();
        return true;
    }

    // Absent anchors stay at 0.5, the middle of the picture. An absent image is accepted and
    // leaves an empty name.
    bool display(const Json& j, DisplayData& d, const std::string& where) {
        if (!j.is_object()) return fail(where + " is not an object");
        return text(j, "image", d.image, where) && number(j, "anchorX", d.anchorX, where) &&
               number(j, "anchorY", d.anchorY, where);
    }

    bool bone(const Json& j, BoneData& b, std::size_t index) {
        // Messages go by position until the name is known, and by name from then on.
        std::string where = "bone " + std::to_string(index);
        if (!j.is_object()) return fail(where + " is not an object");
        if (!text(j, "name", b.name, where)) return false;
        if (b.name.empty()) return fail(where + " has no name");
        where = "bone \"" + b.name + "\"";
        if (!text(j, "parent", b.parent, where) || !number(j, "x", b.x, where) || !number(j, "y", b.y, where) ||
            !number(j, "rotation", b.rotation, where) || !number(j, "scaleX", b.scaleX, where) ||
            !number(j, "scaleY", b.scaleY, where) || !integer(j, "z", b.z, where))
            return false;
        auto displays = j.find("displays");
        // A bone without displays is valid: it shows no picture but can still carry child bones.
        if (displays == j.end()) return true;
        if (!displays->is_array()) return fail(where + ": \"displays\" is not an array");
        for (const Json& dj : *displays) {
            DisplayData d;
            if (!display(dj, d, where + " display " + std::to_string(b.displays.size()))) return false;
            b.displays.push_back(d);
        }
        return true;
    }

    // Key frames start from `previous`, so keys not given keep the previous key's value.
    bool frame(const Json& j, FrameData& f, const FrameData& previous, const std::string& where) {
        if (!j.is_object()) return fail(where + " is not an object");
        // Copied first because the readers below leave absent values alone. If key 0 gives x 10
        // and key 5 gives only a rotation, key 5 still has x 10.
        f = previous;
        auto frameNumber = j.find("frame");
        // Needed explicitly, since the copy above would otherwise hand on the previous key's frame
        // number without notice.
        if (frameNumber == j.end()) return fail(where + " has no \"frame\"");
        return integer(j, "frame", f.frame, where) && number(j, "x", f.x, where) && number(j, "y", f.y, where) &&
               number(j, "rotation", f.rotation, where) && number(j, "scaleX", f.scaleX, where) &&
               number(j, "scaleY", f.scaleY, where) && number(j, "opacity", f.opacity, where) &&
               integer(j, "display", f.display, where) && flag(j, "tween", f.tween, where);
    }

    // Needs the bones of `armature` to be complete, because each track is looked up among them.
    bool movement(const Json& j, MovementData& m, std::size_t index, const ArmatureData& armature) {
        std::string where = "movement " + std::to_string(index);
        if (!j.is_object()) return fail(where + " is not an object");
        if (!text(j, "name", m.name, where)) return false;
        if (m.name.empty()) return fail(where + " has no name");
        where = "movement \"" + m.name + "\"";
        if (!integer(j, "frames", m.frames, where) || !flag(j, "loop", m.loop, where)) return false;
        // The player wraps a loop with a remainder by this length, which has no meaning for 0.
        if (m.frames < 1) return fail(where + ": \"frames\" must be at least 1");
        auto tracks = j.find("tracks");
        if (tracks == j.end()) return true;
        if (!tracks->is_object()) return fail(where + ": \"tracks\" is not an object");
        for (auto it = tracks->begin(); it != tracks->end(); ++it) {
            const std::string& boneName = it.key();
            std::string trackWhere = where + " track \"" + boneName + "\"";
            // A track for an unknown bone is skipped with a log line rather than failing the file,
            // and its contents are not looked at.
            if (!armature.bone(boneName)) {
                log("ArmatureDataCache: %s: %s names no bone; ignored", origin.c_str(), trackWhere.c_str());
                continue;
            }
            if (!it->is_array()) return fail(trackWhere + " is not an array");
            std::vector<FrameData> keys;
            // The first key inherits these defaults: no offset, scale 1, opacity 255, display 0,
            // tween on.
            FrameData previous;
            for (const Json& kj : *it) {
                FrameData f;
                if (!frame(kj, f, previous, trackWhere + " key " + std::to_string(keys.size()))) return false;
                // Sampling divides by the distance between neighbouring keys, so two keys on one
                // frame would divide by zero.
                if (!keys.empty() && f.frame <= keys.back().frame)
                    return fail(trackWhere + ": key frames are not in increasing order");
                keys.push_back(f);
                previous = f;
            }
            // An empty track is not stored, so its bone rests just like one that has no track.
            if (!keys.empty()) m.tracks[boneName] = std::move(keys);
        }
        return true;
    }

    // Every parent must exist, and following parents must never come back to a bone.
    bool checkHierarchy(const ArmatureData& a) {
        // Names must be unique because bones are found by name and the first match would hide the
        // others.
        std::set<std::string> names;
        for (const BoneData& b : a.bones)
            if (!names.insert(b.name).second) return fail("bone \"" + b.name + "\" appears twice");
        for (const BoneData& b : a.bones) {
            const BoneData* p = &b;
            // Climbs from each bone to its root. A sound chain takes fewer steps than there are
            // bones, so going on beyond that count proves a circle: with A under B and B under A,
            // the check trips when `steps` reaches 3.
            for (std::size_t steps = 0; !p->parent.empty(); ++steps) {
                const BoneData* next = a.bone(p->parent);
                if (!next) return fail("bone \"" + p->name + "\" has an unknown parent \"" + p->parent + "\"");
                if (steps > a.bones.size()) return fail("bone \"" + b.name + "\" is its own ancestor");
                p = next;
            }
        }
        return true;
    }

    std::shared_ptr<ArmatureData> armature(const Json& root) {
        // The comma records the fault and then returns null in one statement; the same form is
        // used below.
        if (!root.is_object()) return fail("the root is not an object"), nullptr;
        auto a = std::make_shared<ArmatureData>();
        if (!text(root, "name", a->name, "armature")) return nullptr;
        if (a->name.empty()) return fail("the armature has no name"), nullptr;
        if (!number(root, "frameRate", a->frameRate, "armature")) return nullptr;
        // The player multiplies seconds by this rate, so 0 would freeze each movement and a
        // negative rate would run it backwards.
        if (a->frameRate <= 0) return fail("\"frameRate\" must be above 0"), nullptr;
        auto bones = root.find("bones");
        if (bones == root.end() || !bones->is_array()) return fail("\"bones\" is missing or not an array"), nullptr;
        for (const Json& bj : *bones) {
            BoneData b;
            if (!bone(bj, b, a->bones.size())) return nullptr;
            a->bones.push_back(std::move(b));
        }
        // Runs once all bones are in, since a parent may come after its children in the file.
        if (!checkHierarchy(*a)) return nullptr;
        auto movements = root.find("movements");
        // Movements are optional; an armature without them can still be shown in its rest pose.
        if (movements != root.end()) {
            if (!movements->is_array()) return fail("\"movements\" is not an array"), nullptr;
            for (const Json& mj : *movements) {
                MovementData m;
                if (!movement(mj, m, a->movements.size(), *a)) return nullptr;
                a->movements.push_back(std::move(m));
            }
        }
        return a;
    }
};

} // namespace

ArmatureDataCache& ArmatureDataCache::instance() {
    static ArmatureDataCache cache;
    return cache;
}

std::shared_ptr<ArmatureData> ArmatureDataCache::parse(std::string_view text, const std::string& origin) {
    // With exceptions off, malformed text comes back as a discarded value, which the next line
    // tests.
    Json root = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions*/ false);
    if (root.is_discarded()) {
        log("ArmatureDataCache: %s is not well-formed JSON", origin.c_str());
        return nullptr;
    }
    Reader reader{origin, {}};
    std::shared_ptr<ArmatureData> armature;
    try {
        armature = reader.armature(root);
    } catch (const std::exception& e) { // the reader checks types first; this is a safety net
        reader.fail(e.what());
        armature = nullptr;
    }
    if (!armature) log("ArmatureDataCache: %s is not a valid armature: %s", origin.c_str(), reader.fault.c_str());
    return armature;
}

// Files are counted under the name as given, so two spellings of one path count as two files. A
// failed read or parse stores nothing, and the next call tries again. When two files hold an
// armature of the same name, the one added last replaces the data kept under it.
bool ArmatureDataCache::addArmatureFile(const std::string& fileName) {
    auto known = files_.find(fileName);
    if (known != files_.end()) {
        ++known->second.uses;
        return true;
    }
    std::optional<std::string> text = FileUtils::instance().readText(fileName);
    if (!text) {
        log("ArmatureDataCache: armature file %s cannot be read", fileName.c_str());
        return false;
    }
    std::shared_ptr<ArmatureData> armature = parse(*text, fileName);
    if (!armature) return false;
    // Takes the name while `armature` still owns the data; the next line moves it away.
    files_[fileName] = FileEntry{armature->name, 1};
    armatures_[armature->name] = std::move(armature);
    return true;
}

void ArmatureDataCache::removeArmatureFile(const std::string& fileName) {
    auto it = files_.find(fileName);
    if (it == files_.end()) return;
    // A file added twice needs two removals: the first lowers the count to 1 and stops here.
    if (--it->second.uses > 0) return;
    // Copied because the erase destroys the entry that holds the name.
    std::string name = it->second.armatureName;
    files_.erase(it);
    // Another file may have brought an armature of the same name; the data stays until the last
    // such file goes.
    bool stillUsed = std::any_of(files_.begin(), files_.end(),
                                 [&](const auto& entry) { return entry.second.armatureName == name; });
    if (!stillUsed) armatures_.erase(name);
}

// The caller shares ownership, so the data outlives its removal from the cache for as long as the
// pointer is held.
std::shared_ptr<const ArmatureData> ArmatureDataCache::armatureData(const std::string& name) const {
    auto it = armatures_.find(name);
    return it == armatures_.end() ? nullptr : it->second;
}

// Use counts go as well: a later removeArmatureFile for a file added before does nothing, and
// adding it again reads it anew.
void ArmatureDataCache::purge() {
    files_.clear();
    armatures_.clear();
}

} // namespace engine
