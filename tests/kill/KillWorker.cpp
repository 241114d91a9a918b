/*
 * Makes the game's own saves in a data folder and announces each on standard output, so that a
 * reader can tell what a kill interrupted. For each save, Worker first changes Model, prints the
 * predicted state as intend, runs the real save, and prints done only if the game then reports the
 * same state. The intend line must be out before any file is touched, since the process may die at
 * any point after that. Model repeats the game's rules, so a change to those rules must be made
 * here as well.
 */
#include "KillWorker.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

#include "SavedState.h"
#include "engine/data/SettingsStore.h"
#include "engine/files/FileUtils.h"
#include "engine/files/SafeFile.h"
#include "engine/render/Image.h"
#include "game/levels/StoredStars.h"
#include "game/photos/PictureLocalHandle.h"

namespace killtest {

using game::PictureLocalHandle;

namespace {

constexpr int kPhotoWidth = 327, kPhotoHeight = 485;

// Standard output to a pipe is buffered, and SIGKILL discards what a process has not flushed, so
// each line is pushed out at once.
void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Files in the folder that no finished save leaves: temporaries and damaged files kept aside.
void countLeftovers(const std::string& folder, int& temporaries, int& corrupt) {
    temporaries = corrupt = 0;
    std::error_code error;
    // Looks at the folder's direct entries only. With the error code, a folder that cannot be
    // opened counts as having no leftovers instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp-") != std::string::npos) ++temporaries;
        if (name.find(".corrupt-") != std::string::npos) ++corrupt;
    }
}

// The expected state, kept beside the game's and changed by the same rules.
class Model {
public:
    explicit Model(const SavedState& loaded) : state_(loaded) {
        // Pictures that the index does not name are hashed too: a kill between writing a picture
        // and its index leaves such a file.
        for (int n = 1; n <= PictureLocalHandle::kMaxPhotoNumber; ++n) {
            auto bytes = engine::FileUtils::instance().readData(PictureLocalHandle::getPhotoNameWithAbleIdx(n));
            if (bytes) files_[n] = hashOf(bytes->data(), bytes->size());
        }
        // What the loaded state says about a picture replaces the hash just read, so that the
        // model starts in agreement with that state.
        for (const auto& [n, hash] : loaded.photos) files_[n] = hash;
    }

    const SavedState& state() const { return state_; }
    // Gives -1 for a level without an entry, which callers raise to 0 before comparing.
    int stars(int level) const {
        auto it = state_.settings.find(game::StoredStars::keyFor(level));
        return it == state_.settings.end() ? -1 : std::stoi(it->second);
    }

    void setLanguage(int language) { state_.settings["LanguageType"] = std::to_string(language); }
    // A level without an entry counts as 0, so a result of 0 stars adds no entry and an equal
    // result changes nothing.
    void keepBest(int level, int stars) {
        if (stars > std::max(0, this->stars(level))) state_.settings[game::StoredStars::keyFor(level)] = std::to_string(stars);
    }
    // The photo number a new picture gets, after the wait area is closed up.
    int nextPhotoNumber() {
        auto& wait = state_.wait;
        // Moves the empty slots to the end and keeps the order of the rest: 3, 0, 5 becomes 3, 5,
        // 0. This changes the model's state, so the call is part of the save and not a mere
        // question.
        std::stable_partition(wait.begin(), wait.end(), [](int n) { return n != 0; });
        // One element longer than the highest number, so that numbers index it directly. Empty
        // slots mark element 0, which the search below skips.
        bool used[PictureLocalHandle::kMaxPhotoNumber + 1] = {};
        for (int n : wait) used[n] = true;
        for (int n : state_.frame) used[n] = true;
        for (int n = 1; n <= PictureLocalHandle::kMaxPhotoNumber; ++n)
            if (!used[n]) return n;
        // With every number in use, the oldest waiting photo gives up its number, and its file
        // will be overwritten. If no photo waits, number 1 is taken.
        return wait[0] ? wait[0] : 1;
    }
    // The number goes into the first empty waiting slot. When the area is full the oldest drops
    // out: 1 2 3 4 5 6 with 7 added becomes 2 3 4 5 6 7.
    void addPhoto(int number, const std::string& hash) {
        files_[number] = hash;
        auto& wait = state_.wait;
        auto empty = std::find(wait.begin(), wait.end(), 0);
        if (empty != wait.end()) {
            *empty = number;
        } else {
            std::rotate(wait.begin(), wait.begin() + 1, wait.end());
            wait.back() = number;
        }
        refreshPhotos();
    }
    // An exchange, so a photo already in the frame returns to the waiting slot. An empty frame
    // leaves a gap there, which the next nextPhotoNumber closes. Both indexes count from 0.
    void hang(int slot, int frame) {
        std::swap(state_.wait[std::size_t(slot)], state_.frame[std::size_t(frame)]);
        refreshPhotos();
    }

private:
    // Rebuilt from the slots each time, so a picture that has left both places drops out of the
    // state even though its file hash stays known.
    void refreshPhotos() {
        state_.photos.clear();
        for (int n : state_.wait)
            if (n) state_.photos[n] = files_.count(n) ? files_[n] : "missing";
        for (int n : state_.frame)
            if (n) state_.photos[n] = files_.count(n) ? files_[n] : "missing";
    }

    SavedState state_;
    std::map<int, std::string> files_; // hash of every picture file as written
};

std::vector<unsigned char> photoBytes(std::mt19937& random) {
    engine::Image image(kPhotoWidth, kPhotoHeight);
    std::uniform_int_distribution<int> channel(0, 255);
    // Values in braces are evaluated from left to right, so the same seed gives the same colour.
    image.fill({static_cast<uint8_t>(channel(random)), static_cast<uint8_t>(channel(random)),
                static_cast<uint8_t>(channel(random)), 255});
    // A stripe at a seeded place, so that no two pictures are alike.
    const int row = std::uniform_int_distribution<int>(0, kPhotoHeight - 8)(random);
    for (int y = row; y < row + 8; ++y)
        for (int x = 0; x < kPhotoWidth; ++x) image.setPixel(x, y, {255, 255, 255, 255});
    std::vector<uint8_t> jpeg = image.encodeJpeg(85);
    return {jpeg.begin(), jpeg.end()};
}

// Keeps the game and the model in step, one save at a time. After a save returns false the two may
// differ, so no further save should follow.
class Worker {
public:
    Worker(std::uint32_t seed, const SavedState& loaded) : random_(seed), model_(loaded) {}

    // One save; false when it failed or left the game in another state than expected.
    bool save(FirstSave kind) {
        if (kind == FirstSave::Any) kind = pickKind();
        // hangPhoto needs at least one waiting photo, so a frame save becomes a photo save when
        // there is none. This comes after the random pick, which can choose Frame too.
        if (kind == FirstSave::Frame && !hasWaitingPhoto()) kind = FirstSave::Photo;
        switch (kind) {
        case FirstSave::Language: return saveLanguage();
        case FirstSave::Stars: return saveStars();
        case FirstSave::Photo: return savePhoto();
        case FirstSave::Frame: return hangPhoto();
        case FirstSave::Any: break;
        }
        return false;
    }

private:
    FirstSave pickKind() {
        // The shares are 20 percent language, 30 stars, 30 photo and 20 frame.
        const int roll = std::uniform_int_distribution<int>(0, 99)(random_);
        if (roll < 20) return FirstSave::Language;
        if (roll < 50) return FirstSave::Stars;
        if (roll < 80) return FirstSave::Photo;
        return FirstSave::Frame;
    }
    bool hasWaitingPhoto() const {
        const auto& wait = model_.state().wait;
        return std::any_of(wait.begin(), wait.end(), [](int n) { return n != 0; });
    }

    bool saveLanguage() {
        const int language = std::uniform_int_distribution<int>(0, 5)(random_);
        model_.setLanguage(language);
        say("intend " + model_.state().text());
        if (!engine::SettingsStore::instance().setInteger("LanguageType", language)) return failed("language");
        return finished();
    }

    bool saveStars() {
        const int level = std::uniform_int_distribution<int>(0, 17)(random_);
        // A result that beats the stored one, so that the save writes (or a 3 kept as it is).
        const int stars = std::min(game::StoredStars::kMaxStars, std::max(0, model_.stars(level)) + 1);
        // A level without an entry gets 1 star, one with 1 gets 2. At the top the model stays as
        // it was, and intend announces the unchanged state.
        model_.keepBest(level, stars);
        say("intend " + model_.state().text());
        if (!game::StoredStars::keepBest(level, stars)) return failed("stars");
        return finished();
    }

    bool savePhoto() {
        const int number = model_.nextPhotoNumber();
        const std::vector<unsigned char> bytes = photoBytes(random_);
        model_.addPhoto(number, hashOf(bytes.data(), bytes.size()));
        say("intend " + model_.state().text());
        // The game's own order: the picture is in place before the index names it.
        const int given = PictureLocalHandle::getPhotoWaitAbleIdx();
        // The game picks its number by itself. If it differs from the model's, the announced state
        // can no longer come true, so the save stops before writing the picture.
        if (given != number) return failed("photo number " + std::to_string(given) + " instead of " + std::to_string(number));
        if (!engine::writeFileAtomically(PictureLocalHandle::getPhotoNameWithAbleIdx(number), bytes.data(), bytes.size()))
            return failed("photo");
        if (!PictureLocalHandle::addWaitIdx(number)) return failed("photo index");
        return finished();
    }

    bool hangPhoto() {
        std::vector<int> slots;
        for (int i = 0; i < 6; ++i)
            if (model_.state().wait[std::size_t(i)]) slots.push_back(i);
        // Picks among the filled slots only. The list must not be empty, or size() - 1 would wrap
        // to a huge number; save() sees to that.
        const int slot = slots[std::uniform_int_distribution<std::size_t>(0, slots.size() - 1)(random_)];
        const int frame = std::uniform_int_distribution<int>(0, 3)(random_);
        model_.hang(slot, frame);
        say("intend " + model_.state().text());
        // The game counts slots and frames from 1 and the model from 0: slot 0 and frame 2 are
        // passed as 1 and 3.
        if (!PictureLocalHandle::switchWaitToFrame(slot + 1, frame + 1)) return failed("frame");
        return finished();
    }

    // Checks the whole state and not just the changed value, so a save that disturbs something
    // else is noticed. The mismatch line gives the expected state first, then the found one.
    bool finished() {
        const std::string found = SavedState::fromGame().text();
        if (found != model_.state().text()) {
            say("mismatch " + model_.state().text() + " " + found);
            return false;
        }
        say("done " + found);
        return true;
    }
    // Returns false so that a save can report and leave in one statement.
    static bool failed(const std::string& what) {
        say("failed " + what);
        return false;
    }

    std::mt19937 random_;
    Model model_;
};

} // namespace

// These words are also what the runner passes after --first, so both directions depend on this one
// table.
const char* firstSaveName(FirstSave save) {
    switch (save) {
    case FirstSave::Any: return "any";
    case FirstSave::Language: return "language";
    case FirstSave::Stars: return "stars";
    case FirstSave::Photo: return "photo";
    case FirstSave::Frame: return "frame";
    }
    return "?";
}

bool parseFirstSave(const std::string& name, FirstSave& out) {
    // A new kind must be added to this list as well, or its name will not be recognised. On an
    // unknown name out keeps its value.
    for (FirstSave save : {FirstSave::Any, FirstSave::Language, FirstSave::Stars, FirstSave::Photo, FirstSave::Frame}) {
        if (name == firstSaveName(save)) {
            out = save;
            return true;
        }
    }
    return false;
}

int runWorker(const std::string& dataFolder, std::uint32_t seed, int saves, FirstSave first) {
    // The path must be set before anything is read. The settings are then reloaded and the
    // remembered photo index dropped, so that the state comes from this folder.
    engine::FileUtils::instance().setWritablePath(dataFolder);
    engine::SettingsStore::instance().reload();
    PictureLocalHandle::forgetPhotosLocationDic();
    const SavedState loaded = SavedState::fromGame();
    int temporaries = 0, corrupt = 0;
    // Counted after the load, because the runner expects loading to have cleared the temporaries
    // away.
    countLeftovers(dataFolder, temporaries, corrupt);
    say("loaded " + loaded.text() + " temps=" + std::to_string(temporaries) + " corrupt=" + std::to_string(corrupt));
    Worker worker(seed, loaded);
    // Only the first save follows the caller's choice, which lets the runner aim a kill at a known
    // kind; the rest are random. With 0 saves the worker just reports what it loaded.
    for (int i = 0; i < saves; ++i)
        if (!worker.save(i == 0 ? first : FirstSave::Any)) return 1;
    return 0;
}

} // namespace killtest
