// The race endpoint's address beside a score server's base address: what every race client opens.
#include "server/race/RaceClient.h"

namespace fl::race {

std::optional<RaceAddress> RaceAddressFor(std::string_view base) {
    constexpr std::string_view kScheme = "http://";
    if (base.substr(0, kScheme.size()) != kScheme) return std::nullopt;
    base.remove_prefix(kScheme.size());
    const std::size_t slash = base.find('/');
    std::string_view authority = base.substr(0, slash);
    std::string path(slash == std::string_view::npos ? "/" : base.substr(slash));
    if (path.find_first_of("?#") != std::string::npos) return std::nullopt;
    if (path.back() != '/') path += '/';
    RaceAddress address;
    address.path = path + std::string(kRacePath);
    std::string_view host = authority;
    std::string_view port;
    // Brackets are looked for first because an IPv6 address has colons of its own: [::1]:8080
    // gives host ::1, without brackets, and port 8080.
    if (!authority.empty() && authority.front() == '[') {  // [IPv6]:port
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = authority.substr(1, close - 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            port = rest.substr(1);
        }
    } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty() || host.find('@') != std::string_view::npos) return std::nullopt;
    address.host = std::string(host);
    if (!port.empty()) {
        unsigned value = 0;
        for (char c : port) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + static_cast<unsigned>(c - '0');
            // Checked after each digit, so value never exceeds 65535 * 10 + 9 and a long run of
            // digits cannot overflow it.
            if (value > 65535) return std::nullopt;
        }
        if (value == 0) return std::nullopt;
        address.port = static_cast<std::uint16_t>(value);
    }
    return address;
}

}  // namespace fl::race
