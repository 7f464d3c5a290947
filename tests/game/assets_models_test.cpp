// The game's voxel models as the templates and scenes use them: every model a template or a
// chest names exists in assets/models, nothing there is still drawn with boxes, and each body
// part keeps the size and place of the box it replaced, so colliders and poses still fit it.
#include <gtest/gtest.h>

#include <map>

#include "engine/assets/template_store.h"
#include "engine/assets/vox_reader.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/voxel_box.h"
#include "engine/render/voxel_mesher.h"
#include "engine/render/voxel_model.h"
#include "engine/runtime/engine.h"
#include "game/characters/character_behaviour.h"
#include "game/game_classes.h"

using namespace engine;

namespace {

// Loads templates and level scenes, finds the VoxelModel components in them and measures the files
// those name. This list drives the first test, the second opens scenes to look at chests, and the
// third compares body parts with the OldBox tables. All three use the ModelAssets fixture, whose
// model_size turns a model reference into a size in voxels; multiplied by the model's scale, that
// gives the units the tables are written in.
const char* const kModelTemplates[] = {"player",
                                       "swordsman",
                                       "axeman",
                                       "hammerman",
                                       "chick",
                                       "goblin",
                                       "boar",
                                       "chick_ragdoll",
                                       "goblin_ragdoll",
                                       "boar_ragdoll",
                                       "sword",
                                       "axe",
                                       "great_hammer",
                                       "war_hammer",
                                       "hammer",
                                       "spinning_hammer",
                                       "treasure_coins",
                                       "treasure_goblet",
                                       "treasure_gem",
                                       "treasure_crown",
                                       "treasure_gold_bars",
                                       "star",
                                       "crate",
                                       "windmill",
                                       "carousel",
                                       "water_wheel",
                                       "portal"};

class ModelAssets : public ::testing::Test {
protected:
    // The game's classes are registered before any template or scene is loaded, since those
    // contain game components such as CharacterBehaviour.
    ModelAssets() { game::register_game_classes(e.classes()); }

    // The model's size in voxels, engine axes; fails the test when it cannot be had.
    Vec3 model_size(const VoxelModel& m) {
        // Each file is parsed once per test and kept by name, as many parts can share a file. If
        // reading throws, nothing is stored and the exception goes on to the caller.
        auto it = files.find(m.file);
        if (it == files.end())
            it = files.emplace(m.file, read_vox_file(e.assets_dir() / "models" / m.file)).first;
        const VoxFile& f = it->second;
        // A bad index is recorded as a failure rather than thrown, and the zero size lets the
        // caller carry on. A file with two models accepts 0 and 1.
        if (m.index < 0 || size_t(m.index) >= f.models.size()) {
            ADD_FAILURE() << m.file << " has no model " << m.index;
            return Vec3(0.0f);
        }
        // The size comes from the converted grid, not from the file's own model, so its axes match
        // those of the boxes.
        const VoxelGrid g = grid_from_vox(f.models[size_t(m.index)]);
        return Vec3(float(g.size_x), float(g.size_y), float(g.size_z));
    }
    void expect_drawable(const VoxelModel& m, const std::string& where) {
        EXPECT_GT(m.scale, 0.0f) << where;
        // An unreadable file becomes a failure naming the place and file, so the remaining models
        // are still checked.
        EXPECT_NO_THROW(model_size(m)) << where << ": " << m.file;
    }

    Engine e;
    std::map<std::string, VoxFile> files;
};

// A box spans its center plus and minus half its size on each axis: the humanoid body, center y
// 0.375 and height 0.75, runs from 0 to 0.75. Rows that give no spill get 0.1.
struct OldBox {
    const char* part;
    Vec3 center, size;
    float spill = 0.1f; // how far decorations may reach out of the box
};

// The boxes the parts were drawn with, in their model nodes' units. Heads spill furthest: ears,
// combs, crests, snouts; the boar's back carries a mane, its tail curls down.
const OldBox kHumanoid[] = {{"HeadModel", {0, 0.28f, 0}, Vec3(0.56f), 0.25f},
                            {"BodyModel", {0, 0.375f, 0}, {0.7f, 0.75f, 0.4f}},
                            {"ArmLModel", {0, -0.25f, 0}, {0.2f, 0.5f, 0.22f}},
                            {"HandLModel", {0, -0.12f, 0}, Vec3(0.24f)},
                            {"LegLModel", {0, -0.225f, 0}, {0.28f, 0.45f, 0.3f}},
                            {"FootLModel", {0, -0.1f, -0.06f}, {0.3f, 0.2f, 0.42f}}};
// Limbs hang from their node's origin: the leg, center y -0.21 and height 0.42, runs from -0.42 up
// to 0. Only left limbs are listed, here as in the other tables.
const OldBox kChick[] = {{"HeadModel", {0, 0.26f, 0}, {0.56f, 0.52f, 0.52f}, 0.25f},
                         {"BodyModel", {0, 0.35f, 0}, {0.8f, 0.7f, 0.8f}},
                         {"TailModel", {0, 0.1f, 0.09f}, {0.36f, 0.28f, 0.18f}},
                         {"LegLModel", {0, -0.21f, 0}, {0.1f, 0.42f, 0.1f}},
                         {"FootLModel", {0, -0.04f, -0.06f}, {0.22f, 0.08f, 0.3f}}};
// The head extends forward from its joint, z from -0.5 to 0, and the tail backward, z from 0 to
// 0.3.
const OldBox kBoar[] = {{"HeadModel", {0, 0, -0.25f}, {0.62f, 0.56f, 0.5f}, 0.2f},
                        {"BodyModel", {0, 0.3f, 0}, {0.85f, 0.72f, 1.3f}, 0.2f},
                        {"TailModel", {0, -0.05f, 0.15f}, {0.08f, 0.08f, 0.3f}, 0.12f},
                        {"LegLModel", {0, -0.2f, 0}, {0.22f, 0.4f, 0.22f}},
                        {"FootLModel", {0, -0.075f, -0.02f}, {0.24f, 0.15f, 0.28f}}};

// Looks up the field by the part's name. A name missing from the map makes at() throw, so a
// mistyped table row fails the test; an empty reference gives null, which the caller asserts
// against.
Object* model_node(const TarkelVoxel::CharacterModel& m, const std::string& part) {
    const std::map<std::string, const Ref<Object>*> refs = {
        {"HeadModel", &m.HeadModel},   {"BodyModel", &m.BodyModel}, {"ArmLModel", &m.ArmLModel},
        {"HandLModel", &m.HandLModel}, {"LegLModel", &m.LegLModel}, {"FootLModel", &m.FootLModel},
        {"TailModel", &m.TailModel}};
    return refs.at(part)->get();
}

} // namespace

TEST_F(ModelAssets, TemplatesDrawOnlyModelsThatExistAndNoBoxes) {
    for (const char* name : kModelTemplates) {
        Object& root = e.templates().get(name);
        EXPECT_TRUE(root.get_components_in_children<VoxelBox>().empty()) << name;
        const auto models = root.get_components_in_children<VoxelModel>();
        // Without this check a template with neither boxes nor models would pass, because the loop
        // below would have nothing to look at.
        EXPECT_FALSE(models.empty()) << name;
        for (const VoxelModel* m : models)
            expect_drawable(*m, std::string(name) + " " + m->object().path());
    }
    // Debris stays a box.
    EXPECT_NE(e.templates().get("blood_cube").get_component<VoxelBox>(), nullptr);
}

TEST_F(ModelAssets, ChestsInTheLevelsAndTheChestRoomAreModels) {
    for (int level : {1, 2, 3, 4, 5, 10}) {
        e.open_scene(level);
        ASSERT_EQ(e.scene_error(), "") << level;
        int chests = 0;
        for (const auto& o : e.scene().objects()) {
            // A chest is recognised by either its name or its tag; one that has both is still
            // counted once.
            if (o->name != "Chest" && o->tag != "sandik")
                continue;
            ++chests;
            EXPECT_TRUE(o->get_components_in_children<VoxelBox>().empty()) << o->path();
            const auto models = o->get_components_in_children<VoxelModel>();
            // The assertion ends the test on any other count, which also keeps the models[0] reads
            // below within bounds.
            ASSERT_EQ(models.size(), 1u) << o->path();
            EXPECT_EQ(models[0]->file, "chest.vox");
            expect_drawable(*models[0], o->path());
        }
        // Scene 10 must hold five chests and the others one each. The count also catches a scene
        // where nothing matched and the checks above never ran.
        EXPECT_EQ(chests, level == 10 ? 5 : 1) << level;
    }
}

// Each part's voxels cover the box it replaced (to a voxel and a half) and reach beyond it only
// by its decorations (a helmet, a beard, ears, toes).
TEST_F(ModelAssets, BodyPartsKeepTheSizeAndPlaceOfTheirBoxes) {
    struct Character {
        const char* name;
        // The tables differ in length, six rows for humanoids and five for the others, so a span
        // refers to each without copying it.
        std::span<const OldBox> boxes;
    };
    const Character characters[] = {{"player", kHumanoid}, {"swordsman", kHumanoid},
                                    {"axeman", kHumanoid}, {"hammerman", kHumanoid},
                                    {"goblin", kHumanoid}, {"chick", kChick},
                                    {"boar", kBoar}};
    for (const Character& c : characters) {
        Object& root = e.templates().get(c.name);
        const auto* behaviour = root.get_component<TarkelVoxel::CharacterBehaviour>();
        ASSERT_NE(behaviour, nullptr) << c.name;
        for (const OldBox& box : c.boxes) {
            Object* node = model_node(behaviour->characterModel, box.part);
            ASSERT_NE(node, nullptr) << c.name << " " << box.part;
            const VoxelModel* m = node->get_component<VoxelModel>();
            ASSERT_NE(m, nullptr) << c.name << " " << box.part;
            // Half the extent in node units: 10 voxels at a scale of 0.04 give 0.2.
            const Vec3 half = model_size(*m) * m->scale * 0.5f;
            for (int axis = 0; axis < 3; ++axis) {
                const float lo = m->center[axis] - half[axis], hi = m->center[axis] + half[axis];
                const float box_lo = box.center[axis] - box.size[axis] * 0.5f;
                const float box_hi = box.center[axis] + box.size[axis] * 0.5f;
                const std::string where =
                    std::string(c.name) + " " + box.part + " axis " + std::to_string(axis);
                // The first two checks make the voxels cover the box to within 0.06, the last two
                // keep them within its spill. For the humanoid body on y, a box from 0 to 0.75,
                // the low edge must lie between -0.1 and 0.06 and the high edge between 0.69 and
                // 0.85.
                EXPECT_LE(lo, box_lo + 0.06f) << where;
                EXPECT_GE(hi, box_hi - 0.06f) << where;
                EXPECT_GE(lo, box_lo - box.spill) << where;
                EXPECT_LE(hi, box_hi + box.spill) << where;
            }
        }
    }
}
