// application/x-www-form-urlencoded decoding: "+" is a space, "%HH" a byte, "&" separates fields.
#include "server/FormFields.h"

#include <algorithm>

namespace fl::server {
namespace {

// Splits a form body into decoded name and value pairs and looks them up by name. Parse cuts the
// body at each ampersand, has Decode undo the escapes in both halves, and gives up on the whole
// body at the first fault.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must be present: %41 gives 4 * 16 + 1 = 65, the letter A, while a text
            // ending in %4 is refused.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::optional<FormFields> FormFields::Parse(std::string_view body) {
    FormFields form;
    // One allocation for the list of fields instead of one each time it grows.
    form.fields_.reserve(std::min<std::size_t>(
        kMaxFields, static_cast<std::size_t>(std::count(body.begin(), body.end(), '&')) + 1));
    while (!body.empty()) {
        const std::size_t amp = body.find('&');
        const std::string_view pair = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view{} : body.substr(amp + 1);
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        // The split comes before decoding and at the first equals sign, so an escaped or later one
        // stays part of its half.
        auto name = Decode(pair.substr(0, eq));
        auto value = Decode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
        if (!name || !value || name->empty()) return std::nullopt;
        // Names are compared decoded, so a and %61 count as a repeat.
        if (form.Get(*name) || form.fields_.size() == kMaxFields) return std::nullopt;
        form.fields_.emplace_back(std::move(*name), std::move(*value));
    }
    return form;
}

std::optional<std::string_view> FormFields::Get(std::string_view name) const {
    const auto it =
        std::find_if(fields_.begin(), fields_.end(), [&](const auto& f) { return f.first == name; });
    if (it == fields_.end()) return std::nullopt;
    // The view points into the stored string and must not outlive the form.
    return std::string_view(it->second);
}

}  // namespace fl::server
