// The score post and the ranking lists, as the results page and the online lobby's ranking tab use
// them: the requests with their fields, the wait for an answer, the answer read into lines, and one
// list drawn from its template (rank, name, avatar and value per row) with its loading panel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/net/WebRequest.h"
#include "engine/time/Routine.h"
#include "engine/ui/UiTexture.h"

namespace game {

struct RankingLine {
    int rank = 0;  // the line's position in the answer (empty lines counted) + 1
    std::string name, avatar, value;
};

// The lines of a ranking answer, empty ones skipped, at most `maxLines` of them; none for "null" or
// an empty answer. Each field is cut to kMaxFieldCodePoints for showing (a cut never splits a
// character), so no line of any length reaches a text whole.
std::vector<RankingLine> ParseRanking(std::string_view answer, std::size_t maxLines);
inline constexpr std::size_t kMaxFieldCodePoints = 48;
inline constexpr std::size_t kMaxAvatarAddress = 256;

// The lists ask for this many lines, and no more are drawn whatever comes back.
inline constexpr int kRankingLimit = 30;
inline constexpr std::string_view kRankingTable = "useFerrolane";

// The post's fields, in order, with the install key added: the device identifier, fbName (cleaned
// as the server cleans names), the avatar address ("Null"), the best score rounded half to even,
// the country code ("Null" when none) and the race counts since the last confirmed post.
fl::FormFields ScorePostForm(const std::string& idUser, const std::string& country);
fl::FormFields CountryListForm(const std::string& country);
fl::FormFields RankingListForm();  // the world and the online-race lists

// Posts the score to linkPost and sets *statusPost once the server answered "Done" (and then
// resets the race counts); any other answer clears it. A device without identifier posts nothing
// and counts as done. The routine belongs to the component owning *statusPost.
fl::Routine PostScore(bool* statusPost, std::string country);
// Posts `form` to *url and hands the answer ("" when none came) to `apply`.
fl::Routine FetchRanking(const std::string* url, fl::FormFields form,
                         std::function<void(const std::string&)> apply);

// One list on a page: its template (holding "Content" with the row template "Item": "Index",
// "Name", "Score", "Avatar" with its placeholder and a "Picture" for an arrived avatar), where the
// drawn list goes, the list drawn last, its loading panel and the pictures arrived for its rows.
struct RankingBoard {
    fl::Ref<fl::GameObject> listTemp, parentList, panelTop, panelLoading;
    fl::Vec3 pointList{0, 0, 0};
    std::vector<std::shared_ptr<const fl::ui::UiTexture>> listAvatar;
    std::uint64_t drawn = 0;              // lists drawn so far (avatars of an older list are not stored)
    std::size_t maxRows = kRankingLimit;  // lines drawn at most, whatever the answer holds

    // Draws `answer`. With no line in it, the loading panel shows when `loadingWhenEmpty` (the old
    // list stays) and false is returned. Otherwise the old list goes, a new one is built from the
    // template under the parent, the loading panel hides, and when `fetchAvatars` each row's avatar
    // is fetched by a routine of `owner`.
    bool Draw(std::string_view answer, bool loadingWhenEmpty, fl::Component& owner, bool fetchAvatars);
    void ShowLoading(bool shown) const;
};

inline constexpr fl::Color kColorListLine{235.0f / 255, 235.0f / 255, 235.0f / 255, 1};

}  // namespace game
