#include "MonkeyScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace soak {

namespace {

struct Spot {
    float x, y;
};

// Design points (768 x 1152, origin bottom-left) where the screens put their buttons.
constexpr Spot kButtons[] = {
    {516, 346},                                     // title: start
    {200, 343},  {569, 339},                        // start screen: free play, copy mode
    {421, 748},  {617, 914},  {230, 950}, {560, 760}, // start screen: the wall's frames
    {60, 1090},  {60, 980},   {60, 870},  {170, 1090}, {280, 1090}, // the home menu and its buttons
    {577, 1080},                                    // play: done; introduction: next
    {198, 108},  {322, 108},  {384, 108}, {446, 108}, {508, 108}, {568, 108}, {618, 108}, // tool bar
    {618, 370},  {618, 504},  {618, 640}, {618, 780}, {618, 910}, // a tool's details table
    {384, 92.5f},                                   // share pop-up: save
    {520, 700},  {384, 400},                        // pop-ups: close, confirm
    {207, 468},  {378, 468},  {548, 468}, {207, 333}, {378, 333}, {548, 333}, // photo wall: the tray
    {380, 727},  {661, 910},                        // photo wall: the frame, close
    {150, 346},  {384, 600},                        // copy mode: the target panel
    {260, 810},  {533, 810},  {260, 576}, {533, 576}, {260, 351}, {533, 351}, // level select tiles
    {661, 1000}, {345, 230},  {430, 230},           // level select: close, page dots
    {250, 360},  {483, 360},                        // grading: retry, exit
    {340, 580},  {186, 480},  {186, 400},           // info dialog: close, contact, rate
};

// The face (lips, cheeks, eyes, brows) in design points, for paint strokes.
constexpr float kFaceLeft = 230, kFaceRight = 540, kFaceBottom = 480, kFaceTop = 820;

// The frames the runner's script player spends on a duration as written in the script.
long framesOf(const char* written) { return std::lround(double(std::strtof(written, nullptr)) / (1.0 / 60.0)); }

class Writer {
public:
    explicit Writer(std::uint64_t seed) : random_(seed) {}

    float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

    void line(const char* format, double a = 0, double b = 0, double c = 0, double d = 0, double e = 0) {
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, format, a, b, c, d, e);
        script_.text += buffer;
        script_.text += '\n';
    }
    void wait(double seconds) {
        char written[32];
        std::snprintf(written, sizeof written, "%.3f", seconds);
        line("wait %.3f", seconds);
        script_.gameSeconds += seconds;
        script_.frames += framesOf(written);
    }
    // A tap's finger lifts in the next frame; a drag moves once a frame over its duration.
    void tapAt(double x, double y) {
        line("tap %.1f %.1f", x, y);
        script_.frames += 1;
    }
    void drag(double x1, double y1, double x2, double y2, double seconds) {
        char written[32];
        std::snprintf(written, sizeof written, "%.3f", seconds);
        line("drag %.1f %.1f %.1f %.1f %.3f", x1, y1, x2, y2, seconds);
        script_.gameSeconds += seconds;
        script_.frames += std::max(1L, framesOf(written));
    }
    void shot(int number) {
        line("shot monkey-%03.0f", number);
        script_.frames += 1; // taken when the next frame is drawn
    }
    void event() { ++script_.events; }
    int events() const { return script_.events; }

    // One input event (a touch sequence counts once), then a short pause.
    void next() {
        script_.eventFrames.push_back(script_.frames);
        const int roll = pick(100);
        if (roll < 46) {
            const Spot& spot = kButtons[pick(int(std::size(kButtons)))];
            tapAt(spot.x + uniform(-10, 10), spot.y + uniform(-10, 10));
        } else if (roll < 60) {
            tapAt(uniform(0, 768), uniform(0, 1152));
        } else if (roll < 68) {
            const float x = uniform(kFaceLeft, kFaceRight), y = uniform(kFaceBottom, kFaceTop);
            drag(x, y, x + uniform(-120, 120), y + uniform(-60, 60), uniform(0.1f, 0.8f));
        } else if (roll < 73) {
            const bool left = pick(2) == 0;
            drag(left ? 600 : 400, 108, left ? 400 : 600, 108, 0.3);
        } else if (roll < 77) {
            // A photo from the tray towards a frame, or a level strip swipe.
            drag(uniform(150, 620), uniform(400, 520), uniform(150, 620), uniform(600, 900), uniform(0.2f, 0.6f));
        } else if (roll < 82) {
            drag(uniform(0, 768), uniform(0, 1152), uniform(0, 768), uniform(0, 1152), uniform(0.0f, 0.5f));
        } else if (roll < 86) {
            // A finger that goes down, wanders and lifts a few frames later, or somewhere else.
            float x = uniform(0, 768), y = uniform(0, 1152);
            line("down %.1f %.1f", x, y);
            for (int steps = pick(4); steps > 0; --steps) {
                wait(1.0 / 60);
                x += uniform(-80, 80);
                y += uniform(-80, 80);
                line("move %.1f %.1f", x, y);
            }
            wait(1.0 / 60);
            line("up %.1f %.1f", x, y);
        } else if (roll < 92) {
            line("back");
        } else if (roll < 94) {
            line("background");
            wait(uniform(0.0f, 0.5f));
            line("foreground");
        } else {
            script_.eventFrames.pop_back();
            wait(uniform(1.0f, 4.0f)); // a screen settles, a pop-up opens, a tip plays
            return;
        }
        event();
        wait(uniform(0.05f, 0.5f));
    }

    MonkeyScript take() { return std::move(script_); }

private:
    std::mt19937_64 random_;
    MonkeyScript script_;
};

} // namespace

int eventsPlayed(const MonkeyScript& script, long frames) {
    if (frames >= script.frames) return script.events;
    return int(std::lower_bound(script.eventFrames.begin(), script.eventFrames.end(), frames) -
               script.eventFrames.begin());
}

MonkeyScript makeMonkeyScript(std::uint64_t seed, int events, int shotEvery) {
    Writer writer(seed);
    writer.line("# monkey, seed %.0f", double(seed));
    // The logo and the title play for a few seconds first; sometimes wait them out, sometimes not.
    writer.wait(writer.uniform(0.5f, 7.0f));
    int shots = 0;
    while (writer.events() < events) {
        writer.next();
        if (shotEvery > 0 && writer.events() / shotEvery > shots) writer.shot(++shots);
    }
    writer.wait(0.5);
    return writer.take();
}

} // namespace soak
