#include "FuzzSupport.h"

#include <cmath>

#include "engine/base/Log.h"

namespace fuzz {

bool sameValue(const engine::Value& a, const engine::Value& b) {
    using Type = engine::Value::Type;
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case Type::Real:
        if (std::isnan(a.asDouble())) return std::isnan(b.asDouble());
        return a.asDouble() == b.asDouble();
    case Type::Map: {
        const auto& x = a.asValueMap();
        const auto& y = b.asValueMap();
        if (x.size() != y.size()) return false;
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
            if (i->first != j->first || !sameValue(i->second, j->second)) return false;
        }
        return true;
    }
    case Type::Vector: {
        const auto& x = a.asValueVector();
        const auto& y = b.asValueVector();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (!sameValue(x[i], y[i])) return false;
        }
        return true;
    }
    default: return a == b;
    }
}

void silenceLog() {
    engine::setLogSink([](const std::string&) {});
}

} // namespace fuzz
