// The property-list reader of the web build, on rapidxml (pugixml ships no sources to compile
// to WebAssembly). Included by engine/data/PropertyList.cpp inside its unnamed namespace, where
// it finds kMaxDepth, parseInteger and parseReal (and rapidxml, included at its top); it reads
// exactly what the desktop reader reads.

// Reads one property-list document; on failure `error` says why.
class Reader {
public:
    explicit Reader(std::string& error) : error_(error) {}

    bool readRoot(std::string_view text, const char* wantedRoot, Value& out) {
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        rapidxml::xml_document<char> document;
        try {
            document.parse<rapidxml::parse_validate_closing_tags>(buffer.data());
        } catch (const rapidxml::parse_error& e) {
            const auto offset = e.where<char>() ? e.where<char>() - buffer.data() : 0;
            error_ = std::string("not well-formed XML (") + e.what() + " at byte " + std::to_string(offset) + ")";
            return false;
        }
        Node root = firstElement(&document);
        if (!root) return fail("no root element");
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

    bool readText(Node node, std::string& out) {
        for (Node child = node->first_node(); child; child = child->next_sibling()) {
            if (child->type() == rapidxml::node_data || child->type() == rapidxml::node_cdata) {
                out.append(child->value(), child->value_size());
            } else if (child->type() == rapidxml::node_element) {
                return fail("<" + std::string(nameOf(child)) + "> inside <" + std::string(nameOf(node)) + ">");
            }
        }
        return true;
    }

    bool readValue(Node node, int depth, Value& out) {
        if (depth > kMaxDepth) return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
        std::string_view name = nameOf(node);
        if (name == "dict") return readDictionary(node, depth, out);
        if (name == "array") return readArray(node, depth, out);
        if (name == "true" || name == "false") {
            if (firstElement(node)) return fail("<" + std::string(name) + "> must be empty");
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
            if (!parseInteger(text, number)) return fail("bad <integer> \"" + text + "\"");
            out = Value(number);
            return true;
        }
        if (name == "real") {
            double number = 0;
            if (!parseReal(text, number)) return fail("bad <real> \"" + text + "\"");
            out = Value(number);
            return true;
        }
        return fail("unknown element <" + std::string(name) + ">");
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
            if (!readValue(valueNode, depth + 1, value)) return false;
            map[std::move(keyText)] = std::move(value); // a repeated key keeps its last value
            key = valueNode;
        }
        out = Value(std::move(map));
        return true;
    }

    bool readArray(Node node, int depth, Value& out) {
        ValueVector vector;
        for (Node item = firstElement(node); item; item = nextElement(item)) {
            Value value;
            if (!readValue(item, depth + 1, value)) return false;
            vector.push_back(std::move(value));
        }
        out = Value(std::move(vector));
        return true;
    }

    std::string& error_;
};
