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
    {game::JNICommon::kPictureNotSavedMessage, "哎呀！这次没能保存图片，请找大人帮帮忙吧。"},
    {game::JNICommon::kStarsNotSavedMessage, "哎呀！这次没能保存你的星星，请找大人帮帮忙吧。"},
    {game::JNICommon::kOtherCopyOpenMessage, "游戏已经在别的地方打开啦！去那里玩，星星和图片才能保存哦。"},
};

} // namespace

std::string localizedMessage(const std::string& text, engine::LanguageType language) {
    if (language != engine::LanguageType::Chinese) return text;
    for (const KnownMessage& known : kKnownMessages)
        if (text == known.sent) return known.chinese;
    return text;
}

} // namespace hosts
