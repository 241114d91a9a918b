/*
 * Formats printf-style text into a std::string, then passes the line through emit, which hands it
 * to the installed sink or, without one, to stderr. One mutex guards the sink, and both emit and
 * setLogSink take it.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

// Worker threads (picture decoding) log too: one line at a time reaches the sink.
std::recursive_mutex& sinkMutex() {
    // Recursive because emit calls the sink with the lock held, and a sink that logs re-enters on
    // the same thread.
    static std::recursive_mutex mutex;
    return mutex;
}

void emit(std::string line) {
    std::lock_guard lock(sinkMutex());
    if (currentSink()) {
        currentSink()(line);
    } else {
        line += '\n';
        std::fputs(line.c_str(), stderr);
    }
}

std::string vformat(const char* format, va_list args) {
    va_list copy;
    // The first vsnprintf only measures and uses up its va_list, so it gets a copy; args stays
    // fresh for the second.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

} // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = vformat(format, args);
    va_end(args);
    emit(std::move(line));
}

void logTagged(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = std::string("D/") + tag + ": " + vformat(format, args);
    va_end(args);
    emit(std::move(line));
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

} // namespace engine
