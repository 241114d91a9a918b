/*
 * Builds a single scene that shows the engine's drawing nodes side by side, each group added by
 * its own helper at fixed design coordinates. The heart and the paint brush are computed pixel by
 * pixel, so neither needs a picture file, while the particles and the armature come from asset
 * files and are left out when those do not load. createDemoScene makes the heart once and lends it
 * to the sprite and clipping helpers. Two parts react to touch: PaintLayer, which stamps a brush
 * sprite into a render texture, and SwatchList, which feeds a table view and reuses its cells.
 */
#include "hosts/desktop/DemoScene.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/effects/Armature.h"
#include "engine/effects/ArmatureAnimation.h"
#include "engine/effects/ArmatureDataCache.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/files/FileUtils.h"
#include "engine/input/Touch.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"

namespace desktop {

using namespace engine;

namespace {

// The canvas centre is in design points; PaintLayer places the canvas, its frame and its hint from
// it, so the three move together.
constexpr Vec2 kCanvasCentre{384, 640};
constexpr int kCanvasWidth = 600, kCanvasHeight = 380;
// The target distance between stamps, well below the brush's drawn width of 48 points, so that the
// soft discs merge into a continuous line.
constexpr float kBrushSpacing = 6;

// Eases from 0 at `edge0` to 1 at `edge1`, flat at both ends, and stays at 0 or 1 outside them.
// With edges 6 and 12, x = 9 gives t = 0.5 and the result 0.5, and x = 7.5 gives t = 0.25 and
// about 0.16. The edges must differ, since their difference is the divisor.
float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

// A pink heart with a white shine at its upper left, so flips show.
RefPtr<Texture2D> heartTexture() {
    constexpr int kSize = 96;
    Image image(kSize, kSize);
    for (int py = 0; py < kSize; ++py)
        for (int px = 0; px < kSize; ++px) {
            int inside = 0;
            for (int s = 0; s < 4; ++s) { // 4 samples a pixel for soft edges
                // Maps the picture to x from -1.3 to 1.3, a little wider than the curve, so the
                // heart keeps a clear margin. The samples sit at a quarter and three quarters of
                // the pixel both ways.
                const float x = ((px + 0.25f + 0.5f * float(s % 2)) / kSize - 0.5f) * 2.6f;
                // Rows count downwards but the curve's y points up, hence the subtraction. The
                // 0.15 shifts the window up to about -1.15 to 1.45, which places the heart in the
                // middle of it.
                const float y = (0.5f - (py + 0.25f + 0.5f * float(s / 2)) / kSize) * 2.6f + 0.15f;
                const float a = x * x + y * y - 1;
                // A sample is inside the heart when (x² + y² - 1)³ - x²y³ is at most 0; the
                // comparison adds 1 or 0 to the count.
                inside += a * a * a - x * x * y * y * y <= 0;
            }
            // Pixels without a single sample inside are skipped and keep what the new image holds.
            if (!inside) continue;
            const float shade = float(py) / kSize;
            // The colour darkens towards the bottom rows, and the alpha is the covered share of
            // the pixel: 2 of 4 samples give 127.
            Color4B c{uint8_t(255 - 40 * shade), uint8_t(105 - 60 * shade), uint8_t(170 - 40 * shade),
                      uint8_t(inside * 255 / 4)};
            const float dx = float(px) - 30, dy = float(py) - 30;
            // The shine is full within 6 pixels of (30, 30) and gone at 12; in between, each
            // channel is moved towards 255 by that share.
            const float shine = 1 - smoothstep(6, 12, std::sqrt(dx * dx + dy * dy));
            c.r = uint8_t(c.r + (255 - c.r) * shine);
            c.g = uint8_t(c.g + (255 - c.g) * shine);
            c.b = uint8_t(c.b + (255 - c.b) * shine);
            image.setPixel(px, py, c);
        }
    return Texture2D::createWithImage(image);
}

// A white disc of 64 pixels whose alpha falls off softly towards the rim.
RefPtr<Texture2D> softBrushTexture() {
    constexpr int kSize = 64;
    Image image(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = (x + 0.5f - kSize / 2.f) / (kSize / 2.f), dy = (y + 0.5f - kSize / 2.f) / (kSize / 2.f);
            // Distance is measured in radii of 32 pixels: the disc is solid up to 0.35, about 11
            // pixels, and reaches zero alpha at the rim. The square's corners lie beyond 1, where
            // the clamp keeps them clear.
            const float alpha = 1 - smoothstep(0.35f, 1.0f, std::sqrt(dx * dx + dy * dy));
            image.setPixel(x, y, {255, 255, 255, uint8_t(alpha * 255)});
        }
    return Texture2D::createWithImage(image);
}

// The canvas and the finger that paints on it.
class PaintLayer : public Layer {
public:
    static PaintLayer* create() {
        return createWith(new PaintLayer, [](PaintLayer* layer) { return layer->build(); });
    }

    // A stroke can only start on the canvas, edges included; elsewhere the answer is false. A tap
    // stamps once, as the line from a point to itself has one step.
    bool onTouchBegan(const Touch& touch) override {
        const Vec2 p = canvas_->convertToNodeSpace(touch.location());
        if (p.x < 0 || p.y < 0 || p.x > kCanvasWidth || p.y > kCanvasHeight) return false;
        last_ = p;
        stampLine(p, p);
        return true;
    }
    // The point is not checked against the canvas here, so a stroke that leaves it goes on from
    // where the finger really is when it comes back. `last_` moves only after the stamping, which
    // needs the old point as its start.
    void onTouchMoved(const Touch& touch) override {
        const Vec2 p = canvas_->convertToNodeSpace(touch.location());
        stampLine(last_, p);
        last_ = p;
    }
    // Each finished stroke moves on to the next colour. The 5 must match the number of entries in
    // the `colours` table of stampLine.
    void onTouchEnded(const Touch&) override { colourIndex_ = (colourIndex_ + 1) % 5; }

private:
    bool build() {
        if (!Layer::init()) return false;
        // The white frame is 8 points larger than the canvas on each side and is added before it,
        // so the canvas covers all but the rim. It is placed by its lower-left corner, the canvas
        // by its centre.
        LayerColor* frame = LayerColor::create({255, 255, 255, 255}, kCanvasWidth + 16, kCanvasHeight + 16);
        frame->setPosition(kCanvasCentre.x - kCanvasWidth / 2.f - 8, kCanvasCentre.y - kCanvasHeight / 2.f - 8);
        addChild(frame);
        canvas_ = RenderTexture::create(kCanvasWidth, kCanvasHeight);
        if (!canvas_) return false;
        canvas_->setPosition(kCanvasCentre);
        canvas_->clear(1, 0.98f, 0.92f, 1);
        addChild(canvas_);
        // The brush is never added to the layer; stampLine draws it by hand, so the RefPtr is what
        // keeps it alive.
        brush_ = Sprite::createWithTexture(softBrushTexture().get());
        if (!brush_) return false;
        brush_->setScale(0.75f);
        Label* hint = Label::create("Paint here with your finger", "ec.ttf", 30);
        if (hint) {
            hint->setColor({150, 70, 120});
            hint->setPosition(kCanvasCentre.x, kCanvasCentre.y + kCanvasHeight / 2.f + 36);
            addChild(hint);
        }
        setTouchEnabled(true);
        return true;
    }

    // Stamps the brush from `from` to `to` (canvas points) every few points, in one batch.
    void stampLine(Vec2 from, Vec2 to) {
        static const Color3B colours[] = {{236, 64, 122}, {171, 71, 188}, {66, 165, 245}, {255, 167, 38}, {102, 187, 106}};
        brush_->setColor(colours[colourIndex_]);
        // Rounding down makes the gaps a little wider than the spacing: 20 points give 3 steps of
        // about 6.7. A move shorter than 6 points still gets one stamp.
        const int steps = std::max(1, int(from.distance(to) / kBrushSpacing));
        canvas_->begin();
        Renderer& renderer = RenderTexture::renderer();
        // Starts at 1 because the start point already got its stamp from the previous call; the
        // last step lands exactly on `to`.
        for (int i = 1; i <= steps; ++i) {
            brush_->setPosition(from.lerp(to, float(i) / float(steps)));
            brush_->visit(renderer, AffineTransform::identity());
        }
        canvas_->end();
    }

    // The pointer does not own the canvas; the layer's child list does.
    RenderTexture* canvas_ = nullptr; // a child
    RefPtr<Sprite> brush_;
    Vec2 last_;
    int colourIndex_ = 0;
};

void addTitle(Scene* scene) {
    if (Label* title = Label::create("Belvora", "ec.ttf", 72)) {
        title->setColor({214, 51, 132});
        title->setPosition(384, 1090);
        scene->addChild(title);
    }
    // The text is written as UTF-8 bytes. A label that cannot be made is skipped and the rest of
    // the scene still appears.
    if (Label* chinese = Label::create("\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE5\xB0\x8F\xE5\x85\xAC\xE4\xB8\xBB\xEF\xBC\x81",
                                       "Arial", 40)) { // 你好，小公主！
        chinese->setColor({120, 60, 160});
        chinese->setPosition(384, 1025);
        scene->addChild(chinese);
    }
}

void addSprites(Scene* scene, Texture2D* heart) {
    struct Look {
        bool flipX, flipY;
        Color3B tint;
        uint8_t opacity;
        const char* caption;
    };
    const Look looks[] = {
        {false, false, colors::white, 255, "plain"},
        {true, false, colors::white, 255, "flip x"},
        {false, true, colors::white, 255, "flip y"},
        {false, false, {120, 200, 255}, 160, "tint"},
    };
    // Four columns 160 points apart, at x = 144, 304, 464 and 624, which is symmetrical in the 768
    // wide design. Each caption sits 68 points below its heart.
    for (int i = 0; i < 4; ++i) {
        const Look& look = looks[i];
        Sprite* sprite = Sprite::createWithTexture(heart);
        sprite->setFlipX(look.flipX);
        sprite->setFlipY(look.flipY);
        sprite->setColor(look.tint);
        sprite->setOpacity(look.opacity);
        sprite->setPosition(144 + 160 * float(i), 360);
        scene->addChild(sprite);
        if (Label* caption = Label::create(look.caption, "Arial", 22)) {
            caption->setColor({90, 60, 90});
            caption->setPosition(144 + 160 * float(i), 292);
            scene->addChild(caption);
        }
    }
}

void addClipping(Scene* scene, Texture2D* heart) {
    DrawNode* stencil = DrawNode::create();
    stencil->drawSolidCircle({0, 0}, 90, {1, 1, 1, 1});
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(220, 150);
    // The ten stripes of 30 points form a 300 point square centred on the node's origin, about
    // which it turns. Its sides stay 150 points from the centre, more than the stencil's radius of
    // 90, so no gap shows at any angle.
    Node* stripes = Node::create();
    const Color4B colours[] = {{255, 204, 128, 255}, {129, 212, 250, 255}, {197, 225, 165, 255}, {244, 143, 177, 255}};
    for (int i = 0; i < 10; ++i) {
        LayerColor* stripe = LayerColor::create(colours[i % 4], 30, 300);
        stripe->setPosition(-150 + 30 * float(i), -150);
        stripes->addChild(stripe);
    }
    stripes->runAction(RepeatForever::create(RotateBy::create(8, 360)));
    clip->addChild(stripes);
    // The heart is a child of the clipping node and not of the stripes, so it stays still while
    // they turn behind it.
    Sprite* inside = Sprite::createWithTexture(heart);
    inside->setScale(1.3f);
    clip->addChild(inside);
    scene->addChild(clip);
}

void addShapes(Scene* scene) {
    DrawNode* shapes = DrawNode::create();
    // The coordinates below are relative to this point.
    shapes->setPosition(390, 50);
    shapes->drawPolygon({{20, 20}, {120, 20}, {140, 100}, {70, 170}, {0, 100}}, {1, 0.84f, 0.31f, 1}, 6,
                        {0.85f, 0.33f, 0.1f, 1});
    shapes->drawCircle({220, 90}, 55, 8, {0.4f, 0.65f, 0.96f, 1});
    shapes->drawSegment({170, 20}, {280, 170}, 6, {0.55f, 0.3f, 0.7f, 1});
    for (int i = 0; i < 5; ++i) shapes->drawDot({180 + 22 * float(i), 190}, 8, {0.93f, 0.25f, 0.48f, 1});
    shapes->drawRect({-12, 4}, {152, 186}, 3, {0.3f, 0.7f, 0.4f, 1}); // a frame round the polygon
    scene->addChild(shapes);
}


// The band under the title: a particle system, an armature and a table view.
constexpr float kBandY = 950;

void addParticles(Scene* scene) {
    ParticleSystem* sparkles = ParticleSystem::create("face_fp.plist");
    if (!sparkles) return;
    sparkles->setPosition(120, kBandY);
    scene->addChild(sparkles, 2);
}

void addArmature(Scene* scene) {
    // The file has to be loaded into the cache before an armature can be created from it by name.
    if (!ArmatureDataCache::instance().addArmatureFile("eye.ExportJson")) return;
    Armature* eyes = Armature::create("eye");
    if (!eyes) return;
    eyes->setPosition(340, kBandY);
    eyes->setScale(0.7f);
    eyes->animation()->play("act1");
    scene->addChild(eyes, 2);
}

// A short list of colour swatches, filled from the top down and reused as it scrolls.
class SwatchList : public Node, public TableViewDataSource, public TableViewDelegate {
public:
    static SwatchList* create() {
        return createWith(new SwatchList, [](SwatchList* list) { return list->build(); });
    }

    Size cellSizeForTable(TableView*) override { return {170, 44}; }
    int numberOfCellsInTableView(TableView*) override { return int(std::size(kSwatches)); }
    TableViewCell* tableCellAtIndex(TableView* table, int index) override {
        // A cell that scrolled out is taken again if there is one; only otherwise is a new one
        // built. The tags 1 and 2 are how the swatch and the name are found again in a reused
        // cell.
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            LayerColor* swatch = LayerColor::create({255, 255, 255, 255}, 160, 38);
            swatch->setPosition(5, 3);
            swatch->setTag(1);
            cell->addChild(swatch);
            if (Label* name = Label::create("", "Arial", 22)) {
                name->setPosition(85, 22);
                name->setTag(2);
                cell->addChild(name);
            }
        }
        // Colour and name are set on new and reused cells alike, or a reused one would still show
        // its former row.
        const Swatch& swatch = kSwatches[index];
        static_cast<LayerColor*>(cell->getChildByTag(1))->setColor(swatch.colour);
        if (auto* name = static_cast<Label*>(cell->getChildByTag(2))) name->setString(swatch.name);
        return cell;
    }
    void tableCellHighlight(TableView*, TableViewCell* cell) override { cell->setScale(0.94f); }
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override { cell->setScale(1); }

private:
    struct Swatch {
        Color3B colour;
        const char* name;
    };
    static constexpr Swatch kSwatches[] = {
        {{255, 143, 184}, "pink"}, {{201, 167, 255}, "lilac"}, {{127, 224, 196}, "mint"},
        {{143, 211, 255}, "sky"},  {{255, 226, 122}, "lemon"}, {{255, 193, 161}, "peach"},
        {{255, 138, 107}, "coral"}, {{155, 107, 232}, "violet"},
    };

    bool build() {
        if (!Node::init()) return false;
        // The view is 132 points high, three cells of 44, so the eight swatches have to scroll.
        // The 66 taken off below is half that height and centres the list on the band.
        TableView* table = TableView::create(this, {170, 132});
        if (!table) return false;
        table->setDelegate(this);
        table->setPosition(520, kBandY - 66);
        addChild(table);
        table->reloadData();
        return true;
    }
};

} // namespace

Scene* createDemoScene() {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({255, 240, 246, 255}));
    LayerColor* band = LayerColor::create({255, 224, 236, 255}, 768, 250); // the floor under the nodes
    scene->addChild(band);
    // Held here so that the texture outlives the two helpers, which take a plain pointer.
    RefPtr<Texture2D> heart = heartTexture();
    addTitle(scene);
    addSprites(scene, heart.get());
    addClipping(scene, heart.get());
    addShapes(scene);
    addParticles(scene);
    addArmature(scene);
    if (SwatchList* swatches = SwatchList::create()) scene->addChild(swatches);
    if (PaintLayer* paint = PaintLayer::create()) scene->addChild(paint);
    return scene;
}

} // namespace desktop
