#!/usr/bin/env python3
"""Writes the models of the mission tokens and challenge letters (content/items/tokens/).

Mission tokens: five kinds, each a glowing badge of its own colour and shape. Challenge letters:
A to Z, each a letter built of small blocks from a 5x5 pixel font standing on a round plate, so a
runner reads the letter in the lane. Run it after changing a shape; the output is committed.
"""
import json
import os
import sys

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "items", "tokens")

FONT = {
    "A": [".###.", "#...#", "#####", "#...#", "#...#"],
    "B": ["####.", "#...#", "####.", "#...#", "####."],
    "C": [".####", "#....", "#....", "#....", ".####"],
    "D": ["####.", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "####.", "#....", "#####"],
    "F": ["#####", "#....", "####.", "#....", "#...."],
    "G": [".####", "#....", "#..##", "#...#", ".###."],
    "H": ["#...#", "#...#", "#####", "#...#", "#...#"],
    "I": ["#####", "..#..", "..#..", "..#..", "#####"],
    "J": ["..###", "...#.", "...#.", "#..#.", ".##.."],
    "K": ["#...#", "#..#.", "###..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "####.", "#....", "#...."],
    "Q": [".###.", "#...#", "#.#.#", "#..#.", ".##.#"],
    "R": ["####.", "#...#", "####.", "#..#.", "#...#"],
    "S": [".####", "#....", ".###.", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#.#.#", "##.##", "#...#"],
    "X": ["#...#", ".#.#.", "..#..", ".#.#.", "#...#"],
    "Y": ["#...#", ".#.#.", "..#..", "..#..", "..#.."],
    "Z": ["#####", "...#.", "..#..", ".#...", "#####"],
}

LETTER_COLOR = [1.0, 0.92, 0.02]
PLATE_COLOR = [0.0, 0.16, 0.28]


def part(name, mesh, position, scale, color, emission=0.35, rotation=None):
    material = {"color": color, "floats": [{"name": "emission", "value": emission}]}
    renderer = {"type": "MeshRenderer", "mesh": mesh, "material": material}
    obj = {"name": name, "position": position, "scale": scale, "components": [renderer]}
    if rotation:
        obj["rotation"] = rotation
    return obj


def letter(ch):
    rows = FONT[ch]
    cell = 0.22
    blocks = []
    for r, row in enumerate(rows):
        c = 0
        while c < 5:
            if row[c] != "#":
                c += 1
                continue
            start = c
            while c < 5 and row[c] == "#":
                c += 1
            width = c - start
            x = (start + width / 2 - 2.5) * cell
            y = (2 - r) * cell
            blocks.append(part("Block", "builtin:box", [round(x, 3), round(y, 3), -0.08],
                               [round(width * cell, 3), cell, 0.16], LETTER_COLOR, 0.5))
    plate = part("Plate", "builtin:cylinder", [0, 0, 0.06], [1.45, 0.08, 1.45], PLATE_COLOR, 0.2, [90, 0, 0])
    return {"name": "Letter" + ch, "children": [plate] + blocks}


def mission_tokens():
    def badge(name, color, extra):
        disc = part("Disc", "builtin:cylinder", [0, 0, 0], [1.2, 0.14, 1.2], color, 0.45, [90, 0, 0])
        return {"name": name, "children": [disc] + extra}

    white = [1.0, 1.0, 1.0]
    return [
        badge("TokenStar", [1.0, 0.78, 0.1], [
            part("Arm", "builtin:box", [0, 0, -0.1], [0.75, 0.2, 0.1], white, 0.6),
            part("Arm", "builtin:box", [0, 0, -0.1], [0.2, 0.75, 0.1], white, 0.6),
            part("Arm", "builtin:box", [0, 0, -0.1], [0.55, 0.2, 0.1], white, 0.6, [0, 0, 45]),
            part("Arm", "builtin:box", [0, 0, -0.1], [0.55, 0.2, 0.1], white, 0.6, [0, 0, -45]),
        ]),
        badge("TokenRing", [0.2, 0.55, 1.0], [
            part("Ring", "builtin:cylinder", [0, 0, -0.1], [0.7, 0.06, 0.7], white, 0.6, [90, 0, 0]),
            part("Hole", "builtin:cylinder", [0, 0, -0.13], [0.4, 0.06, 0.4], [0.2, 0.55, 1.0], 0.45, [90, 0, 0]),
        ]),
        badge("TokenBall", [0.25, 0.85, 0.35], [
            part("Ball", "builtin:sphere", [0, 0, -0.12], [0.55, 0.55, 0.3], white, 0.6),
        ]),
        badge("TokenCheck", [0.95, 0.45, 0.1], [
            part("Short", "builtin:box", [-0.16, -0.05, -0.1], [0.32, 0.14, 0.1], white, 0.6, [0, 0, -45]),
            part("Long", "builtin:box", [0.1, 0.06, -0.1], [0.6, 0.14, 0.1], white, 0.6, [0, 0, 45]),
        ]),
        badge("TokenCross", [0.8, 0.3, 0.95], [
            part("Bar", "builtin:box", [0, 0, -0.1], [0.7, 0.16, 0.1], white, 0.6, [0, 0, 45]),
            part("Bar", "builtin:box", [0, 0, -0.1], [0.7, 0.16, 0.1], white, 0.6, [0, 0, -45]),
        ]),
    ]


def write(name, obj):
    with open(os.path.join(OUT, name), "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    for i, token in enumerate(mission_tokens()):
        write("mission_%d.json" % i, token)
    for ch in sorted(FONT):
        write("letter_%s.json" % ch, letter(ch))
    return 0


if __name__ == "__main__":
    sys.exit(main())
