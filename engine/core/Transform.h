// Position, rotation and scale of a game object relative to its parent, with the world matrix
// cached behind a dirty flag. Every change of the world placement bumps `version()`, which is how
// the physics layer syncs only the colliders that actually moved.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Math.h"

namespace fl {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Local placement.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }
    void SetLocalScale(const Vec3& s);
    void SetLocal(const Vec3& p, const Quat& q, const Vec3& s);

    // World placement.
    Vec3 position() const { return Vec3(localToWorld()[3]); }
    Quat rotation() const;
    Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& worldPosition);
    void SetRotation(const Quat& worldRotation);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
    void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }

    Vec3 forward() const { return rotation() * kVecForward; }
    Vec3 up() const { return rotation() * kVecUp; }
    Vec3 right() const { return rotation() * kVecRight; }

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    Vec3 TransformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1)); }
    Vec3 InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1)); }
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }

    // Hierarchy (owned by the game objects; these are conveniences).
    Transform* parent() const;
    int childCount() const;
    Transform& GetChild(int index) const;
    // Finds a descendant by name, or by a "a/b/c" path of names below this transform.
    Transform* Find(std::string_view path) const;
    // Re-parents the object; keeps the world placement when worldPositionStays.
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    // Increases whenever the world placement may have changed (own or an ancestor's change).
    uint64_t version() const { return version_; }

private:
    friend class GameObject;
    friend class World;
    void MarkDirty();

    GameObject* owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_{1.0f};
    mutable bool dirty_ = true;
    uint64_t version_ = 1;
};

}  // namespace fl
