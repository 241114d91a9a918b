#pragma once
// The game's platform services: one operation per button or event that needs the host.

#include <string>

namespace engine {
class Sprite;
}

namespace game {

/// A static façade over the QVUtils wrappers, with this game's texts and links built in.
class JNICommon {
public:
    /// The rating request's message (the comma after "game" is a full-width comma).
    static constexpr const char* kRatingMessage =
        "If you like this game\xEF\xBC\x8C" "please rate it to keep free updates coming.Thanks!";
    static constexpr const char* kContactSubject = "Feedback about Belvora! (Android) V1.1.3";
    static constexpr const char* kSavedToAlbumMessage = "The picture has been saved in album!";
    /// What the player is told when a picture or stars could not be saved (a full disk, a folder
    /// that cannot be written), and when another copy of the game is using the saved files.
    static constexpr const char* kPictureNotSavedMessage =
        "Oh no! The picture could not be kept this time. Please ask a grown-up for help.";
    static constexpr const char* kStarsNotSavedMessage =
        "Oh no! Your stars could not be kept this time. Please ask a grown-up for help.";
    static constexpr const char* kOtherCopyOpenMessage =
        "The game is already open somewhere else. Play there, so your stars and pictures are kept!";
    /// Identifier the host gets with the for-parents and privacy pages.
    static constexpr const char* kParentsPageId = "bId";
    /// The channel whose store is the Amazon app store.
    static constexpr const char* kAmazonChannel = "AMAZON";

    /// Where a more-games button would appear or go; this game shows none.
    static void showMoreGameButton(int x, int y, int width, int height, bool animated);
    static void hideMoreGameButton();
    /// The host's more-games dialog, when the host has more games enabled.
    static void showMoreGameDialog();
    static void showAwardDialog();
    static void showForParentsDialog();
    static constexpr const char* kContestSubject = "Submit for Show!";
    static constexpr const char* kContestBody = "Tell us your story about Belvora.";
    /// The tag of camera requests; the camera's answer carries it back.
    static constexpr int kCameraTag = 9001;

    /// The privacy-policy page, behind the same host check as the for-parents page.
    static void showPrivacyDialog();
    /// The rating request with the store page of the channel.
    static void showRateDialog();
    /// The publisher's Chinese page on a Chinese device, else its social-network page.
    static void gotoLikeUs();
    /// A mail to the makers.
    static void sendContact();
    /// Accept a sprite and do nothing in this game.
    static void saveAlbum(engine::Sprite* sprite);
    static void sendMail(engine::Sprite* sprite);
    /// Render `sprite` to the host's temporary picture and, once it is saved, share it (8), mail it
    /// to the publisher's show (2) or open the host's camera with it (30; the answer goes to the
    /// process's CameraCallBackObject). Dropped when the host has no temporary picture or the
    /// picture cannot be saved.
    static void shareByActivityView(engine::Sprite* sprite);
    static void sendContest(engine::Sprite* sprite);
    static void showCamera(engine::Sprite* sprite);
    /// Draws `sprite` and its children into a canvas the size of its bounding box and saves it
    /// at the host's temporary picture path; that path, or "" when nothing was saved.
    static std::string renderToTemporaryPicture(engine::Sprite* sprite);

    /// The host's message that the picture was saved.
    static void saveToAppSucess();
    /// What could not be saved.
    enum class Unsaved { Picture, Stars };
    /// The host's message that `what` could not be saved: the other-copy message when another
    /// copy of the game holds the saved files, else the one for `what`.
    static void saveFailed(Unsaved what);
    /// The host's message that another copy of the game is using the saved files, so this one
    /// keeps nothing.
    static void showOtherCopyOpen();
    /// Asks the host to confirm leaving; a confirmation comes back as action 16 and ends the game.
    static void exitAppConfirm();
    /// A short toast near the bottom of the running scene: `text` on a background stretched
    /// horizontally by `widthScale`; gone after 1.5 s.
    static void showTipMsg(const char* text, float widthScale);

    /// The store page the rating request links to for `channel`.
    static const char* storeLinkForChannel(const char* channel);
};

} // namespace game
