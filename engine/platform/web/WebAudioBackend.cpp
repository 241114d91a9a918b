/*
 * Plays music and effects through one browser AudioContext; the state and logic live in a
 * JavaScript object on Module, and the C++ methods are thin calls into it. A request makes a voice
 * at once, while its file is decoded in the background; when the buffer arrives the voice starts,
 * unless it was paused or stopped meanwhile. Music and effects share the decoded buffers but pass
 * through separate gain nodes, so each has its own volume. The constructor has to run first, since
 * the other calls read the object it installs.
 */
#include "engine/platform/web/WebAudioBackend.h"

#include <emscripten.h>

namespace engine {
namespace {

// The JavaScript half. A "voice" is music or one effect: a buffer, where it started and where it
// was paused. Sources are single-use in Web Audio, so resuming starts a new one at the offset.
EM_JS(void, audioInstall, (), {
    const A = Module.belvoraAudio = {
        context : null, buffers : {}, decoding : {}, music : null, effects : {},
        musicVolume : 1, effectsVolume : 1, unlocked : false
    };
    try {
        A.context = new (window.AudioContext || window.webkitAudioContext)();
    } catch (e) {
        // The context stays null and the functions below are never defined, so the calls that need
        // them check the context first and do nothing without it.
        console.error("WebAudio: no audio in this browser: " + e);
        return;
    }
    A.musicGain = A.context.createGain();
    A.musicGain.connect(A.context.destination);
    A.effectsGain = A.context.createGain();
    A.effectsGain.connect(A.context.destination);
    const unlock = function() {
        // Browsers let a page start audio from a user gesture. The listeners stay in place, so a
        // context suspended again later is resumed by the next touch or key.
        if (A.context.state !== "running") A.context.resume();
        A.unlocked = true;
    };
    for (const name of ["touchstart", "touchend", "mousedown", "keydown"])
        window.addEventListener(name, unlock, {capture : true, passive : true});

    A.load = function(path) {
        if (A.buffers[path]) return Promise.resolve(A.buffers[path]);
        // A request during decoding shares the first one's promise, so a preload followed at once
        // by a play decodes the file once.
        if (A.decoding[path]) return A.decoding[path];
        let bytes;
        try {
            bytes = FS.readFile(path);
        } catch (e) {
            console.error("WebAudio: cannot read " + path);
            return Promise.resolve(null);
        }
        // decodeAudioData detaches the buffer it is given, and the bytes may be a view into a
        // larger one, so it gets a copy of exactly the file's range.
        const copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        A.decoding[path] = A.context.decodeAudioData(copy).then(function(buffer) {
            A.buffers[path] = buffer;
            delete A.decoding[path];
            return buffer;
        }, function(e) {
            console.error("WebAudio: cannot decode " + path + ": " + e);
            delete A.decoding[path];
            return null;
        });
        return A.decoding[path];
    };
    A.start = function(voice, output) {
        // Both the finished load and a resume come here, and the later one starts the sound: a
        // voice resumed before its buffer arrives returns here and is started by the load.
        if (!voice.buffer || voice.paused || voice.stopped) return;
        const source = A.context.createBufferSource();
        source.buffer = voice.buffer;
        source.loop = voice.loop;
        source.connect(output);
        source.onended = function() {
            if (voice.source === source && !voice.loop) voice.ended = true;
        };
        // The offset of a looping voice counts every pass, so it is wrapped: paused 23 s into a 10
        // s loop, it restarts at 3 s, and startedAt is set 3 s back so that the next pause
        // measures from there.
        const offset = voice.loop ? voice.offset % voice.buffer.duration : voice.offset;
        source.start(0, Math.min(offset, voice.buffer.duration));
        voice.source = source;
        voice.startedAt = A.context.currentTime - offset;
    };
    A.halt = function(voice) {
        if (!voice.source) return;
        // stop() raises onended too, and a pause must not count as the end of the voice.
        voice.source.onended = null;
        try { voice.source.stop(); } catch (e) {}
        voice.source = null;
    };
    A.play = function(path, loop, output) {
        const voice = {path : path, loop : loop, offset : 0, paused : false, stopped : false, ended : false, buffer : null};
        A.load(path).then(function(buffer) {
            // A voice whose file cannot be loaded counts as ended, or it would report itself as
            // playing forever.
            if (!buffer) { voice.ended = true; return; }
            voice.buffer = buffer;
            A.start(voice, output);
        });
        return voice;
    };
    A.pause = function(voice) {
        if (!voice || voice.paused || voice.stopped || voice.ended) return;
        // A voice still loading has no source and keeps the offset it had. The context's clock
        // stands still while it is suspended, so waiting for the first touch adds nothing.
        if (voice.source) voice.offset = A.context.currentTime - voice.startedAt;
        A.halt(voice);
        voice.paused = true;
    };
    A.resume = function(voice, output) {
        if (!voice || !voice.paused || voice.stopped) return;
        voice.paused = false;
        A.start(voice, output);
    };
    A.stop = function(voice) {
        if (!voice) return;
        A.halt(voice);
        // Set on a voice still loading as well, so that the load does not start it later.
        voice.stopped = true;
    };
});

// UTF8ToString copies the path before the call returns, so the caller's string may go while
// decoding runs.
EM_JS(void, audioPlayMusic, (const char* path, int loop), {
    const A = Module.belvoraAudio;
    if (!A.context) return;
    A.stop(A.music);
    A.music = A.play(UTF8ToString(path), !!loop, A.musicGain);
});
EM_JS(void, audioStopMusic, (), { const A = Module.belvoraAudio; if (A.context) { A.stop(A.music); A.music = null; } });
EM_JS(void, audioPauseMusic, (), { const A = Module.belvoraAudio; if (A.context) A.pause(A.music); });
EM_JS(void, audioResumeMusic, (), { const A = Module.belvoraAudio; if (A.context) A.resume(A.music, A.musicGain); });
// Music still loading counts as playing; paused music does not, unlike a paused effect in
// audioIsEffectPlaying.
EM_JS(int, audioIsMusicPlaying, (), {
    const m = Module.belvoraAudio.music;
    return m && !m.paused && !m.stopped && !m.ended ? 1 : 0;
});
EM_JS(void, audioSetMusicVolume, (float volume), {
    const A = Module.belvoraAudio;
    A.musicVolume = volume;
    if (A.context) A.musicGain.gain.value = volume;
});
EM_JS(void, audioPreload, (const char* path), { const A = Module.belvoraAudio; if (A.context) A.load(UTF8ToString(path)); });

EM_JS(void, audioPlayEffect, (unsigned id, const char* path, int loop), {
    const A = Module.belvoraAudio;
    if (!A.context) return;
    for (const key in A.effects) { // forget effects that have ended
        if (A.effects[key].ended || A.effects[key].stopped) delete A.effects[key];
    }
    A.effects[id] = A.play(UTF8ToString(path), !!loop, A.effectsGain);
});
EM_JS(void, audioStopEffect, (unsigned id), {
    const A = Module.belvoraAudio;
    if (A.context && A.effects[id]) { A.stop(A.effects[id]); delete A.effects[id]; }
});
EM_JS(void, audioPauseEffect, (unsigned id), { const A = Module.belvoraAudio; if (A.context) A.pause(A.effects[id]); });
EM_JS(void, audioResumeEffect, (unsigned id), {
    const A = Module.belvoraAudio;
    if (A.context) A.resume(A.effects[id], A.effectsGain);
});
EM_JS(int, audioIsEffectPlaying, (unsigned id), {
    const voice = Module.belvoraAudio.effects[id];
    return voice && !voice.stopped && !voice.ended ? 1 : 0;
});
EM_JS(void, audioForEachEffect, (int what), {
    const A = Module.belvoraAudio;
    if (!A.context) return;
    for (const key in A.effects) {
        const voice = A.effects[key];
        if (what == 0) A.pause(voice);
        else if (what == 1) A.resume(voice, A.effectsGain);
        else A.stop(voice);
    }
    if (what == 2) A.effects = {};
});
EM_JS(void, audioSetEffectsVolume, (float volume), {
    const A = Module.belvoraAudio;
    A.effectsVolume = volume;
    if (A.context) A.effectsGain.gain.value = volume;
});
// The voices go first because each refers to the decoded buffer and would keep it in memory after
// it leaves the cache.
EM_JS(void, audioUnloadEffect, (const char* path), {
    const A = Module.belvoraAudio;
    if (!A.context) return;
    const name = UTF8ToString(path);
    for (const key in A.effects) {
        if (A.effects[key].path === name) { A.stop(A.effects[key]); delete A.effects[key]; }
    }
    delete A.buffers[name];
});

// audioForEachEffect compares against these values as plain numbers, so the two must change
// together.
enum EffectsStep { kPause = 0, kResume = 1, kStop = 2 };

} // namespace

WebAudioBackend::WebAudioBackend() { audioInstall(); }
WebAudioBackend::~WebAudioBackend() { stopAllEffects(); stopMusic(); }

void WebAudioBackend::playMusic(const std::string& path, bool loop) { audioPlayMusic(path.c_str(), loop); }
void WebAudioBackend::stopMusic() { audioStopMusic(); }
void WebAudioBackend::pauseMusic() { audioPauseMusic(); }
void WebAudioBackend::resumeMusic() { audioResumeMusic(); }
bool WebAudioBackend::isMusicPlaying() const { return audioIsMusicPlaying() != 0; }
void WebAudioBackend::setMusicVolume(float volume) { audioSetMusicVolume(volume); }
void WebAudioBackend::preloadMusic(const std::string& path) { audioPreload(path.c_str()); }

void WebAudioBackend::playEffect(unsigned id, const std::string& path, bool loop) {
    audioPlayEffect(id, path.c_str(), loop);
}
void WebAudioBackend::stopEffect(unsigned id) { audioStopEffect(id); }
void WebAudioBackend::pauseEffect(unsigned id) { audioPauseEffect(id); }
void WebAudioBackend::resumeEffect(unsigned id) { audioResumeEffect(id); }
bool WebAudioBackend::isEffectPlaying(unsigned id) const { return audioIsEffectPlaying(id) != 0; }
void WebAudioBackend::pauseAllEffects() { audioForEachEffect(kPause); }
void WebAudioBackend::resumeAllEffects() { audioForEachEffect(kResume); }
void WebAudioBackend::stopAllEffects() { audioForEachEffect(kStop); }
void WebAudioBackend::setEffectsVolume(float volume) { audioSetEffectsVolume(volume); }
void WebAudioBackend::preloadEffect(const std::string& path) { audioPreload(path.c_str()); }
void WebAudioBackend::unloadEffect(const std::string& path) { audioUnloadEffect(path.c_str()); }

} // namespace engine
