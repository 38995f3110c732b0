// The chaser's fields as the chaser template sets them, and his operations callable by name.
#pragma once

namespace game {

// Gives a visitor the chaser's set-up values and the operations that can be called by name. Run
// state, such as the queues, the follow target and the approach flags, is not listed. The strings
// are the names the visitor sees, separate from the C++ identifiers, so renaming a member here
// does not rename it for templates.
template <class V>
void EnemyControllerScript::Visit(V& v) {
    v.Field("aniEnemy", aniEnemy);
    v.Field("aniRun", aniRun);
    v.Field("aniJump", aniJump);
    v.Field("aniFall", aniFall);
    v.Field("aniStan", aniStan);
    v.Field("aniAttack", aniAttack);
    v.Field("aniIdleStart", aniIdleStart);
    v.Field("numEditSpeed", numEditSpeed);
    v.Field("timeDelayFollow", timeDelayFollow);
    v.Field("playAudio", playAudio);
    v.Field("speedMoveNearFar", speedMoveNearFar);
    v.Field("pointZNear", pointZNear);
    v.Field("pointZFar", pointZFar);
    v.Field("pointX", pointX);

    v.Method("ReStart", &EnemyControllerScript::ReStart);
    v.Method("SetNearFarPoint", &EnemyControllerScript::SetNearFarPoint);
    v.Method("ShowMesh", &EnemyControllerScript::ShowMesh);
    v.Method("HideMesh", &EnemyControllerScript::HideMesh);
    v.Method("CallAniIdleStart", &EnemyControllerScript::CallAniIdleStart);
    v.Method("CallAniRunStart", &EnemyControllerScript::CallAniRunStart);
}

}  // namespace game
