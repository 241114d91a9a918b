// The game run from Java as a phone runs it: a Java harness (tests/jni/phone) in the place of the
// GL view's renderer and the activity calls the library's natives in a view's order, and serves
// the game's requests as the host. The library draws into its own off-screen context (the test's
// switch), on a fixed 1/60 s clock. The VM runs with -Xcheck:jni.
#include <gtest/gtest.h>

#include <jni.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/SceneRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "hosts/android/jni/PhoneGame.h"
#include "jni/support/TestJvm.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 384, kHeight = 576; // the design's 2:3, so design point = 2 pixels
constexpr int kToTitle = 330;              // the logo, its fade, and the title's buttons in

// One VM per test process; the test's thread is the view's rendering thread.
class Jvm {
public:
    static Jvm& instance() {
        static Jvm jvm;
        return jvm;
    }
    JNIEnv* env() const { return env_; }
    jclass harness() const { return harness_; }

private:
    Jvm() {
        // The switch only this test sets: the library makes its own off-screen surfaces.
        setenv("BELVORA_PHONE_TEST_SURFACE", "384x576", 1);
        env_ = jnitest::createTestJvm(&vm_, BELVORA_PHONE_TEST_CLASSES,
                                      {std::string("java.library.path=") + BELVORA_JNI_LIBRARY_DIR});
        if (!env_) return;
        if (jclass local = env_->FindClass("org/belvora/game/PhoneHarness")) {
            harness_ = static_cast<jclass>(env_->NewGlobalRef(local));
            env_->DeleteLocalRef(local);
        }
    }
    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
    jclass harness_ = nullptr;
};

class PhoneGame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(env(), nullptr) << "no Java VM";
        ASSERT_NE(Jvm::instance().harness(), nullptr) << "the harness did not load";
        data_ = fs::temp_directory_path() / ("belvora-phone-" + std::to_string(getpid()));
        fs::remove_all(data_);
        previousSink_ = engine::setLogSink([this](const std::string& line) {
            log_ += line + "\n";
            std::fprintf(stderr, "%s\n", line.c_str());
        });
    }
    void TearDown() override {
        engine::setLogSink(previousSink_);
        fs::remove_all(data_);
    }

    static JNIEnv* env() { return Jvm::instance().env(); }

    jmethodID method(const char* name, const char* signature) {
        jmethodID m = env()->GetStaticMethodID(Jvm::instance().harness(), name, signature);
        EXPECT_NE(m, nullptr) << name;
        return m;
    }
    void checkNoException(const char* what) {
        if (!env()->ExceptionCheck()) return;
        env()->ExceptionDescribe();
        ADD_FAILURE() << what << " threw";
    }
    void call(const char* name) {
        env()->CallStaticVoidMethod(Jvm::instance().harness(), method(name, "()V"));
        checkNoException(name);
    }
    void start() {
        jstring assets = env()->NewStringUTF(BELVORA_ASSET_DIR);
        jstring data = env()->NewStringUTF(data_.c_str());
        env()->CallStaticVoidMethod(Jvm::instance().harness(), method("start", "(Ljava/lang/String;Ljava/lang/String;II)V"),
                                    assets, data, kWidth, kHeight);
        checkNoException("start");
        env()->DeleteLocalRef(assets);
        env()->DeleteLocalRef(data);
    }
    void newSurface() {
        env()->CallStaticVoidMethod(Jvm::instance().harness(), method("newSurface", "(II)V"), kWidth, kHeight);
        checkNoException("newSurface");
    }
    int frames(int count) {
        jint drawn = env()->CallStaticIntMethod(Jvm::instance().harness(), method("frames", "(I)I"), count);
        checkNoException("frames");
        return drawn;
    }
    // A tap at a design point (768 x 1152, y up).
    void tap(const char* how, float designX, float designY) {
        env()->CallStaticVoidMethod(Jvm::instance().harness(), method(how, "(FF)V"), designX * kWidth / 768.0f,
                                    (1152 - designY) * kHeight / 1152.0f);
        checkNoException(how);
    }
    void answer(int tag, const char* value, int action) {
        jstring text = env()->NewStringUTF(value);
        env()->CallStaticVoidMethod(Jvm::instance().harness(), method("answer", "(ILjava/lang/String;I)V"), tag, text,
                                    action);
        checkNoException("answer");
        env()->DeleteLocalRef(text);
    }
    std::vector<std::string> takeRequests() {
        auto array = static_cast<jobjectArray>(env()->CallStaticObjectMethod(
            Jvm::instance().harness(), method("takeRequests", "()[Ljava/lang/String;")));
        checkNoException("takeRequests");
        std::vector<std::string> out;
        for (jsize i = 0; array && i < env()->GetArrayLength(array); ++i) {
            auto s = static_cast<jstring>(env()->GetObjectArrayElement(array, i));
            const char* chars = env()->GetStringUTFChars(s, nullptr);
            out.emplace_back(chars);
            env()->ReleaseStringUTFChars(s, chars);
            env()->DeleteLocalRef(s);
        }
        if (array) env()->DeleteLocalRef(array);
        return out;
    }
    static bool holds(const std::vector<std::string>& requests, const std::string& prefix) {
        for (const std::string& r : requests)
            if (r.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // The spread of brightness over the screen: a blank or one-colour screen has none.
    static double screenContrast() {
        auto* screen = dynamic_cast<engine::SceneRenderer*>(engine::Director::instance().frameRenderer());
        if (!screen) return 0;
        engine::Image shot = screen->captureScreen();
        int low = 255, high = 0;
        for (int y = 0; y < shot.height(); y += 16)
            for (int x = 0; x < shot.width(); x += 16) {
                engine::Color4B c = shot.pixel(x, y);
                const int v = (c.r + c.g + c.b) / 3;
                low = std::min(low, v);
                high = std::max(high, v);
            }
        return high - low;
    }
    // The for-parents button in the title's top-left corner, in design points.
    static constexpr float kParentsX = 120, kParentsY = 1087;

    fs::path data_;
    std::string log_;
    engine::LogSink previousSink_;
};

TEST_F(PhoneGame, StartsOnTheFirstSurfaceDrawsTheTitleAndATapPressesAButton) {
    start();
    EXPECT_TRUE(android_host::PhoneGame::isRunning());
    EXPECT_TRUE(holds(takeRequests(), "void|21|0|,0,")) << "no start-up registration reached the host";
    ASSERT_EQ(frames(kToTitle), kToTitle);
    EXPECT_GT(screenContrast(), 40) << "the title is not on the screen";

    tap("cancelledTouch", kParentsX, kParentsY); // the system took the finger away: nothing opens
    frames(3);
    EXPECT_FALSE(holds(takeRequests(), "void|63|")) << "a cancelled touch pressed the button";
    tap("tap", kParentsX, kParentsY);
    frames(3);
    EXPECT_TRUE(holds(takeRequests(), "void|63|0|bId|https://")) << "the for-parents button sent nothing";
    EXPECT_TRUE(fs::is_directory(data_)) << "the game's data did not go to the activity's folder";
}

TEST_F(PhoneGame, PauseAndResumeStopAndRestartTheGameAndLowMemoryLetsUnusedTexturesGo) {
    start();
    ASSERT_EQ(frames(kToTitle), kToTitle);
    call("pause");
    EXPECT_TRUE(engine::Director::instance().isPaused());
    call("pause"); // twice, as an activity may: still one pause
    call("resume");
    EXPECT_FALSE(engine::Director::instance().isPaused());
    EXPECT_EQ(frames(5), 5);

    call("lowMemory");
    EXPECT_EQ(frames(5), 5);
    EXPECT_GT(screenContrast(), 40) << "the title lost its pictures";
    EXPECT_GT(engine::TextureCache::instance().textureCount(), 0u);
}

TEST_F(PhoneGame, TheBackKeyAsksTheHostToLeaveAndItsAnswerEndsTheGame) {
    start();
    ASSERT_EQ(frames(kToTitle), kToTitle);
    takeRequests();
    call("back");
    frames(2);
    ASSERT_TRUE(holds(takeRequests(), "void|16|0|")) << "the back key did not ask to leave";
    answer(0, "", 16); // the parent said "Leave"
    EXPECT_LT(frames(5), 5) << "the game did not end";
    EXPECT_FALSE(android_host::PhoneGame::isRunning());
    EXPECT_EQ(frames(1), 0) << "a frame was drawn after the end";
    call("end"); // the activity's own end after it: ignored
}

TEST_F(PhoneGame, ASecondSurfaceAfterTheFirstWasLostStartsTheGameAgain) {
    start();
    ASSERT_EQ(frames(kToTitle), kToTitle);
    takeRequests();
    newSurface(); // the view lost its context (and everything in it) and made a new one
    EXPECT_NE(log_.find("the GL context was lost"), std::string::npos) << log_;
    EXPECT_TRUE(holds(takeRequests(), "void|21|0|,0,")) << "the game did not start again";
    ASSERT_EQ(frames(kToTitle), kToTitle);
    EXPECT_GT(screenContrast(), 40) << "the new surface shows no title";
    tap("tap", kParentsX, kParentsY);
    frames(3);
    EXPECT_TRUE(holds(takeRequests(), "void|63|0|bId|https://"));
    call("end");
    EXPECT_FALSE(android_host::PhoneGame::isRunning());
}

TEST_F(PhoneGame, ASurfaceOnTheContextTheGameHasGoesOnWhereItWas) {
    start();
    ASSERT_EQ(frames(kToTitle), kToTitle);
    engine::Scene* title = engine::Director::instance().runningScene();
    takeRequests();
    setenv("BELVORA_PHONE_TEST_SURFACE", "384x576,keep", 1); // the view kept its context
    newSurface();
    setenv("BELVORA_PHONE_TEST_SURFACE", "384x576", 1);
    EXPECT_EQ(log_.find("the GL context was lost"), std::string::npos) << log_;
    EXPECT_TRUE(takeRequests().empty()) << "the game started again";
    ASSERT_EQ(frames(5), 5);
    EXPECT_EQ(engine::Director::instance().runningScene(), title);
    EXPECT_GT(screenContrast(), 40) << "the title lost its pictures on the new surface";
}

TEST_F(PhoneGame, CallsBeforeTheSurfaceExistsAreIgnored) {
    EXPECT_EQ(frames(1), 0);
    call("back");
    call("pause");
    EXPECT_FALSE(android_host::PhoneGame::isRunning());
    EXPECT_NE(log_.find("drawFrame: the game is not running; ignored"), std::string::npos) << log_;
}

} // namespace
