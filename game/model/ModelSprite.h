#pragma once
// The princess model: the bare face and body of a skin, with a child for every layer that can be
// put on it — items, eyes, hair and the six brushed make-up areas.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/data/Value.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace game {

class ColorSprite;

/// The skin tone of the model; it picks the skin picture and the skin's default pupil, hair
/// style and paint colours. A model without a skin yet holds -1.
enum ModelSkin : int32_t {
    ModelSkinNone = -1,
    ModelSkinLight = 0,
    ModelSkinMedium = 1,
    ModelSkinDark = 2,
};

/// The expression her face holds while nothing passing (a delight, a capture) shows another.
enum class ModelExpression {
    Neutral,  ///< the idle face: a calm mouth, eyes that look about and blink
    Smile,    ///< a smile and smiling eyes
    BigSmile, ///< a beaming smile and smiling eyes (the celebration, three stars)
};

/// An off-screen render canvas of the model. A *layer* is a canvas shown as a child of the
/// model; a *canvas* is kept outside the node tree and only drawn into layers. `view()` is the
/// sprite that shows the canvas's picture the right way up, centred on the canvas.
struct ModelCanvas {
    engine::RefPtr<engine::RenderTexture> texture;
    bool painted = false; ///< the painted mark: set by every stroke drawn into it

    explicit operator bool() const { return texture.get() != nullptr; }
    engine::Size size() const { return texture ? texture->contentSize() : engine::Size{}; }
    engine::Sprite* view() const { return texture ? texture->sprite() : nullptr; }
    /// The canvas's pixels, top row first, premultiplied (tests and tools).
    engine::Image pixels() const { return texture ? texture->newImage() : engine::Image{}; }
};

/// The princess face model. Positions are in the model's own coordinates (origin at the
/// bottom-left of the skin picture) unless a member says "screen": those are world points.
/// Item and area indexes start at -1 (nothing chosen); 0 means no item, or for a paint area its
/// own brushed layer; 1 and up name a picture.
class ModelSprite : public engine::Sprite {
public:
    // --- Creation and skin -------------------------------------------------------------------

    /// A new model of `skin`, auto-released; null when it cannot be initialised.
    static ModelSprite* createBySkin(ModelSkin skin);
    ~ModelSprite() override;

    /// A new model of `skin`, auto-released, to be built a part at a time by buildStep (a
    /// screen built behind the curtain spreads the model's cost over frames); null when it
    /// cannot be initialised. Built to its end, it is the model createBySkin makes.
    static ModelSprite* createToBuildInSteps(ModelSkin skin);
    /// Builds the next part of a model made by createToBuildInSteps: the skin and its clip
    /// canvases, the eyes, the hair, then the dress, the pixel probe and the place. True while
    /// parts are left; false (doing nothing) once the model is whole.
    bool buildStep();
    /// One frame of a screen's build ahead: starts `ahead` as a model of `skin` to build in
    /// steps, or builds its next part. True while parts are left.
    static bool buildAheadStep(engine::RefPtr<ModelSprite>& ahead, ModelSkin skin);
    /// The model a screen's `init` adds: `ahead` built to its end (and let go), or, with none
    /// built ahead, a new model of `skin`. Auto-released; null when it cannot be made.
    static ModelSprite* takeBuiltAhead(engine::RefPtr<ModelSprite>& ahead, ModelSkin skin);

    /// Sprite without a picture, then skin, the first dress, the pixel probe; centres the
    /// model horizontally on the visible area with its bottom on the design area's bottom.
    virtual bool initBySkin(ModelSkin skin);
    /// Changes the skin (nothing if it is the current one): keeps painted areas, repaints the
    /// unpainted ones, shows the skin's pupil while none is chosen, rebuilds uncoloured hair.
    void updateSkin(ModelSkin skin, bool noEffect);
    /// Shows the skin picture of the current skin, with a change effect unless `noEffect`.
    void changeModelSkin(bool noEffect);
    ModelSkin getSkinType() const { return skin_; }

    // --- Eyes ---------------------------------------------------------------------------------

    /// Shows pupil `idx` (0: the skin's own pupil), building the eyes on first use.
    void updatePupil(int idx);
    /// Plays "act1" (first) or "act2" unless it is the current movement.
    void switchEyeAction(bool first);
    /// Plays "act2" unconditionally (before a capture).
    void stopEyeAction();
    /// The eye armature, or null before the eyes exist.
    engine::Node* getEyeAnimation() const { return eyeAnimation_; }

    // --- Expressions --------------------------------------------------------------------------

    /// Shows `expression` and keeps it until the next call. The smile lies over the lips
    /// without covering them (a held smile draws the lips a little wider; their paint is
    /// untouched); the eyes take the armature's "smile" movement, or "act1" when neutral.
    void showExpression(ModelExpression expression);
    ModelExpression getExpression() const { return expression_; }
    /// A short delight (a happy squeeze of the eyes, a smile, a little bob and a twinkle), then
    /// back to the expression shown. The model plays it itself when an item goes on and when a
    /// stroke ends; nothing while posed for a capture.
    void react();
    /// True while a delight plays.
    bool isReacting() const { return reacting_; }
    /// Holds the face still for a picture of her: eyes open and looking ahead ("act2"), a
    /// smile, no bob and no twinkle. Call before drawing the model into a capture.
    void poseForCapture();
    /// After the capture: the face lives again with the expression shown before.
    void endCapturePose();
    bool isPosedForCapture() const { return capturePose_; }
    /// The smile over the lips (hidden while neutral), for tests and tools.
    engine::Sprite* getSmileSprite() const { return smile_; }
    /// The vertical offset of the delight's bob on screen now (0 at rest; never in captures).
    float getBobOffset() const { return bobOffset_; }

    /// Draws the model; on screen a delight's bob lifts her a little, and the painted lashes
    /// step aside while the lids are down (the lid carries its own lash line then).
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;

    // --- Items --------------------------------------------------------------------------------

    void updateHatIdx(int idx);
    void updateEarringIdx(int idx);
    void updateNecklaceIdx(int idx);
    void updateClothes(int idx);
    void refreshFaceflowerIdx(int idx);
    void updateLipgloss(int idx);
    void updateEyebrow(int idx);
    void refreshEyeshadowIdx(int idx);
    void updateEyelashIdx(int idx);
    void updateRougeIdx(int idx);
    /// Starts the earring swing.
    void runEarringAction();
    /// Replaces the decorative particles around the model (0: none).
    void refreshParticleByIdx(int idx);
    /// A short sparkle burst, not yet added: the caller scales, places and adds it.
    engine::ParticleSystem* createChangeEffect();

    int getCurrentLipglossIdx() const { return nonNegative(lipglossIdx_); }
    int getCurrentEyebrowIdx() const { return nonNegative(eyebrowIdx_); }
    int getCurrentEyeshadowIdx() const { return nonNegative(eyeshadowIdx_); }
    int getCurrentEyelashIdx() const { return nonNegative(eyelashIdx_); }
    int getCurrentRougeIdx() const { return nonNegative(rougeIdx_); }
    int getCurrentHatIdx() const { return nonNegative(hatIdx_); }
    int getCurrentEarringIdx() const { return nonNegative(earringIdx_); }
    int getCurrentNecklaceIdx() const { return nonNegative(necklaceIdx_); }
    int getCurrentFaceflowerIdx() const { return nonNegative(faceflowerIdx_); }
    /// The pupil index unchanged (-1 before the eyes exist).
    int getCurrentPupilIdx() const { return pupilIdx_; }
    /// The clothes index; the first dress (0) reports 4, the dress it looks like.
    int getCurrentClothesIdx() const { return clothesIdx_ <= 0 ? 4 : clothesIdx_; }
    int getCurrentEyebrowBrushIdx() const { return nonNegative(eyebrowBrushIdx_); }
    int getCurrentEyeshadowBrushIdx() const { return nonNegative(eyeshadowBrushIdx_); }
    int getCurrentEyelashBrushIdx() const { return nonNegative(eyelashBrushIdx_); }

    // --- Paint areas --------------------------------------------------------------------------

    /// Build the area if needed and bring its brushed layer to the front; the brush index
    /// changes the area's shape and keeps its paint. The lip and rouge arguments are unused.
    void refreshLipglossClip(int unused);
    void refreshRougeClip(int unused);
    void refreshEyeshadowClip(int brushIdx);
    void refreshEyelashClip(int brushIdx);
    void refreshEyebrowClip(int brushIdx);
    /// Builds the foundation area (once per play scene).
    void refreshFoundation();

    /// Recompose a layer from its clip and canvas.
    void refreshLipglossRender();
    void refreshLipglossHlRender();
    void refreshRougeRender();
    void refreshEyeshadowRender();
    void refreshEyelashRender();
    void refreshEyebrowRender();
    void refreshFoundationRender();

    /// Clear the canvas to the skin's colour of the area and recompose.
    void setLipglossInitColor();
    void setEyebrowInitColor();
    void setEyelashInitColor();

    /// Choose between the brushed layer (show) and the finished picture.
    void switchLipglossRender(bool show, bool force);
    void switchRougeRender(bool show, bool force);
    void switchEyeshadowRender(bool show, bool force);
    void switchEyelashRender(bool show, bool force);
    void switchEyebrowRender(bool show, bool force);

    /// One stroke from `prev` to `cur` (screen points) into an area.
    void recordFoundationBrush(engine::Vec2 prev, engine::Vec2 cur);
    void recordRougeBrush(engine::Vec2 prev, engine::Vec2 cur);
    void recordLipglossBrush(engine::Vec2 prev, engine::Vec2 cur);
    void recordEyeshadowBrush(engine::Vec2 prev, engine::Vec2 cur);
    void recordEyelashBrush(engine::Vec2 prev, engine::Vec2 cur);
    void recordEyebrowBrush(engine::Vec2 prev, engine::Vec2 cur);

    /// The colour a canvas of tool `type` starts with for the current skin.
    engine::Color4B getInitColorByType(int type) const;

    /// Look attributes as decimal texts: "isShowFinished", "curFinishedType", "curBrushType".
    engine::ValueMap getLipAttribute() const;
    engine::ValueMap getEyebrowAttribute() const;
    engine::ValueMap getEyeshadowAttribute() const;
    engine::ValueMap getEyelashAttribute() const;
    /// True while the look key's finished picture is shown (any unknown key: true).
    bool isShowFinished(const std::string& key) const;

    // --- Pens and effects ---------------------------------------------------------------------

    /// The foundation sponge's stamp (the colour is not used); `show` false only drops it.
    void refreshColorPen(engine::Color3B color, bool show);
    /// The pen and stamp of a brush tool, the clear tool or the hair spray.
    void refreshDragPen(engine::Color3B color, bool clear, bool hairSpray, int type);
    /// The pen of the whole-hair dye; `value` is the chosen colour (kept for the pour).
    void refreshfinishedDragPen(bool clear, int type, int value);
    void showOrHiddenPen(bool show, engine::Vec2 point);
    void moveBrushPen(engine::Vec2 point);
    engine::Sprite* getShowPen() const { return pen_.get(); }
    ColorSprite* getStamp() const { return stamp_.get(); }
    bool isClearMode() const { return clearMode_; }
    void createPenEffect(int type, bool finishing);
    /// Replaces the stroke sparkle with a fresh one at `point` (model coordinates).
    void createEffect(engine::Vec2 point, engine::Vec2 spread);
    /// Shows where the area of brush `type` lies (types 10 to 19), fading out in 1 s.
    void showBrushTip(int type);

    // --- Hair ---------------------------------------------------------------------------------

    void updateHair();
    /// updateHair without the part over the hat line (updateHairTop); false when the hair's clip
    /// picture is missing (then updateHair shows no top either).
    bool updateHairBelowTop();
    void updateHairType(int style);
    void updateHairTop(int style);
    static bool isExistHairTop(int style);
    engine::Vec2 getHairPosition(bool useDefault) const;
    static int getHairZ(int style, bool highlight);
    int getDefaultHairIdx() const;
    void updateHairRender();
    void updateHairTopRender();
    void switchHairDye(bool show, bool force);
    /// One spray stroke (screen points).
    void recordHairBrush(engine::Vec2 prev, engine::Vec2 cur);
    /// Mirrors the spray pen near the screen edges; returns whether it is mirrored.
    bool changeHairBrushPen(engine::Vec2 prev, engine::Vec2 cur);
    void createHairChangeColorEffect();
    void enterHair(engine::Vec2 point);
    bool hairSelEnd(engine::Vec2 point);
    void clearHairTipAction();
    void updateHairFinishedColor();
    void autoUpdateHairFinishedColor();
    void clearHairFinishedColor();
    int getCurrentHairTypeIdx() const;
    int getCurrentHairColorIdx() const { return nonNegative(hairColourIdx_); }
    bool isShowHairColorFinished() const { return !hairDyeShown_; }
    /// True when the drawn model is more than 50 of 255 opaque at `point` (model coordinates).
    bool isInHairByPoint(engine::Vec2 point);

    // --- Look export and copy-mode scoring ------------------------------------------------------

    /// The value a check file records under a look key ("cp_hat", "cp_hairType", ...); 0 for
    /// any other key.
    int getCurrentValueByKey(const std::string& key) const;
    /// Writes the look as "check<level>.plist" into the writable folder, with the lip and
    /// eyeshadow layers as "lipPic_<level>.png" and "esPic_<level>.png" when they show their
    /// brushed paint. Keys of tools whose page is not yet shown at `level` are left out. False
    /// (with a log line) when a file could not be written.
    bool exportModelData(int level);
    /// Stars from 0 to 3: the share of the checks of "check<level>.plist" (found through the
    /// search paths) that the look meets. 0 when the file is missing or unreadable.
    int checkPointResult(int level);
    /// The first level index (from 0) whose tool bar shows a page listing tool `type`: that
    /// page's "minShowLevel" minus 1. 0 when no page lists it or the pages file is unreadable.
    static int getMinShowLevelNub(int type);

    // --- Inspection (tests, screenshots, the look export) --------------------------------------

    bool isLipRenderShown() const { return lipRenderShown_; }
    bool isEyebrowRenderShown() const { return eyebrowRenderShown_; }
    bool isEyeshadowRenderShown() const { return eyeshadowRenderShown_; }
    bool isEyelashRenderShown() const { return eyelashRenderShown_; }
    bool isRougeRenderShown() const { return rougeRenderShown_; }
    const ModelCanvas& lipLayer() const { return lipLayer_; }
    const ModelCanvas& lipCanvas() const { return lipCanvas_; }
    const ModelCanvas& lipHighlightLayer() const { return lipHighlightLayer_; }
    const ModelCanvas& lipHighlightCanvas() const { return lipHighlightCanvas_; }
    const ModelCanvas& eyebrowLayer() const { return eyebrowLayer_; }
    const ModelCanvas& eyebrowCanvas() const { return eyebrowCanvas_; }
    const ModelCanvas& eyeshadowLayer() const { return eyeshadowLayer_; }
    const ModelCanvas& eyeshadowCanvas() const { return eyeshadowCanvas_; }
    const ModelCanvas& eyelashLayer() const { return eyelashLayer_; }
    const ModelCanvas& eyelashCanvas() const { return eyelashCanvas_; }
    const ModelCanvas& rougeLayer() const { return rougeLayer_; }
    const ModelCanvas& rougeCanvas() const { return rougeCanvas_; }
    const ModelCanvas& foundationLayer() const { return foundationLayer_; }
    const ModelCanvas& foundationCanvas() const { return foundationCanvas_; }
    const ModelCanvas& hairLayer() const { return hairLayer_; }
    const ModelCanvas& hairTopLayer() const { return hairTopLayer_; }
    const ModelCanvas& hairCanvas() const { return hairCanvas_; }
    engine::Sprite* getHatSprite() const { return hatSprite_; }
    engine::Sprite* getLeftEarring() const { return leftEarring_; }
    engine::Sprite* getRightEarring() const { return rightEarring_; }
    engine::Sprite* getNecklaceSprite() const { return necklaceSprite_; }
    engine::Sprite* getClothesSprite() const { return clothesSprite_; }
    engine::Sprite* getFaceflowerSprite() const { return faceflowerSprite_; }
    engine::Sprite* getHairSprite() const { return hairSprite_; }
    engine::Sprite* getHairTopSprite() const { return hairTopSprite_; }
    engine::Sprite* getHairHighlight() const { return hairHighlight_; }
    engine::Sprite* getHairTopHighlight() const { return hairTopHighlight_; }
    engine::ParticleSystem* getModelParticle() const { return modelParticle_.get(); }
    engine::ParticleSystem* getBrushEffect() const { return brushEffect_.get(); }
    bool isHairPainted() const { return hairPainted_; }
    bool isHairTipRunning() const { return hairTipRunning_; }
    bool isPenMirrored() const { return penMirrored_; }
    int getPendingHairColourIdx() const { return pendingHairColourIdx_; }
    /// The renderer the model draws its canvases through (also outside the frame).
    static engine::Renderer& canvasRenderer() { return engine::RenderTexture::renderer(); }

protected:
    ModelSprite() = default;

private:
    static int nonNegative(int value) { return value < 0 ? 0 : value; }

    // The parts updateSkin rebuilds after a change of skin, in its order.
    void refreshSkinClips();
    void refreshSkinEyes();
    bool skinHairNeedsRebuild() const;

    // Canvas plumbing.
    ModelCanvas makeCanvas(int width, int height, engine::Color4B clearColor);
    void clearCanvas(ModelCanvas& canvas, engine::Color4B color);
    void showLayer(ModelCanvas& layer, engine::Vec2 position, int z);
    void composeOverClip(ModelCanvas& layer, engine::Sprite* clip, ModelCanvas& canvas, bool masked);
    /// Draws `source`, centred at `centre`, `taps` times `step` points apart along `direction`,
    /// each at 1/taps of its strength and added up: one pass of a box blur.
    static void drawBlurred(engine::Sprite* source, engine::Vec2 centre, engine::Vec2 direction, int taps,
                            float step);
    engine::Rect areaScreenRect(const ModelCanvas& layer, engine::Size clipSize) const;
    /// Blurs the rouge paint into its layer; with `changed` (canvas pixels the strokes since the
    /// last blur drew in), only what those can reach: the caller has made sure, before the
    /// strokes, that the canvases held what the last blur left (rougeStillFeathered).
    void featherRouge(const engine::Viewport* changed);
    /// True when the rouge canvases hold what the last blur left.
    bool rougeStillFeathered() const;
    /// Blurs the foundation's coverage into its layer; with `changed` (canvas pixels the wipes
    /// since the last blur drew in), only what those can reach, as featherRouge.
    void featherFoundation(const engine::Viewport* changed);
    /// True when the foundation canvases hold what the last blur left, for the skin shown now.
    bool foundationStillFeathered() const;
    /// What the last stampSegment drew, in whole canvas pixels (empty when it drew nothing).
    engine::Viewport strokePixels() const;
    /// Stamps the segment into `canvas`, `origin` being the screen point of its lower-left.
    void stampSegment(ModelCanvas& canvas, engine::Vec2 prev, engine::Vec2 cur, engine::Vec2 origin,
                      bool multiColorStep);
    /// The shared path of the area strokes: checks, sparkle, stamps, recomposition, sound.
    bool recordAreaStroke(ModelCanvas& layer, ModelCanvas& canvas, engine::Sprite* clip, engine::Vec2 prev,
                          engine::Vec2 cur, engine::Vec2 spread, float stampScale, bool markPainted,
                          engine::Vec2& origin);
    void switchAreaRender(bool& shown, bool show, bool force, int finishedIdx, engine::Node* layerView,
                          engine::Node* extra, engine::Node* finishedPicture);
    void buildBrushArea(engine::RefPtr<engine::Sprite>& clip, const std::string& clipName, ModelCanvas& layer,
                        ModelCanvas& canvas, engine::Vec2 position, int z, engine::Color4B canvasColor);
    void addChangeEffect(engine::Vec2 position, float scale, int z, bool ownZ);
    void updateFoundationBlush();
    void playSound(const char* key);
    void setItemPicture(engine::Sprite*& sprite, const std::string& picture, engine::Vec2 position, int z);
    void removeItem(engine::Sprite*& sprite);
    void placePupil(const std::string& stem);
    // Face plumbing.
    void showSmile(ModelExpression expression, float fadeSeconds);
    void shapeLips(ModelExpression expression);
    void playEyeMovement(const char* movement);
    void showBaseExpression(float fadeSeconds);
    void addTwinkle();
    void stopBob();
    void noteStroke();
    void syncLashesWithLids();
    engine::Sprite* makePen(const std::string& picture);
    void stopPen();

    // Hair plumbing.
    engine::Sprite* makeHairColourSprite(const std::string& picture);
    void fitHairColour(engine::Sprite* colour, engine::Sprite* clip);
    std::string hairColourPicture() const;
    void composeHair(ModelCanvas& layer, engine::Sprite* clip, engine::Sprite* shown);
    bool probeOpaque(engine::Node* node, const engine::AffineTransform& parentToWorld, engine::Vec2 world);
    bool probeHair(engine::Vec2 screenPoint);
    void setHairBlinking(bool blinking);

    ModelSkin skin_ = ModelSkinNone;
    ModelSkin skinToBuild_ = ModelSkinNone; ///< built in steps: the skin asked for
    int buildStepsDone_ = -1;                ///< built in steps: parts done (-1: not so built)
    bool skinChangedInBuild_ = false;
    bool hairBuiltBelowTop_ = false;         ///< built in steps: the hair's top is to follow
    int lipglossIdx_ = -1;
    engine::Sprite* lipglossPicture_ = nullptr;
    engine::RefPtr<engine::Sprite> lipClip_;
    engine::Sprite* lipTop_ = nullptr;
    engine::RefPtr<engine::Sprite> lipStar_;
    bool lipRenderShown_ = false;
    ModelCanvas lipLayer_;
    ModelCanvas lipCanvas_;
    ModelCanvas lipHighlightLayer_;
    ModelCanvas lipHighlightCanvas_;
    int eyebrowIdx_ = -1;
    engine::Sprite* eyebrowPicture_ = nullptr;
    engine::RefPtr<engine::Sprite> eyebrowClip_;
    engine::Sprite* eyebrowLight_ = nullptr;
    int eyebrowBrushIdx_ = -1;
    bool eyebrowRenderShown_ = true;
    ModelCanvas eyebrowLayer_;
    ModelCanvas eyebrowCanvas_;
    int pupilIdx_ = -1;
    engine::Node* eyeAnimation_ = nullptr;
    ModelExpression expression_ = ModelExpression::Neutral;
    engine::Sprite* smile_ = nullptr;
    ModelExpression lipShape_ = ModelExpression::Neutral; ///< the shape the lips are drawn in
    bool reacting_ = false;
    bool capturePose_ = false;
    float bobTime_ = -1; ///< seconds into the bob, -1 when still
    float bobOffset_ = 0;
    ModelCanvas probeCanvas_;
    bool clearMode_ = false;
    engine::RefPtr<ColorSprite> stamp_;
    engine::RefPtr<engine::Sprite> pen_;
    engine::RefPtr<engine::ParticleSystem> penParticle_;
    bool penMirrored_ = false;
    int eyeshadowIdx_ = -1;
    engine::Sprite* eyeshadowPicture_ = nullptr;
    engine::RefPtr<engine::Sprite> eyeshadowClip_;
    int eyeshadowBrushIdx_ = -1;
    bool eyeshadowRenderShown_ = false;
    ModelCanvas eyeshadowLayer_;
    ModelCanvas eyeshadowCanvas_;
    int eyelashIdx_ = -1;
    engine::Sprite* eyelashPicture_ = nullptr;
    engine::RefPtr<engine::Sprite> eyelashClip_;
    int eyelashBrushIdx_ = -1;
    bool eyelashRenderShown_ = false;
    ModelCanvas eyelashLayer_;
    ModelCanvas eyelashCanvas_;
    int hatIdx_ = -1;
    engine::Sprite* hatSprite_ = nullptr;
    int earringIdx_ = -1;
    engine::Sprite* leftEarring_ = nullptr;
    engine::Sprite* rightEarring_ = nullptr;
    int necklaceIdx_ = -1;
    engine::Sprite* necklaceSprite_ = nullptr;
    int rougeIdx_ = -1;
    engine::Sprite* rougePicture_ = nullptr;
    engine::RefPtr<engine::Sprite> rougeClip_;
    bool rougeRenderShown_ = false;
    ModelCanvas rougeLayer_;
    ModelCanvas rougeCanvas_;
    // The rouge blur's steps, each kept for the next stroke: the paint blurred across, then down
    // once, then across again (the layer holds it blurred down again, cut to the cheeks).
    ModelCanvas rougeAcross_;
    ModelCanvas rougeBlurred_;
    ModelCanvas rougeAcrossAgain_;
    /// The content versions of the rouge canvases as the last blur left them (see featherRouge).
    uint64_t rougeCanvasFeathered_ = 0, rougeAcrossFeathered_ = 0, rougeBlurredFeathered_ = 0,
             rougeAcrossAgainFeathered_ = 0, rougeLayerFeathered_ = 0;
    engine::Rect strokeBounds_; ///< what the last stampSegment drew, in the canvas's points
    int clothesIdx_ = -1;
    engine::Sprite* clothesSprite_ = nullptr;
    int faceflowerIdx_ = -1;
    engine::Sprite* faceflowerSprite_ = nullptr;

    // The hair group.
    ModelCanvas hairLayer_;
    ModelCanvas hairTopLayer_;
    ModelCanvas hairCanvas_;
    engine::RefPtr<engine::Sprite> hairBaseColour_;
    int pendingHairColourIdx_ = -1;
    int hairColourIdx_ = -1;
    engine::RefPtr<engine::Sprite> hairColourPicture_;
    bool hairDyeShown_ = false;
    engine::RefPtr<engine::Sprite> hairClip_;
    engine::RefPtr<engine::Sprite> hairTopClip_;
    engine::Sprite* hairHighlight_ = nullptr;
    engine::Sprite* hairTopHighlight_ = nullptr;
    engine::Sprite* hairSprite_ = nullptr;
    bool hairPainted_ = false; ///< the hair sprite's painted mark
    engine::Sprite* hairTopSprite_ = nullptr;
    engine::RefPtr<engine::ParticleSystem> hairChangeEffect_;
    bool hairTipRunning_ = false;
    int hairTypeIdx_ = -1;

    engine::RefPtr<engine::Sprite> foundationClip_;
    ModelCanvas foundationLayer_;
    ModelCanvas foundationCanvas_;
    ModelCanvas foundationFeather_; ///< the coverage blurred across, kept for the next wipe
    /// The content versions of the foundation canvases, and the skin, as the last blur left them.
    uint64_t foundationCanvasFeathered_ = 0, foundationFeatherFeathered_ = 0, foundationLayerFeathered_ = 0;
    int foundationFeatheredSkin_ = -1;
    engine::RefPtr<engine::Sprite> foundationBlush_;
    int foundationBlushSkin_ = -2;
    engine::RefPtr<engine::ParticleSystem> modelParticle_;
    engine::RefPtr<engine::ParticleSystem> brushEffect_;
    engine::RefPtr<engine::ParticleSystem> penEffect_;
    engine::RefPtr<engine::Sprite> brushTip_;
};

} // namespace game
