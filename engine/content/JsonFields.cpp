// Field readers that need no template.
#include "engine/content/JsonFields.h"

#include <cstdlib>

namespace fl {

// Locates content errors and reads the values that need no template. Where builds the location
// from the context's file, object path and component, and Fail stores it with the message.
// ReadFloats and ReadColor only answer true or false, leaving the wording of the error to
// ReadValue.
std::string LoadContext::Where(const std::string& field) const {
    std::string w = file + ": object '" + objectPath + "'";
    if (!component.empty()) w += ": component '" + component + "'";
    if (!field.empty()) w += ": field '" + field + "'";
    return w;
}

// Returns false whatever happens, so a reader can report and give up in one return statement.
bool LoadContext::Fail(const std::string& field, const std::string& message) {
    if (error.empty()) error = Where(field) + ": " + message;
    return false;
}

bool JsonFieldReader::Finish(std::initializer_list<const char*> ignored) {
    // After a failed read Field stops marking keys as seen, so the check below would blame keys
    // that are valid.
    if (!ok) return false;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (seen.count(it.key())) continue;
        bool skip = false;
        for (const char* k : ignored) skip = skip || it.key() == k;
        if (!skip) return ok = ctx.Fail(it.key(), "unknown field");
    }
    return true;
}

bool ReadFloats(const Json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

bool ReadColor(const Json& j, Color& c) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return false;
            v[i] = j[i].get<float>();
        }
        c = {v[0], v[1], v[2], v[3]};
        return true;
    }
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    // Two hex digits from `at` become 0 to 1: "#ff8000" gives 255/255 = 1, 128/255 = about 0.5 and
    // 0, with alpha 1.
    auto byte = [&](size_t at) { return static_cast<float>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f; };
    c = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    return true;
}

}  // namespace fl
