#include "hosts/common/gamehost/HostMessages.h"

#include <iterator>

#include "game/bridge/JNICommon.h"

namespace hosts {

namespace {

// The game sends these in English whatever the device language; a phone host shows them in the
// device's language, and so does the desktop.
struct KnownMessage {
    const char* sent;
    const char* chinese;
};
constexpr KnownMessage kKnownMessages[] = {
    {game::JNICommon::kSavedToAlbumMessage, "图片已保存到相册啦！"},
};

} // namespace

std::string localizedMessage(const std::string& text, engine::LanguageType language) {
    if (language != engine::LanguageType::Chinese) return text;
    for (const KnownMessage& known : kKnownMessages)
        if (text == known.sent) return known.chinese;
    return text;
}

} // namespace hosts
