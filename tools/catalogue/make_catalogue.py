#!/usr/bin/env python3
"""Writes the character and hoverboard catalogue: characters 002-007 (their runner fields taken from
hero_001.json, so collider and movement tuning stay shared), the stunned, win and lose display models
of all seven, the ten boards with their meshes, and the clips the first character did not have.

Run from the repository root: python3 tools/catalogue/make_catalogue.py. The output is committed; the
game never runs this."""
import copy
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content")


def write(rel, data, compact=False):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=None if compact else 1, ensure_ascii=False)
        f.write("\n")


def part(name, pos, scale, color, mesh="builtin:bevelbox", rot=None, emission=None):
    material = {"color": list(color)}
    if emission is not None:
        material["floats"] = [{"name": "emission", "value": emission}]
    node = {"name": name, "position": list(pos), "scale": list(scale),
            "components": [{"type": "MeshRenderer", "mesh": mesh, "material": material}]}
    if rot:
        node["rotation"] = list(rot)
    return node


def bone(name, pos, children):
    return {"name": name, "position": list(pos), "children": children}


# --- characters ----------------------------------------------------------------------------------
# One body plan for all (the bones, their places and names are Max's), so every clip and every
# carried item's place is shared; silhouettes differ in the parts hung on the bones.

def body(c):
    skin, top, bottom, shoes = c["skin"], c["top"], c["bottom"], c["shoes"]
    tw = c.get("torsoWidth", 0.5)
    arm = c.get("sleeve", top)
    hips = [part("HipsMesh", (0, 0, 0), (c.get("hipsWidth", 0.42), 0.22, 0.26), bottom)] + c.get("hipsExtra", [])
    head = [part("HeadMesh", (0, 0.17, 0), c.get("headScale", (0.34, 0.36, 0.34)), skin)] + c["headExtra"]
    torso = [
        part("TorsoMesh", (0, 0.3, 0), (tw, 0.6, c.get("torsoDepth", 0.3)), top),
        bone("Head", (0, 0.68, 0), head),
        bone("ArmL", (-0.32, 0.55, 0), [
            part("ArmLMesh", (0, -0.22, 0), (c.get("armWidth", 0.14), 0.46, 0.14), arm),
            bone("HandL", (0, -0.5, 0), [part("HandLMesh", (0, 0, 0), (0.14, 0.14, 0.14), c.get("hands", skin),
                                               mesh="builtin:sphere")] + c.get("handLExtra", [])),
        ] + c.get("armLExtra", [])),
        bone("ArmR", (0.32, 0.55, 0), [
            part("ArmRMesh", (0, -0.22, 0), (c.get("armWidth", 0.14), 0.46, 0.14), arm),
            bone("HandR", (0, -0.5, 0), [part("HandRMesh", (0, 0, 0), (0.14, 0.14, 0.14), c.get("hands", skin),
                                               mesh="builtin:sphere")]),
        ] + c.get("armRExtra", [])),
        back_board(),
    ] + c.get("torsoExtra", [])
    legs = []
    for side, x in (("L", -0.12), ("R", 0.12)):
        legs.append(bone("Leg" + side, (x, -0.05, 0), [
            part("Leg%sMesh" % side, (0, -0.38, 0), (c.get("legWidth", 0.17), 0.76, 0.18), c.get("legs", bottom)),
            bone("Foot" + side, (0, -0.8, 0.05), [part("Foot%sMesh" % side, (0, 0, 0), (0.18, 0.12, 0.3), shoes,
                                                    mesh="builtin:box")]),
        ] + c.get("legExtra", [])))
    return {"name": "Model", "position": [0, 0, 0], "children": [
        bone("Hips", (0, 0.95, 0), hips + [bone("Torso", (0, 0.1, 0), torso)] + legs)]}


def back_board():
    # The board carried on the back: the chosen board's own mesh at a third of its size, close to the
    # back and no wider than the shoulders, so the runner stays readable from behind.
    return {"name": "BackSkis", "position": [0, 0.32, -0.2], "rotation": [-82, 0, 0], "children": [
        {"name": "BackBoard", "scale": [0.36, 0.36, 0.36],
         "components": [{"type": "MeshRenderer", "mesh": "meshes/boards/board_001.json",
                         "material": {"color": [1, 1, 1]}}],
         "children": [{"name": "BoardLook", "components": [change_mesh()]}]}]}


def change_mesh():
    return {"type": "ChangeMeshHoverboard", "listHoverboard": [
        {"id": b["id"], "mesh": "meshes/boards/board_%s.json" % b["id"], "material": {"color": [1, 1, 1]}}
        for b in BOARDS]}


BLACK = (0.08, 0.07, 0.07)
C = []
# Max: the first character (his template is hero_001.json); his parts here make his display models.
C.append(dict(id="001", cost=0, note=0, voice="hero_001", skin=(0.93, 0.74, 0.58), top=(0.96, 0.45, 0.12),
              bottom=(0.2, 0.32, 0.62), shoes=(0.95, 0.95, 0.95), headExtra=[
                  part("Cap", (0, 0.36, 0), (0.37, 0.1, 0.38), (0.85, 0.16, 0.2)),
                  part("CapBrim", (0, 0.33, 0.22), (0.3, 0.04, 0.16), (0.85, 0.16, 0.2), mesh="builtin:box")]))
# Stella: a dancer with a long dark ponytail, a flared skirt and a magenta top.
C.append(dict(id="002", cost=10000, note=1, skin=(0.86, 0.64, 0.46), top=(0.9, 0.18, 0.55),
              bottom=(0.45, 0.2, 0.7), legs=(0.86, 0.64, 0.46), shoes=(1, 0.85, 0.2), torsoWidth=0.42,
              hipsWidth=0.38, legWidth=0.13, armWidth=0.11, headExtra=[
                  part("Hair", (0, 0.3, -0.02), (0.38, 0.16, 0.38), (0.22, 0.12, 0.06)),
                  part("HairBack", (0, 0.14, -0.17), (0.36, 0.3, 0.08), (0.22, 0.12, 0.06)),
                  part("Ponytail", (0, 0.06, -0.3), (0.14, 0.5, 0.14), (0.22, 0.12, 0.06), mesh="builtin:capsule",
                       rot=(20, 0, 0)),
                  part("Scrunchie", (0, 0.26, -0.24), (0.16, 0.07, 0.16), (1, 0.85, 0.2), mesh="builtin:cylinder",
                       rot=(70, 0, 0))],
              hipsExtra=[part("Skirt", (0, -0.1, 0), (0.62, 0.28, 0.46), (0.45, 0.2, 0.7), mesh="builtin:cylinder")]))
# Tadita: a runner with two long braids, a feather in her headband, turquoise and brown.
C.append(dict(id="003", cost=15000, note=2, skin=(0.66, 0.43, 0.28), top=(0.1, 0.7, 0.68), bottom=(0.5, 0.3, 0.15),
              legs=(0.66, 0.43, 0.28), shoes=(0.55, 0.33, 0.16), torsoWidth=0.44, legWidth=0.14, headExtra=[
                  part("Hair", (0, 0.29, -0.02), (0.37, 0.14, 0.37), BLACK),
                  part("HairBack", (0, 0.12, -0.16), (0.36, 0.34, 0.07), BLACK),
                  part("Headband", (0, 0.25, 0), (0.38, 0.06, 0.38), (0.85, 0.2, 0.15), mesh="builtin:box"),
                  part("Feather", (0.08, 0.46, -0.18), (0.07, 0.34, 0.03), (0.98, 0.96, 0.9), rot=(-15, 0, -12)),
                  part("FeatherTip", (0.12, 0.62, -0.22), (0.06, 0.1, 0.03), (0.15, 0.12, 0.1), rot=(-15, 0, -12)),
                  part("BraidL", (-0.2, -0.12, -0.08), (0.08, 0.5, 0.08), BLACK, mesh="builtin:capsule"),
                  part("BraidR", (0.2, -0.12, -0.08), (0.08, 0.5, 0.08), BLACK, mesh="builtin:capsule")],
              torsoExtra=[part("Fringe", (0, 0.02, 0), (0.46, 0.08, 0.32), (0.95, 0.8, 0.3), mesh="builtin:box")]))
# Akio: martial artist, white gi with a black belt and a red headband, spiky black hair.
C.append(dict(id="004", cost=20000, note=3, skin=(0.95, 0.8, 0.64), top=(0.97, 0.97, 0.95), bottom=(0.97, 0.97, 0.95),
              shoes=(0.2, 0.2, 0.22), torsoWidth=0.56, torsoDepth=0.34, hipsWidth=0.48, legWidth=0.2,
              armWidth=0.17, headExtra=[
                  part("HairBase", (0, 0.3, -0.01), (0.36, 0.12, 0.36), BLACK),
                  part("Spike1", (0, 0.42, -0.04), (0.12, 0.2, 0.12), BLACK, rot=(0, 45, 20)),
                  part("Spike2", (-0.12, 0.39, -0.02), (0.1, 0.18, 0.1), BLACK, rot=(0, 45, 40)),
                  part("Spike3", (0.12, 0.39, -0.02), (0.1, 0.18, 0.1), BLACK, rot=(0, 45, -40)),
                  part("Spike4", (0, 0.36, -0.17), (0.1, 0.18, 0.1), BLACK, rot=(-40, 45, 0)),
                  part("Headband", (0, 0.22, 0), (0.37, 0.06, 0.37), (0.85, 0.1, 0.12), mesh="builtin:box"),
                  part("TailL", (-0.06, 0.16, -0.26), (0.05, 0.22, 0.02), (0.85, 0.1, 0.12), rot=(35, 0, 15)),
                  part("TailR", (0.06, 0.16, -0.26), (0.05, 0.22, 0.02), (0.85, 0.1, 0.12), rot=(35, 0, -15))],
              torsoExtra=[part("Belt", (0, 0.02, 0), (0.58, 0.08, 0.36), BLACK, mesh="builtin:box"),
                          part("BeltKnot", (0.12, -0.06, 0.18), (0.06, 0.16, 0.03), BLACK, mesh="builtin:box"),
                          part("Lapel", (0, 0.42, 0.16), (0.2, 0.3, 0.02), (0.85, 0.85, 0.82), mesh="builtin:box",
                               rot=(0, 0, 45))]))
# Runubis: a mystical figure from Egypt, jackal ears rising out of a blue and gold headdress, gold collar.
GOLD = (0.98, 0.78, 0.18)
C.append(dict(id="005", cost=40000, note=4, sale=True, skin=(0.5, 0.33, 0.2), top=(0.5, 0.33, 0.2),
              bottom=(0.98, 0.96, 0.9), legs=(0.5, 0.33, 0.2), shoes=GOLD, hands=(0.5, 0.33, 0.2), torsoWidth=0.52,
              headScale=(0.32, 0.36, 0.36), headExtra=[
                  part("Snout", (0, 0.12, 0.22), (0.16, 0.14, 0.2), (0.16, 0.14, 0.18)),
                  part("Headdress", (0, 0.24, -0.06), (0.42, 0.26, 0.4), (0.15, 0.25, 0.75)),
                  part("HeaddressBack", (0, -0.02, -0.2), (0.48, 0.4, 0.1), (0.15, 0.25, 0.75)),
                  part("Stripe1", (0, -0.02, -0.26), (0.5, 0.06, 0.04), GOLD, mesh="builtin:box"),
                  part("Stripe2", (0, 0.14, -0.26), (0.46, 0.06, 0.04), GOLD, mesh="builtin:box"),
                  part("EarL", (-0.11, 0.52, -0.02), (0.09, 0.34, 0.06), (0.16, 0.14, 0.18), rot=(0, 0, 10)),
                  part("EarR", (0.11, 0.52, -0.02), (0.09, 0.34, 0.06), (0.16, 0.14, 0.18), rot=(0, 0, -10))],
              torsoExtra=[part("Collar", (0, 0.56, 0), (0.62, 0.1, 0.4), GOLD, mesh="builtin:cylinder"),
                          part("Sash", (0, 0.05, 0), (0.54, 0.1, 0.34), (0.15, 0.25, 0.75), mesh="builtin:box")],
              armLExtra=[part("BandL", (0, -0.32, 0), (0.17, 0.08, 0.17), GOLD, mesh="builtin:cylinder")],
              armRExtra=[part("BandR", (0, -0.32, 0), (0.17, 0.08, 0.17), GOLD, mesh="builtin:cylinder")],
              hipsExtra=[part("Kilt", (0, -0.14, 0), (0.5, 0.3, 0.34), (0.98, 0.96, 0.9), mesh="builtin:box"),
                         part("KiltFlap", (0, -0.18, 0.17), (0.16, 0.32, 0.02), GOLD, mesh="builtin:box")]))
# Rock Star: a tall green mohawk, black leather jacket with wide shoulders, red trousers, a guitar on the back.
C.append(dict(id="006", cost=25000, note=5, skin=(0.96, 0.8, 0.68), top=(0.1, 0.1, 0.12), bottom=(0.8, 0.08, 0.1),
              shoes=(0.1, 0.1, 0.12), torsoWidth=0.58, armWidth=0.16, legWidth=0.14, headExtra=[
                  part("Mohawk", (0, 0.44, -0.02), (0.08, 0.26, 0.4), (0.3, 0.95, 0.2)),
                  part("MohawkBack", (0, 0.3, -0.2), (0.08, 0.22, 0.14), (0.3, 0.95, 0.2), rot=(-30, 0, 0)),
                  part("Shades", (0, 0.2, 0.18), (0.36, 0.08, 0.03), (0.05, 0.05, 0.05), mesh="builtin:box")],
              torsoExtra=[part("ShoulderL", (-0.3, 0.56, 0), (0.2, 0.12, 0.3), (0.1, 0.1, 0.12)),
                          part("ShoulderR", (0.3, 0.56, 0), (0.2, 0.12, 0.3), (0.1, 0.1, 0.12)),
                          part("Studs", (0, 0.5, -0.16), (0.4, 0.05, 0.02), (0.85, 0.85, 0.9), mesh="builtin:box"),
                          part("GuitarBody", (0.16, 0.12, -0.24), (0.26, 0.32, 0.06), (0.85, 0.1, 0.45),
                               mesh="builtin:cylinder", rot=(90, 0, 0)),
                          part("GuitarNeck", (-0.06, 0.5, -0.24), (0.05, 0.5, 0.03), (0.35, 0.2, 0.1),
                               mesh="builtin:box", rot=(0, 0, 35))]))
# Kiki: a party girl with two big curly puffs, a yellow dress, purple leggings and star glasses.
C.append(dict(id="007", cost=30000, note=6, sale=True, skin=(0.42, 0.27, 0.18), top=(1, 0.86, 0.1),
              bottom=(1, 0.86, 0.1), legs=(0.55, 0.2, 0.75), shoes=(1, 0.3, 0.6), torsoWidth=0.44, hipsWidth=0.4,
              legWidth=0.14, armWidth=0.12, headExtra=[
                  part("Hair", (0, 0.26, -0.04), (0.42, 0.26, 0.42), (0.12, 0.08, 0.06), mesh="builtin:sphere"),
                  part("PuffL", (-0.24, 0.38, -0.04), (0.26, 0.26, 0.26), (0.12, 0.08, 0.06), mesh="builtin:sphere"),
                  part("PuffR", (0.24, 0.38, -0.04), (0.26, 0.26, 0.26), (0.12, 0.08, 0.06), mesh="builtin:sphere"),
                  part("Glasses", (0, 0.2, 0.18), (0.4, 0.1, 0.03), (1, 0.3, 0.6), mesh="builtin:box"),
                  part("Bow", (0, 0.42, -0.16), (0.2, 0.08, 0.06), (1, 0.3, 0.6))],
              hipsExtra=[part("Dress", (0, -0.08, 0), (0.56, 0.34, 0.42), (1, 0.86, 0.1), mesh="builtin:cylinder"),
                         part("DressHem", (0, -0.24, 0), (0.6, 0.05, 0.46), (1, 0.3, 0.6), mesh="builtin:cylinder")]))

# Display clips made for the display models and the runner's board call, bonus start and balloon.
POSE_TRACKS = ["Model", "Model/Hips", "Model/Hips/Torso", "Model/Hips/Torso/Head", "Model/Hips/Torso/ArmL",
               "Model/Hips/Torso/ArmR", "Model/Hips/LegL", "Model/Hips/LegR"]


def clip(name, length, wrap, keys, position=None):
    tracks = []
    for path in POSE_TRACKS:
        k = keys.get(path, [[0, [0, 0, 0]]])
        tracks.append({"path": path, "property": "rotation", "interpolation": "smooth", "keys": k})
    tracks.append({"path": "Model", "property": "position", "interpolation": "smooth",
                   "keys": position or [[0, [0, 0, 0]]]})
    return {"name": name, "length": length, "wrap": wrap, "tracks": tracks}


CLIPS = {
    # The runner calls its board: a crouch, a hop onto it, arms out for balance.
    "call_skis": clip("call_skis", 0.5, "once", {
        "Model/Hips/Torso": [[0, [0, 0, 0]], [0.2, [25, 0, 0]], [0.5, [10, 0, 0]]],
        "Model/Hips/Torso/ArmL": [[0, [0, 0, 8]], [0.25, [-40, 0, 60]], [0.5, [-10, 0, 40]]],
        "Model/Hips/Torso/ArmR": [[0, [0, 0, -8]], [0.25, [-40, 0, -60]], [0.5, [-10, 0, -40]]],
        "Model/Hips/LegL": [[0, [0, 0, 0]], [0.2, [-50, 0, 0]], [0.5, [-20, 0, 0]]],
        "Model/Hips/LegR": [[0, [0, 0, 0]], [0.2, [-30, 0, 0]], [0.5, [10, 0, 0]]]},
        position=[[0, [0, 0, 0]], [0.2, [0, -0.15, 0]], [0.35, [0, 0.25, 0]], [0.5, [0, 0, 0]]]),
    # The bonus road's start: a leap with both arms up.
    "run_bonus": clip("run_bonus", 0.8, "once", {
        "Model/Hips/Torso": [[0, [0, 0, 0]], [0.4, [-10, 0, 0]], [0.8, [8, 0, 0]]],
        "Model/Hips/Torso/ArmL": [[0, [0, 0, 8]], [0.4, [-170, 0, 20]], [0.8, [-30, 0, 10]]],
        "Model/Hips/Torso/ArmR": [[0, [0, 0, -8]], [0.4, [-170, 0, -20]], [0.8, [30, 0, -10]]],
        "Model/Hips/LegL": [[0, [0, 0, 0]], [0.4, [-40, 0, 0]], [0.8, [-30, 0, 0]]],
        "Model/Hips/LegR": [[0, [0, 0, 0]], [0.4, [20, 0, 0]], [0.8, [30, 0, 0]]]},
        position=[[0, [0, 0, 0]], [0.4, [0, 0.4, 0]], [0.8, [0, 0, 0]]]),
    # The balloon: grabbing the rope and rising, holding on with legs swinging, letting go.
    "balloon_up": clip("balloon_up", 0.8, "once", {
        "Model/Hips/Torso/ArmL": [[0, [0, 0, 8]], [0.5, [-175, 0, 10]], [0.8, [-175, 0, 5]]],
        "Model/Hips/Torso/ArmR": [[0, [0, 0, -8]], [0.5, [-175, 0, -10]], [0.8, [-175, 0, -5]]],
        "Model/Hips/LegL": [[0, [0, 0, 0]], [0.8, [-30, 0, 0]]],
        "Model/Hips/LegR": [[0, [0, 0, 0]], [0.8, [-10, 0, 0]]]}),
    "balloon_driver": clip("balloon_driver", 1.6, "loop", {
        "Model/Hips/Torso": [[0, [-5, 0, 0]], [0.8, [5, 0, 0]], [1.6, [-5, 0, 0]]],
        "Model/Hips/Torso/ArmL": [[0, [-175, 0, 5]]],
        "Model/Hips/Torso/ArmR": [[0, [-175, 0, -5]]],
        "Model/Hips/LegL": [[0, [-30, 0, 0]], [0.8, [10, 0, 0]], [1.6, [-30, 0, 0]]],
        "Model/Hips/LegR": [[0, [10, 0, 0]], [0.8, [-30, 0, 0]], [1.6, [10, 0, 0]]]}),
    "balloon_down": clip("balloon_down", 0.7, "once", {
        "Model/Hips/Torso/ArmL": [[0, [-175, 0, 5]], [0.4, [-60, 0, 50]], [0.7, [0, 0, 8]]],
        "Model/Hips/Torso/ArmR": [[0, [-175, 0, -5]], [0.4, [-60, 0, -50]], [0.7, [0, 0, -8]]],
        "Model/Hips/LegL": [[0, [-30, 0, 0]], [0.5, [-40, 0, 0]], [0.7, [0, 0, 0]]],
        "Model/Hips/LegR": [[0, [10, 0, 0]], [0.5, [-40, 0, 0]], [0.7, [0, 0, 0]]]}),
    # Display models: dizzy after a crash, cheering after a won race, slumped after a lost one.
    "stunned": clip("stunned", 1.6, "loop", {
        "Model": [[0, [0, 0, 6]], [0.4, [4, 0, 0]], [0.8, [0, 0, -6]], [1.2, [-4, 0, 0]], [1.6, [0, 0, 6]]],
        "Model/Hips/Torso": [[0, [10, 0, 0]]],
        "Model/Hips/Torso/Head": [[0, [10, 0, 15]], [0.8, [10, 0, -15]], [1.6, [10, 0, 15]]],
        "Model/Hips/Torso/ArmL": [[0, [0, 0, 25]], [0.8, [0, 0, 35]], [1.6, [0, 0, 25]]],
        "Model/Hips/Torso/ArmR": [[0, [0, 0, -25]], [0.8, [0, 0, -35]], [1.6, [0, 0, -25]]],
        "Model/Hips/LegL": [[0, [0, 0, 6]]], "Model/Hips/LegR": [[0, [0, 0, -6]]]}),
    "win": clip("win", 1.0, "loop", {
        "Model/Hips/Torso": [[0, [-8, 0, 0]]],
        "Model/Hips/Torso/Head": [[0, [-15, 0, 0]]],
        "Model/Hips/Torso/ArmL": [[0, [-160, 0, 25]], [0.5, [-175, 0, 10]], [1, [-160, 0, 25]]],
        "Model/Hips/Torso/ArmR": [[0, [-160, 0, -25]], [0.5, [-175, 0, -10]], [1, [-160, 0, -25]]]},
        position=[[0, [0, 0, 0]], [0.5, [0, 0.3, 0]], [1, [0, 0, 0]]]),
    "lose": clip("lose", 2.0, "loop", {
        "Model/Hips/Torso": [[0, [25, 0, 0]], [1, [30, 0, 0]], [2, [25, 0, 0]]],
        "Model/Hips/Torso/Head": [[0, [30, 0, 0]]],
        "Model/Hips/Torso/ArmL": [[0, [0, 0, 4]]], "Model/Hips/Torso/ArmR": [[0, [0, 0, -4]]]}),
}


def stars():
    # Little stars turning over a dizzy head.
    ring = []
    for i, (x, z) in enumerate(((0.22, 0), (-0.11, 0.19), (-0.11, -0.19))):
        ring.append(part("Star%d" % i, (x, 0, z), (0.09, 0.09, 0.09), (1, 0.9, 0.2), emission=0.8,
                         rot=(0, 0, 45)))
    return {"name": "Stars", "position": [0, 2.05, 0], "components": [{"type": "RotateZModelsScript",
                                                                       "speedRotate": 0, "startStatus": False}],
            "children": ring}


MESHES = {}  # mesh file (below content/) -> its document, filled by merged_body


def merged_body(c):
    # The parts hung on one bone become one mesh (parts with their colours): a character costs as
    # many renderers as it has bones, whatever its hair and headwear.
    model = body(c)

    def merge(node):
        children = node.get("children", [])
        parts, rest = [], []
        for ch in children:
            comps = ch.get("components", [])
            plain = (not ch.get("children") and len(comps) == 1 and comps[0]["type"] == "MeshRenderer"
                     and "floats" not in comps[0]["material"])
            (parts if plain else rest).append(ch)
        for ch in rest:
            merge(ch)
        if parts:
            name = "meshes/characters/hero_%s/%s.json" % (c["id"], node["name"].lower())
            MESHES[name] = {"parts": [{"mesh": ch["components"][0]["mesh"], "position": ch.get("position", [0, 0, 0]),
                                       "rotation": ch.get("rotation", [0, 0, 0]), "scale": ch.get("scale", [1, 1, 1]),
                                       "color": ch["components"][0]["material"]["color"]} for ch in parts]}
            merged = {"name": node["name"] + "Mesh", "components": [
                {"type": "MeshRenderer", "mesh": name, "material": {"color": [1, 1, 1]}}]}
            node["children"] = [merged] + rest
    merge(model)
    return model


def display_model(c, kind):
    model = merged_body(c)
    name = "Hero%s%s" % (c["id"], kind.capitalize())
    clip_name = {"stun": "stunned", "win": "win", "lose": "lose"}[kind]
    root = {"name": name, "layer": "KVR-Hero", "components": [
        {"type": "Animation", "playAutomatically": True, "clip": "anim/runner/%s.json" % clip_name,
         "clips": ["anim/runner/%s.json" % clip_name]}], "children": [model]}
    if kind == "stun":
        root["children"].append(stars())
    return root


ALL_CLIPS = ["run", "jump", "roll", "lane_left", "lane_right", "fall", "idle_menu", "action_menu", "ohno", "die",
             "look_left", "look_right", "run_skis", "lane_left_skis", "lane_right_skis", "run_rocket", "run_cable",
             "lane_left_cable", "lane_right_cable", "run_jumper", "fall_flight", "call_skis", "run_bonus",
             "balloon_up", "balloon_down", "balloon_driver"]


def character(base, c):
    hero = copy.deepcopy(base)
    hero["name"] = "Hero" + c["id"]
    text = json.dumps(hero).replace('"Hero001', '"Hero%s' % c["id"])
    hero = json.loads(text)
    for comp in hero["components"]:
        if comp["type"] == "Animation":
            comp["clips"] = ["anim/runner/%s.json" % n for n in ALL_CLIPS]
        if comp["type"] == "HeroControllerScript":
            catalogue_fields(comp, c)
    hero["children"] = [ch for ch in hero["children"] if ch["name"] != "Model"]
    hero["children"].insert(4, merged_body(c))
    return hero


def catalogue_fields(comp, c):
    comp["idHero"] = c["id"]
    comp["codeBody"] = "001"
    comp["costHero"] = c["cost"]
    comp["noteHero"] = c["note"]
    if c.get("sale"):
        comp["iconSale"] = "ui/atlas.json#ui_star"
    comp["mySkis"] = "boards/board_001.json"
    comp["aniCallSkis"] = "anim/runner/call_skis.json"
    comp["aniRunBonus"] = "anim/runner/run_bonus.json"
    comp["aniMoveUp"] = "anim/runner/balloon_up.json"
    comp["aniMoveDown"] = "anim/runner/balloon_down.json"
    comp["aniDriver"] = "anim/runner/balloon_driver.json"
    for kind, field in (("stun", "modelIdelStun"), ("win", "modelIdelWin"), ("lose", "modelIdelLose")):
        comp[field] = "characters/display/hero_%s_%s.json" % (c["id"], kind)


# --- boards --------------------------------------------------------------------------------------

def mp(mesh, pos, scale, color, rot=(0, 0, 0)):
    return {"mesh": mesh, "position": list(pos), "rotation": list(rot), "scale": list(scale), "color": color}


BB, BX, CY, SP, WG = "builtin:bevelbox", "builtin:box", "builtin:cylinder?segments=20", "builtin:sphere", "builtin:wedge"
BOARDS = [
    # Tourister 2000: the classic purple deck with a yellow stripe.
    dict(id="001", cost=0, note=0, parts=[
        mp(BB, (0, 0, 0), (0.72, 0.08, 1.9), "#d959f2"), mp(BX, (0, 0.045, 0), (0.16, 0.02, 1.7), "#ffe64d"),
        mp(BX, (0, -0.06, 0.55), (0.5, 0.05, 0.3), "#4df2ff"), mp(BX, (0, -0.06, -0.55), (0.5, 0.05, 0.3), "#4df2ff")]),
    # Outspace SL: a narrow silver rocket deck with a pointed nose and tail fins.
    dict(id="002", cost=10000, note=1, parts=[
        mp(BB, (0, 0, -0.1), (0.6, 0.08, 1.5), "#c9d3e0"), mp(WG, (0, 0, 0.85), (0.6, 0.08, 0.4), "#c9d3e0", (0, 180, 0)),
        mp(BX, (0, 0.045, 0), (0.6, 0.02, 0.12), "#2f6bff"), mp(BX, (-0.3, 0.1, -0.75), (0.04, 0.22, 0.3), "#2f6bff"),
        mp(BX, (0.3, 0.1, -0.75), (0.04, 0.22, 0.3), "#2f6bff"), mp(CY, (0, -0.06, -0.8), (0.22, 0.08, 0.22), "#ff8a2a")]),
    # Splitex G Force: two green rails joined by black bars.
    dict(id="003", cost=10000, note=2, parts=[
        mp(BB, (-0.2, 0, 0), (0.26, 0.1, 1.8), "#35d04a"), mp(BB, (0.2, 0, 0), (0.26, 0.1, 1.8), "#35d04a"),
        mp(BX, (0, 0.01, 0.5), (0.5, 0.06, 0.16), "#1a1a1a"), mp(BX, (0, 0.01, -0.5), (0.5, 0.06, 0.16), "#1a1a1a"),
        mp(BX, (-0.2, 0.06, 0), (0.08, 0.02, 1.6), "#1a1a1a"), mp(BX, (0.2, 0.06, 0), (0.08, 0.02, 1.6), "#1a1a1a")]),
    # Speedster: a long red deck, flame stripes and a spoiler at the tail.
    dict(id="004", cost=15000, note=3, parts=[
        mp(BB, (0, 0, 0), (0.78, 0.08, 2.05), "#e3261f"), mp(BX, (-0.2, 0.045, 0.3), (0.1, 0.02, 1.1), "#ffb000", (0, 10, 0)),
        mp(BX, (0.2, 0.045, 0.3), (0.1, 0.02, 1.1), "#ffb000", (0, -10, 0)), mp(BX, (0, 0.2, -0.95), (0.78, 0.04, 0.18), "#1e1e1e"),
        mp(BX, (-0.3, 0.1, -0.95), (0.04, 0.2, 0.1), "#1e1e1e"), mp(BX, (0.3, 0.1, -0.95), (0.04, 0.2, 0.1), "#1e1e1e")]),
    # Impedus Magnus: a broad orange deck with a thruster on each side.
    dict(id="005", cost=20000, note=4, parts=[
        mp(BB, (0, 0, 0), (0.92, 0.1, 2.0), "#ff7a12"), mp(CY, (-0.52, -0.02, 0), (0.2, 1.4, 0.2), "#5b5f66", (90, 0, 0)),
        mp(CY, (0.52, -0.02, 0), (0.2, 1.4, 0.2), "#5b5f66", (90, 0, 0)), mp(CY, (-0.52, -0.02, -0.72), (0.14, 0.06, 0.14), "#4df2ff", (90, 0, 0)),
        mp(CY, (0.52, -0.02, -0.72), (0.14, 0.06, 0.14), "#4df2ff", (90, 0, 0)), mp(BX, (0, 0.055, 0), (0.5, 0.02, 1.6), "#3a3a3a")]),
    # Hunny Bunny: a rounded pink board with bunny ears at the front.
    dict(id="006", cost=15000, note=5, parts=[
        mp(BB, (0, 0, 0), (0.76, 0.08, 1.5), "#ff8fc8"), mp(CY, (0, 0, 0.75), (0.76, 0.08, 0.5), "#ff8fc8"),
        mp(CY, (0, 0, -0.75), (0.76, 0.08, 0.5), "#ff8fc8"), mp(BB, (-0.16, 0.2, 0.85), (0.1, 0.36, 0.05), "#ffffff", (-20, 0, -10)),
        mp(BB, (0.16, 0.2, 0.85), (0.1, 0.36, 0.05), "#ffffff", (-20, 0, 10)), mp(SP, (0, 0.06, -0.9), (0.2, 0.2, 0.2), "#ffffff")]),
    # Rock Guitar: a board shaped like an electric guitar, body at the back, neck and head in front.
    dict(id="007", cost=25000, note=6, sale=True, parts=[
        mp(CY, (-0.12, 0, -0.55), (0.78, 0.08, 0.78), "#b0122d"), mp(CY, (0.14, 0, -0.15), (0.62, 0.08, 0.62), "#b0122d"),
        mp(BX, (0, 0.01, 0.45), (0.2, 0.06, 1.1), "#5a3416"), mp(BX, (0, 0.01, 1.05), (0.3, 0.07, 0.26), "#1e1e1e"),
        mp(BX, (0, 0.05, 0.45), (0.04, 0.02, 1.0), "#e6e6e6"), mp(BX, (0, 0.05, -0.35), (0.36, 0.02, 0.14), "#1e1e1e")]),
    # Gold Wings of Horus: a golden deck with a wing spread to each side and a blue eye on top.
    dict(id="008", cost=50000, note=7, sale=True, parts=[
        mp(BB, (0, 0, 0), (0.6, 0.08, 1.8), "#f5c518"), mp(BX, (-0.55, 0.02, -0.1), (0.6, 0.03, 0.5), "#f5c518", (0, -25, 5)),
        mp(BX, (0.55, 0.02, -0.1), (0.6, 0.03, 0.5), "#f5c518", (0, 25, -5)), mp(BX, (-0.7, 0.03, -0.25), (0.4, 0.03, 0.22), "#2a5bd7", (0, -35, 5)),
        mp(BX, (0.7, 0.03, -0.25), (0.4, 0.03, 0.22), "#2a5bd7", (0, 35, -5)), mp(SP, (0, 0.06, 0.4), (0.22, 0.06, 0.14), "#2a5bd7")]),
    # Kareta: a wide sea-turtle shell with flippers.
    dict(id="009", cost=20000, note=8, parts=[
        mp(SP, (0, 0.02, 0), (1.1, 0.22, 1.6), "#2e8b57"), mp(SP, (0, 0.08, 0), (0.7, 0.16, 1.0), "#8fbc5a"),
        mp(BB, (-0.55, -0.02, 0.5), (0.4, 0.04, 0.16), "#c8b07a", (0, 30, 0)), mp(BB, (0.55, -0.02, 0.5), (0.4, 0.04, 0.16), "#c8b07a", (0, -30, 0)),
        mp(BB, (-0.5, -0.02, -0.55), (0.3, 0.04, 0.14), "#c8b07a", (0, -30, 0)), mp(BB, (0.5, -0.02, -0.55), (0.3, 0.04, 0.14), "#c8b07a", (0, 30, 0))]),
    # Turbo GX Sport: the widest, a black and blue deck on two big turbines.
    dict(id="010", cost=30000, note=9, parts=[
        mp(BB, (0, 0.02, 0), (1.2, 0.08, 1.9), "#1c1f26"), mp(BX, (0, 0.065, 0), (0.3, 0.02, 1.7), "#19a7ff"),
        mp(CY, (-0.4, -0.08, -0.1), (0.36, 1.2, 0.36), "#6b7380", (90, 0, 0)), mp(CY, (0.4, -0.08, -0.1), (0.36, 1.2, 0.36), "#6b7380", (90, 0, 0)),
        mp(CY, (-0.4, -0.08, -0.71), (0.26, 0.04, 0.26), "#19a7ff", (90, 0, 0)), mp(CY, (0.4, -0.08, -0.71), (0.26, 0.04, 0.26), "#19a7ff", (90, 0, 0))]),
]


def board(b):
    comps = [{"type": "SkisController", "idSkis": b["id"], "costSkis": b["cost"], "noteSkis": b["note"]}]
    if b.get("sale"):
        comps[0]["iconSale"] = "ui/atlas.json#ui_star"
    comps.append({"type": "ItemAddHeroManager", "setupItem": [
        {"codeBody": "001", "nameBoneAdd": "BoneSkis", "localPoint": [0, 0, 0], "localAngle": [0, 0, 0],
         "localScale": [1, 1, 1]}]})
    comps.append({"type": "MagnetControllerScript", "typeMagnet": 2, "radiusMagnet": 3, "speedMove": 0.5,
                  "radiusEnd": 0.6})
    # Sparks on the side of a wall the board rides.
    comps.append({"type": "PlaySparksSkis", "parLeft": {"ref": "Skis/SparksLeft"},
                  "parRight": {"ref": "Skis/SparksRight"}})
    return {"name": "Skis", "components": comps, "children": [
        {"name": "Deck", "components": [{"type": "MeshRenderer", "mesh": "meshes/boards/board_%s.json" % b["id"],
                                         "material": {"color": [1, 1, 1]}}]},
        sparks("SparksLeft", -0.4), sparks("SparksRight", 0.4)]}


def sparks(name, x):
    return {"name": name, "position": [x, 0, -0.6], "components": [{
        "type": "ParticleSystem", "playOnAwake": False, "loop": False, "emissionRate": 60, "additive": True,
        "duration": 0.8, "startLifetime": [0.2, 0.4], "startSpeed": [3, 6], "startSize": [0.12, 0.25],
        "endSizeFactor": 0.3, "gravity": 1.5, "startColor": [1, 0.85, 0.3, 1], "endColor": [1, 0.35, 0.05, 0],
        "maxParticles": 60, "spreadAngle": 35, "shapeRadius": 0.1}]}


def main():
    with open(os.path.join(ROOT, "characters", "hero_001.json")) as f:
        base = json.load(f)
    for name, data in CLIPS.items():
        write("anim/runner/%s.json" % name, data, compact=True)
    for c in C:
        if c["id"] != "001":
            write("characters/hero_%s.json" % c["id"], character(base, c))
        for kind in ("stun", "win", "lose"):
            write("characters/display/hero_%s_%s.json" % (c["id"], kind), display_model(c, kind), compact=True)
    for name, data in MESHES.items():
        write(name, data, compact=True)
    for b in BOARDS:
        write("meshes/boards/board_%s.json" % b["id"], {"parts": b["parts"]})
        write("boards/board_%s.json" % b["id"], board(b))


if __name__ == "__main__":
    main()
