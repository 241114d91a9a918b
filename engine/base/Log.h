#pragma once
// The engine's log facility. It has no levels: a line is a line.
#include <functional>
#include <string>

namespace engine {

/// Writes one printf-style line to the log (a newline is added).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Writes one line with a tag, as the phone's system log does ("D/tag: text").
void logTagged(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// Receives every log line. The default sink writes to standard error.
using LogSink = std::function<void(const std::string& line)>;

/// Replaces the sink; an empty function restores the default. Returns the previous sink.
LogSink setLogSink(LogSink sink);

} // namespace engine
