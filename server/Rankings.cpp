// The in-memory orders of a SQLite file's players.
#include "server/Rankings.h"

#include <iterator>
#include <stdexcept>

namespace fl::server {
namespace {

constexpr std::int64_t kDenseSlack = 1 << 20;  // how far past the players' count a dense slot may be

}  // namespace

Rankings::Slot* Rankings::Find(std::int64_t seq) {
    if (seq >= 0 && static_cast<std::uint64_t>(seq) < dense_.size()) {
        Slot& slot = dense_[static_cast<std::size_t>(seq)];
        if (slot.present) return &slot;
    }
    if (sparse_.empty()) return nullptr;
    const auto it = sparse_.find(seq);
    return it == sparse_.end() ? nullptr : &it->second;
}

Rankings::Slot& Rankings::Make(std::int64_t seq) {
    ++players_;
    if (seq >= 0 && seq <= static_cast<std::int64_t>(players_) + kDenseSlack) {
        const auto index = static_cast<std::size_t>(seq);
        if (index >= dense_.size()) dense_.resize(std::max(index + 1, dense_.size() * 3 / 2));
        return dense_[index];
    }
    return sparse_[seq];
}

std::uint16_t Rankings::CountryId(std::string_view code) {
    const std::string key(code);
    const auto it = ids_.find(key);
    if (it != ids_.end()) return it->second;
    if (codes_.size() > 0xFFFF) throw std::length_error("more countries than the rankings can tell apart");
    const auto id = static_cast<std::uint16_t>(codes_.size());
    codes_.push_back(key);
    ids_.emplace(key, id);
    byCountry_.emplace_back();
    return id;
}

void Rankings::Enter(Order& order, const Key& key) {
    // Into the sorted places when it comes before the last of them (or nobody is beyond them);
    // the last one is then pushed beyond when there are more than enough.
    if (order.beyond > 0 && !order.first.empty() && !(key < *order.first.rbegin())) {
        ++order.beyond;
        return;
    }
    order.first.insert(key);
    if (order.first.size() > kKept) {
        order.first.erase(std::prev(order.first.end()));
        ++order.beyond;
    }
}

void Rankings::Leave(Order& order, const Key& key) {
    if (order.first.erase(key) == 0 && order.beyond > 0) --order.beyond;
}

template <class Visit>
void Rankings::ForEachSlot(Visit visit) const {
    for (std::size_t seq = 0; seq < dense_.size(); ++seq)
        if (dense_[seq].present) visit(dense_[seq], static_cast<std::int64_t>(seq));
    for (const auto& [seq, slot] : sparse_)
        if (slot.present) visit(slot, seq);
}

void Rankings::Refill(Order& order, const std::function<bool(const Slot&)>& belongs,
                      Key (*key)(const Slot&, std::int64_t)) {
    // Only when players leave the sorted places without coming back after them (a country's best
    // players moving to another country): rare, and then one pass over every player.
    Order fresh;
    ForEachSlot([&](const Slot& slot, std::int64_t seq) {
        if (belongs(slot)) Enter(fresh, key(slot, seq));
    });
    order = std::move(fresh);
}

void Rankings::RefillIfShort(std::uint16_t country) {
    Order& order = byCountry_[country];
    if (order.first.size() >= kShown || order.beyond == 0) return;
    Refill(
        order, [country](const Slot& slot) { return slot.country == country; }, &Rankings::ScoreKey);
}

void Rankings::RefillWinsIfShort() {
    if (byWins_.first.size() >= kShown || byWins_.beyond == 0) return;
    Refill(
        byWins_, [](const Slot& slot) { return slot.wins > 0; }, &Rankings::WinsKey);
}

void Rankings::Set(const Player& player) {
    const std::uint16_t country = CountryId(player.country);
    Slot* slot = Find(player.seq);
    if (slot) {
        // Out of its orders first (a refill meanwhile must not see it), then in with its new fields.
        const Slot before = *slot;
        slot->present = false;
        Leave(byCountry_[before.country], ScoreKey(before, player.seq));
        RefillIfShort(before.country);
        if (before.wins > 0) {
            Leave(byWins_, WinsKey(before, player.seq));
            RefillWinsIfShort();
        }
    } else {
        slot = &Make(player.seq);
    }
    *slot = Slot{player.score, player.scoreAt, player.wins, country, true};
    Enter(byCountry_[country], ScoreKey(*slot, player.seq));
    if (player.wins > 0) Enter(byWins_, WinsKey(*slot, player.seq));
}

void Rankings::Clear() {
    *this = Rankings();
}

Rankings::Top Rankings::First(std::size_t limit) const {
    Top top;
    for (auto it = byWins_.first.begin(); it != byWins_.first.end() && top.wins.size() < limit; ++it)
        top.wins.push_back({it->seq, it->first, 0});
    for (std::size_t id = 0; id < byCountry_.size(); ++id) {
        const auto& order = byCountry_[id].first;
        if (order.empty()) continue;
        auto& places = top.countries[codes_[id]];
        for (auto it = order.begin(); it != order.end() && places.size() < limit; ++it)
            places.push_back({it->seq, it->first, it->second});
    }
    return top;
}

}  // namespace fl::server
