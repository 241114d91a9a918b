/*
 * Draws one page dot by swapping a sprite's picture between selected and unselected. The style is
 * fixed at creation and picks the pair of pictures; later switches pass the stored style back to
 * getFileName, so a dot never changes family.
 */
#include "game/play/PageSprite.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

namespace game {

PageSprite* PageSprite::create(int page, bool levelSelectStyle) {
    return engine::createWith(new PageSprite, [&](PageSprite* dot) { return dot->initWithPage(page, levelSelectStyle); });
}

PageSprite::~PageSprite() = default;

const char* PageSprite::getFileName(bool levelSelectStyle, bool selected) {
    if (levelSelectStyle) return selected ? "cpo_page_sel.png" : "cpo_page.png";
    return selected ? "tsv_page_sel.png" : "tsv_page.png";
}

bool PageSprite::initWithPage(int page, bool levelSelectStyle) {
    if (!initWithFile(getFileName(levelSelectStyle, false))) return false;
    page_ = page;
    levelSelectStyle_ = levelSelectStyle;
    selected_ = false;
    return true;
}

void PageSprite::switchSelecteStatus(bool selected) {
    // Leaving early for an unchanged state avoids a needless texture lookup.
    if (selected == selected_) return;
    selected_ = selected;
    engine::Sprite::installTexturePathResolver();
    const char* name = getFileName(levelSelectStyle_, selected);
    engine::Texture2D* texture = engine::TextureCache::instance().addImage(name);
    if (!texture) {
        engine::log("PageSprite: cannot show picture '%s'; the dot keeps its picture", name);
        return;
    }
    setTexture(texture);
    // The rectangle is set again because the two pictures may differ in size; the old one could
    // crop the new picture.
    setTextureRect({engine::Vec2{}, texture->contentSize()});
}

} // namespace game
