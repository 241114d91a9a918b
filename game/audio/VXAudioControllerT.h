#pragma once
// Plays sounds by key: picks a file of the key's row, and starts it now, after a delay or for a
// limited time. One controller serves the whole game (VXAudio::sound).
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "game/audio/ConfigDataTemplate.h"
#include "game/audio/VXUtils.h"

namespace game {

/// The playback record of one key.
struct ConParam {
    /// States of a record.
    enum State : unsigned { kNew = 0, kWaiting = 1, kTimedPlay = 2, kIdle = 3 };

    unsigned soundId = VXUtils::kNoEffect; ///< engine id of the key's last started effect
    float duration = 0.0f;                 ///< remaining seconds of a timed play
    float delay = 0.0f;                    ///< remaining seconds before a delayed start
    std::string effectKey = "none";        ///< effect key of the file chosen last
    bool paused = false;                   ///< set while the app is in the background
    bool loop = true;                      ///< loop flag of the last request
    unsigned state = kNew;                 ///< 0 new, 1 waiting, 2 timed play, 3 idle
    float volume = 1.0f;                   ///< volume of the last request (not applied)
};

/// The keyed sound controller over rows of type `T` (fields key, files, mode, duration, delay,
/// loop, blockingKeys, volume; table `ConfigDataTemplate<T>`). Game thread only. A 0.1 s tick
/// on the director's scheduler runs delayed starts and timed stops from the first play on.
template <class T>
class VXAudioControllerT : public engine::Ref {
public:
    /// Seconds between two ticks.
    static constexpr float kTickInterval = 0.1f;

    VXAudioControllerT() = default;
    ~VXAudioControllerT() override { stopTicking(); }

    /// Plays `key` with its row's values; the effect id, or VXUtils::kNoEffect when the key is
    /// unknown or blocked, nothing could play, or the sound waits for its delay.
    unsigned play(const std::string& key) {
        T* row = table::getData(key);
        if (!row) return play(key, 0.0f, 0.0f, false, nullptr, 1.0f);
        return play(key, row->duration, row->delay, row->loop, row, row->volume);
    }

    /// Plays `key` with explicit values; `row` null means the key's row.
    unsigned play(const std::string& key, float duration, float delay, bool loop, T* row,
                  float volume) {
        startOnce();
        if (!row) {
            // Looked up by the whole key (a key holding a NUL byte must not match its prefix).
            row = table::getData(key);
            if (!row) {
                engine::log("VXAudioControllerT ____ Can not find key: [%s] ", key.c_str());
                return VXUtils::kNoEffect;
            }
        }
        if (isBlocked(*row)) return VXUtils::kNoEffect;

        preloadOne(key, row);
        std::string file = getSoundFilePath(key, row);
        ConParam* rec = getFreeConParam(key);
        unsigned state = delay > 0 ? ConParam::kWaiting
                                   : (duration > 0 ? ConParam::kTimedPlay : ConParam::kNew);
        rec->effectKey = VXUtils::getEffectKeyByFileName(file.c_str());
        rec->paused = false;
        rec->loop = loop;
        rec->duration = duration;
        rec->delay = delay;
        rec->volume = volume;
        rec->state = state;
        if (state == ConParam::kWaiting) return rec->soundId;
        rec->soundId = VXUtils::playEffect(rec->effectKey.c_str(), loop, volume);
        if (state == ConParam::kNew) rec->state = ConParam::kIdle;
        return rec->soundId;
    }

    /// Picks the next file of `key` by its row's mode (advances the key's choice state).
    std::string getSoundFilePath(const std::string& key, T* row) {
        if (!row) row = table::getData(key);
        if (!row) return {};
        std::vector<std::string> files;
        split(row->files, ':', files);
        const int n = static_cast<int>(files.size());
        const int r1 = std::rand();
        const std::string& defaultPick = files[static_cast<size_t>(r1 % n)];
        auto state = choiceStates_.find(key);

        if (row->mode == "Order") {
            if (state == choiceStates_.end()) {
                choiceStates_[key] = 0;
                return files.front();
            }
            int next = state->second + 1;
            if (next >= n) next = 0;
            state->second = next;
            return files[static_cast<size_t>(next)];
        }
        if (row->mode == "NoRepetitionRandom") {
            if (state == choiceStates_.end()) {
                choiceStates_[key] = r1 % n;
                return defaultPick;
            }
            if (n < 2) return files.front();
            std::vector<int> others;
            for (int i = 0; i < n; ++i)
                if (i != state->second) others.push_back(i);
            int pick = others[static_cast<size_t>(std::rand() % static_cast<int>(others.size()))];
            state->second = pick;
            return files[static_cast<size_t>(pick)];
        }
        return defaultPick;
    }

    /// Registers the files of `key` (of `row` when given, else the key's row) with the effect
    /// registry once (counted per file).
    void preloadOne(const std::string& key, const T* row = nullptr) {
        if (conParams_.count(key)) return;
        getFreeConParam(key);
        if (!row) row = table::getData(key);
        if (!row) return;
        std::vector<std::string> files;
        split(row->files, ':', files);
        for (const std::string& file : files) {
            auto count = fileUseCounts_.find(file);
            if (count == fileUseCounts_.end()) {
                VXUtils::addEffect(file.c_str());
                count = fileUseCounts_.emplace(file, 0).first;
            }
            ++count->second;
        }
    }

    /// The record of `key`, created if missing.
    ConParam* getFreeConParam(const std::string& key) {
        auto& rec = conParams_[key];
        if (!rec) rec = std::make_unique<ConParam>();
        return rec.get();
    }

    /// Cuts `text` at every `separator` and appends the pieces, empty ones included.
    static void split(const std::string& text, char separator, std::vector<std::string>& list) {
        size_t begin = 0;
        for (size_t at = text.find(separator); at != std::string::npos;
             at = text.find(separator, begin)) {
            list.push_back(text.substr(begin, at - begin));
            begin = at + 1;
        }
        list.push_back(text.substr(begin));
    }

    /// One timer step: counts down delayed and timed records that are not paused.
    void tick(float seconds) {
        for (auto& [key, rec] : conParams_) {
            if (rec->paused) continue;
            if (rec->state == ConParam::kWaiting) {
                rec->delay -= seconds;
                if (rec->delay <= 0) {
                    rec->soundId = VXUtils::playEffect(rec->effectKey.c_str(), rec->loop, rec->volume);
                    rec->state = rec->duration <= 0 ? ConParam::kIdle : ConParam::kTimedPlay;
                }
            } else if (rec->state == ConParam::kTimedPlay) {
                rec->duration -= seconds;
                if (rec->duration < 0) {
                    VXUtils::stopEffect(rec->soundId);
                    rec->state = ConParam::kIdle;
                }
            }
        }
    }

    /// Sets or clears `paused` in every record (the app leaving and re-entering the foreground).
    void setAllPaused(bool paused) {
        for (auto& entry : conParams_) entry.second->paused = paused;
    }

    /// Silences every sound: every record unpaused and idle (pending delayed starts and timed
    /// stops are dropped), then every effect stopped.
    void stopAllSounds() {
        for (auto& entry : conParams_) {
            entry.second->paused = false;
            entry.second->state = ConParam::kIdle;
        }
        VXUtils::stopAllEffect();
    }

    /// Seeds the random choice of files (otherwise the first play seeds it with the time).
    void seedRandom(unsigned seed) {
        std::srand(seed);
        seeded_ = true;
    }

    /// The playback records by key.
    const std::map<std::string, std::unique_ptr<ConParam>>& conParams() const { return conParams_; }
    /// The record of `key`, or null.
    ConParam* findConParam(const std::string& key) const {
        auto it = conParams_.find(key);
        return it == conParams_.end() ? nullptr : it->second.get();
    }
    /// True once the first play has started the tick.
    bool isStarted() const { return started_; }

    /// Forgets every record, count and choice and stops the tick (a host restart, tests).
    void reset() {
        stopTicking();
        conParams_.clear();
        fileUseCounts_.clear();
        choiceStates_.clear();
        started_ = false;
        seeded_ = false;
    }

private:
    using table = ConfigDataTemplate<T>;
    static constexpr const char* kTickKey = "VXAudioControllerT::tick";

    void startOnce() {
        auto& scheduler = engine::Director::instance().scheduler();
        if (started_ && scheduler.isScheduled(this, kTickKey)) return;
        if (!seeded_) {
            std::srand(static_cast<unsigned>(std::time(nullptr)));
            seeded_ = true;
        }
        // Rescheduled when the director was reset under a running game.
        scheduler.schedule(this, kTickKey, [this](float dt) { tick(dt); }, kTickInterval);
        started_ = true;
    }

    void stopTicking() {
        if (started_) engine::Director::instance().scheduler().unschedule(this, kTickKey);
    }

    bool isBlocked(const T& row) const {
        if (row.blockingKeys.empty()) return false;
        std::vector<std::string> keys;
        split(row.blockingKeys, ',', keys);
        for (const std::string& k : keys) {
            const ConParam* rec = findConParam(k);
            if (rec && rec->state == ConParam::kTimedPlay) return true;
        }
        return false;
    }

    std::map<std::string, std::unique_ptr<ConParam>> conParams_;
    std::map<std::string, int> fileUseCounts_;
    std::map<std::string, int> choiceStates_;
    bool started_ = false;
    bool seeded_ = false;
};

} // namespace game
