/*
 * Keeps the play record in the settings store and holds no copy of its own, so each call reads or
 * writes the stored values. The tip choice depends on the two played flags, so setPlayed must come
 * before setDirectIdx for a newly entered mode to count.
 */
#include "game/screens/DirectHandle.h"

#include "engine/base/Log.h"
#include "engine/data/SettingsStore.h"

namespace game {

namespace {

engine::SettingsStore& store() { return engine::SettingsStore::instance(); }

const char* playedKey(bool copyMode) {
    return copyMode ? DirectHandle::kPlayedCopyModeKey : DirectHandle::kPlayedFreeModeKey;
}

} // namespace

bool DirectHandle::isPlayed(bool copyMode) {
    return store().getBool(playedKey(copyMode), false);
}

void DirectHandle::setPlayed(bool copyMode) {
    store().setBool(playedKey(copyMode), true);
}

int DirectHandle::getDirectIdx() {
    int idx = store().getInteger(kTipIdxKey, 0);
    if (idx < 0 || idx >= kTipCount) {
        engine::log("DirectHandle: stored tip %d is not a tip from 0 to %d; using tip 0", idx, kTipCount - 1);
        return 0;
    }
    return idx;
}

int DirectHandle::setDirectIdx(int n) {
    if (!isPlayed(true)) {
        n = 0;
    } else if (isPlayed(false)) {
        // Wish 3 gives 0, and -1 gives (-1 + 3) % 3 = 2.
        n = ((n % kTipCount) + kTipCount) % kTipCount; // a stray negative wish still names a tip
    } else {
        n = 1;
    }
    store().setInteger(kTipIdxKey, n);
    return n;
}

} // namespace game
