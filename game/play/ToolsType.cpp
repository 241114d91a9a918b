/*
 * Turns the tool bar's property list into the pages and tools shown in a given mode. loadToolPages
 * reads the file and passes its dictionary to readToolPages, which filters pages with
 * isToolPageShown and fills each tool with readToolEntry. Bad entries are dropped or given
 * defaults, so the caller gets at least one page, possibly empty.
 */
#include "game/play/ToolsType.h"

#include "engine/base/Log.h"
#include "engine/data/PropertyList.h"
#include "game/play/ToolIconSprite.h"

namespace game {

using engine::Value;
using engine::ValueMap;

namespace {

// A flag stored as text: "", "0" and "false" are false, anything else is true.
bool flagFromText(const Value* value) {
    if (!value) return false;
    const std::string text = value->asString();
    return !(text.empty() || text == "0" || text == "false");
}

bool readToolEntry(const ValueMap& tool, ToolEntry& entry) {
    const Value* type = engine::findValue(tool, "type");
    if (!type || !(type->isNumber() || type->isString()) || type->asString().empty()) {
        engine::log("%s: a tool without a readable \"type\" is skipped", kToolPagesFile);
        return false;
    }
    entry.type = static_cast<ToolsType>(type->asInt());
    const std::string position = engine::stringForKey(tool, "position");
    if (!ToolIconSprite::pointFromText(position.c_str(), entry.position)) {
        engine::log("%s: tool %d has an unreadable position '%s'; it stands at the page centre",
                    kToolPagesFile, static_cast<int>(entry.type), position.c_str());
        // Set back to zero whatever the failed parse may have left there; the tool itself is kept.
        entry.position = {};
    }
    if (const Value* child = engine::findValue(tool, "child"); child && child->isMap())
        entry.childPosition = engine::stringForKey(child->asValueMap(), "position");
    return true;
}

} // namespace

bool isToolPageShown(const ValueMap& page, int mode) {
    if (mode < 0) return true;
    if (flagFromText(engine::findValue(page, "isOnlyShowFree"))) return false;
    // A page with level 3 appears from mode 2 on, since 3 <= 2 + 1. Without the key the level is 0
    // and the page passes.
    return engine::intForKey(page, "minShowLevel", 0) <= mode + 1;
}

std::vector<ToolPage> readToolPages(const ValueMap& root, int mode) {
    std::vector<ToolPage> pages;
    const Value* list = engine::findValue(root, "page");
    if (list && list->isVector()) {
        for (const Value& pageValue : list->asValueVector()) {
            if (!pageValue.isMap()) continue;
            const ValueMap& page = pageValue.asValueMap();
            if (!isToolPageShown(page, mode)) continue;
            ToolPage shown;
            // Counts shown pages only, so hidden ones leave no gap: if the second of three is
            // hidden, the third becomes number 2.
            shown.number = static_cast<int>(pages.size()) + 1;
            if (const Value* tools = engine::findValue(page, "tools"); tools && tools->isVector()) {
                for (const Value& toolValue : tools->asValueVector()) {
                    ToolEntry entry;
                    if (toolValue.isMap() && readToolEntry(toolValue.asValueMap(), entry))
                        shown.tools.push_back(std::move(entry));
                }
            }
            // Added even when none of its tools could be read.
            pages.push_back(std::move(shown));
        }
    } else {
        engine::log("%s: no \"page\" array; the tool bar has one empty page", kToolPagesFile);
    }
    // Covers both a missing array and a mode that hides every page.
    if (pages.empty()) pages.push_back(ToolPage{});
    return pages;
}

std::vector<ToolPage> loadToolPages(int mode, const std::string& fileName) {
    return readToolPages(engine::PropertyList::readDictionary(fileName), mode);
}

} // namespace game
