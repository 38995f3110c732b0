// Least-recently-used cache of shaped lines.
#include "engine/text/ShapeCache.h"

#include <cstring>
#include <functional>

#include "engine/text/TextShaper.h"

namespace fl {

// Keeps shaped lines in a list ordered by last use, with a map from key to list node. A hit or a
// Put moves its entry to the front, and entries leave from the back once the capacity is exceeded.
// Splicing relinks nodes without invalidating the iterators that the map holds.
ShapeCache& ShapeCache::Shared() {
    static ShapeCache cache;
    return cache;
}

// `faces` is left out of the hash but not out of equality, so keys differing only there collide
// yet stay distinct.
size_t ShapeCache::KeyHash::operator()(const Key& k) const {
    uint32_t sizeBits = 0;
    std::memcpy(&sizeBits, &k.size, sizeof sizeBits);
    size_t h = std::hash<std::u32string_view>()(k.text);
    for (uint64_t v : {k.font, uint64_t(sizeBits), uint64_t(k.direction)})
        h = h * 1000003u ^ std::hash<uint64_t>()(v);
    return h;
}

const std::vector<ShapedGlyph>* ShapeCache::Find(const Key& key) {
    auto it = map_.find(key);
    if (it == map_.end()) {
        ++misses_;
        return nullptr;
    }
    ++hits_;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->glyphs;
}

void ShapeCache::Put(Key key, std::vector<ShapedGlyph> glyphs) {
    if (capacity_ == 0) return;
    if (auto it = map_.find(key); it != map_.end()) {
        it->second->glyphs = std::move(glyphs);
        order_.splice(order_.begin(), order_, it->second);
        return;
    }
    order_.push_front({std::move(key), std::move(glyphs)});
    map_.emplace(order_.front().key, order_.begin());
    while (map_.size() > capacity_) {
        // The map entry goes first, because its key is read from the node that pop_back destroys.
        map_.erase(order_.back().key);
        order_.pop_back();
    }
}

void ShapeCache::Clear() {
    map_.clear();
    order_.clear();
}

void ShapeCache::SetCapacity(size_t lines) {
    capacity_ = lines;
    while (map_.size() > capacity_) {
        map_.erase(order_.back().key);
        order_.pop_back();
    }
}

}  // namespace fl
