// The look as a check file: the export of the current look and the copy-mode score against a
// level's check file.
#include <charconv>
#include <climits>
#include <optional>

#include "engine/base/Log.h"
#include "engine/data/PropertyList.h"
#include "engine/files/FileUtils.h"
#include "game/model/CheckFile.h"
#include "game/model/LookScore.h"
#include "game/model/ModelSprite.h"
#include "game/model/PictureCheck.h"
#include "game/play/ToolsType.h"

namespace game {

namespace {

constexpr float kLipPictureThreshold = 0.97f;
constexpr float kEyeshadowPictureThreshold = 0.9f;

// A whole decimal number (surrounding blanks allowed); none for anything else, so that a
// damaged value never reads as a target of 0.
std::optional<int> parseDecimal(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    std::size_t end = text.find_last_not_of(" \t\r\n");
    if (begin == std::string::npos) return std::nullopt;
    // from_chars reads a minus sign but not a plus, so the plus is skipped by hand.
    if (text[begin] == '+') ++begin;
    if (begin > end) return std::nullopt;
    int value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    const auto [stop, error] = std::from_chars(first, last, value);
    // The second test rejects text of which only the beginning is a number.
    if (error != std::errc{} || stop != last) return std::nullopt;
    return value;
}

// Takes a number stored either as an integer or as text. A missing key and an unusable value both
// give none, so callers must not compare two results without first checking that one is present.
std::optional<int> decimalField(const engine::ValueMap& map, const char* key) {
    const engine::Value* value = engine::findValue(map, key);
    if (!value) return std::nullopt;
    if (value->isInteger()) return value->asInt();
    if (!value->isString()) return std::nullopt;
    return parseDecimal(value->asString());
}

// One brushed area as the check file records it.
struct AreaRule {
    const char* key;
    // Getter for the model's own values, held under the same keys as the check file's entry so
    // that the two can be compared field by field.
    engine::ValueMap (ModelSprite::*attribute)() const;
    // When false, the brush type is not scored, as for the lips, where the picture alone decides.
    bool checksBrush;
    std::string (*picture)(int level); // null: no picture check
    const ModelCanvas& (ModelSprite::*layer)() const;
    // Read only when picture is set; the rows without a picture hold 0.
    float threshold;
    const char* label;
};

// The order in which the areas are scored.
const AreaRule kAreaRules[] = {
    {CheckFile::kEyeshadow, &ModelSprite::getEyeshadowAttribute, true, &CheckFile::eyeshadowPictureName,
     &ModelSprite::eyeshadowLayer, kEyeshadowPictureThreshold, "eyeshadow"},
    {CheckFile::kLipgloss, &ModelSprite::getLipAttribute, false, &CheckFile::lipPictureName, &ModelSprite::lipLayer,
     kLipPictureThreshold, "lip"},
    {CheckFile::kEyebrow, &ModelSprite::getEyebrowAttribute, true, nullptr, &ModelSprite::eyebrowLayer, 0, "eyebrow"},
    {CheckFile::kEyelash, &ModelSprite::getEyelashAttribute, true, nullptr, &ModelSprite::eyelashLayer, 0, "eyelash"},
};

// Handles the entries stored as text; maps are passed over here and scored by scoreArea.
void scorePlainEntries(const ModelSprite& model, const engine::ValueMap& check, LookScore& score) {
    for (const auto& [key, value] : check) {
        if (!value.isString()) continue;
        const std::optional<int> target = parseDecimal(value.asString());
        if (!target) {
            engine::log("ModelSprite: check entry %s holds \"%s\", not a number; ignored", key.c_str(),
                        value.asString().c_str());
            continue;
        }
        if (*target < 0) {
            engine::log("小于0:忽略掉，不做验证");
            continue;
        }
        if (*target == model.getCurrentValueByKey(key) && model.isShowFinished(key)) {
            // A target of 0 that is met adds nothing, so an untouched feature earns no credit, yet
            // a missed 0 counts as a failure. Target 0 with value 3 fails; target 3 with value 3
            // is a match if the feature is shown finished.
            if (*target > 0) score.count(true);
            else engine::log("初始值,忽略掉");
        } else {
            score.count(false);
        }
    }
}

// A finished target gives one check on its type. A brushed target gives up to two: eyeshadow is
// scored on brush and picture, lips on the picture, eyebrow and eyelash on the brush. If one side
// is finished and the other brushed, a single failure is counted and the details are not compared.
void scoreArea(const ModelSprite& model, const AreaRule& rule, const engine::ValueMap& entry, int level,
               LookScore& score) {
    const bool targetFinished = engine::boolForKey(entry, CheckFile::kIsShowFinished, false);
    const bool modelFinished = model.isShowFinished(rule.key);
    const engine::ValueMap own = (model.*rule.attribute)();
    if (targetFinished) {
        const std::optional<int> wanted = decimalField(entry, CheckFile::kCurFinishedType);
        // Testing wanted first makes a missing type a failure; two absent values would otherwise
        // compare as equal.
        score.count(modelFinished && wanted && wanted == decimalField(own, CheckFile::kCurFinishedType));
        return;
    }
    if (modelFinished) {
        score.count(false);
        return;
    }
    if (rule.checksBrush) {
        const std::optional<int> wanted = decimalField(entry, CheckFile::kCurBrushType);
        score.count(wanted && wanted == decimalField(own, CheckFile::kCurBrushType));
    }
    if (rule.picture)
        score.count(PictureCheck::matches(rule.picture(level), (model.*rule.layer)(), rule.threshold, rule.label));
}

// Saves a brushed layer as a reference picture; false when it could not be written.
bool saveLayer(const ModelCanvas& layer, const std::string& name) {
    if (!layer) {
        engine::log("ModelSprite: no layer to save as %s", name.c_str());
        return false;
    }
    return layer.texture->saveToFile(name, engine::ImageFormat::Png);
}

} // namespace

// An unknown key gives 0, so a check entry with such a key and a positive target counts as failed.
int ModelSprite::getCurrentValueByKey(const std::string& key) const {
    if (key == CheckFile::kLipgloss) return getCurrentLipglossIdx();
    if (key == CheckFile::kEyebrow) return getCurrentEyebrowIdx();
    if (key == CheckFile::kEyeshadow) return getCurrentEyeshadowIdx();
    if (key == CheckFile::kEyelash) return getCurrentEyelashIdx();
    if (key == CheckFile::kRouge) return getCurrentRougeIdx();
    if (key == CheckFile::kPupil) return getCurrentPupilIdx();
    if (key == CheckFile::kFaceFlower) return getCurrentFaceflowerIdx();
    if (key == CheckFile::kHat) return getCurrentHatIdx();
    if (key == CheckFile::kEarring) return getCurrentEarringIdx();
    if (key == CheckFile::kNecklace) return getCurrentNecklaceIdx();
    if (key == CheckFile::kClothes) return getCurrentClothesIdx();
    if (key == CheckFile::kHairType) return getCurrentHairTypeIdx();
    if (key == CheckFile::kHairColor) return getCurrentHairColorIdx();
    return 0;
}

// Finds the first page that lists the tool and returns its minShowLevel less one: a page with 5
// gives 4, and exportModelData then includes the tool from level 4. A page without the field gives
// 0, as does a tool that is not found.
int ModelSprite::getMinShowLevelNub(int type) {
    const engine::ValueMap pages = engine::PropertyList::readDictionary(kToolPagesFile);
    const engine::Value* list = engine::findValue(pages, "page");
    if (!list) return 0;
    for (const engine::Value& page : list->asValueVector()) {
        for (const engine::Value& tool : page.get("tools").asValueVector()) {
            // The INT_MIN fallback keeps an entry without a type from being taken for tool type 0.
            if (tool.get("type").asInt(INT_MIN) != type) continue;
            return page.get("minShowLevel").asInt(1) - 1;
        }
    }
    return 0;
}

// Leaves out features whose tool the level does not offer yet, so they are never scored. Brushed
// areas are stored as maps and the rest as text, the distinction by which checkPointResult picks
// the scoring.
bool ModelSprite::exportModelData(int level) {
    const auto available = [level](int type) { return level >= getMinShowLevelNub(type); };
    const auto plain = [this](const char* key) { return engine::Value(std::to_string(getCurrentValueByKey(key))); };
    bool written = true;
    engine::ValueMap check;
    if (available(kToolRougeStyle)) check[CheckFile::kRouge] = plain(CheckFile::kRouge);
    check[CheckFile::kPupil] = plain(CheckFile::kPupil);
    if (available(kToolEyeshadowStyle)) {
        check[CheckFile::kEyeshadow] = engine::Value(getEyeshadowAttribute());
        if (isEyeshadowRenderShown())
            written = saveLayer(eyeshadowLayer_, CheckFile::eyeshadowPictureName(level)) && written;
    }
    if (available(kToolEyelashStyle)) check[CheckFile::kEyelash] = engine::Value(getEyelashAttribute());
    if (available(kToolEyebrowStyle)) check[CheckFile::kEyebrow] = engine::Value(getEyebrowAttribute());
    if (available(kToolLipglossStyle)) {
        check[CheckFile::kLipgloss] = engine::Value(getLipAttribute());
        if (isLipRenderShown()) written = saveLayer(lipLayer_, CheckFile::lipPictureName(level)) && written;
    }
    check[CheckFile::kFaceFlower] = plain(CheckFile::kFaceFlower);
    if (available(kToolHairStyle)) check[CheckFile::kHairType] = plain(CheckFile::kHairType);
    if (available(kToolHairDye)) check[CheckFile::kHairColor] = plain(CheckFile::kHairColor);
    check[CheckFile::kHat] = plain(CheckFile::kHat);
    check[CheckFile::kEarring] = plain(CheckFile::kEarring);
    check[CheckFile::kNecklace] = plain(CheckFile::kNecklace);
    if (available(kToolClothes)) check[CheckFile::kClothes] = plain(CheckFile::kClothes);

    const std::string path = engine::FileUtils::instance().writablePath() + CheckFile::fileName(level);
    // The dictionary is written even if a picture could not be saved; the result is then false
    // although the check file exists.
    if (!engine::PropertyList::writeDictionary(path, check)) {
        engine::log("ModelSprite: the look of level %d could not be written to %s", level, path.c_str());
        return false;
    }
    return written;
}

// A missing, unreadable or unparsable check file earns 0 stars, each case with a log line.
// Otherwise text entries are scored first, then the areas, all into one LookScore.
int ModelSprite::checkPointResult(int level) {
    const std::string name = CheckFile::fileName(level);
    auto& files = engine::FileUtils::instance();
    if (!files.isFileExist(name)) {
        engine::log("ModelSprite: no check file %s for level %d; the look earns 0 stars", name.c_str(), level);
        return 0;
    }
    const std::optional<std::string> text = files.readText(name);
    const std::optional<engine::ValueMap> check =
        text ? engine::PropertyList::tryParseDictionary(*text, name) : std::nullopt;
    if (!check) {
        engine::log("ModelSprite: check file %s cannot be read; the look earns 0 stars", name.c_str());
        return 0;
    }
    LookScore score;
    scorePlainEntries(*this, *check, score);
    for (const AreaRule& rule : kAreaRules) {
        const engine::Value* entry = engine::findValue(*check, rule.key);
        // An area stored as text was already scored by scorePlainEntries, so the map test keeps it
        // from counting twice. An area absent from the file adds no check.
        if (entry && entry->isMap()) scoreArea(*this, rule, entry->asValueMap(), level, score);
    }
    engine::log("ModelSprite: level %d look meets %d of %d checks", level, score.matches, score.checks);
    return score.stars();
}

} // namespace game
