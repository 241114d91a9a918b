#pragma once
// One page dot under the tool bar or under the level chooser.
#include <string>

#include "engine/nodes/Sprite.h"

namespace game {

/// A page dot: "tsv_page.png" / "tsv_page_sel.png" under the tool bar, "cpo_page.png" /
/// "cpo_page_sel.png" in the level chooser's style. Created unselected.
class PageSprite : public engine::Sprite {
public:
    /// A new, autoreleased, unselected dot for page `page` (1 for the first), or null when its
    /// picture can't be loaded.
    static PageSprite* create(int page, bool levelSelectStyle);
    ~PageSprite() override;

    /// The dot's picture for a style and a state.
    static const char* getFileName(bool levelSelectStyle, bool selected);

    /// Shows the selected or the unselected picture; nothing when the state does not change.
    void switchSelecteStatus(bool selected);

    int getPage() const { return page_; }
    bool isLevelSelectStyle() const { return levelSelectStyle_; }
    bool isSelected() const { return selected_; }

protected:
    PageSprite() = default;

private:
    bool initWithPage(int page, bool levelSelectStyle);

    int page_ = 1;
    bool levelSelectStyle_ = false;
    bool selected_ = false;
};

} // namespace game
