// ShapeCache: the most recently shaped lines, so a text shaped once (a label shown again, a language
// switched back) is not shaped again. libraqm builds a fresh HarfBuzz font for every call, which
// makes a cold shape cost a hundred microseconds or more; a hit costs a hash and a copy.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fl {

struct ShapedGlyph;

class ShapeCache {
  public:
    struct Key {
        uint64_t font = 0;
        float size = 0;
        uint8_t direction = 0;
        std::u32string text;
        std::vector<uint8_t> faces;
        bool operator==(const Key&) const = default;
    };

    static ShapeCache& Shared();

    // The cached glyphs for `key`, or null.
    const std::vector<ShapedGlyph>* Find(const Key& key);
    void Put(Key key, std::vector<ShapedGlyph> glyphs);
    void Clear();
    void SetCapacity(size_t lines);

    size_t size() const { return map_.size(); }
    uint64_t hits() const { return hits_; }
    uint64_t misses() const { return misses_; }

  private:
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        Key key;
        std::vector<ShapedGlyph> glyphs;
    };
    std::list<Entry> order_;  // most recent first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> map_;
    size_t capacity_ = 2048;
    uint64_t hits_ = 0, misses_ = 0;
};

}  // namespace fl
