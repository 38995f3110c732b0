#!/usr/bin/env python3
"""Writes content/language/countries.json: every ISO 3166-1 alpha-2 code with its name in the game's
eleven languages, from Debian's iso-codes package (its JSON list and its gettext translations).

A language iso-codes has no translation for shows the English name. Run it after an iso-codes update;
its output is committed, so the game builds and runs without iso-codes installed.

    tools/countrygen/make_countries.py [output file]
"""
import gettext
import json
import pathlib
import subprocess
import sys

ISO_JSON = pathlib.Path("/usr/share/iso-codes/json/iso_3166-1.json")
LOCALE_DIR = "/usr/share/locale"
# The game's language order with the gettext locale of each (Portuguese as in Portugal, Chinese in
# simplified script, as the language tables write them).
LANGUAGES = [("EN", None), ("RU", "ru"), ("FR", "fr"), ("DE", "de"), ("ES", "es"), ("PT", "pt"),
             ("SA", "ar"), ("JP", "ja"), ("KR", "ko"), ("CN", "zh_CN"), ("VN", "vi")]


def translator(locale):
    if locale is None:
        return lambda text: text
    try:
        return gettext.translation("iso_3166-1", LOCALE_DIR, languages=[locale]).gettext
    except OSError:
        sys.exit(f"make_countries: no iso_3166-1 translation for '{locale}' under {LOCALE_DIR}"
                 " (apt-get install iso-codes)")


def shown_name(entry, tr):
    # The short everyday name where iso-codes has one ("Bolivia", not "Bolivia, Plurinational State of"),
    # in its translated form first; an untranslated name falls back to English.
    for field in ("common_name", "name"):
        text = entry.get(field)
        if text and tr(text) != text:
            return tr(text)
    return entry.get("common_name") or entry["name"]


def package_version():
    try:
        return subprocess.run(["dpkg-query", "-W", "-f=${Version}", "iso-codes"], capture_output=True,
                              text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "(version unknown)"


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else \
        pathlib.Path(__file__).resolve().parents[2] / "content" / "language" / "countries.json"
    if not ISO_JSON.exists():
        sys.exit(f"make_countries: {ISO_JSON} is missing (apt-get install iso-codes)")
    entries = json.loads(ISO_JSON.read_text(encoding="utf-8"))["3166-1"]
    translators = [translator(locale) for _, locale in LANGUAGES]
    countries = []
    for entry in sorted(entries, key=lambda e: e["alpha_2"]):
        names = [shown_name(entry, tr) for tr in translators]
        countries.append({"code": entry["alpha_2"], "names": names})
    doc = {
        "source": f"Debian iso-codes {package_version()} (ISO 3166-1 alpha-2), by tools/countrygen",
        "languages": [short for short, _ in LANGUAGES],
        "countries": countries,
    }
    out.write_text(json.dumps(doc, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")
    print(f"make_countries: {len(countries)} countries -> {out}")


if __name__ == "__main__":
    main()
