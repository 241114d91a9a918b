#pragma once
// One headless GL context per test process, plus small helpers for tests that read pixels back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/platform/egl/HeadlessContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace testsupport {

/// The process's headless context (256 × 256), created on first use; null if EGL fails.
engine::HeadlessContext* glContext();

/// Captures log lines while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    /// True when some captured line contains `text`.
    bool contains(const std::string& text) const;
    const std::vector<std::string>& lines() const { return *lines_; }

private:
    std::shared_ptr<std::vector<std::string>> lines_;
};

/// A test that needs GL: makes the shared context current and fails when there is none.
class GlTest : public ::testing::Test {
protected:
    void SetUp() override;

    /// A quad over `rect` in world coordinates showing the whole texture the right way up.
    static engine::V3F_C4B_T2F_Quad quad(const engine::Rect& rect, engine::Color4B color = {255, 255, 255, 255});
    /// A texture of `width` × `height` pixels of one straight-alpha colour.
    static engine::RefPtr<engine::Texture2D> solidTexture(engine::Color4B color, int width = 2, int height = 2);
};

/// Expects every channel of `actual` within `tolerance` of `expected`.
::testing::AssertionResult colorNear(engine::Color4B actual, engine::Color4B expected, int tolerance = 1);

} // namespace testsupport
