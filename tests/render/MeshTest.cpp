// Built-in shapes, mesh files, material and texture assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>
#include <fstream>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/content/Assets.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFile.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderModule.h"

using namespace fl;

namespace {

// Builds meshes from built-in names, a builder and JSON files, and checks their geometry rather
// than their looks: triangle counts, bounds, winding, normals and colours. Winding is judged by
// the cross product of two triangle edges, left at its raw length because the tests read its sign.
// File-based tests write their assets into a private content folder, which is installed for the
// length of the test and must exist before anything is loaded by relative name. Bad input is
// expected to give no object and a message that names the mistake.
Vec3 FaceNormal(const Mesh& m, size_t t) {
    const auto& v = m.vertices();
    const auto& i = m.indices();
    return glm::cross(v[i[t + 1]].position - v[i[t]].position, v[i[t + 2]].position - v[i[t]].position);
}

// Points Assets at a temporary content folder for as long as the object lives. It has to be
// declared before the first Write or Load of a test.
struct ContentDir {
    // One folder per process: ctest runs these tests side by side, and one test's clean-up must not
    // take another's files away.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fl_render_mesh_test-" + std::to_string(::getpid()));
    // Member initialisers run before the constructor body, so this captures the old folder before
    // SetContentDir replaces it.
    std::filesystem::path saved = Assets::ContentDir();
    ContentDir() {
        std::filesystem::create_directories(dir / "meshes");
        std::filesystem::create_directories(dir / "materials");
        std::filesystem::create_directories(dir / "textures");
        Assets::SetContentDir(dir);
        RegisterRenderComponents();
    }
    ~ContentDir() {
        // The old content folder is put back first and the files go last, so Assets is not left
        // pointing at a deleted folder.
        Assets::SetContentDir(saved);
        Assets::ClearAll();
        std::filesystem::remove_all(dir);
    }
    // The name is relative to the content folder, and its subfolder must be one of the three made
    // by the constructor, since opening a file creates no folders.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
};

}  // namespace

TEST(PrimitivesTest, EveryShapeFacesOutwardWithMatchingNormalsInsideItsBox) {
    struct Case {
        const char* name;
        Vec3 halfSize;
    };
    // halfSize is the expected extent from the origin along each axis; the capsule is the one
    // shape here that is 2 high instead of 1.
    const Case cases[] = {
        {"builtin:box", {0.5f, 0.5f, 0.5f}},      {"builtin:bevelbox", {0.5f, 0.5f, 0.5f}},
        {"builtin:cylinder", {0.5f, 0.5f, 0.5f}}, {"builtin:cylinder?flat=1", {0.5f, 0.5f, 0.5f}},
        {"builtin:sphere", {0.5f, 0.5f, 0.5f}},   {"builtin:capsule", {0.5f, 1, 0.5f}},
        {"builtin:wedge", {0.5f, 0.5f, 0.5f}},    {"builtin:ramp", {0.5f, 0.5f, 0.5f}}};
    for (const Case& c : cases) {
        std::string error;
        auto mesh = Primitives::Create(c.name, error);
        ASSERT_TRUE(mesh) << c.name << ": " << error;
        ASSERT_GT(mesh->triangleCount(), 0) << c.name;
        for (const Vertex& v : mesh->vertices()) {
            // Measures how far a vertex sticks out of the box. With a half size of 0.5, a
            // coordinate of 0.6 gives 0.1, while one inside gives a negative value that max turns
            // into 0.
            EXPECT_LE(glm::length(glm::max(glm::abs(v.position) - c.halfSize, Vec3(0))), 1e-5f) << c.name;
            EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f) << c.name;
        }
        // Staying inside the box is not enough, as a shape that is too small would pass; the top
        // has to reach the box as well.
        EXPECT_NEAR(mesh->bounds().max().y, c.halfSize.y, 1e-5f) << c.name;
        // The wedge is convex around a point inside its cross-section; the rest around the origin.
        const Vec3 inside = std::string(c.name).find("wedge") != std::string::npos ||
                                    std::string(c.name).find("ramp") != std::string::npos
                                ? Vec3{0, -0.2f, 0.2f}
                                : Vec3{0, 0, 0};
        // Indices come in threes, one triangle each, so t is the first corner and t / 3 the
        // triangle's number.
        for (size_t t = 0; t < mesh->indices().size(); t += 3) {
            const Vec3 n = FaceNormal(*mesh, t);
            const auto& v = mesh->vertices();
            const Vec3 centroid = (v[mesh->indices()[t]].position + v[mesh->indices()[t + 1]].position +
                                   v[mesh->indices()[t + 2]].position) /
                                  3.0f;
            // For a convex shape, the way from an inner point to a face's centre and the outward
            // normal agree, so the dot product is positive. A triangle without area has a zero
            // normal and fails here too.
            ASSERT_GT(glm::dot(n, centroid - inside), 0)
                << c.name << " triangle " << t / 3 << " faces inward";
            // Smooth normals differ from the face normal, so they need not be equal, merely on the
            // same side of the face.
            for (int k = 0; k < 3; ++k)
                ASSERT_GT(glm::dot(n, v[mesh->indices()[t + k]].normal), 0)
                    << c.name << " normal against its face";
        }
    }
    std::string error;
    auto plane = Primitives::Create("builtin:plane", error);
    auto quad = Primitives::Create("builtin:quad", error);
    // Flat shapes have no inside to measure from, so just the direction of their first triangle is
    // checked.
    EXPECT_GT(FaceNormal(*plane, 0).y, 0) << "a plane faces up";
    EXPECT_LT(FaceNormal(*quad, 0).z, 0) << "a quad faces -z, towards a camera looking along +z";
}

TEST(PrimitivesTest, ParametersShapeTheMeshAndBadNamesAreRefused) {
    std::string error;
    // Five segments give 5 x 2 = 10 side triangles and 5 for each cap, 20 in all.
    EXPECT_EQ(Primitives::Create("builtin:cylinder?segments=5", error)->triangleCount(),
              20);  // sides + two caps
    // The two pole rows have 4 triangles each and the one row between them 4 x 2, so 8 + 8 = 16.
    EXPECT_EQ(Primitives::Create("builtin:sphere?segments=4&rings=3", error)->triangleCount(), 16);
    EXPECT_EQ(Primitives::Create("builtin:box", error)->triangleCount(), 12);
    // Two triangles for each of the 6 faces, two for each of the 12 edges, and one for each of the
    // 8 corners.
    EXPECT_EQ(Primitives::Create("builtin:bevelbox", error)->triangleCount(), 12 + 24 + 8);
    struct Bad {
        const char* name;
        const char* message;
    };
    for (const Bad& b :
         {Bad{"builtin:teapot", "unknown built-in shape"}, Bad{"builtin:box?segments=3", "no parameter"},
          Bad{"builtin:cylinder?segments=two", "bad parameter"}, Bad{"builtin:sphere?segments=2", "between"},
          Bad{"builtin:bevelbox?bevel=0.6", "between"}}) {
        // Cleared for each case, so a message from the previous one cannot satisfy the search.
        error.clear();
        EXPECT_FALSE(Primitives::Create(b.name, error)) << b.name;
        EXPECT_NE(error.find(b.message), std::string::npos) << b.name << ": " << error;
    }
}

TEST(MeshBuilderTest, MirroredPartsKeepFacingOutward) {
    auto box = Primitives::Box();
    MeshBuilder b;
    Mat4 mirror(1);
    // Negating x turns the order of each triangle's corners around. Unless the builder turns it
    // back, every face of the appended box would point inward.
    mirror[0][0] = -1;
    b.Append(*box, mirror, {1, 0, 0, 1});
    auto mesh = b.Build();
    for (size_t t = 0; t < mesh->indices().size(); t += 3) {
        const auto& v = mesh->vertices();
        const Vec3 centroid = (v[mesh->indices()[t]].position + v[mesh->indices()[t + 1]].position +
                               v[mesh->indices()[t + 2]].position) /
                              3.0f;
        // The box is centred on the origin, so a face's centre, taken as a vector, itself points
        // outward.
        ASSERT_GT(glm::dot(FaceNormal(*mesh, t), centroid), 0);
    }
    EXPECT_EQ(mesh->vertices()[0].color, (Rgba8{255, 0, 0, 255})) << "the tint reaches the vertex colours";
}

TEST(MeshFileTest, TrianglesAndPartsMakeOneMesh) {
    ContentDir content;
    content.Write("meshes/signal.json", R"({
      "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [1, 1, 0]],
      "triangles": [[0, 2, 1], [1, 2, 3]],
      "colors": ["#ff0000", "#ff0000", [0, 1, 0], [0, 1, 0]],
      "parts": [{"mesh": "builtin:box", "position": [0, 3, 0], "scale": [0.5, 2, 0.5], "color": "#808080"}]})");
    std::string error;
    MeshPtr mesh = Assets::Load<Mesh>("meshes/signal.json", &error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->triangleCount(), 2 + 12);
    // The file's two triangles keep 3 corners each, 6 in all, and the box has 4 for each of its 6
    // faces, 24 in all.
    EXPECT_EQ(mesh->vertices().size(), 6u + 24u) << "flat shading gives each triangle its own corners";
    // The box is scaled to a half height of 0.5 x 2 = 1 around y = 3, so its top is at 4, above
    // the file's own triangles.
    EXPECT_NEAR(mesh->bounds().max().y, 4, 1e-5f);
    EXPECT_EQ(mesh->vertices()[0].color, (Rgba8{255, 0, 0, 255}));
    // Parts come after the file's own triangles, so the last vertex belongs to the box and carries
    // its colour.
    EXPECT_EQ(mesh->vertices().back().color, (Rgba8{128, 128, 128, 255}));

    const auto smooth =
        MeshFile::Parse(nlohmann::json::parse(
                            R"({"vertices": [[0,0,0],[1,0,0],[0,1,0],[1,1,0]], "triangles": [[0,2,1],[1,2,3]],
                                  "smooth": true})"),
                        error);
    ASSERT_TRUE(smooth) << error;
    EXPECT_EQ(smooth->vertices().size(), 4u) << "smooth shading shares corners";
    // Vertex 1 is shared by both triangles. Their edges, such as (0, 1, 0) and (1, 0, 0) for the
    // first, have a cross product along -z, so the averaged normal is -z as well.
    EXPECT_NEAR(smooth->vertices()[1].normal.z, -1, 1e-5f);
}

TEST(MeshFileTest, MistakesAreNamed) {
    ContentDir content;
    // This mesh names itself as a part. Loading has to stop at a depth limit, as following the
    // parts would not end.
    content.Write("meshes/loop.json", R"({"parts": [{"mesh": "meshes/loop.json"}]})");
    struct Bad {
        const char* json;
        const char* message;
    };
    // Each entry has one mistake and the piece of text that must name it. In the first, three
    // vertices allow numbers 0 to 2, so 3 is out of range.
    const Bad cases[] = {
        {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [[0,1,3]]})",
         "triangles[0]: vertex number out of range"},
        {R"({"vertices": [[0,0],[1,0,0],[0,1,0]], "triangles": [[0,1,2]]})",
         "vertices[0]: expected 3 numbers"},
        {R"({"vertices": [[0,0,0]], "colors": []})", "one colour per vertex"},
        {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]]})", "no triangles"},
        {R"({"vertex": []})", "unknown field 'vertex'"},
        {R"({"parts": [{"mesh": "builtin:box", "size": [1,1,1]}]})", "parts[0]: unknown field 'size'"},
        {R"({"parts": [{"mesh": "meshes/missing.json"}]})", "cannot open"},
        {R"({"parts": [{"mesh": "meshes/loop.json"}]})", "too deep"},
    };
    for (const Bad& b : cases) {
        std::string error;
        EXPECT_FALSE(MeshFile::Parse(nlohmann::json::parse(b.json), error)) << b.json;
        EXPECT_NE(error.find(b.message), std::string::npos) << b.json << " → " << error;
    }
}

TEST(MaterialTest, ParametersByNameAndMaterialFiles) {
    Material m;
    EXPECT_EQ(m.GetFloat(Material::kFog, 1), 1) << "absent: the fallback";
    m.SetFloat("glow", 0.25f);
    m.SetFloat("glow", 0.5f);
    m.SetColor("rim", {0, 1, 0, 1});
    // Setting a name a second time replaces its value instead of adding another entry.
    EXPECT_EQ(m.floats.size(), 1u);
    EXPECT_EQ(m.GetFloat("glow"), 0.5f);
    EXPECT_TRUE(m.HasColor("rim"));
    EXPECT_EQ(m.GetColor("rim").g, 1);

    ContentDir content;
    Image picture(4, 2, {10, 20, 30, 255});
    std::string error;
    ASSERT_TRUE(picture.WritePng(content.dir / "textures" / "lamp.png", error)) << error;
    content.Write("materials/red-light.json", R"({"color": "#ff0000", "texture": "textures/lamp.png",
                                               "floats": [{"name": "emission", "value": 1}]})");
    // One misspelt field is enough to refuse the whole material, and the message must quote it.
    content.Write("materials/typo.json", R"({"colour": "#ff0000"})");
    MaterialPtr red = Assets::Load<Material>("materials/red-light.json", &error);
    ASSERT_TRUE(red) << error;
    EXPECT_EQ(red->color, (Color{1, 0, 0, 1}));
    // The value is written under the name "emission" in the file and read back through the
    // constant, which ties the two together.
    EXPECT_EQ(red->GetFloat(Material::kEmission), 1);
    ASSERT_TRUE(red->texture);
    EXPECT_EQ(red->texture->width(), 4);
    // The last pixel of the 4 x 2 picture shows that the texture's content was loaded, not just
    // its size.
    EXPECT_EQ(red->texture->image().At(3, 1), (Rgba8{10, 20, 30, 255}));
    EXPECT_FALSE(Assets::Load<Material>("materials/typo.json", &error));
    EXPECT_NE(error.find("colour"), std::string::npos) << error;
}
