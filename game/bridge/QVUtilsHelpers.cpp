// Text parsing, design-to-screen coordinates, geometry, the click throttle, bezier path files and
// the more-games button requests.
#include <sys/time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/data/PropertyList.h"
#include "engine/data/StringObject.h"
#include "engine/nodes/TransitionFade.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "game/bridge/QVUtils.h"

namespace game {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

struct HelperState {
    std::map<std::string, int64_t> lastClicks; // click throttle: key -> last accepted time
    std::function<int64_t()> clock;            // replaces the time of day in tests
};

// The throttle times and the replacement clock live in this one object, so resetHelperState clears
// both by assigning a fresh one.
HelperState& helpers() {
    static HelperState state;
    return state;
}

const char* orEmpty(const char* text) { return text ? text : ""; }

std::string zeroPadded(int n, int width) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, n);
    return buffer;
}

// A bounding box is given in the parent's coordinates, so the parent's transform, not the node's
// own, takes it to the world. Without a parent the box already stands in the outermost space.
engine::Rect worldBox(engine::Node* node) {
    engine::Rect box = node->boundingBox();
    if (engine::Node* parent = node->parent()) return parent->nodeToWorldTransform().apply(box);
    return box;
}

} // namespace

void QVUtils::resetHelperState() { helpers() = HelperState{}; }

// --- Text ---------------------------------------------------------------------------------------

void QVUtils::split(const std::string& text, const char* delimiters, std::vector<std::string>& list) {
    // The delimiters are a set of characters, and a run of them counts as one. "a||b|" gives "a",
    // then the search skips to 3 and gives "b". A leading delimiter still yields an empty first
    // piece, and an empty text gives one empty piece. Pieces are appended to what `list` holds.
    const char* delims = orEmpty(delimiters);
    size_t start = 0;
    while (true) {
        size_t end = text.find_first_of(delims, start);
        if (end == std::string::npos) {
            list.push_back(text.substr(start));
            return;
        }
        list.push_back(text.substr(start, end - start));
        start = text.find_first_not_of(delims, end);
        if (start == std::string::npos) return; // trailing delimiters give no empty piece
    }
}

// Changes the first occurrence only and tells whether there was one. An empty `from` matches at
// position 0, so `to` is put in front.
bool QVUtils::replace(std::string& text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    return true;
}

std::string QVUtils::replace(const std::string& text, const std::string& from, const std::string& to) {
    std::string copy = text;
    // `copy` is not const, so this picks the overload that works in place and not this one again.
    replace(copy, from, to);
    return copy;
}

void QVUtils::replaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return; // an empty pattern would match forever
    // The search goes on behind the inserted text, so a replacement that contains the pattern does
    // not loop: "a" to "aa" turns "ba" into "baa" and stops.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool QVUtils::startWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0 && text.size() >= prefix.size();
}

// The length is compared first because the subtraction is unsigned and would wrap round for a
// suffix longer than the text.
bool QVUtils::endWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool QVUtils::equals(const std::string& a, const std::string& b) { return a == b; }

void QVUtils::stringAddInt(std::string& text, int n, int width) { text += zeroPadded(n, width); }

std::string QVUtils::stringAddInt(const std::string& text, int n, int width) { return text + zeroPadded(n, width); }

// Expects a pair in brackets and drops the first and last characters without looking at them. In
// "{12,34}" the comma is at 3, x is the two characters from 1 and y the two from 4. Without
// brackets digits are lost: "12,34" gives 2 and 3. With no comma x and y keep their old values,
// while an empty half gives 0.
void QVUtils::parsePositionCString(const char* text, float& x, float& y) {
    std::string s = orEmpty(text);
    size_t comma = s.find(',');
    if (comma == std::string::npos) return;
    std::string first = comma > 1 ? s.substr(1, comma - 1) : std::string();
    size_t yStart = comma + 1;
    std::string second = s.size() > yStart + 1 ? s.substr(yStart, s.size() - 1 - yStart) : std::string();
    x = static_cast<float>(std::atof(first.c_str()));
    y = static_cast<float>(std::atof(second.c_str()));
}

void QVUtils::parsePositionString(const engine::StringObject* text, float& x, float& y) {
    if (text) parsePositionCString(text->text().c_str(), x, y);
}

// Appends to `list`: "4,0,2" adds 4, 0 and 2. A trailing comma adds nothing, and a null or empty
// text leaves the list as it was. A field that does not start with a number counts as 0.
void QVUtils::parseIntString(const char* text, std::vector<int>& list) {
    std::string s = orEmpty(text);
    size_t start = 0;
    while (start < s.size()) {
        size_t comma = s.find(',', start + 1); // every field is at least one character long
        list.push_back(std::atoi(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start).c_str()));
        if (comma == std::string::npos) return;
        start = comma + 1;
    }
}

// "255|128|0" has its bars at 3 and 7 and gives (255, 128, 0). Fewer than two bars give black.
// Values are cut to one byte, so 256 becomes 0.
engine::Color3B QVUtils::parseColorString(const std::string& text) {
    size_t bar1 = text.find('|');
    size_t bar2 = bar1 == std::string::npos ? std::string::npos : text.find('|', bar1 + 1);
    if (bar2 == std::string::npos) return {0, 0, 0};
    auto byte = [](const std::string& field) { return static_cast<uint8_t>(std::atoi(field.c_str())); };
    return {byte(text.substr(0, bar1)), byte(text.substr(bar1 + 1, bar2 - bar1 - 1)), byte(text.substr(bar2 + 1))};
}

engine::Color3B QVUtils::parseColorString(const engine::StringObject* text) {
    return text ? parseColorString(text->text()) : engine::Color3B{0, 0, 0};
}

// The array borrows the characters of `list`; the pointers hold only while the strings in it are
// neither changed nor destroyed.
void QVUtils::vectorToArray(const std::vector<std::string>& list, std::vector<const char*>& array) {
    array.clear();
    for (const std::string& text : list) array.push_back(text.c_str());
}

// Copies the texts, so the result does not depend on the array afterwards. A null entry becomes an
// empty string, which keeps the positions the same.
void QVUtils::arrayToVector(const char* const* array, int count, std::vector<std::string>& list) {
    if (!array) return;
    for (int i = 0; i < count; ++i) list.emplace_back(orEmpty(array[i]));
}

// --- Coordinates, scenes, time and chance --------------------------------------------------------

int QVUtils::design2RuntimeX(float x, QVAlignment alignment) {
    const auto& director = engine::Director::instance();
    float originX = director.viewportRect().origin.x;
    float r = director.viewScaleX() * x + originX;
    // The viewport origin is already in `r` once; 2 adds it again and 1 takes it out. With scale
    // 2, x = 100 and an origin of 30 the results are 230 for other values, 260 for 2 and 200 for
    // 1. The cast then drops the fraction.
    if (alignment == 2) r += originX;
    else if (alignment == 1) r -= originX;
    return static_cast<int>(r);
}

int QVUtils::design2RuntimeY(float y, QVAlignment alignment) {
    const auto& director = engine::Director::instance();
    float originY = director.viewportRect().origin.y;
    float r = director.viewScaleY() * y + originY;
    if (alignment == 2) r += originY;
    else if (alignment == 1) r -= originY;
    return static_cast<int>(r);
}

// A size has no position, so the viewport origin plays no part, unlike in design2RuntimeX.
int QVUtils::design2RuntimeW(float w) { return static_cast<int>(engine::Director::instance().viewScaleX() * w); }

int QVUtils::design2RuntimeH(float h) { return static_cast<int>(engine::Director::instance().viewScaleY() * h); }

float QVUtils::runtime2DesignW(float w) { return w / engine::Director::instance().viewScaleX(); }

float QVUtils::runtime2DesignH(float h) { return h / engine::Director::instance().viewScaleY(); }

// A time of 0, or a fade that could not be created, falls through to the direct change, so the
// scene is shown either way.
void QVUtils::showScene(engine::Scene* scene, float seconds) {
    if (!scene) return;
    if (seconds != 0) {
        if (engine::TransitionFade* fade = engine::TransitionFade::create(seconds, scene)) {
            engine::Director::instance().replaceScene(fade);
            return;
        }
    }
    engine::Director::instance().replaceScene(scene);
}

void QVUtils::showScene(engine::TransitionScene* transition) {
    if (transition) engine::Director::instance().replaceScene(transition);
}

int64_t QVUtils::millisecond() {
    if (helpers().clock) return helpers().clock();
    timeval now{};
    gettimeofday(&now, nullptr);
    // The seconds are widened before the multiplication, since the product would not fit where
    // time_t has 32 bits.
    return static_cast<int64_t>(now.tv_sec) * 1000 + static_cast<int64_t>(now.tv_usec * 0.001);
}

// canClick reads its time through millisecond(), so a source set here drives the throttle too. An
// empty function brings the time of day back.
void QVUtils::setMillisecondSource(std::function<int64_t()> source) { helpers().clock = std::move(source); }

// The seed changes once a second, so two calls within the same second start the same sequence.
void QVUtils::randomize() { std::srand(static_cast<unsigned>(std::time(nullptr))); }

// For a positive n the result runs from 0 to n - 1. Zero is handled apart because a remainder by
// zero is undefined.
int QVUtils::randomInt(int n) { return n == 0 ? 0 : std::rand() % n; }

// The first click for a key is accepted. A refused click does not move the stored time, so rapid
// tapping cannot keep the button blocked. With an interval of 500 and a click accepted at 1000,
// one at 1500 is refused, since 500 <= 500, and one at 1501 passes and becomes the new start.
bool QVUtils::canClick(const char* key, int interval) {
    int64_t now = millisecond();
    auto [it, isNew] = helpers().lastClicks.try_emplace(orEmpty(key), now);
    if (isNew) return true;
    if (now - it->second <= interval) return false;
    it->second = now;
    return true;
}

// Callers without a key share one entry, so a click accepted for one of them holds back the
// others.
bool QVUtils::canClick(int interval) { return canClick("_default_", interval); }

// --- More-games button ---------------------------------------------------------------------------

void QVUtils::showMoreGameButton(float x, float y, float w, float h, const char* a, const char* b,
                                 QVAlignment alignment, char c) {
    // A negative alignment means x and y are already screen positions and are just cut to whole
    // numbers. Width and height are scaled in either case.
    int runX = alignment >= 0 ? design2RuntimeX(x, alignment) : static_cast<int>(x);
    int runY = alignment >= 0 ? design2RuntimeY(y, alignment) : static_cast<int>(y);
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%d,%d,%d,%d,%c", runX, runY, design2RuntimeW(w), design2RuntimeH(h), c);
    // The two texts are joined outside the fixed buffer, so their length cannot cut the message;
    // the numbers before them fit in it with room to spare.
    std::string args = std::string(buffer) + "," + orEmpty(a) + "," + orEmpty(b);
    callaction_void(19, args.c_str());
}

// Sends the alignments themselves instead of a position, under the same action number as
// showMoreGameButton, so the host receives two different argument layouts there. Nothing is sent
// unless both alignments are 1 or 2.
void QVUtils::showMoreGameButtonNew(float w, float h, int hAlign, int vAlign, int flag) {
    auto valid = [](int align) { return align == 1 || align == 2; };
    if (!valid(hAlign) || !valid(vAlign)) {
        engine::log("Wrong Alignment Parameter for showMoreGameButtonNew.");
        return;
    }
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%d,%d,%d,%d,%d", design2RuntimeW(w), design2RuntimeH(h), hAlign, vAlign,
                  flag);
    callaction_void(19, buffer);
}

// --- Geometry ----------------------------------------------------------------------------------

void QVUtils::ccpAdd(engine::Vec2& a, engine::Vec2 b) { a += b; }

void QVUtils::zoomRect(engine::Rect& rect, float f) {
    // The centre must be read before the size changes. A box of 10 x 20 at (0, 0) with f = 2 has
    // its centre at (5, 10), grows to 20 x 40 and moves to (-5, -10).
    engine::Vec2 centre = rect.center();
    rect.size = {rect.size.width * f, rect.size.height * f};
    rect.origin = {centre.x - rect.size.width / 2, centre.y - rect.size.height / 2};
}

// Gives the slope of the line through the points, so swapping them changes nothing. Equal y
// values, which include equal points, give 0, and equal x values are answered before the division
// by zero they would cause.
float QVUtils::twoPointRadian(engine::Vec2 p1, engine::Vec2 p2) {
    if (p1.y == p2.y) return 0;
    if (p1.x == p2.x) return kHalfPi;
    return std::atan((p1.y - p2.y) / (p1.x - p2.x));
}

// Turns the slope into the direction from p2 to p1, between 0 and a full turn. With p2 at (0, 0),
// p1 = (1, -1) has the slope -pi/4 and becomes 7pi/4, (-1, -1) has pi/4 and becomes 5pi/4, and
// (-1, 1) has -pi/4 and becomes 3pi/4. Equal points come out as pi.
float QVUtils::twoPointRadianNormal(engine::Vec2 p1, engine::Vec2 p2) {
    float r = twoPointRadian(p1, p2);
    bool right = p1.x > p2.x;
    bool above = p1.y > p2.y;
    if (right && !above && r < 0) r += 2 * kPi;
    else if (!right && !above) r += kPi;
    else if (!right && above && r < 0) r += kPi;
    return r;
}

// The smaller angle between two directions, without a sign: 10 and 350 differ by -340, which gives
// 20, and 350 and 10 by 340, which gives 20 as well. Both angles should lie within the same full
// turn, since a single turn is corrected.
float QVUtils::subDegree(float a, float b) {
    float d = a - b;
    if (d < -180) return d + 360;
    if (d < 0) return -d;
    if (d > 180) return 360 - d;
    return d;
}

engine::Rect QVUtils::calculateAABBInWorld(engine::Node* node) { return node ? worldBox(node) : engine::Rect{}; }

engine::Rect QVUtils::combineAABBInWorld(const engine::Rect& rect, engine::Node* node) {
    if (!node) return rect;
    return rect.unionWith(worldBox(node));
}

// The first null ends the list, and nodes after it are not counted. The box starts from the first
// node and not from an empty rectangle, which could pull the world's origin into the result.
engine::Rect QVUtils::combineAABBInWorld(std::initializer_list<engine::Node*> nodes) {
    auto it = nodes.begin();
    if (it == nodes.end() || !*it) return engine::Rect{};
    engine::Rect box = worldBox(*it);
    for (++it; it != nodes.end() && *it; ++it) box = combineAABBInWorld(box, *it);
    return box;
}

// Moves the position along with the anchor so that an unrotated node stays where it is on screen.
// At scale 1 and width 100, going from anchor 0 to 0.5 changes x = 10 to 10 - (0 - 0.5) * 100 =
// 60.
void QVUtils::setNodeAnchorPoint(engine::Node* node, engine::Vec2 anchor) {
    if (!node) return;
    engine::Vec2 old = node->anchorPoint();
    engine::Size size = node->contentSize();
    engine::Vec2 position = node->position();
    position.x -= node->scaleX() * (old.x - anchor.x) * size.width;
    position.y -= node->scaleY() * (old.y - anchor.y) * size.height;
    node->setPosition(position);
    node->setAnchorPoint(anchor);
}

// One hidden ancestor is enough for false. A null node gives true, as there is nothing to find
// hidden.
bool QVUtils::isVisibleInParent(engine::Node* node) {
    for (; node; node = node->parent())
        if (!node->isVisible()) return false;
    return true;
}

// A deep copy: the caller owns the vector and its points and hands both back through
// releaseCcpArray. A null entry becomes a new default point, so the copy holds no null pointers.
std::vector<engine::Vec2*>* QVUtils::cloneCcpArray(const std::vector<engine::Vec2*>& points) {
    auto* copy = new std::vector<engine::Vec2*>;
    copy->reserve(points.size());
    for (const engine::Vec2* point : points) copy->push_back(new engine::Vec2(point ? *point : engine::Vec2{}));
    return copy;
}

// Deletes the points but keeps the vector for further use; releaseCcpArray deletes the vector too.
// The points must come from new, as those of cloneCcpArray do.
void QVUtils::clearCcpArray(std::vector<engine::Vec2*>* points) {
    if (!points) return;
    for (engine::Vec2* point : *points) delete point;
    points->clear();
}

void QVUtils::releaseCcpArray(std::vector<engine::Vec2*>* points) {
    clearCcpArray(points);
    delete points;
}

// The copy is made with new[] and so belongs to deleteColorArray, which uses the matching
// delete[]. No colours or a count of zero or less gives null, which can be passed there as well.
engine::Color3B* QVUtils::cloneColorArray(const engine::Color3B* colours, int n) {
    if (!colours || n <= 0) return nullptr;
    auto* copy = new engine::Color3B[static_cast<size_t>(n)];
    for (int i = 0; i < n; ++i) copy[i] = colours[i];
    return copy;
}

void QVUtils::deleteColorArray(engine::Color3B* colours, int /*n*/) { delete[] colours; }

// --- Bezier path files -------------------------------------------------------------------------

QVActionLists QVUtils::readBezierActionPlist(const char* file, float seconds, bool closed) {
    QVActionLists lists;
    const engine::ValueMap dictionary = engine::PropertyList::readDictionary(orEmpty(file));
    auto points = dictionary.find("points");
    auto curves = dictionary.find("curves");
    if (points == dictionary.end() || curves == dictionary.end() || !points->second.isVector() ||
        !curves->second.isVector())
        return lists;

    struct Knot {
        engine::Vec2 a, b, c; // anchor, control before, control after
    };
    std::vector<Knot> knots;
    for (const engine::Value& entry : points->second.asValueVector()) {
        std::vector<std::string> parts;
        split(entry.asString(), "|", parts);
        Knot knot;
        // The pointers let one loop fill the three positions in order. An entry with fewer parts
        // leaves the rest of its knot at the default.
        engine::Vec2* fields[] = {&knot.a, &knot.b, &knot.c};
        for (size_t i = 0; i < 3 && i < parts.size(); ++i)
            parsePositionCString(parts[i].c_str(), fields[i]->x, fields[i]->y);
        knots.push_back(knot);
    }
    const int n = static_cast<int>(knots.size());

    for (const engine::Value& entry : curves->second.asValueVector()) {
        std::vector<int> indices;
        parseIntString(entry.asString().c_str(), indices);
        // Indices count from 0. One index outside the points, or an empty curve, drops the whole
        // curve while the others are still read, so a place in the result need not match the place
        // in the file.
        bool inRange = !indices.empty();
        for (int k : indices) inRange = inRange && k >= 0 && k < n;
        if (!inRange) {
            engine::log("QVUtils: bezier file '%s' has a curve \"%s\" outside its %d points", orEmpty(file),
                        entry.asString().c_str(), n);
            continue;
        }
        std::vector<engine::RefPtr<engine::FiniteTimeAction>> actions;
        // The node is first set on the curve's starting anchor, since each bezier step runs on
        // from where the node stands. A curve with a single index consists of this action alone.
        actions.emplace_back(engine::Place::create(knots[indices[0]].a));
        const size_t m = indices.size() - 1;
        for (size_t j = 1; j <= m; ++j) {
            int k = indices[j];
            engine::BezierConfig config;
            // In a closed path the last step leads back to knot 0 whatever the last index says,
            // leaving the last knot of the file by its outgoing control point.
            if (closed && j == m) {
                config = {knots[n - 1].c, knots[0].b, knots[0].a};
            } else {
                // The neighbour is the previous knot in the file, not the previous index of the
                // curve. With n = 4, k = 2 gives 1 and k = 0 gives (0 - 1 + 4) % 4 = 3; without
                // adding n the remainder would be -1.
                int before = (k - 1 + n) % n; // the entry before the first is the last one
                config = {knots[before].c, knots[k].b, knots[k].a};
            }
            // `seconds` is the time of one step, so a curve with four indices has three steps and
            // takes three times as long when they run one after another.
            actions.emplace_back(engine::BezierTo::create(seconds, config));
        }
        lists.push_back(std::move(actions));
    }
    return lists;
}

} // namespace game
