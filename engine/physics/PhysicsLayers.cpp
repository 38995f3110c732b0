// Layer names and physics defaults from the content folder.
#include "engine/physics/PhysicsLayers.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/content/JsonFields.h"
#include "engine/core/Layers.h"

namespace fl {

namespace {

// One {"index", "name"} entry; empty when it was defined.
std::string DefineLayer(const Json& entry) {
    // Types are checked before the conversions below, because the JSON library's get throws on a
    // mismatched type.
    if (!entry.is_object() || !entry.contains("index") || !entry.contains("name") ||
        !entry["index"].is_number_integer() || !entry["name"].is_string())
        return "expected {\"index\": n, \"name\": \"...\"}, got " + entry.dump();
    const int index = entry["index"].get<int>();
    const std::string name = entry["name"].get<std::string>();
    // The range check comes before the index is used to look up or define a layer.
    if (index < 0 || index >= Layers::kCount)
        return "layer index " + std::to_string(index) + " is outside 0..31";
    if (name.empty()) return "layer " + std::to_string(index) + " has an empty name";
    // Both conflict checks let an identical pair through, so defining layer 8 as "KVR-Terrain"
    // twice is no error, but giving that name to layer 9 is.
    const int existing = Layers::NameToLayer(name);
    if (existing >= 0 && existing != index)
        return "layer name '" + name + "' is already layer " + std::to_string(existing);
    const std::string& current = Layers::LayerToName(index);
    if (!current.empty() && current != name)
        return "layer " + std::to_string(index) + " is already '" + current + "'";
    Layers::Define(index, name);
    return {};
}

}  // namespace

std::string PhysicsLayers::Load(const std::filesystem::path& file, Defaults& defaults) {
    std::ifstream in(file);
    if (!in) return file.string() + ": cannot be read";
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // line turns into a message.
    Json doc = Json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return file.string() + ": not a JSON object";
    std::string errors;
    // Only the first message carries the file path; later ones are joined on, as in "layers.json:
    // first; second".
    auto note = [&](const std::string& message) {
        errors += (errors.empty() ? file.string() + ": " : "; ") + message;
    };
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "layers" && it.key() != "defaults") note("unknown key '" + it.key() + "'");
    // Layers are defined before the defaults are read, since ignoreCollisions pairs refer to
    // layers by name.
    if (auto layers = doc.find("layers"); layers != doc.end()) {
        if (!layers->is_array())
            note("layers: expected a list");
        else
            for (const Json& entry : *layers)
                if (std::string e = DefineLayer(entry); !e.empty()) note(e);
    }
    if (auto d = doc.find("defaults"); d != doc.end() && d->is_object()) {
        // A missing gravity entry leaves the caller's value as it was.
        if (auto g = d->find("gravity"); g != d->end()) {
            // The numbers go into a temporary first, so a malformed list can't leave gravity half
            // changed.
            float v[3];
            if (ReadFloats(*g, v, 3))
                defaults.gravity = Vec3(v[0], v[1], v[2]);
            else
                note("defaults.gravity: expected [x, y, z]");
        }
        if (std::string e = defaults.matrix.Read(*d); !e.empty()) note("defaults." + e);
    } else if (d != doc.end()) {
        // A file with no defaults key is accepted silently; this branch is for a key that holds
        // something other than an object.
        note("defaults: expected an object");
    }
    return errors;
}

}  // namespace fl
