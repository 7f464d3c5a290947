// One walk of the broadphase per controller move: the objects in the region the move can reach
// that the controller's sweeps may hit are listed once, in the order the broadphase walks them,
// and each sweep then tests only those, with the same ray test against each object's bounds that
// Bullet's walk applies, so that a sweep meets the same objects in the same order as its own.
// The move's depenetration test, made first, tests the same list.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>

#include "engine/physics/direct_casts.h"
#include "engine/physics/query_callbacks.h"
#include "engine/physics/world_impl.h"

namespace engine {

namespace {

// Collects the leaves whose bounds overlap the region and that the filter lets through.
struct RegionCollector : btDbvt::ICollide {
    RegionCollector(const QueryFilter& filter, std::vector<const btCollisionObject*>& out)
        : filter(filter), out(out) {}
    void Process(const btDbvtNode* leaf) override {
        auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
        // The layer test first, on the proxy at hand: most leaves near a fighter are debris on a
        // layer it ignores, and the full test would read each one's record.
        if ((uint32_t(proxy->m_collisionFilterGroup) & filter.layers) == 0)
            return;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (filter.accepts(o))
            out.push_back(o);
    }
    const QueryFilter& filter;
    std::vector<const btCollisionObject*>& out;
};

bool inside(const btVector3& min, const btVector3& max, const btVector3& outer_min,
            const btVector3& outer_max) {
    for (int i = 0; i < 3; ++i)
        if (min[i] < outer_min[i] || max[i] > outer_max[i])
            return false;
    return true;
}

} // namespace

void PhysicsWorld::begin_controller_sweeps(const CharacterController& c, const Vec3& start,
                                           float reach) {
    Impl& w = *impl_;
    w.prepare();
    Impl::SweepRegion& region = w.sweep_region;
    region.controller = nullptr;
    region.candidates.clear();
    auto* r = static_cast<const Entry*>(c.shape_handle);
    if (r == nullptr || !r->solid || !r->in_world || !(reach >= 0.0f))
        return;
    btVector3 min, max;
    r->solid_shape->getAabb(btTransform(btQuaternion::getIdentity(), to_bt(start)), min, max);
    // A little beyond the reach, so that no bounds met at the region's very edge are left out.
    btVector3 grow(reach + 0.05f, reach + 0.05f, reach + 0.05f);
    region.min = min - grow;
    region.max = max + grow;
    // The same filter as the sweeps' own (ControllerSweepCallback).
    QueryFilter filter;
    filter.exclude = r;
    filter.layers = w.masks[size_t(r->layer)];
    RegionCollector collect(filter, region.candidates);
    btDbvtVolume volume = btDbvtVolume::FromMM(region.min, region.max);
    // Bullet's walk goes over the moving objects' tree first, then the resting ones'.
    for (btDbvt& tree : w.broadphase.m_sets)
        tree.collideTV(tree.m_root, volume, collect);
    region.controller = r;
}

void PhysicsWorld::end_controller_sweeps() {
    impl_->sweep_region.controller = nullptr;
    impl_->sweep_region.candidates.clear();
}

bool PhysicsWorld::Impl::sweep_in_region(const btConvexShape& shape, const btTransform& from,
                                         const btTransform& to,
                                         btCollisionWorld::ConvexResultCallback& cb) const {
    // The cast shape's bounds about its centre, as Bullet's sweep works them out.
    btVector3 lin, ang;
    btTransformUtil::calculateVelocity(from, to, 1.0f, lin, ang);
    btTransform turn;
    turn.setIdentity();
    turn.setRotation(from.getRotation());
    btVector3 box_min, box_max;
    shape.calculateTemporalAabb(turn, btVector3(0, 0, 0), ang, 1.0f, box_min, box_max);
    const btVector3& a = from.getOrigin();
    const btVector3& b = to.getOrigin();
    btVector3 low = a, high = a;
    low.setMin(b);
    high.setMax(b);
    if (!inside(low + box_min, high + box_max, sweep_region.min, sweep_region.max))
        return false;
    // The ray along the sweep, as the broadphase's walk tests it against each object's bounds.
    btVector3 along = b - a;
    btVector3 dir = along.fuzzyZero() ? btVector3(0, 0, 0) : along.normalized();
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i) {
        inverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
        signs[i] = inverse[i] < 0.0f ? 1 : 0;
    }
    btScalar lambda_max = dir.dot(along);
    for (const btCollisionObject* o : sweep_region.candidates) {
        if (cb.m_closestHitFraction == 0.0f)
            break;
        const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
        btVector3 bounds[2] = {proxy->leaf->volume.Mins() - box_max,
                               proxy->leaf->volume.Maxs() - box_min};
        btScalar t = 1.0f;
        if (!btRayAabb2(a, inverse, signs, bounds, t, 0.0f, lambda_max))
            continue;
        // Open ground and a crowd kept apart: plain answers, not GJK at every advance.
        if (cast_directly(shape, from, to, *o, cb))
            continue;
        btCollisionWorld::objectQuerySingle(&shape, from, to, const_cast<btCollisionObject*>(o),
                                            o->getCollisionShape(), o->getWorldTransform(), cb,
                                            0.0f);
    }
    return true;
}

bool PhysicsWorld::Impl::contact_test_in_region(const Entry& controller, btCollisionObject& probe,
                                                btCollisionWorld::ContactResultCallback& cb) {
    if (sweep_region.controller != &controller)
        return false;
    btVector3 min, max;
    probe.getCollisionShape()->getAabb(probe.getWorldTransform(), min, max);
    if (!inside(min, max, sweep_region.min, sweep_region.max))
        return false;
    // The objects Bullet's walk would meet: the region's whose bounds overlap the probe's, in the
    // same order; a pair plainly apart could not press the probe and is not tested.
    auto* shape = static_cast<const btConvexShape*>(probe.getCollisionShape());
    btDbvtVolume volume = btDbvtVolume::FromMM(min, max);
    for (const btCollisionObject* candidate : sweep_region.candidates) {
        auto* o = const_cast<btCollisionObject*>(candidate);
        auto* proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
        if (!Intersect(proxy->leaf->volume, volume) || !cb.needsCollision(proxy) ||
            plainly_apart(*shape, probe.getWorldTransform(), *o))
            continue;
        world.contactPairTest(&probe, o, cb);
    }
    return true;
}

} // namespace engine
