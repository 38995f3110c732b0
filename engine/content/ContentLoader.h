// Builds game objects from prefab and scene files (JSON). A bad file is refused whole, with a
// message naming the file, the object path and the field; nothing half-built reaches the world.
//
//   prefab file:  one object            scene file: {"settings": {...}, "objects": [object, ...]}
//   object:  {"name", "active", "layer", "position", "rotation" (Euler degrees), "scale",
//             "prefab": "prefabs/X.json" (start from a prefab, then override),
//             "components": [{"type": "Name", "enabled": true, <fields>}], "children": [object, ...]}
//   handle field: {"ref": "Root/Child/Leaf"} (a path of names from a root object of the same file)
//   asset field:  "path/below/content.ext"
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/JsonFields.h"
#include "engine/core/World.h"

namespace fl {

class ContentLoader {
public:
    // Builds the root objects a document describes, outside the world. Returns an error, empty on success.
    static std::string Build(const Json& objects, const std::string& fileLabel,
                             std::vector<std::unique_ptr<GameObject>>& roots);
    static std::string LoadSceneFile(const std::filesystem::path& file, std::vector<std::unique_ptr<GameObject>>& roots,
                                     Json* settings = nullptr);
    static std::unique_ptr<GameObject> LoadPrefabFile(const std::filesystem::path& file, std::string& error);

    // Scenes by name from <content>/scenes/<name>.json, prefabs as assets of type GameObject.
    static void Install(World& world);
    // The "settings" object of the scene loaded last (physics layers, fog...).
    static const Json& CurrentSceneSettings();
};

}  // namespace fl
