#pragma once
// The grading pop-up at the end of a copy-mode level: a win or lose title, the target look beside
// the player's, the stars she earned flying in, a closing voice line, and retry and exit buttons.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/nodes/LayerColor.h"

namespace engine {
class Layer;
class Node;
class RenderTexture;
class Sprite;
}

namespace game {

class ModelSprite;
class PhotoAhead;
class SoundMenuItem;

/// A modal colour layer (black, opacity 180) with the pop-up body "gl_bg.png". It claims and
/// swallows every touch (priority -138; its button menu shares the priority and is asked first)
/// and hears the back key without acting on it. It opens by scaling from 1.1 to 1 in 0.2 s with
/// "Common:popup". With one star or more it silences the music, plays the win jingle, lets the
/// stars fly in 0.5 s apart and brings the music back 8.5 s later; then, or 0.8 s after opening
/// with no star, it plays the voice line of the star count. When it goes, the music volume is
/// set back to 1.
class GradeLayer : public engine::LayerColor {
public:
    /// The touch priority of the pop-up and its buttons.
    static constexpr int kTouchPriority = -138;
    /// The most stars shown; there are pictures and places for three.
    static constexpr int kMaxStars = 3;
    /// Width in points of each thumbnail on the body.
    static constexpr float kThumbnailWidth = 213.0f;

    /// A new, auto-released pop-up for `level` with `stars` (0 to 3), or null when it cannot be
    /// built. The play scene then calls `setModelImg` and adds it at z-order 999.
    static GradeLayer* createWithStars(int level, int stars);
    ~GradeLayer() override;

    /// Builds the body, title, label and buttons and starts the opening and the timed steps.
    /// False when a picture of the body or its buttons cannot be made.
    virtual bool initWithStars(int level, int stars);

    /// The pictures the pop-up of `level` with `stars` shows (body, title, buttons, stars and the
    /// level's target picture), for loading them ahead of it.
    static std::vector<std::string> pictureNames(int level, int stars);
    /// The level's target picture drawn into a screen-sized canvas, shrunk to thumbnail width
    /// (what `setModelImg` shows), or null (logged) when the level has no target picture.
    static engine::RenderTexture* drawTargetThumbnail(int level);

    /// Draws the bottom of `model`'s thumbnail into `ahead` (see PhotoAhead), for `setModelImg`
    /// to draw the rest over. The model keeps its place.
    static void drawPlayerAhead(ModelSprite* model, PhotoAhead& ahead);

    /// Draws `model` (bottom-centred, eyes open) into a screen-sized canvas and shows it shrunk
    /// beside the level's target thumbnail: `target` when drawn ahead by `drawTargetThumbnail`,
    /// else drawn here. The model's canvas is `playerAhead`'s when what it holds is still the
    /// model's bottom. A missing target picture is logged and its thumbnail left out. The model
    /// keeps its place.
    void setModelImg(ModelSprite* model, engine::RenderTexture* target = nullptr, PhotoAhead* playerAhead = nullptr);

    /// The retry button: leaves for the level again.
    void retryEvent();
    /// The exit button: leaves for the start screen with the level select.
    void exitEvent();

    /// 0.4 s after opening with stars: music silent, jingle, win particles, the stars.
    void winEffect();
    /// A star has landed: sparkles on it, it pulses, `starSound`.
    void starShowEffect(engine::Node* star);
    /// "Copymode:004".
    void starSound();
    /// The voice line of the star count ("Finish:001" for 3 down to "Finish:004" for 0).
    void showSound();
    /// Adds one burst of the repeating win particles.
    void durationParticleEffect();
    /// One step of the music's return: 0.01 louder.
    void fadeInSetBgSound();
    /// Puts the music back at full volume.
    void resetBgSound();

    /// Claims every touch.
    bool onTouchBegan(const engine::Touch& touch) override;

    int stars() const { return stars_; }
    int level() const { return level_; }
    /// The pop-up body; every other element is its child.
    engine::Sprite* popupBg() const { return popupBg_; }
    engine::Sprite* title() const { return title_; }
    SoundMenuItem* retryButton() const { return retryButton_; }
    SoundMenuItem* exitButton() const { return exitButton_; }
    /// The thumbnails, null until `setModelImg` (the target's also when its picture is missing).
    engine::RenderTexture* targetThumbnail() const { return targetThumbnail_; }
    engine::RenderTexture* playerThumbnail() const { return playerThumbnail_; }
    /// The music volume of the fade-back after a win.
    float musicVolume() const { return musicVolume_; }

protected:
    GradeLayer() = default;

private:
    bool buildBody();
    void leaveFor(engine::Layer* next);
    static engine::RenderTexture* drawScreenSized(engine::Node* subject);
    static void placeForThumbnail(engine::Node* subject);
    static engine::RenderTexture* drawPlayer(ModelSprite* model, PhotoAhead* ahead);

    int stars_ = 0;
    int level_ = 0;
    float musicVolume_ = 0;
    bool leaving_ = false;
    engine::Sprite* popupBg_ = nullptr;                 // child
    engine::Sprite* title_ = nullptr;                   // child of the body
    SoundMenuItem* retryButton_ = nullptr;              // in the body's menu
    SoundMenuItem* exitButton_ = nullptr;               // in the body's menu
    engine::RenderTexture* targetThumbnail_ = nullptr;  // child of the body
    engine::RenderTexture* playerThumbnail_ = nullptr;  // child of the body
};

} // namespace game
