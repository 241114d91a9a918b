// The property-list reader of the web build, on rapidxml (pugixml ships no sources to compile
// to WebAssembly). Included by engine/data/PropertyList.cpp inside its unnamed namespace, where
// it finds kMaxDepth, parseInteger, parseReal and validXmlText (and rapidxml, included at its
// top); it reads exactly what the desktop reader reads.

// Reads one property-list document; on failure `error` says why. A value inside a dictionary or
// an array that cannot be read (a bad number, an unknown element) is dropped alone, with a log
// line naming `origin`, and counted; faults of the document's shape fail the whole reading.
class Reader {
public:
    Reader(std::string& error, const std::string& origin) : error_(error), origin_(origin) {}

    std::size_t dropped() const { return dropped_; }
    /// Where the text stops being well-formed XML (about: line ends are counted as one byte);
    /// npos when it is well-formed.
    std::size_t malformedAt() const { return malformedAt_; }

    bool readRoot(std::string_view text, const char* wantedRoot, Value& out) {
        // Line ends as XML reads them: "\r\n" and a lone "\r" are "\n" ("&#13;" stays a "\r").
        buffer_.clear();
        buffer_.reserve(text.size() + 1);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\r') buffer_.push_back(text[i]);
            else if (i + 1 == text.size() || text[i + 1] != '\n') buffer_.push_back('\n');
        }
        buffer_.push_back('\0');
        // rapidxml follows nesting by recursion: a hostile file is stopped before it.
        if (elementDepth(buffer_.data()) > kMaxDepth + 2) // + <plist> and the root itself
            return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
        rapidxml::xml_document<char> document;
        try {
            // Names are read by their sizes; leaving the source unterminated keeps it readable
            // for the whitespace-only texts rapidxml does not keep (see readText).
            document.parse<rapidxml::parse_validate_closing_tags | rapidxml::parse_no_string_terminators>(buffer_.data());
        } catch (const rapidxml::parse_error& e) {
            const auto offset = e.where<char>() ? e.where<char>() - buffer_.data() : 0;
            malformedAt_ = static_cast<std::size_t>(offset);
            error_ = std::string("not well-formed XML (") + e.what() + " at byte " + std::to_string(offset) + ")";
            return false;
        }
        Node root = firstElement(&document);
        if (!root) return fail("not well-formed XML (no document element at byte 0)");
        if (nameOf(root) == "plist") {
            Node inner = firstElement(root);
            if (!inner) return fail("empty <plist>");
            if (nextElement(inner)) return fail("more than one value inside <plist>");
            root = inner;
        }
        if (nameOf(root) != wantedRoot) {
            return fail("the root is <" + std::string(nameOf(root)) + ">, not <" + wantedRoot + ">");
        }
        return readValue(root, 0, out);
    }

private:
    using Node = rapidxml::xml_node<char>*;

    // The deepest element nesting of a NUL-terminated document (comments, CDATA, processing
    // instructions and the document type skipped), found without recursion.
    static int elementDepth(const char* p) {
        auto skipPast = [&p](const char* end) {
            const char* found = std::strstr(p, end);
            p = found ? found + std::strlen(end) : p + std::strlen(p);
        };
        int depth = 0, deepest = 0;
        while (*p) {
            if (*p != '<') {
                ++p;
                continue;
            }
            if (p[1] == '/') {
                --depth;
                skipPast(">");
            } else if (p[1] == '?') {
                skipPast("?>");
            } else if (std::strncmp(p, "<!--", 4) == 0) {
                skipPast("-->");
            } else if (std::strncmp(p, "<![CDATA[", 9) == 0) {
                skipPast("]]>");
            } else if (p[1] == '!') {
                const char* close = std::strchr(p, '>');
                const char* subset = std::strchr(p, '[');
                if (subset && (!close || subset < close)) skipPast("]>");
                else skipPast(">");
            } else {
                char quote = 0;
                for (++p; *p && (quote || *p != '>'); ++p) {
                    if (quote && *p == quote) quote = 0;
                    else if (!quote && (*p == '"' || *p == '\'')) quote = *p;
                }
                if (*p && p[-1] != '/') deepest = std::max(deepest, ++depth);
                if (*p) ++p;
            }
        }
        return deepest;
    }

    static std::string_view nameOf(Node node) { return {node->name(), node->name_size()}; }

    static Node firstElement(Node parent) {
        for (Node child = parent->first_node(); child; child = child->next_sibling()) {
            if (child->type() == rapidxml::node_element) return child;
        }
        return nullptr;
    }

    static Node nextElement(Node node) {
        for (node = node->next_sibling(); node; node = node->next_sibling()) {
            if (node->type() == rapidxml::node_element) return node;
        }
        return nullptr;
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
    bool readEntry(Node node, int depth, const std::string& where, Value& out, bool& dropped) {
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

    bool readText(Node node, std::string& out) {
        bool any = false;
        for (Node child = node->first_node(); child; child = child->next_sibling()) {
            if (child->type() == rapidxml::node_data || child->type() == rapidxml::node_cdata) {
                out.append(child->value(), child->value_size());
                any = true;
            } else if (child->type() == rapidxml::node_element) {
                return failValue("<" + std::string(nameOf(child)) + "> inside <" + std::string(nameOf(node)) + ">");
            }
        }
        if (!any) out = whitespaceContent(node);
        out = validXmlText(out);
        return true;
    }

    // rapidxml drops a text of whitespace only ("<string>  </string>"); it is read from the
    // source here: what stands between the start tag's ">" and the next "<", when all blank.
    static std::string whitespaceContent(Node node) {
        const char* p = node->name() + node->name_size();
        while (*p && *p != '>') ++p;
        if (!*p || p[-1] == '/') return {};
        const char* begin = ++p;
        while (*p == ' ' || *p == '\t' || *p == '\n') ++p;
        return *p == '<' ? std::string(begin, p) : std::string();
    }

    bool readValue(Node node, int depth, Value& out) {
        if (depth > kMaxDepth) return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
        std::string_view name = nameOf(node);
        if (name == "dict") return readDictionary(node, depth, out);
        if (name == "array") return readArray(node, depth, out);
        if (name == "true" || name == "false") {
            if (firstElement(node)) return failValue("<" + std::string(name) + "> must be empty");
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

    bool readDictionary(Node node, int depth, Value& out) {
        ValueMap map;
        for (Node key = firstElement(node); key; key = nextElement(key)) {
            if (nameOf(key) != "key") return fail("<" + std::string(nameOf(key)) + "> where a <key> belongs in <dict>");
            std::string keyText;
            if (!readText(key, keyText)) return false;
            Node valueNode = nextElement(key);
            if (!valueNode || nameOf(valueNode) == "key") return fail("the key \"" + keyText + "\" has no value");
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

    bool readArray(Node node, int depth, Value& out) {
        ValueVector vector;
        for (Node item = firstElement(node); item; item = nextElement(item)) {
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
    std::vector<char> buffer_; // the document, parsed in place
};
