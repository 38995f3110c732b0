// Checks and cleans what players send (names, avatars, countries, ids, keys, numbers) so that no input
// can break the `name;avatar;value` line format or reach storage unchecked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fl::server {

inline constexpr std::size_t kMaxNameCodePoints = 24;
inline constexpr std::size_t kMaxAvatarBytes = 256;
inline constexpr std::size_t kMaxIdUserBytes = 64;
inline constexpr std::size_t kMinKeyBytes = 16;
inline constexpr std::size_t kMaxKeyBytes = 128;
inline constexpr std::string_view kNoName = "No name";
inline constexpr std::string_view kNull = "Null";

// A display name without ";", line breaks, controls, invalid UTF-8 and invisible characters (format
// and default-ignorable ones: direction controls, zero-width spaces, soft hyphens, fillers, variation
// selectors, tags; a zero-width joiner or non-joiner stays only between two letters of a joining
// script or, the joiner, inside an emoji sequence), spaces collapsed, at most kMaxNameCodePoints code
// points; "No name" when nothing is left. The server cleans every name it stores and shows with it,
// and the game cleans the name it sends with it, so both agree on what a name is.
std::string CleanName(std::string_view raw);
// The same cleaning without the fallback: "" when nothing of `raw` is left, so a caller with a name
// of its own to fall back on (the game's generated one) can tell.
std::string CleanNameOrEmpty(std::string_view raw);

// "Null", or an https address of a named host (no IP literals, no "localhost") using only URL
// characters other than ";"; anything else becomes "Null".
std::string CleanAvatar(std::string_view raw);

// "Null" (also for "" and any spelling of null) or two ASCII letters in upper case; nullopt otherwise.
std::optional<std::string> NormalizeCountry(std::string_view raw);

// Device identifiers: 1 to 64 characters of [A-Za-z0-9._:-], and not "Null".
bool IsValidIdUser(std::string_view id);

// Per-install secrets: 16 to 128 characters of [A-Za-z0-9._~+/=-].
bool IsValidKey(std::string_view key);

// Plain decimal digits (no sign, no spaces) with a value from 0 to max.
std::optional<std::int64_t> ParseDecimal(std::string_view text, std::int64_t max);

}  // namespace fl::server
