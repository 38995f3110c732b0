// The changes the crash writer saves in iteration i, shared by the writer and the test that checks
// what survived: several keys change per Save, so a half-applied Save would be visible.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace fl::test {

inline constexpr const char* kCrashCounterKey = "iteration";

// `store` has SetString, SetInt and DeleteKey.
template <class Store>
void ApplyCrashIteration(Store& store, int i) {
    store.SetInt(kCrashCounterKey, i);
    store.SetString("slot" + std::to_string(i % 40),
                    std::to_string(i) + std::string(static_cast<std::size_t>(i % 7) * 150, 'p'));
    store.SetString("log" + std::to_string(i),
                    std::string(static_cast<std::size_t>(i % 5) * 400, 'a' + i % 26));
    if (i % 3 == 0) store.DeleteKey("log" + std::to_string(i - 2));
    if (i % 11 == 0) store.SetInt("slot" + std::to_string((i + 5) % 40), -i);
}

// What the store holds after iterations 1..n, computed without the store.
class CrashModel {
  public:
    using Value = std::variant<std::string, int>;
    void SetString(const std::string& key, const std::string& value) { entries[key] = value; }
    void SetInt(const std::string& key, int value) { entries[key] = value; }
    void DeleteKey(const std::string& key) { entries.erase(key); }

    static std::map<std::string, Value> After(int n) {
        CrashModel model;
        for (int i = 1; i <= n; ++i) ApplyCrashIteration(model, i);
        return model.entries;
    }

    std::map<std::string, Value> entries;
};

}  // namespace fl::test
