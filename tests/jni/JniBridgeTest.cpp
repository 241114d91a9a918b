// The phone host's bridge, for real: a Java VM runs the host's bridge class (tests/jni/java),
// which loads the game's native library, records every request and answers as a host would.
// Checked with -Xcheck:jni, so any misuse of JNI (a call with an exception pending, a wrong
// signature, a leaked local frame) fails the run.
#include <gtest/gtest.h>

#include <jni.h>

#include <string>
#include <vector>

#include "hosts/android/jni/JniGame.h"
#include "engine/base/Ref.h"
#include "engine/data/NotificationCenter.h"
#include "engine/data/StringObject.h"
#include "engine/scene/Director.h"
#include "game/bridge/HostBridge.h"
#include "jni/support/TestJvm.h"
#include "game/bridge/QVUtils.h"

namespace {

using game::QVUtils;

// One VM per test process (a VM cannot be made twice in one process).
class Jvm {
public:
    // The VM starts on the first call. If that fails, `env()` or `bridge()` stays null, and the
    // fixture's `SetUp` turns this into a test failure.
    static Jvm& instance() {
        static Jvm jvm;
        return jvm;
    }
    // A `JNIEnv` belongs to one thread, so the helpers here must run on the thread that it was
    // made for.
    JNIEnv* env() const { return env_; }
    jclass bridge() const { return bridge_; }

    // Calls a static method of the bridge class; fails the test on a pending exception.
    void callVoid(const char* name, const char* signature, jint a, jstring s, jint b) {
        // The arguments are passed as varargs and not checked against the signature by the C++
        // compiler, so the method must take an int, a String and an int, in that order.
        jmethodID m = env_->GetStaticMethodID(bridge_, name, signature);
        // A failed ASSERT returns from this helper only; the calling test goes on with the failure
        // recorded.
        ASSERT_NE(m, nullptr) << name;
        env_->CallStaticVoidMethod(bridge_, m, a, s, b);
        ASSERT_FALSE(env_->ExceptionCheck()) << name << " threw";
    }

    // Every request the host recorded since the last call, as UTF-16 "form|action|tag|text".
    std::vector<std::u16string> takeRequests() {
        jmethodID m = env_->GetStaticMethodID(bridge_, "takeRequests", "()[Ljava/lang/String;");
        auto array = static_cast<jobjectArray>(env_->CallStaticObjectMethod(bridge_, m));
        std::vector<std::u16string> out;
        // After a throw the returned array means nothing, so this check comes before any use of
        // it. `ExceptionDescribe` prints the exception and also clears it, which makes further JNI
        // calls legal.
        if (env_->ExceptionCheck()) {
            env_->ExceptionDescribe();
            ADD_FAILURE() << "takeRequests threw";
            return out;
        }
        // A null array counts as no requests.
        for (jsize i = 0; array && i < env_->GetArrayLength(array); ++i) {
            auto s = static_cast<jstring>(env_->GetObjectArrayElement(array, i));
            out.push_back(utf16(s));
            // No Java frame returns here to free local references, so each one is deleted by hand
            // or it would pile up over the run.
            env_->DeleteLocalRef(s);
        }
        if (array) env_->DeleteLocalRef(array);
        return out;
    }

    // Reads UTF-16 because JNI's own byte form is modified UTF-8, which writes 👑 as two three-byte
    // surrogates instead of four bytes. The length is passed explicitly, as the characters need
    // not end in a zero. `s` must not be null.
    std::u16string utf16(jstring s) {
        const jchar* chars = env_->GetStringChars(s, nullptr);
        std::u16string out(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(env_->GetStringLength(s)));
        env_->ReleaseStringChars(s, chars);
        return out;
    }

    // Returns a local reference that the caller must delete.
    jstring string(const std::u16string& text) {
        return env_->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    }

private:
    Jvm() {
        env_ = jnitest::createTestJvm(&vm_, BELVORA_JNI_TEST_CLASSES,
                                      {std::string("belvora.jni.library=") + BELVORA_JNI_LIBRARY});
        if (!env_) return;
        // Loading the class runs its static block, which loads the library (JNI_OnLoad).
        jclass local = env_->FindClass("qv/utils/QVUtils");
        if (local) {
            // A local reference would not do for a field used across tests; the global one stays
            // valid until it is deleted.
            bridge_ = static_cast<jclass>(env_->NewGlobalRef(local));
            env_->DeleteLocalRef(local);
        }
    }

    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
    jclass bridge_ = nullptr;
};

// A receiver of answers, as the camera result receiver is.
class Receiver : public engine::Ref {
public:
    // `value` must not be null, since a `std::string` is built from it; a null Java answer
    // therefore has to arrive here as "".
    void onAnswer(int tag, const char* value) { answers.emplace_back(tag, value); }
    std::vector<std::pair<int, std::string>> answers;
};

class JniBridge : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(jvm().env(), nullptr) << "no Java VM";
        ASSERT_NE(jvm().bridge(), nullptr) << "the bridge class did not load";
        android_host::JniGame::attach();
        ASSERT_NE(QVUtils::hostBridge(), nullptr);
        // Throws away whatever has been recorded so far, so each test starts with an empty list.
        jvm().takeRequests();
    }
    void TearDown() override { android_host::JniGame::detach(); }

    static Jvm& jvm() { return Jvm::instance(); }

    // Plays the host's part: a null `value` is sent as a Java null, and `how` names the Java
    // method that makes the call.
    void answer(int tag, const std::u16string* value, int action, const char* how = "answer") {
        jstring s = value ? jvm().string(*value) : nullptr;
        jvm().callVoid(how, "(ILjava/lang/String;I)V", tag, s, action);
        if (s) jvm().env()->DeleteLocalRef(s);
    }

    // Advances the scheduler alone, without running a whole director frame.
    void nextFrame() { engine::Director::instance().scheduler().update(1.0f / 60.0f); }

    // Registers a receiver by asking a question, so that later answers have somewhere to go. The
    // pointer returned is borrowed from `receiver_` and lasts until the next call or the end of
    // the test.
    Receiver* askYesNo(int tag) {
        receiver_ = engine::RefPtr<Receiver>(new Receiver);
        receiver_->release(); // the RefPtr holds it
        QVUtils::showMessageYesNo("Leave?", tag, receiver_.get(), game::qvCallbackSelector(&Receiver::onAnswer));
        // Drops the question's own request, so tests see only what follows.
        jvm().takeRequests();
        return receiver_.get();
    }

    engine::RefPtr<Receiver> receiver_;
};

TEST_F(JniBridge, RequestsReachTheHostWithTheirCodesTagsAndTexts) {
    QVUtils::openURL("https://example.org/a,b|c?x=1");
    QVUtils::callaction_void(43, "");
    QVUtils::showMessage("Saved in album, \xe5\x85\xac\xe4\xb8\xbb \xf0\x9f\x91\x91!");
    // The byte 0xff can never occur in UTF-8; it must reach Java as one U+FFFD with the text
    // around it intact.
    QVUtils::callaction_void(1, "bad \xff byte");
    EXPECT_EQ(jvm().takeRequests(), (std::vector<std::u16string>{
                                        u"void|1|0|https://example.org/a,b|c?x=1",
                                        u"void|43|0|",
                                        u"callback|7|-1|Saved in album, 公主 👑!",
                                        u"void|1|0|bad \uFFFD byte",
                                    }));
}

TEST_F(JniBridge, TextRequestsReturnTheHostsTextAndNullAsEmpty) {
    struct Case {
        int action;
        const char* args;
        std::string answer;
        std::u16string sent;
    } cases[] = {
        {64, nullptr, "Y", u"retstring|64|0|"},
        {33, "caf\xc3\xa9", "Tablet \xe2\x9c\xa8 \xe5\xb9\xb3\xe6\x9d\xbf \xf0\x9f\x91\x91", u"retstring|33|0|café"},
        {40, "", "", u"retstring|40|0|"},     // the host answers null
        {126, "a,b", "", u"retstring|126|0|a,b"}, // the host answers ""
    };
    // Requests are taken on every pass, so each case must send exactly one. The first case also
    // shows that null arguments are sent as empty text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(QVUtils::callaction_retstr(c.action, c.args), c.answer);
        EXPECT_EQ(jvm().takeRequests(), std::vector<std::u16string>{c.sent});
    }
}

// Action 99 makes the host throw. Both kinds of request are tried, since a pending exception left
// by either would spoil the next JNI call.
TEST_F(JniBridge, AHostExceptionIsClearedAndTheNextRequestStillWorks) {
    QVUtils::callaction_void(99, "x");
    EXPECT_FALSE(jvm().env()->ExceptionCheck());
    EXPECT_EQ(QVUtils::callaction_retstr(99, "y"), "");
    EXPECT_FALSE(jvm().env()->ExceptionCheck());
    EXPECT_EQ(QVUtils::callaction_retstr(64, ""), "Y");
    // The two requests that threw are counted too, because the host records a request before
    // failing.
    EXPECT_EQ(jvm().takeRequests().size(), 3u);
}

TEST_F(JniBridge, AnAnswerReachesTheReceiverOneSchedulerUpdateLater) {
    Receiver* receiver = askYesNo(5);
    std::u16string yes = u"yes, 好 👍";
    answer(5, &yes, 3);
    EXPECT_TRUE(receiver->answers.empty()) << "delivered before the next update";
    nextFrame();
    ASSERT_EQ(receiver->answers.size(), 1u);
    // The emoji must come out as the standard four UTF-8 bytes, not as a pair of encoded
    // surrogates.
    EXPECT_EQ(receiver->answers[0], std::make_pair(5, std::string("yes, \xe5\xa5\xbd \xf0\x9f\x91\x8d")));
    nextFrame();
    EXPECT_EQ(receiver->answers.size(), 1u) << "delivered twice";
}

// There is room for one waiting answer, so the later one replaces the earlier. The tag delivered
// is the answer's own 9, not the 8 given with the question.
TEST_F(JniBridge, TwoAnswersInOneFrameDeliverTheSecondOnceAndANullValueAsEmpty) {
    Receiver* receiver = askYesNo(8);
    std::u16string first = u"first";
    answer(8, &first, 3);
    answer(9, nullptr, 3);
    nextFrame();
    ASSERT_EQ(receiver->answers.size(), 1u);
    EXPECT_EQ(receiver->answers[0], std::make_pair(9, std::string()));
}

TEST_F(JniBridge, BuiltInAnswersActAtOnceAndAreNotDelivered) {
    Receiver* receiver = askYesNo(1);
    std::string payload;
    int observer = 0;
    engine::NotificationCenter::instance().addObserver(&observer, "belvora.test", [&](engine::Ref* object) {
        if (auto* s = dynamic_cast<engine::StringObject*>(object)) payload = s->text();
    });
    // For action 56 the text is split at its first comma only: "belvora.test" names the
    // notification and "pay,load 公主" is the payload, its own comma kept.
    std::u16string note = u"belvora.test,pay,load 公主";
    answer(0, &note, 56);
    EXPECT_EQ(payload, "pay,load \xe5\x85\xac\xe4\xb8\xbb");
    std::u16string any = u"x";
    // Action 16 is sent twice and only the tag differs: with 15 the director keeps running, with 0
    // it ends.
    answer(15, &any, 16); // tag 15 purges textures, whatever the action
    EXPECT_FALSE(engine::Director::instance().isEnded());
    answer(0, &any, 16); // the end of the game
    EXPECT_TRUE(engine::Director::instance().isEnded());
    nextFrame();
    EXPECT_TRUE(receiver->answers.empty());
    // The observer's lambda refers to locals of this test, so it must not stay in the process-wide
    // centre.
    engine::NotificationCenter::instance().removeObserver(&observer, "belvora.test");
}

// One receiver stays registered through all three stages. The last answer, sent after attaching
// again, does arrive, which shows that the earlier ones were dropped for their thread or timing
// and not for want of a receiver.
TEST_F(JniBridge, AnswersBeforeTheGameAfterItOrOffTheRenderingThreadAreDropped) {
    Receiver* receiver = askYesNo(3);
    std::u16string yes = u"yes";
    answer(3, &yes, 3, "answerFromAnotherThread");
    nextFrame();
    EXPECT_TRUE(receiver->answers.empty()) << "an answer from another thread touched the game";

    android_host::JniGame::detach();
    EXPECT_EQ(QVUtils::hostBridge(), nullptr);
    answer(3, &yes, 3);
    nextFrame();
    EXPECT_TRUE(receiver->answers.empty()) << "an answer after the game ended was delivered";
    QVUtils::openURL("https://example.org"); // no host: nothing reaches Java
    EXPECT_TRUE(jvm().takeRequests().empty());

    android_host::JniGame::attach();
    answer(3, &yes, 3);
    nextFrame();
    // Exactly one: the dropped answers were not kept for later.
    EXPECT_EQ(receiver->answers.size(), 1u);
}

TEST_F(JniBridge, TheLibraryAnswersEveryTextQueryWithEmptyText) {
    jmethodID m = jvm().env()->GetStaticMethodID(jvm().bridge(), "javaActionRetString", "(I)Ljava/lang/String;");
    ASSERT_NE(m, nullptr);
    // Zero and a negative code are included, so the empty answer does not hang on a known action.
    for (jint action : {0, 5, 126, -1}) {
        auto s = static_cast<jstring>(jvm().env()->CallStaticObjectMethod(jvm().bridge(), m, action));
        ASSERT_FALSE(jvm().env()->ExceptionCheck());
        // The result must be an empty string and not null, which `utf16` could not read.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(jvm().utf16(s), u"");
        jvm().env()->DeleteLocalRef(s);
    }
}

TEST_F(JniBridge, TheTemporaryPictureComesFromTheMainActivity) {
    std::optional<std::string> path = QVUtils::hostBridge()->shotTempPath();
    ASSERT_TRUE(path.has_value());
    // Only the file name is compared, as the folder depends on the machine. Its space and Chinese
    // characters check that the path is converted to UTF-8 properly.
    EXPECT_NE(path->find("/belvora-shot \xe5\x85\xac\xe4\xb8\xbb.png"), std::string::npos) << *path;
}

} // namespace
