// The pool of removed template copies: a new copy reuses a parked tree's object shells, and is
// then the same as a fresh copy in every value, handle and hook.
#include <gtest/gtest.h>

#include "engine/assets/template_store.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "support/recorder.h"
#include "support/temp_dir.h"
#include "support/world_snapshot.h"

using namespace engine;
using testing_support::Journal;
using testing_support::Recorder;

namespace {

// Scene fields with references into its own tree, and state of its own that must start at the
// class's defaults in every copy.
class Crate : public Component {
public:
    Ref<Object> lid;
    Ref<Recorder> recorder;
    int32_t value = 0;
    int32_t hits = 0;           // not a field
    std::vector<int> history{}; // not a field
    // These names are what the scene data can set and what save_fields writes. The hits and
    // history members are left out on purpose, so only a newly made component puts them back to
    // their defaults.
    static void describe(ClassInfo<Crate>& c) {
        c.field("lid", &Crate::lid)
            .field("recorder", &Crate::recorder)
            .field("value", &Crate::value);
    }
};

// Four objects: crate, lid, latch and base. The parked counts of 4 in the tests below are one such
// tree. The latch starts inactive, and both references are paths from the root of the copy.
const char* kCrate = R"({"name": "crate", "tag": "box", "position": [1, 2, 3],
    "components": [{"class": "Crate", "value": 7, "lid": "lid", "recorder": "lid/latch"},
                   {"class": "BoxCollider", "size": [1, 1, 1]},
                   {"class": "Rigidbody", "mass": 2}],
    "children": [{"name": "lid", "position": [0, 1, 0], "euler": [0, 45, 0], "children": [
                     {"name": "latch", "active": false, "scale": [2, 2, 2],
                      "components": [{"class": "Recorder", "label": "latch"}]}]},
                 {"name": "base", "components": [{"class": "BoxCollider", "center": [0, -1, 0]}]}]})";

// Counts its own hooks.
class Waker : public Component {
public:
    // The counts belong to one component instance, so a component kept from an earlier life would
    // show numbers above those of a new one.
    int awakes = 0, starts = 0, updates = 0;
    void awake() override { ++awakes; }
    void start() override { ++starts; }
    void update() override { ++updates; }
};

// Moves an object out of its copy while the copy is being removed.
class Rescuer : public Component {
public:
    Ref<Object> keep;
    Ref<Object> keeper;
    // Runs in the middle of the copy's removal and takes an object out of the tree at that point.
    // Both references are tested because either may be empty.
    void on_destroy() override {
        if (keep && keeper)
            keep->transform().set_parent(&keeper->transform());
    }
};

const char* kSpark = R"({"name": "spark", "components": [{"class": "Recorder", "label": "spark"},
                                                         {"class": "Waker"}]})";

class CopyPool : public ::testing::Test {
protected:
    // write_assets() runs while the engine is being constructed and uses dir, so dir has to be
    // declared before e.
    CopyPool() : e(testing_support::options_with_assets(write_assets())) {
        e.classes().add<Recorder>("Recorder");
        e.classes().add<Crate>("Crate");
        e.classes().add<Waker>("Waker");
        e.classes().add<Rescuer>("Rescuer");
        // With frames of 0.1 s the delays in these tests turn into small frame counts: 0.3 s is
        // three frames.
        e.set_delta_time(0.1f);
    }
    std::filesystem::path write_assets() {
        dir.write("templates/crate.json", kCrate);
        dir.write("templates/spark.json", kSpark);
        return dir.path();
    }
    Scene& scene() { return e.scene(); }
    Object& crate() { return e.templates().get("crate"); }
    Object& spark() { return e.templates().get("spark"); }
    // Every recorder in the tree writes to the journal.
    void listen(Object& o) {
        // Only recorders present now are connected. A reused copy has new components, so a test
        // has to call this again for it.
        for (const auto& c : o.components())
            if (auto* r = dynamic_cast<Recorder*>(c.get()))
                r->journal = &j;
        for (Object* child : o.transform().children())
            listen(*child);
    }
    // Removes a copy at the end of a frame, which parks it.
    void remove(Object& o) {
        // destroy() only queues the removal; the flush at the end of the frame is what parks the
        // tree.
        scene().destroy(o);
        e.frame();
    }

    // Members are destroyed in reverse order, so the engine goes first, while the journal its
    // recorders point at and the folder it was given still exist.
    testing_support::TempDir dir;
    Journal j;
    Engine e;
};

// What a copy is, as text: every object's values and every component's fields and own state.
std::string describe_tree(Object& o, int depth = 0) {
    std::ostringstream out;
    // Nine significant digits tell any two different floats apart, so equal text means equal
    // values.
    out.precision(9);
    Transform& t = o.transform();
    Vec3 p = t.local_position(), s = t.local_scale();
    Quat q = t.local_rotation();
    out << std::string(size_t(depth), ' ') << o.name << " tag=" << o.tag
        << " active=" << o.active_self() << " p=" << p.x << ',' << p.y << ',' << p.z << " q=" << q.x
        << ',' << q.y << ',' << q.z << ',' << q.w << " s=" << s.x << ',' << s.y << ',' << s.z
        << '\n';
    for (const auto& c : o.components()) {
        out << std::string(size_t(depth) + 1, ' ') << c->class_name() << " enabled=" << c->enabled
            << ' ' << save_fields(c->class_info().fields(), c.get()).dump();
        // State that is not a field does not appear in the saved fields, so it is added by hand;
        // leftovers from an earlier life would otherwise go unnoticed.
        if (auto* crate = dynamic_cast<Crate*>(c.get()))
            out << " hits=" << crate->hits << " history=" << crate->history.size();
        if (auto* r = dynamic_cast<Recorder*>(c.get()))
            out << " count=" << r->count;
        out << '\n';
    }
    // Children follow their parent, one space deeper, so a difference in shape or order changes
    // the text as well.
    for (Object* child : t.children())
        out << describe_tree(*child, depth + 1);
    return out.str();
}

// Scuffs a copy every way game code may without changing its tree.
void scuff(Object& copy) {
    copy.name = "renamed";
    copy.tag = "other";
    copy.transform().set_position(Vec3(9.0f));
    copy.transform().set_local_scale(Vec3(3.0f));
    Object& lid = copy.transform().find("lid")->object();
    lid.set_active(false);
    lid.transform().rotate(Vec3(10.0f, 0.0f, 0.0f));
    // The template has the latch inactive, so this flips its own flag, even though its parent was
    // just switched off.
    copy.transform().find("lid/latch")->object().set_active(true);
    auto* c = copy.get_component<Crate>();
    c->value = 99;
    c->hits = 5;
    c->history = {1, 2, 3};
    // Clearing the reference means a reused copy passes only if its links are made anew.
    c->lid = nullptr;
    c->enabled = false;
    copy.get_component<Rigidbody>()->mass = 50.0f;
}

} // namespace

TEST_F(CopyPool, ARemovedCopyIsReusedAndEqualsAFreshOne) {
    // This copy is never removed. It gives the expected text, and it is one of the two "box"
    // objects counted further down.
    Object* fresh = scene().instantiate(crate());
    std::string expected = describe_tree(*fresh);
    Object* first = scene().instantiate(crate());
    EXPECT_EQ(scene().reused_copies(), 0u) << "nothing parked yet";
    // Kept as a plain address, because the object must not be used through the old pointer once it
    // is removed.
    const void* first_address = first;
    scuff(*first);
    remove(*first);
    EXPECT_EQ(scene().parked_objects(), 4u);

    Object* reused = scene().instantiate(crate());
    EXPECT_EQ(scene().reused_copies(), 1u);
    EXPECT_EQ(static_cast<const void*>(reused), first_address);
    EXPECT_EQ(scene().parked_objects(), 0u);
    // The whole text must match: names, tags, flags, transforms, fields and the state outside the
    // fields, all of which scuff() touched.
    EXPECT_EQ(describe_tree(*reused), expected);
    // References inside the tree point at this copy.
    auto* c = reused->get_component<Crate>();
    Object& lid = reused->transform().find("lid")->object();
    // Compared by address: a link still leading to the template or to the other copy would have
    // the same name but be another object.
    EXPECT_EQ(c->lid.get(), &lid);
    EXPECT_EQ(c->recorder.get(), lid.transform().find("latch")->object().get_component<Recorder>());
    // In the scene as any object is: found, in creation order after what came before.
    EXPECT_EQ(scene().find_with_tag("box").size(), 2u);
    EXPECT_EQ(scene().roots().back(), reused);
    // Its fresh body is in the physics world: away from the others, it falls.
    reused->transform().set_position(Vec3(20.0f, 2.0f, 0.0f));
    // One frame is enough for gravity to lower it, which shows that the body is simulated and not
    // merely present.
    e.frame();
    EXPECT_LT(reused->transform().position().y, 2.0f);
}

TEST_F(CopyPool, OldHandlesStayEmptyAndOldCallsNeverReachTheReusedCopy) {
    Object* first = scene().instantiate(spark());
    listen(*first);
    Ref<Object> old_object(first);
    Ref<Recorder> old_recorder(first->get_component<Recorder>());
    // Due after three frames, but the copy is gone after two, so the call is still pending when
    // the tree is parked.
    first->get_component<Recorder>()->invoke("Ping", 0.3f);
    e.frame();
    remove(*first);
    Object* reused = scene().instantiate(spark());
    ASSERT_EQ(scene().reused_copies(), 1u);
    EXPECT_FALSE(old_object);
    EXPECT_FALSE(old_recorder);
    // A new handle to the reused object works while the old ones stay empty, so a handle is tied
    // to one life of the object and not to its address.
    EXPECT_TRUE(Ref<Object>(reused));
    EXPECT_FALSE(reused->get_component<Recorder>()->is_invoking("Ping"));
    listen(*reused);
    j.lines.clear();
    // Five frames are 0.5 s, well past the moment the old call was due.
    for (int i = 0; i < 5; ++i)
        e.frame();
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "spark.Ping"), 0);
}

TEST_F(CopyPool, AReusedCopyAwakesAndStartsAgain) {
    Object* first = scene().instantiate(spark());
    e.frame();
    e.frame();
    EXPECT_EQ(first->get_component<Waker>()->updates, 2);
    remove(*first);
    Object* reused = scene().instantiate(spark());
    ASSERT_EQ(scene().reused_copies(), 1u);
    auto* w = reused->get_component<Waker>();
    // Awake has run once by the time instantiate returns; start waits for the next frame and comes
    // before the first update.
    EXPECT_EQ(w->awakes, 1);
    EXPECT_EQ(w->starts, 0);
    EXPECT_EQ(w->updates, 0);
    e.frame();
    EXPECT_EQ(w->starts, 1);
    EXPECT_EQ(w->updates, 1);
    // A copy made inactive wakes when it is activated, as a fresh one does.
    remove(*reused);
    Object* sleeping = scene().instantiate(spark());
    ASSERT_EQ(scene().reused_copies(), 2u);
    // Switched off before its first frame: awake has already run, while start is held back until
    // activation. Awake is still at 1 at the end, so activation does not repeat it.
    sleeping->set_active(false);
    e.frame();
    EXPECT_EQ(sleeping->get_component<Waker>()->starts, 0);
    sleeping->set_active(true);
    e.frame();
    EXPECT_EQ(sleeping->get_component<Waker>()->awakes, 1);
    EXPECT_EQ(sleeping->get_component<Waker>()->starts, 1);
}

TEST_F(CopyPool, ACopyWhoseTreeChangedIsFreedAComponentChangeIsNot) {
    // Each change is made to a living copy, and `parked` is the number of objects in the pool
    // after that copy is removed: 0 when the tree was freed, 4 when it was kept.
    struct Case {
        const char* what;
        std::function<void(Scene&, Object&)> change;
        size_t parked;
    };
    std::vector<Case> cases = {
        {"child added", [](Scene& s, Object& o) { s.create_object("extra", &o.transform()); }, 0},
        {"child reparented out",
         [](Scene& s, Object& o) {
             Object* keeper = s.create_object("keeper");
             o.transform().find("base")->set_parent(&keeper->transform());
         },
         0},
        {"child destroyed",
         [](Scene& s, Object& o) { s.destroy_immediate(o.transform().find("base")->object()); }, 0},
        {"child moved inside the tree",
         [](Scene&, Object& o) {
             // Still the same four objects, so counting them would not be enough to notice this;
             // the shape has to match too.
             o.transform().find("base")->set_parent(o.transform().find("lid"));
         },
         0},
        {"component removed",
         [](Scene& s, Object& o) { s.destroy(*o.get_component<BoxCollider>(), 0.1f); }, 4},
        {"component added", [](Scene&, Object& o) { o.add_component<SphereCollider>(); }, 4},
    };
    for (const Case& c : cases) {
        Scene& s = scene();
        Object* copy = s.instantiate(crate());
        c.change(s, *copy);
        // Two frames, 0.2 s, let the collider's 0.1 s delay run out, so that case removes a copy
        // that has already lost the component.
        e.frame();
        e.frame();
        remove(*copy);
        EXPECT_EQ(s.parked_objects(), c.parked) << c.what;
        if (c.parked != 0) {
            // Reused, and made again exactly as the template has it.
            std::string reused = describe_tree(*s.instantiate(crate()));
            EXPECT_EQ(s.reused_copies(), 1u) << c.what;
            // The single parked tree was used up by the copy before, so this one is made fresh and
            // serves as the reference.
            EXPECT_EQ(describe_tree(*s.instantiate(crate())), reused) << c.what;
        }
        e.open_scene(99); // a fresh scene and pool for the next case
    }
}

TEST_F(CopyPool, ACopyThatLosesAnObjectToAHookIsFreed) {
    Object* keeper = scene().create_object("keeper");
    Object* copy = scene().instantiate(crate());
    // The latch goes before its copy's other branch, whose object its hook carries off.
    Object& latch = copy->transform().find("lid/latch")->object();
    latch.set_active(true);
    // An added component alone does not keep a copy out of the pool, as the cases above show, so
    // the empty pool below is due to the lost object.
    auto* rescuer = latch.add_component<Rescuer>();
    rescuer->keep = &copy->transform().find("base")->object();
    rescuer->keeper = keeper;
    // A handle that does not keep the object alive; it shows whether the base survives the copy
    // and later goes with its keeper.
    Ref<Object> base(rescuer->keep);
    remove(*copy);
    // None of the remaining three objects is parked either: a tree goes into the pool whole or not
    // at all.
    EXPECT_EQ(scene().parked_objects(), 0u);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->transform().parent(), &keeper->transform());
    // It lives on as an ordinary object and goes as one.
    remove(*keeper);
    // The base is now a child of the keeper and goes with it. Neither is parked, although the base
    // began in a template copy.
    EXPECT_FALSE(base);
    EXPECT_EQ(scene().parked_objects(), 0u);
}

TEST_F(CopyPool, ThePoolIsCappedPerTemplateAndCanBeTurnedOff) {
    // A spark is a single object, so here the number of parked objects is also the number of
    // parked copies.
    scene().set_copy_pool_limit(3);
    std::vector<Object*> sparks;
    for (int i = 0; i < 5; ++i)
        sparks.push_back(scene().instantiate(spark()));
    for (Object* o : sparks)
        scene().destroy(*o);
    e.frame();
    EXPECT_EQ(scene().parked_objects(), 3u);
    // Lowering the limit does not empty the pool: of the three parked sparks one is handed out
    // next and two remain.
    scene().set_copy_pool_limit(0);
    Object* again = scene().instantiate(spark());
    remove(*again);
    EXPECT_EQ(scene().reused_copies(), 1u) << "parked shells are still handed out";
    EXPECT_EQ(scene().parked_objects(), 2u) << "but nothing new is parked";
    // Copies of scene objects are never pooled.
    scene().set_copy_pool_limit(512);
    Object* local = scene().create_object("local");
    // The limit is high again, so the only thing that keeps this copy out of the pool is that its
    // source is a scene object and not a template.
    remove(*scene().instantiate(*local));
    EXPECT_EQ(scene().parked_objects(), 2u);
}

TEST_F(CopyPool, TimedAndImmediateRemovalsParkToo) {
    Object* a = scene().instantiate(spark());
    Object* b = scene().instantiate(spark());
    // Due after 0.25 s, so it outlasts the first frame and is gone within the three that follow.
    // The immediate removal is parked by the first flush.
    scene().destroy(*a, 0.25f);
    scene().destroy_immediate(*b);
    EXPECT_EQ(scene().parked_objects(), 0u) << "parked only at the flush";
    e.frame();
    EXPECT_EQ(scene().parked_objects(), 1u);
    for (int i = 0; i < 3; ++i)
        e.frame();
    EXPECT_EQ(scene().parked_objects(), 2u);
}

namespace {

// Sprays copies of a template that fall, lose their collider and go, from the shared generator.
class Sprayer : public Component {
public:
    Ref<Object> cube;
    static void describe(ClassInfo<Sprayer>& c) { c.field("cube", &Sprayer::cube); }
    void update() override {
        // All randomness comes from the engine's generator, so the seed fixes the run, and one
        // draw more or less would change everything after it.
        Random& r = engine().random();
        int n = r.range(0, 8);
        for (int i = 0; i < n; ++i) {
            Object* o =
                scene().instantiate(*cube, Vec3(r.range(-2.0f, 2.0f), 3.0f, r.range(-2.0f, 2.0f)),
                                    euler(0.0f, r.range(0.0f, 90.0f), 0.0f));
            o->transform().set_local_scale(Vec3(r.range(0.5f, 1.5f)));
            auto* body = o->get_component<Rigidbody>();
            body->add_explosion_force(400.0f, Vec3(0.0f, 2.5f, 0.0f), 3.0f);
            body->set_angular_velocity(Vec3(1.0f));
            scene().destroy(*o, r.range(0.2f, 1.0f));
            // The collider's delay can be shorter or longer than the object's, so copies are
            // removed both with and without it, and both kinds may be parked and reused.
            scene().destroy(*o->get_component<BoxCollider>(), r.range(0.1f, 0.5f));
        }
    }
};

// Runs one engine from start to end and returns its world as text, so runs can be compared after
// their engines are gone. `reused` receives the number of copies made from parked shells.
std::string spray_world(uint64_t seed, size_t pool_limit, size_t* reused) {
    testing_support::TempDir dir;
    dir.write("templates/cube.json", R"({"name": "cube", "components": [
        {"class": "Rigidbody", "mass": 0.2}, {"class": "BoxCollider", "size": [0.2, 0.2, 0.2]}]})");
    EngineOptions o = testing_support::options_with_assets(dir.path());
    o.seed = seed;
    Engine e(o);
    e.classes().add<Sprayer>("Sprayer");
    // Set before the first copy is made, so a limit of 0 means that nothing is parked in the whole
    // run.
    e.scene().set_copy_pool_limit(pool_limit);
    Object* ground = e.scene().create_object("ground");
    ground->transform().set_position(Vec3(0.0f, -0.5f, 0.0f));
    ground->add_component<BoxCollider>()->size = Vec3(20.0f, 1.0f, 20.0f);
    e.scene().create_object("sprayer")->add_component<Sprayer>()->cube = &e.templates().get("cube");
    for (int f = 0; f < 120; ++f)
        e.frame();
    *reused = e.scene().reused_copies();
    return testing_support::world_snapshot(e.scene());
}

} // namespace

TEST(CopyPoolDeterminism, PooledRunsRepeatAndMatchFreshCopies) {
    size_t reused = 0, none = 0;
    std::string pooled = spray_world(7, 512, &reused);
    // Without many reuses the comparison with the unpooled run would prove nothing.
    EXPECT_GT(reused, 50u) << "the run reused copies";
    EXPECT_EQ(spray_world(7, 512, &reused), pooled);
    // The same seed with the pool off. Were reuse to draw a random number or leave some old state
    // in a body, the two worlds would drift apart.
    EXPECT_EQ(spray_world(7, 0, &none), pooled) << "pooling changes nothing a game can see";
    EXPECT_EQ(none, 0u);
    EXPECT_NE(spray_world(8, 512, &reused), pooled);
    // Guards against empty snapshots, which would be equal for no good reason.
    EXPECT_GT(std::count(pooled.begin(), pooled.end(), '\n'), 10);
}
