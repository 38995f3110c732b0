// Transform: local placement, cached world matrix, hierarchy conveniences.
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace fl {

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
    // Kept at unit length, so the matrix built from it in localToWorld only rotates.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}

void Transform::SetLocal(const Vec3& p, const Quat& q, const Vec3& s) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    localScale_ = s;
    // One call covers all three changes, so the version rises once here.
    MarkDirty();
}

// A dirty transform has been bumped since its world matrix was last read, and so have all its
// descendants; that lets a change stop at the first already-dirty node.
void Transform::MarkDirty() {
    // Raised even when already dirty, since each change must show in the version.
    ++version_;
    dirty_ = true;
    for (auto& child : owner_->children_) {
        Transform& t = child->transform_;
        if (!t.dirty_) t.MarkDirty();
    }
}

const Mat4& Transform::localToWorld() const {
    if (dirty_) {
        // Applied right to left: scale, rotate, then translate. With scale 2 and position (1,0,0),
        // the local point (1,0,0) lands on (3,0,0).
        Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.0f), localScale_);
        // The parent is brought up to date first, so a clean node never sits below a dirty one.
        // MarkDirty relies on this when it stops at a dirty child.
        world_ = owner_->parent_ ? owner_->parent_->transform_.localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

// Multiplies the local rotations up the parent chain and not the cached matrix, so scale cannot
// distort the result. The cost grows with depth.
Quat Transform::rotation() const {
    return owner_->parent_ ? owner_->parent_->transform_.rotation() * localRotation_ : localRotation_;
}

// A per-axis product that leaves rotation out: parent (2,1,1) and child (3,1,1) give (6,1,1).
Vec3 Transform::lossyScale() const {
    return owner_->parent_ ? owner_->parent_->transform_.lossyScale() * localScale_ : localScale_;
}

// The target is converted into the parent's space: under an unrotated, unscaled parent at
// (10,0,0), world (12,0,0) is stored as (2,0,0).
void Transform::SetPosition(const Vec3& worldPosition) {
    if (owner_->parent_)
        SetLocalPosition(owner_->parent_->transform_.InverseTransformPoint(worldPosition));
    else
        SetLocalPosition(worldPosition);
}

void Transform::SetRotation(const Quat& worldRotation) {
    // World is parent * local, so local is the parent's inverse * world, in that order.
    if (owner_->parent_)
        SetLocalRotation(glm::inverse(owner_->parent_->transform_.rotation()) * worldRotation);
    else
        SetLocalRotation(worldRotation);
}

Transform* Transform::parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }

int Transform::childCount() const { return static_cast<int>(owner_->children_.size()); }

// A bad index throws std::out_of_range; a negative one turns into a huge unsigned value and throws
// too.
Transform& Transform::GetChild(int index) const { return owner_->children_.at(index)->transform_; }

Transform* Transform::Find(std::string_view path) const {
    GameObject* found = owner_->FindChild(path);
    return found ? &found->transform_ : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    World::Current().Reparent(*owner_, newParent ? &newParent->gameObject() : nullptr, worldPositionStays);
}

}  // namespace fl
