#!/usr/bin/env python3
"""Writes content/ui/screens/hero_screen.json, the hero page for the 480 x 800 canvas: keys, coins and
best score on top, the two tabs, the profile beside the large preview with its state button, the tile
list, and home, play and ranking at the bottom. The page's camera (object MainCamera) draws the
models; the screen's pictures leave room for them. Run from the repository root."""
import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "ui", "screens", "hero_screen.json")
ATLAS = "ui/atlas.json#"


def rect(amin, amax, size, pos, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "sizeDelta": list(size), "anchoredPosition": list(pos)}


def image(sprite, color=(1, 1, 1, 1), raycast=False):
    return {"type": "Image", "color": list(color), "raycastTarget": raycast, "sprite": ATLAS + sprite}


def text(value, size, align=4, color=(1, 1, 1, 1), fit=True, overflow=1):
    t = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": list(color),
         "raycastTarget": False, "horizontalOverflow": overflow}
    if fit:
        t.update({"resizeTextForBestFit": True, "resizeTextMinSize": 10, "resizeTextMaxSize": size,
                  "horizontalOverflow": 0})
    return t


def node(name, comps, children=None, active=True):
    n = {"name": name, "components": comps}
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    return n


def stretch(name, comps=(), children=None, active=True):
    return node(name, [rect((0, 0), (1, 1), (0, 0), (0, 0))] + list(comps), children, active)


def button(name, amin, size, pos, sprite, calls, children, amax=None):
    return node(name, [rect(amin, amax or amin, size, pos), image(sprite, raycast=True),
                       {"type": "Button", "onClick": calls}], children)


def call(method, arg=None):
    c = {"target": {"ref": "HeroScreen/MainCamera"}, "method": method, "component": "PageConstructHero"}
    if isinstance(arg, bool):
        c.update({"argument": 3, "boolArgument": arg})
    return c


def counter(name, x, icon, text_name):
    return node(name, [rect((0, 1), (0, 1), (140, 50), (x, -40)), image("panel_dark", (1, 1, 1, 0.85))], [
        node("Icon", [rect((0, 0.5), (0, 0.5), (40, 40), (26, 0)), image(icon)]),
        node(text_name, [rect((0, 0), (1, 1), (-50, 0), (22, 0)), text("0", 26, fit=False)])])


def tile(name, method):
    # A tile: a see-through frame (the page camera draws its model behind the screen), its sale
    # badge as first child.
    return node(name, [rect((0, 0.5), (0, 0.5), (120, 150), (0, 0)), image("panel", (1, 1, 1, 0.28), True),
                       {"type": "Button", "onClick": [{"target": {"ref": "HeroScreen/Templates/" + name}, "method": "ButtonClick",
                                                       "argument": 4, "stringArgument": method}]},
                       {"type": "ChangeImageClick", "spriteFrontButton": ATLAS + "panel",
                        "colorFontButton": [1, 0.72, 0.15, 0.55], "spriteOriginButton": ATLAS + "panel",
                        "colorOriginButton": [1, 1, 1, 0.28]},
                       {"type": "LayoutElement", "preferredWidth": 120, "preferredHeight": 150}],
                [node("Badge", [rect((1, 1), (1, 1), (40, 40), (-18, -18)), image("ui_star", (1, 1, 1, 0))])],
                active=False)


def panel(kind, caption_b, note, sale, value, content, list_name, buy_name, buy_method):
    return stretch("PanelBuy" + kind, [], [
        node("Title", [rect((0.5, 1), (0.5, 1), (440, 40), (0, -172)), text("", 26, color=(1, 0.8, 0.3, 1))]),
        node("Profile", [rect((0, 1), (0, 1), (210, 250), (120, -320)), image("panel_dark", (1, 1, 1, 0.7))], [
            node(note, [rect((0, 0), (1, 1), (-20, -20), (0, 0)), text("", 19, align=0, fit=True)])]),
        node(sale, [rect((1, 1), (1, 1), (56, 56), (-40, -200)), image("ui_star", (1, 1, 1, 0))]),
        button(buy_name, (1, 1), (220, 66), (-125, -475), "button_green", [call(buy_method)], [
            node("Coin", [rect((0, 0.5), (0, 0.5), (36, 36), (28, 0)), image("coin")]),
            node(value, [rect((0, 0), (1, 1), (-56, 0), (20, 0)), text("", 28)])]),
        node(list_name, [rect((0.5, 0), (0.5, 0), (460, 170), (0, 220)), image("panel_dark", (1, 1, 1, 0.35), True),
                         {"type": "Mask"},
                         {"type": "ScrollRect", "content": {"ref": "HeroScreen/PanelBuy%s/%s/%s" % (kind, list_name, content)},
                          "viewport": {"ref": "HeroScreen/PanelBuy%s/%s" % (kind, list_name)},
                          "horizontal": True, "vertical": False}], [
            node(content, [rect((0, 0.5), (0, 0.5), (0, 160), (0, 0), pivot=(0, 0.5)),
                           {"type": "HorizontalLayoutGroup", "padding": [10, 10, 5, 5], "spacing": 10,
                            "childAlignment": 3, "childControlWidth": False, "childControlHeight": False,
                            "childForceExpandWidth": False, "childForceExpandHeight": False},
                           {"type": "ContentSizeFitter", "horizontalFit": 2}])]),
    ], active=kind == "Hero")


def scroll_values(count):
    # The scroll position that shows tile i in the 460-wide view: the tile at the view's middle, the
    # list's ends at its edges (tiles 120 wide, 10 apart, 10 of padding at each end).
    width = 20 + count * 120 + (count - 1) * 10
    return [round(max(0.0, min(1.0, (10 + i * 130 + 60 - 230) / (width - 460))), 4) for i in range(count)]


def main():
    page = {"type": "PageConstructHero",
            "textKey": {"ref": "HeroScreen/Keys/TextKeys"}, "textCoin": {"ref": "HeroScreen/Coins/TextCoins"},
            "textHighScore": {"ref": "HeroScreen/Best/TextBest"},
            "panelBuyHero": {"ref": "HeroScreen/PanelBuyHero"}, "panelBuySkis": {"ref": "HeroScreen/PanelBuySkis"},
            "textValueHero": {"ref": "HeroScreen/PanelBuyHero/BuyHero/TextValueHero"},
            "textValueSkis": {"ref": "HeroScreen/PanelBuySkis/BuySkis/TextValueSkis"},
            "textNoteHero": {"ref": "HeroScreen/PanelBuyHero/Profile/TextNoteHero"},
            "textNoteSkis": {"ref": "HeroScreen/PanelBuySkis/Profile/TextNoteSkis"},
            "contentHero": {"ref": "HeroScreen/PanelBuyHero/ListHero/ContentHero"},
            "contentSkis": {"ref": "HeroScreen/PanelBuySkis/ListSkis/ContentSkis"},
            "itemTempHero": {"ref": "HeroScreen/Templates/TileHero"},
            "itemTempSkis": {"ref": "HeroScreen/Templates/TileSkis"},
            "pointShowHero": [1.25, -0.3, 10], "scaleShowHero": [1.15, 1.15, 1.15],
            "pointShowSkis": [1.25, 0.05, 10], "scaleShowSkis": [1.0, 1.0, 1.0],
            "pointShowThumHero": [0, -0.68, 0], "scaleShowThumHero": [0.62, 0.62, 0.62],
            "pointShowThumSkis": [0, 0, 0], "scaleShowThumSkis": [0.5, 0.5, 0.5],
            "depthShowThum": 10,
            "valueScrollHero": scroll_values(7), "valueScrollSkis": scroll_values(10),
            "audioHero": ["sounds/hero_%03d.ogg" % i for i in range(1, 8)],
            "audioSource": {"ref": "HeroScreen/MainCamera"},
            "iconHeroSale": {"ref": "HeroScreen/PanelBuyHero/SaleHero"},
            "iconSkisSale": {"ref": "HeroScreen/PanelBuySkis/SaleSkis"},
            "textCharactersA": {"ref": "HeroScreen/TabHero/TextCharactersA"},
            "textCharactersB": {"ref": "HeroScreen/PanelBuyHero/Title"},
            "textHoverboardA": {"ref": "HeroScreen/TabSkis/TextHoverboardA"},
            "textHoverboardB": {"ref": "HeroScreen/PanelBuySkis/Title"},
            "textPlay": {"ref": "HeroScreen/Play/TextPlay"}}
    camera = {"name": "MainCamera", "position": [5000, 0, 0], "components": [
        {"type": "Camera", "orthographic": True, "orthographicSize": 4, "nearClipPlane": 0.3, "farClipPlane": 40,
         "depth": 5, "clearFlags": 0, "skyTop": [0.2, 0.16, 0.45, 1], "skyHorizon": [0.36, 0.3, 0.7, 1],
         "skyBottom": [0.12, 0.1, 0.3, 1], "cullingLayers": ["KVR-Hero"], "bendWorld": False},
        {"type": "AudioSource"}, page]}
    screen = node("HeroScreen", [rect((0, 0), (1, 1), (0, 0), (0, 0)), {"type": "Canvas", "sortingOrder": 30,
                                                                        "expand": True}], [
        camera,
        counter("Keys", 80, "key", "TextKeys"),
        counter("Coins", 230, "coin", "TextCoins"),
        node("Best", [rect((1, 1), (1, 1), (150, 50), (-85, -40)), image("panel_dark", (1, 1, 1, 0.85))], [
            node("Icon", [rect((0, 0.5), (0, 0.5), (36, 36), (24, 0)), image("ui_star")]),
            node("TextBest", [rect((0, 0), (1, 1), (-46, 0), (20, 0)), text("0", 26, fit=False),
                              {"type": "EffectUpScoreManager"}])]),
        button("TabHero", (0.5, 1), (210, 62), (-110, -112), "button_orange", [call("ButtonBuyHeroClick", True)], [
            node("TextCharactersA", [rect((0, 0), (1, 1), (-16, 0), (0, 0)), text("", 26)])]),
        button("TabSkis", (0.5, 1), (210, 62), (110, -112), "button_purple", [call("ButtonBuySkisClick", True)], [
            node("TextHoverboardA", [rect((0, 0), (1, 1), (-16, 0), (0, 0)), text("", 26)])]),
        panel("Hero", "TextCharactersB", "TextNoteHero", "SaleHero", "TextValueHero", "ContentHero", "ListHero",
              "BuyHero", "ButtonCoinHeroClick"),
        panel("Skis", "TextHoverboardB", "TextNoteSkis", "SaleSkis", "TextValueSkis", "ContentSkis", "ListSkis",
              "BuySkis", "ButtonCoinSkisClick"),
        button("Home", (0, 0), (96, 84), (70, 56), "button_blue", [call("ButtonGoHomeClick")], [
            node("Icon", [rect((0.5, 0.5), (0.5, 0.5), (56, 56), (0, 0)), image("ui_home")])]),
        button("Play", (0.5, 0), (230, 84), (0, 56), "button_green", [call("ButtonPlayClick")], [
            node("TextPlay", [rect((0, 0), (1, 1), (-16, 0), (0, 0)), text("", 36)])]),
        button("Rank", (1, 0), (96, 84), (-70, 56), "button_blue", [call("ButtonRankClick")], [
            node("Icon", [rect((0.5, 0.5), (0.5, 0.5), (56, 56), (0, 0)), image("ui_star")])]),
        node("Templates", [rect((0, 0), (0, 0), (0, 0), (-1000, -1000))], [
            tile("TileHero", "ButtonHeroClick"), tile("TileSkis", "ButtonSkisClick")]),
    ])
    with open(OUT, "w") as f:
        json.dump(screen, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
