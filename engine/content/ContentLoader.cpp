// Prefab and scene files into detached object trees.
#include "engine/content/ContentLoader.h"

#include <fstream>

#include "engine/context/EngineContext.h"
#include "engine/core/CallReport.h"
#include "engine/core/Layers.h"

namespace fl {

namespace {

// Turns scene and prefab JSON into object trees that are not yet in a world. BuildObject works
// down each tree, starting from a new object or a prefab's clone, while the LoadContext carries
// the place for error messages and collects references as fix-ups. Once all roots of a file exist,
// ResolveFixups binds those references and CheckBindings tests the names that components bind to.
// The first error ends the load, and Build hands its roots to the caller only after all steps
// pass. Install plugs this into the world's scene loader and the prefab asset loader.
struct LoadedSceneSettings {
    Json settings = Json::object();
};

// The settings live in the current EngineContext, so which ones are read or replaced depends on
// the context that is current at the call.
Json& SceneSettings() {
    return EngineContext::Current().Get<LoadedSceneSettings>().settings;
}

// BuildObject fails on a key outside this list, so a misspelt one is reported. A key newly read
// there must be added here too.
const char* const kObjectKeys[] = {"name", "active", "layer", "position", "rotation", "scale",
                                   "prefab", "components", "children"};

// Touches just what the description names, so a prefab instance keeps the prefab's own values for
// the rest.
bool ReadTransformAndFlags(const Json& j, GameObject& g, LoadContext& ctx) {
    if (auto it = j.find("active"); it != j.end()) {
        bool active = true;
        if (!ReadValue(*it, active, ctx, "active")) return false;
        g.SetActive(active);
    }
    if (auto it = j.find("layer"); it != j.end()) {
        if (!it->is_string()) return ctx.Fail("layer", "expected a layer name");
        int layer = Layers::NameToLayer(it->get<std::string>());
        if (layer < 0) return ctx.Fail("layer", "unknown layer '" + it->get<std::string>() + "'");
        g.SetLayer(layer);
    }
    Transform& t = g.transform();
    // Start from the present values: an instance that gives only a position keeps the prefab's
    // rotation and scale when all three are written back together.
    Vec3 p = t.localPosition(), s = t.localScale();
    Quat r = t.localRotation();
    if (auto it = j.find("position"); it != j.end() && !ReadValue(*it, p, ctx, "position")) return false;
    if (auto it = j.find("rotation"); it != j.end() && !ReadValue(*it, r, ctx, "rotation")) return false;
    if (auto it = j.find("scale"); it != j.end() && !ReadValue(*it, s, ctx, "scale")) return false;
    t.SetLocal(p, r, s);
    return true;
}

bool ReadComponent(const Json& j, GameObject& g, std::vector<const ComponentType*>& overridden, LoadContext& ctx) {
    // Cleared so that an error about a missing or unknown type is not blamed on the component read
    // before.
    ctx.component.clear();
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
        return ctx.Fail("components", "each component needs a \"type\"");
    const std::string typeName = j["type"].get<std::string>();
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (!type) return ctx.Fail("components", "unknown component '" + typeName + "'");
    ctx.component = typeName;
    // A prefab instance overrides the prefab's own component of that type (once per type).
    Component* c = nullptr;
    if (std::find(overridden.begin(), overridden.end(), type) == overridden.end()) {
        for (auto& existing : g.components())
            if (&existing->type() == type) c = existing.get();
    }
    if (c) {
        overridden.push_back(type);
    } else {
        c = g.AddComponent(*type);
        if (!c) return ctx.Fail("", "component '" + typeName + "' cannot be created from a file");
    }
    if (auto it = j.find("enabled"); it != j.end()) {
        bool enabled = true;
        if (!ReadValue(*it, enabled, ctx, "enabled")) return false;
        c->SetEnabled(enabled);
    }
    if (type->readFields) {
        if (!type->readFields(*c, j, ctx)) return false;
    } else {
        // A type without a field reader accepts no fields of its own, but its keys are still
        // checked, so a stray one fails the load.
        JsonFieldReader none{j, ctx};
        if (!none.Finish({"type", "enabled"})) return false;
    }
    ctx.component.clear();
    return true;
}

// Returns null on failure with the reason in ctx; the partly built tree is freed on the way out.
// In the returns below, the comma runs Fail first and then yields the null pointer.
std::unique_ptr<GameObject> BuildObject(const Json& j, const std::string& parentPath, LoadContext& ctx) {
    ctx.component.clear();
    // Until the name is read, errors point at a placeholder: a nameless child of "Level" is
    // reported as "Level/?".
    ctx.objectPath = parentPath.empty() ? "?" : parentPath + "/?";
    if (!j.is_object()) return ctx.Fail("", "expected an object description"), nullptr;
    std::string name = "GameObject";
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string()) return ctx.Fail("name", "expected a string"), nullptr;
        name = it->get<std::string>();
    }
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    ctx.objectPath = path;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), it.key()) == std::end(kObjectKeys))
            return ctx.Fail(it.key(), "unknown key of an object"), nullptr;

    std::unique_ptr<GameObject> g;
    if (auto it = j.find("prefab"); it != j.end()) {
        if (!it->is_string()) return ctx.Fail("prefab", "expected a prefab path"), nullptr;
        std::string err;
        auto prefab = Assets::Load<GameObject>(it->get<std::string>(), &err);
        if (!prefab) return ctx.Fail("prefab", "prefab '" + it->get<std::string>() + "': " + err), nullptr;
        // The loaded prefab is shared through the asset cache and const, so each instance needs a
        // copy it can change.
        g = World::CloneDetached(*prefab);
        g->SetName(name);
    } else {
        g = std::make_unique<GameObject>(name);
    }
    if (!ReadTransformAndFlags(j, *g, ctx)) return nullptr;
    // Components come before children because each child overwrites ctx.objectPath; here it still
    // names this object.
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) return ctx.Fail("components", "expected a list"), nullptr;
        std::vector<const ComponentType*> overridden;
        for (auto& cj : *it)
            if (!ReadComponent(cj, *g, overridden, ctx)) return nullptr;
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) return ctx.Fail("children", "expected a list"), nullptr;
        for (auto& childJson : *it) {
            auto child = BuildObject(childJson, path, ctx);
            if (!child) return nullptr;
            // Detached trees are linked with a plain move; no hooks run here.
            GameObject* parentObj = g.get();
            World::AttachDetachedChild(*parentObj, std::move(child));
        }
    }
    return g;
}

// Runs after all roots are built, so a reference may point to an object that comes later in the
// file. Paths start at a root of the same file.
bool ResolveFixups(std::vector<std::unique_ptr<GameObject>>& roots, LoadContext& ctx) {
    for (auto& f : ctx.fixups) {
        const std::string& path = f.path;
        // For "Menu/Panel/Ok" the root is "Menu" and FindChild gets "Panel/Ok". For "Menu" alone,
        // find gives npos, the whole path is the first part, and the root itself is the target.
        const std::string first = path.substr(0, path.find('/'));
        GameObject* target = nullptr;
        // Roots may share a name, so the search goes on to the next one when the rest of the path
        // is not found under this one.
        for (auto& r : roots) {
            if (r->name() != first) continue;
            target = first.size() == path.size() ? r.get() : r->FindChild(path.substr(first.size() + 1));
            if (target) break;
        }
        Object* resolved = target;
        // A reference to a component names its object by path; the component of the wanted type is
        // then looked up on that object.
        if (target && f.component) resolved = target->GetComponent(*f.component);
        if (!resolved) {
            ctx.error = f.where + ": dangling reference '" + path + "'" +
                        (target && f.component ? " (the object has no such component)" : "");
            return false;
        }
        f.assign(f.field, resolved);
    }
    return true;
}

// Every name the built trees bind to an operation (button calls, touch areas, clip events) must
// resolve now: a name that finds nothing would otherwise fail silently when a player presses.
bool CheckBindings(const GameObject& object, LoadContext& ctx) {
    // Checks the object's own components before going down to its children, and stops at the first
    // problem.
    for (const auto& c : object.components()) {
        if (std::string problem = c->CheckBindings(); !problem.empty()) {
            ctx.error = ctx.file + ": " + ObjectPath(&object) + ": component '" + c->type().name + "': " + problem;
            return false;
        }
    }
    for (const auto& child : object.children())
        if (!CheckBindings(*child, ctx)) return false;
    return true;
}

bool ReadFile(const std::filesystem::path& file, Json& doc, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot open";
        return false;
    }
    // The arguments mean no callback, no exceptions and comments allowed. Bad JSON therefore comes
    // back as a discarded value, which is tested next, instead of throwing.
    doc = Json::parse(in, nullptr, false, true);
    if (doc.is_discarded()) {
        error = file.string() + ": not valid JSON";
        return false;
    }
    return true;
}

}  // namespace

std::string ContentLoader::Build(const Json& objects, const std::string& fileLabel,
                                 std::vector<std::unique_ptr<GameObject>>& roots) {
    LoadContext ctx;
    ctx.file = fileLabel;
    // Trees gather here first, so a failure in any object leaves the caller's roots as they were.
    // Moving the pointers later does not move the objects, and the resolved references stay valid.
    std::vector<std::unique_ptr<GameObject>> built;
    if (!objects.is_array()) return fileLabel + ": \"objects\" must be a list";
    for (auto& oj : objects) {
        auto g = BuildObject(oj, "", ctx);
        if (!g) return ctx.error;
        built.push_back(std::move(g));
    }
    if (!ResolveFixups(built, ctx)) return ctx.error;
    for (auto& g : built)
        if (!CheckBindings(*g, ctx)) return ctx.error;
    for (auto& g : built) roots.push_back(std::move(g));
    return {};
}

std::string ContentLoader::LoadSceneFile(const std::filesystem::path& file,
                                         std::vector<std::unique_ptr<GameObject>>& roots, Json* settings) {
    Json doc;
    std::string error;
    if (!ReadFile(file, doc, error)) return error;
    if (!doc.is_object() || !doc.contains("objects")) return file.string() + ": a scene needs an \"objects\" list";
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "settings") return file.string() + ": unknown key '" + it.key() + "'";
    error = Build(doc["objects"], file.string(), roots);
    // Written only on success. A scene without settings gives an empty object, so nothing is
    // carried over from the scene before.
    if (error.empty() && settings) *settings = doc.value("settings", Json::object());
    return error;
}

std::unique_ptr<GameObject> ContentLoader::LoadPrefabFile(const std::filesystem::path& file, std::string& error) {
    Json doc;
    if (!ReadFile(file, doc, error)) return nullptr;
    std::vector<std::unique_ptr<GameObject>> roots;
    // A prefab file is one object description; wrapping it in a list lets it pass through the same
    // steps as a scene. Success gives exactly one root, so front() below is valid.
    error = Build(Json::array({doc}), file.string(), roots);
    if (!error.empty()) return nullptr;
    return std::move(roots.front());
}

void ContentLoader::Install(World& world) {
    world.SetSceneLoader([](std::string_view name, std::vector<std::unique_ptr<GameObject>>& roots) -> std::string {
        // The name must be a plain file name, since it is joined to the scenes folder: "intro"
        // becomes scenes/intro.json below the content folder.
        if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos)
            return "bad scene name";
        Json settings;
        const auto file = Assets::ContentDir() / "scenes" / (std::string(name) + ".json");
        std::string error = LoadSceneFile(file, roots, &settings);
        // Replaced only after a good load, so a scene that fails leaves the current settings in
        // place.
        if (error.empty()) SceneSettings() = std::move(settings);
        return error;
    });
    // Prefabs go through the asset cache, so many instances of one file parse it once. A prefab
    // that names another comes back through this loader with a LoadContext of its own, leaving the
    // outer file's error place and fix-ups alone.
    Assets::RegisterLoader<GameObject>([](const std::string& name, std::string& error) -> std::shared_ptr<GameObject> {
        auto tree = LoadPrefabFile(Assets::Resolve(name), error);
        return tree ? std::shared_ptr<GameObject>(std::move(tree)) : nullptr;
    });
}

// The reference is to the stored value itself, so the next successful scene load in the same
// context changes what it shows.
const Json& ContentLoader::CurrentSceneSettings() { return SceneSettings(); }

}  // namespace fl
