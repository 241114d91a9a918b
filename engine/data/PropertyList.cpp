#include "engine/data/PropertyList.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <vector>
#include <cmath>

#ifdef BELVORA_WEB_BACKENDS
#include <algorithm>
#include <cstring>
#include <vector>

#include <rapidxml/rapidxml.hpp>
#else
#include <pugixml.hpp>
#endif

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/SafeFile.h"

namespace engine {
namespace {

// Deeper nesting than this is refused, so that a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 200;

// Returns a view into the caller's buffer, so it lives no longer than that buffer. For "  12 \n"
// first is 2 and last is 3, which gives a length of 3 - 2 + 1 = 2; blanks alone give an empty
// view.
std::string_view trimmed(std::string_view text) {
    const char* spaces = " \t\r\n";
    std::size_t first = text.find_first_not_of(spaces);
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(spaces);
    return text.substr(first, last - first + 1);
}

// from_chars takes no leading plus, so one is removed first. The conversion must then reach the
// end of the text: "12" passes, "12a" stops early and is refused, and 9223372036854775808 is
// refused as one past the int64 range.
bool parseInteger(std::string_view text, std::int64_t& out) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return false;
    auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

// The sign is taken off by hand, because from_chars accepts a minus but no plus, and is put back
// at the end; a second sign is refused. from_chars also knows "infinity" and "nan", so what
// formatReal writes for such numbers can be read again.
bool parseReal(std::string_view text, double& out) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '+' || text.front() == '-') return false;
    double number = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    if (result.ptr != text.data() + text.size()) return false;
    // from_chars leaves number unchanged when the value is out of range, so the sign of the
    // exponent decides: "1e400" becomes infinity, while in "1e-400" e is 1 and text[2] is '-',
    // which gives 0. Unlike an integer out of range, such a real is not refused.
    if (result.ec == std::errc::result_out_of_range) {
        std::size_t e = text.find_first_of("eE");
        bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
        number = tiny ? 0.0 : HUGE_VAL;
    } else if (result.ec != std::errc{}) {
        return false;
    }
    out = negative ? -number : number;
    return true;
}

std::string formatReal(double number) {
    if (std::isnan(number)) return "nan";
    if (std::isinf(number)) return number > 0 ? "+infinity" : "-infinity";
    char buffer[64];
    // Without a format or precision, to_chars writes the shortest text that from_chars turns back
    // into the same double, such as "0.1". That fits well within 64 bytes.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

// The length of the well-formed UTF-8 sequence at `text[at]` that XML allows as a character
// (no overlong forms, no surrogates, nothing past U+10FFFF, not U+FFFE or U+FFFF); 0 otherwise.
std::size_t validSequenceAt(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t code = 0;
    // The lead byte gives the length, and the mask keeps its payload bits. 0x80 to 0xBF are
    // continuation bytes, 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4
    // would go past U+10FFFF, so these give 0.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07;
    else return 0;
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC starts as 0x02, becomes 0x82 and then
        // 0x20AC, the euro sign.
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Indexed by length: the lowest code that needs that many bytes. E0 80 80 decodes to 0, below
    // 0x800, so it is refused as overlong.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF) return 0;
    if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF) return 0;
    return length;
}

// The text as an XML document can hold it, so that what is written is valid for strict readers
// and reads back the same: the control characters XML cannot hold (all below U+0020 but tab,
// line feed and carriage return) are left out, a byte that does not start a valid UTF-8
// character becomes U+FFFD, and a NUL byte ends the text. Texts read are made valid the same way.
std::string validXmlText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            const std::size_t length = validSequenceAt(text, i);
            if (length == 0) {
                out += "\xEF\xBF\xBD";
                continue;
            }
            out.append(text, i, length);
            i += length - 1;
        } else if (c == '\0') {
            break;
        } else if (u >= 0x20 || c == '\n' || c == '\t' || c == '\r') {
            out += c;
        }
    }
    return out;
}

#ifdef BELVORA_WEB_BACKENDS
#include "engine/platform/web/RapidXmlPlistReader.inl"
#else
// Reads one property-list document; on failure `error` says why. A value inside a dictionary or
// an array that cannot be read (a bad number, an unknown element) is dropped alone, with a log
// line naming `origin`, and counted; faults of the document's shape fail the whole reading.
class Reader {
public:
    Reader(std::string& error, const std::string& origin) : error_(error), origin_(origin) {}

    std::size_t dropped() const { return dropped_; }
    /// Where the text stops being well-formed XML; npos when it is well-formed.
    std::size_t malformedAt() const { return malformedAt_; }

    bool readRoot(std::string_view text, const char* wantedRoot, Value& out) {
        pugi::xml_document document;
        auto result = document.load_buffer(text.data(), text.size(),
                                           pugi::parse_default | pugi::parse_ws_pcdata_single,
                                           pugi::encoding_utf8);
        if (!result) {
            malformedAt_ = static_cast<std::size_t>(result.offset);
            error_ = std::string("not well-formed XML (") + result.description() + " at byte " +
                     std::to_string(result.offset) + ")";
            return false;
        }
        pugi::xml_node root = document.document_element();
        if (!root) return fail("no root element");
        if (std::string_view(root.name()) == "plist") {
            pugi::xml_node inner = firstElement(root);
            if (!inner) return fail("empty <plist>");
            if (nextElement(inner)) return fail("more than one value inside <plist>");
            root = inner;
        }
        if (std::string_view(root.name()) != wantedRoot) {
            return fail(std::string("the root is <") + root.name() + ">, not <" + wantedRoot + ">");
        }
        return readValue(root, 0, out);
    }

private:
    static pugi::xml_node firstElement(pugi::xml_node parent) {
        for (pugi::xml_node child : parent.children()) {
            if (child.type() == pugi::node_element) return child;
        }
        return {};
    }

    static pugi::xml_node nextElement(pugi::xml_node node) {
        for (node = node.next_sibling(); node; node = node.next_sibling()) {
            if (node.type() == pugi::node_element) return node;
        }
        return {};
    }

    bool fail(std::string why) {
        error_ = std::move(why);
        return false;
    }

    // A fault of one value only: the caller may drop the value and read on.
    bool failValue(std::string why) {
        valueFault_ = true;
        return fail(std::move(why));
    }

    // Reads the value at `node` into `out`. False with `dropped` set when only this value is
    // bad (logged, to be left out); false with `dropped` clear when the whole reading fails.
    bool readEntry(pugi::xml_node node, int depth, const std::string& where, Value& out, bool& dropped) {
        valueFault_ = false;
        dropped = false;
        if (readValue(node, depth, out)) return true;
        if (!valueFault_) return false;
        log("PropertyList: %s: dropped %s: %s", origin_.c_str(), where.c_str(), error_.c_str());
        error_.clear();
        valueFault_ = false;
        dropped = true;
        ++dropped_;
        return false;
    }

    bool readText(pugi::xml_node node, std::string& out) {
        for (pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                out += child.value();
            } else if (child.type() == pugi::node_element) {
                return failValue(std::string("<") + child.name() + "> inside <" + node.name() + ">");
            }
        }
        out = validXmlText(out);
        return true;
    }

    bool readValue(pugi::xml_node node, int depth, Value& out) {
        if (depth > kMaxDepth) return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
        std::string_view name = node.name();
        if (name == "dict") return readDictionary(node, depth, out);
        if (name == "array") return readArray(node, depth, out);
        if (name == "true" || name == "false") {
            if (firstElement(node)) return failValue(std::string("<").append(name).append("> must be empty"));
            out = Value(name == "true");
            return true;
        }
        std::string text;
        if (!readText(node, text)) return false;
        if (name == "string" || name == "date" || name == "data") {
            out = Value(std::move(text));
            return true;
        }
        if (name == "integer") {
            std::int64_t number = 0;
            if (!parseInteger(text, number)) return failValue("bad <integer> \"" + text + "\"");
            out = Value(number);
            return true;
        }
        if (name == "real") {
            double number = 0;
            if (!parseReal(text, number)) return failValue("bad <real> \"" + text + "\"");
            out = Value(number);
            return true;
        }
        return failValue("unknown element <" + std::string(name) + ">");
    }

    bool readDictionary(pugi::xml_node node, int depth, Value& out) {
        ValueMap map;
        for (pugi::xml_node key = firstElement(node); key; key = nextElement(key)) {
            if (std::string_view(key.name()) != "key") {
                return fail(std::string("<") + key.name() + "> where a <key> belongs in <dict>");
            }
            std::string keyText;
            if (!readText(key, keyText)) return false;
            pugi::xml_node valueNode = nextElement(key);
            if (!valueNode) return fail("the key \"" + keyText + "\" has no value");
            if (std::string_view(valueNode.name()) == "key") return fail("the key \"" + keyText + "\" has no value");
            Value value;
            bool dropped = false;
            key = valueNode;
            if (!readEntry(valueNode, depth + 1, "the value of the key \"" + keyText + "\"", value, dropped)) {
                if (dropped) continue;
                return false;
            }
            map[std::move(keyText)] = std::move(value); // a repeated key keeps its last value
        }
        out = Value(std::move(map));
        return true;
    }

    bool readArray(pugi::xml_node node, int depth, Value& out) {
        ValueVector vector;
        for (pugi::xml_node item = firstElement(node); item; item = nextElement(item)) {
            Value value;
            bool dropped = false;
            if (!readEntry(item, depth + 1, "element " + std::to_string(vector.size() + dropped_) + " of an array", value, dropped)) {
                if (dropped) continue;
                return false;
            }
            vector.push_back(std::move(value));
        }
        out = Value(std::move(vector));
        return true;
    }

    std::string& error_;
    const std::string& origin_;
    bool valueFault_ = false;
    std::size_t dropped_ = 0;
    std::size_t malformedAt_ = std::string_view::npos;
};

#endif // BELVORA_WEB_BACKENDS

bool parseRoot(std::string_view text, const char* wantedRoot, const std::string& origin, Value& out,
               std::size_t* dropped, std::size_t* malformedAt = nullptr, bool quiet = false) {
    std::string error;
    Reader reader(error, origin);
    const bool ok = reader.readRoot(text, wantedRoot, out);
    if (dropped) *dropped = reader.dropped();
    if (malformedAt) *malformedAt = reader.malformedAt();
    if (ok) return true;
    if (!quiet) log("PropertyList: cannot read %s: %s", origin.c_str(), error.c_str());
    return false;
}

// The ends of the value elements in `text` up to `limit`, last first: the places where a
// document cut short (or damaged after them) can be closed again.
std::vector<std::size_t> valueEnds(std::string_view text, std::size_t limit) {
    static constexpr std::string_view kClosers[] = {"</string>", "</integer>", "</real>", "<true/>", "<false/>",
                                                     "</dict>",   "</array>",   "<dict/>", "<array/>", "</date>",
                                                     "</data>"};
    std::vector<std::size_t> ends;
    const std::string_view head = text.substr(0, std::min(limit, text.size()));
    for (std::string_view closer : kClosers) {
        for (std::size_t at = head.find(closer); at != std::string_view::npos; at = head.find(closer, at + 1))
            ends.push_back(at + closer.size());
    }
    std::sort(ends.begin(), ends.end(), std::greater<>());
    return ends;
}

// Escapes a text (already made valid by validXmlText) for element content. A carriage return
// is written as a character reference, because a reader turns a raw "\r" into "\n".
void appendEscaped(std::string& out, const std::string& text) {
    for (char c : validXmlText(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
}

void appendElement(std::string& out, const char* name, const std::string& text, int depth) {
    out.append(static_cast<std::size_t>(depth), '\t');
    out += '<';
    out += name;
    out += '>';
    // The closing tag follows the text directly, because a line break or indentation here would
    // become part of the text when read.
    appendEscaped(out, text);
    out += "</";
    out += name;
    out += ">\n";
}

void writeValue(std::string& out, const Value& value, int depth) {
    std::string indent(static_cast<std::size_t>(depth), '\t');
    switch (value.type()) {
    case Value::Type::Null: out += indent + "<string></string>\n"; break;
    case Value::Type::String: appendElement(out, "string", value.asString(), depth); break;
    case Value::Type::Integer: appendElement(out, "integer", std::to_string(value.asInt64()), depth); break;
    case Value::Type::Real: appendElement(out, "real", formatReal(value.asDouble()), depth); break;
    case Value::Type::Bool: out += indent + (value.asBool() ? "<true/>\n" : "<false/>\n"); break;
    case Value::Type::Map:
        if (value.asValueMap().empty()) {
            out += indent + "<dict/>\n";
            break;
        }
        out += indent + "<dict>\n";
        for (const auto& [key, item] : value.asValueMap()) {
            appendElement(out, "key", key, depth + 1);
            writeValue(out, item, depth + 1);
        }
        out += indent + "</dict>\n";
        break;
    case Value::Type::Vector:
        if (value.asValueVector().empty()) {
            out += indent + "<array/>\n";
            break;
        }
        out += indent + "<array>\n";
        for (const Value& item : value.asValueVector()) writeValue(out, item, depth + 1);
        out += indent + "</array>\n";
        break;
    }
}

std::string formatRoot(const Value& root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    writeValue(out, root, 0);
    out += "</plist>\n";
    return out;
}

std::optional<std::string> readFile(const std::string& path) {
    if (path.empty()) {
        log("PropertyList: cannot read a file with an empty name");
        return std::nullopt;
    }
    std::optional<std::string> text = FileUtils::instance().readText(path);
    if (!text) log("PropertyList: cannot read %s: no such file", path.c_str());
    return text;
}

} // namespace

std::optional<ValueMap> PropertyList::tryParseDictionary(std::string_view text, const std::string& origin,
                                                         std::size_t* dropped) {
    Value root;
    if (!parseRoot(text, "dict", origin, root, dropped)) return std::nullopt;
    return std::move(root.asValueMap());
}

std::optional<ValueVector> PropertyList::tryParseArray(std::string_view text, const std::string& origin,
                                                       std::size_t* dropped) {
    Value root;
    if (!parseRoot(text, "array", origin, root, dropped)) return std::nullopt;
    return std::move(root.asValueVector());
}

ValueMap PropertyList::salvageDictionary(std::string_view text, const std::string& origin) {
    // Far enough past the reported fault to take in the end of the element it stopped in.
    constexpr std::size_t kSlack = 16;
    // Each try reads the text again; a few dozen reach back over any nesting a settings file has.
    constexpr std::size_t kMostTries = 48;
    Value root;
    std::size_t malformedAt = std::string_view::npos;
    if (parseRoot(text, "dict", origin, root, nullptr, &malformedAt, true)) return std::move(root.asValueMap());
    const std::size_t limit = malformedAt == std::string_view::npos ? text.size() : malformedAt + kSlack;
    const std::vector<std::size_t> ends = valueEnds(text, limit);
    std::string attempt;
    for (std::size_t i = 0; i < ends.size() && i < kMostTries; ++i) {
        attempt.assign(text.substr(0, ends[i]));
        attempt += "\n</dict>\n</plist>\n";
        Value kept;
        if (parseRoot(attempt, "dict", origin, kept, nullptr, nullptr, true)) {
            log("PropertyList: %s: kept the %zu value(s) before the damage at byte %zu", origin.c_str(),
                kept.asValueMap().size(), ends[i]);
            return std::move(kept.asValueMap());
        }
    }
    return {};
}

ValueMap PropertyList::parseDictionary(std::string_view text) {
    // An empty map can mean a failure or an empty dictionary; use the try form where the
    // difference matters.
    return tryParseDictionary(text).value_or(ValueMap{});
}

ValueVector PropertyList::parseArray(std::string_view text) {
    return tryParseArray(text).value_or(ValueVector{});
}

ValueMap PropertyList::readDictionary(const std::string& path) {
    std::optional<std::string> text = readFile(path);
    if (!text) return {};
    // The path serves as the origin, so log lines about faults and dropped values name the file as
    // the caller gave it.
    return tryParseDictionary(*text, path).value_or(ValueMap{});
}

ValueVector PropertyList::readArray(const std::string& path) {
    std::optional<std::string> text = readFile(path);
    if (!text) return {};
    return tryParseArray(*text, path).value_or(ValueVector{});
}

std::string PropertyList::formatDictionary(const ValueMap& map) {
    return formatRoot(Value(map));
}

std::string PropertyList::formatArray(const ValueVector& vector) {
    return formatRoot(Value(vector));
}

bool PropertyList::writeDictionary(const std::string& path, const ValueMap& map) {
    // The whole text is built in memory before the file write starts.
    return writeFileAtomically(path, formatDictionary(map));
}

bool PropertyList::writeArray(const std::string& path, const ValueVector& vector) {
    return writeFileAtomically(path, formatArray(vector));
}

} // namespace engine
