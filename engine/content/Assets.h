// Assets by name: files under the content folder, loaded once and shared. Each module registers a
// loader for the asset types it owns (meshes, clips, fonts...). An asset field in a prefab or scene
// file names the asset by its path below the content folder.
#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fl {

template <class T>
using AssetRef = std::shared_ptr<const T>;

class Assets {
public:
    static void SetContentDir(std::filesystem::path dir);
    static const std::filesystem::path& ContentDir();
    // The content folder: FL_CONTENT_DIR, else the one the build was made from.
    static std::filesystem::path DefaultContentDir();
    static std::filesystem::path Resolve(const std::string& name) { return ContentDir() / name; }

    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const std::string& name, std::string& error)>;

    template <class T>
    static void RegisterLoader(Loader<T> loader) {
        Registry<T>().loader = std::move(loader);
        RegisterClear([] { Registry<T>().cache.clear(); });
    }

    // Loads (or returns the cached) asset; null and `error` set when it cannot be loaded.
    template <class T>
    static AssetRef<T> Load(const std::string& name, std::string* error = nullptr) {
        auto& reg = Registry<T>();
        if (auto it = reg.cache.find(name); it != reg.cache.end()) return it->second;
        std::string err;
        std::shared_ptr<T> asset;
        if (!reg.loader)
            err = "no loader for this kind of asset";
        else
            try {
                asset = reg.loader(name, err);
            } catch (const std::exception& e) {  // a file of the wrong shape never ends the program
                err = e.what();
            }
        if (!asset) {
            if (err.empty()) err = "cannot load";
            if (error) *error = err;
            return nullptr;
        }
        reg.cache[name] = asset;
        return asset;
    }

    // Adds an asset made in code (procedural meshes, generated textures) under a name.
    template <class T>
    static void Put(const std::string& name, std::shared_ptr<T> asset) {
        Registry<T>().cache[name] = std::move(asset);
    }

    // Drops every cached asset (tests; scene content reload).
    static void ClearAll();

private:
    template <class T>
    struct TypeRegistry {
        Loader<T> loader;
        std::map<std::string, std::shared_ptr<const T>, std::less<>> cache;
    };
    template <class T>
    static TypeRegistry<T>& Registry() {
        static TypeRegistry<T> registry;
        return registry;
    }
    static void RegisterClear(std::function<void()> clear);
};

}  // namespace fl
