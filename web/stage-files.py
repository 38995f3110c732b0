#!/usr/bin/env python3
"""Stages the files the browser's package carries: the game's content, and the fonts its font
files name, which a page cannot take from the machine. The CJK collections (20 MB a weight) are
cut with hb-subset to the characters the content's texts use, one file per face of the collection
the fonts name, and the staged font files name those faces instead.

    stage-files.py CONTENT_DIR FONT_DIR... --out DIR

DIR/content and DIR/fonts are made again from scratch; DIR/staged.stamp is written last."""
import json
import os
import shutil
import subprocess
import sys


def find_font(name, font_dirs):
    for d in font_dirs:
        for root, _, files in os.walk(d):
            if name in files:
                return os.path.join(root, name)
    sys.exit(f"stage-files.py: font file {name} is not in {', '.join(font_dirs)} (install fonts-noto-core and fonts-noto-cjk)")


def content_text(content):
    """Every character of the content's JSON strings (texts, names, labels)."""
    chars = set()

    def walk(value):
        if isinstance(value, str):
            chars.update(value)
        elif isinstance(value, list):
            for v in value:
                walk(v)
        elif isinstance(value, dict):
            for k, v in value.items():
                chars.update(k)
                walk(v)

    for root, _, files in os.walk(content):
        for f in files:
            if f.endswith(".json"):
                with open(os.path.join(root, f), encoding="utf-8") as fh:
                    walk(json.load(fh))
    # The printable ASCII range too: digits, scores, names typed in Latin letters.
    chars.update(chr(c) for c in range(0x20, 0x7F))
    return "".join(sorted(c for c in chars if c.isprintable()))


def main(argv):
    if "--out" not in argv or argv.index("--out") < 2:
        sys.exit(__doc__)
    i = argv.index("--out")
    content, font_dirs, out = argv[0], argv[1:i], argv[i + 1]
    staged_content, staged_fonts = os.path.join(out, "content"), os.path.join(out, "fonts")
    for d in (staged_content, staged_fonts):
        shutil.rmtree(d, ignore_errors=True)
    shutil.copytree(content, staged_content)

    text = content_text(content)
    text_file = os.path.join(out, "characters.txt")
    with open(text_file, "w", encoding="utf-8") as fh:
        fh.write(text)
    os.makedirs(staged_fonts)
    faces = {}  # (collection, index) -> the staged face's file name
    fonts_dir = os.path.join(staged_content, "fonts")
    for name in sorted(os.listdir(fonts_dir)):
        path = os.path.join(fonts_dir, name)
        with open(path, encoding="utf-8") as fh:
            spec = json.load(fh)
        for slot in ("latin", "arabic", "cjk"):
            entry = spec.get(slot)
            if entry is None:
                continue
            file_name = entry if isinstance(entry, str) else entry["file"]
            index = 0 if isinstance(entry, str) else entry.get("index", 0)
            if not file_name.endswith(".ttc"):
                if not os.path.exists(os.path.join(staged_fonts, file_name)):
                    shutil.copy(find_font(file_name, font_dirs), staged_fonts)
                continue
            key = (file_name, index)
            if key not in faces:
                faces[key] = f"{file_name[:-4]}-{index}.otf"
                subprocess.run(["hb-subset", f"--face-index={index}", f"--text-file={text_file}",
                                "--layout-features=*", f"--output-file={os.path.join(staged_fonts, faces[key])}",
                                find_font(file_name, font_dirs)], check=True)
            staged = {"file": faces[key], "index": 0}
            if isinstance(entry, dict):
                staged = {**entry, **staged}
            spec[slot] = staged
        with open(path, "w", encoding="utf-8") as fh:
            json.dump(spec, fh, ensure_ascii=False, indent=2)
    with open(os.path.join(out, "staged.stamp"), "w") as fh:
        fh.write(f"{len(text)} characters, {len(faces)} CJK faces\n")


if __name__ == "__main__":
    main(sys.argv[1:])
