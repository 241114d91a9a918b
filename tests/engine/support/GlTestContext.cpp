/*
 * Gives tests one GL context for the whole process, a way to collect log lines, and helpers that
 * build quads and textures and compare colours. The first call of glContext creates the context
 * and also adds a listener to the test runner, which drains the autorelease pool after each test
 * from then on. GlTest::SetUp makes that call, so tests built on it get both.
 */
#include "engine/support/GlTestContext.h"

#include <cstdlib>
#include <memory>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace testsupport {
namespace {

// The game drains the autorelease pool once a frame; a test ends without a last frame, so what it
// autoreleased is dropped here, after every test, as the next frame would.
class DrainPoolAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { engine::AutoreleasePool::shared().drain(); }
};

} // namespace

engine::HeadlessContext* glContext() {
    // Built on the first call only. If creation fails, the null is kept and later calls return it
    // without another try.
    static std::unique_ptr<engine::HeadlessContext> context = engine::HeadlessContext::create(256, 256);
    // Being static, the lambda runs once and adds one listener however often the context is asked
    // for. Append passes ownership to the test framework, which deletes it.
    static const bool draining = [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new DrainPoolAfterEachTest);
        return true;
    }();
    (void)draining;
    return context.get();
}

LogCapture::LogCapture() : lines_(std::make_shared<std::vector<std::string>>()) {
    // The sink holds its own share of the lines and not this object, so a copy of it that outlives
    // the capture still writes to live memory.
    auto lines = lines_;
    engine::setLogSink([lines](const std::string& line) { lines->push_back(line); });
}

// Sets an empty sink and does not bring back an earlier one, so captures should not overlap.
LogCapture::~LogCapture() { engine::setLogSink({}); }

bool LogCapture::contains(const std::string& text) const {
    for (const std::string& line : *lines_) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

void GlTest::SetUp() {
    // ASSERT_NE returns from SetUp on failure, so makeCurrent is not called on a null context.
    ASSERT_NE(glContext(), nullptr) << "no headless GL context on this machine";
    ASSERT_TRUE(glContext()->makeCurrent());
}

engine::V3F_C4B_T2F_Quad GlTest::quad(const engine::Rect& r, engine::Color4B color) {
    engine::V3F_C4B_T2F_Quad q;
    // The last number is 1 along the bottom edge and 0 along the top, because the picture's first
    // row is its top one; swapped, it would show upside down.
    q.bl = {r.minX(), r.minY(), 0, color, 0, 1};
    q.br = {r.maxX(), r.minY(), 0, color, 1, 1};
    q.tl = {r.minX(), r.maxY(), 0, color, 0, 0};
    q.tr = {r.maxX(), r.maxY(), 0, color, 1, 0};
    return q;
}

engine::RefPtr<engine::Texture2D> GlTest::solidTexture(engine::Color4B color, int width, int height) {
    engine::Image image(width, height);
    image.fill(color);
    return engine::Texture2D::createWithImage(image);
}

::testing::AssertionResult colorNear(engine::Color4B actual, engine::Color4B expected, int tolerance) {
    auto near = [&](int a, int e) { return std::abs(a - e) <= tolerance; };
    if (near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b) &&
        near(actual.a, expected.a))
        return ::testing::AssertionSuccess();
    // The casts make the channels print as numbers; bytes would print as characters.
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                         << ", " << int(actual.a) << "), expected (" << int(expected.r) << ", "
                                         << int(expected.g) << ", " << int(expected.b) << ", " << int(expected.a)
                                         << ") within " << tolerance;
}

} // namespace testsupport
