#!/usr/bin/env python3
"""Writes the online race's screens for the 480 x 800 canvas: the find-opponent, lobby, room and
result dialogs (content/ui/dialogs/online_*.json), the rival view with its live picture, the
win/lose banner and the result backdrop (content/ui/screens/online_*.json). Run from the
repository root."""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "ui")
ATLAS = "ui/atlas.json#"
WHITE = (1, 1, 1, 1)
DARK = (0.16, 0.2, 0.3, 1)


def rect(amin, amax, size, pos, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "sizeDelta": list(size), "anchoredPosition": list(pos)}


def at(size, pos, anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return rect(anchor, anchor, size, pos, pivot)


def image(sprite, color=WHITE, raycast=False):
    return {"type": "Image", "color": list(color), "raycastTarget": raycast, "sprite": ATLAS + sprite}


def text(value, size, align=4, color=WHITE, fit=True):
    t = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": list(color),
         "raycastTarget": False, "horizontalOverflow": 1}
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


def call(target, method, arg=None):
    c = {"target": {"ref": target}, "method": method}
    if isinstance(arg, str):
        c.update({"argument": 4, "stringArgument": arg})
    return c


def button(name, size, pos, sprite, calls, children, anchor=(0.5, 0.5)):
    return node(name, [at(size, pos, anchor), image(sprite, raycast=True), {"type": "Button", "onClick": calls}],
                children)


def caption_button(name, size, pos, sprite, calls, text_name, value, anchor=(0.5, 0.5)):
    return button(name, size, pos, sprite, calls,
                  [node(text_name, [rect((0, 0), (1, 1), (-16, -10), (0, 0)), text(value, 24)])], anchor)


def close_button(root, method):
    return button("Close", (64, 64), (-20, -20), "button_red", [call(root, method)],
                  [node("Icon", [at((40, 40), (0, 0)), image("ui_close")])], anchor=(1, 1))


def dialog_root(name, handler, panel_size, panel_children, order=46):
    return node(name, [rect((0, 0), (1, 1), (0, 0), (0, 0)), {"type": "Canvas", "sortingOrder": order, "expand": True},
                       {"type": "Animator", "controller": "anim/ui/dialog.controller.json", "unscaledTime": True},
                       {"type": "DeactiveMessageBox"}, handler], [
        stretch("Shade", [image("white", (0, 0, 0, 0.55), True)]),
        node("Panel", [at(panel_size, (0, 0)), image("panel", raycast=True)], panel_children)])


def header(title_name):
    return node("Header", [rect((0, 1), (1, 1), (0, 78), (0, 0), (0.5, 1)), image("panel_header")], [
        node(title_name, [rect((0, 0), (1, 1), (-150, -14), (0, 0)), text("", 34)])])


def write(folder, file, tree):
    path = os.path.join(ROOT, folder, file)
    with open(path, "w") as out:
        json.dump(tree, out, indent=1)
        out.write("\n")


def avatar(name, x, text_name):
    return node(name, [at((130, 170), (x, 40)), image("panel_dark", (1, 1, 1, 0.9))], [
        node("Avatar", [at((100, 100), (0, 22)), image("circle")]),
        node(text_name, [at((124, 36), (0, -58)), text("", 20)])])


def find_opponents():
    r = "FindOpponents"
    handler = {"type": "MessageFindOpponentController",
               "myAvatar": {"ref": r + "/Panel/Me/Avatar"}, "enemyAvatar": {"ref": r + "/Panel/Enemy/Avatar"},
               "iconLoading": {"ref": r + "/Panel/Loading"}, "numLoading": {"ref": r + "/Panel/Number"},
               "textNameMe": {"ref": r + "/Panel/Me/TextNameMe"},
               "textNameEnemy": {"ref": r + "/Panel/Enemy/TextNameEnemy"},
               "textStatus": {"ref": r + "/Panel/TextStatus"}, "textTitle": {"ref": r + "/Panel/Header/Title"},
               "textRooms": {"ref": r + "/Panel/Rooms/TextRooms"}}
    return dialog_root(r, handler, (420, 470), [
        header("Title"),
        avatar("Me", -120, "TextNameMe"),
        avatar("Enemy", 120, "TextNameEnemy"),
        node("Loading", [at((64, 64), (0, 50)), image("ring", (1, 0.75, 0.2, 1))]),
        node("Number", [at((90, 90), (0, 50)), text("3", 64, color=(1, 0.75, 0.2, 1), fit=False)], active=False),
        node("TextStatus", [at((380, 40), (0, -90)), text("", 20, color=DARK)]),
        caption_button("Rooms", (220, 70), (0, -170), "button_blue", [call(r, "ButtonRoomsClick")], "TextRooms",
                       "ROOMS"),
        close_button(r, "ButtonCloseBox")])


def field(name, y, placeholder_text):
    # A name field: its text and its hint (the hint shows while the field is empty).
    return node(name, [at((360, 56), (0, y)), image("white", (1, 1, 1, 1), True),
                       {"type": "InputField", "textComponent": {"ref": "Network/Panel/Rooms/" + name + "/Text"},
                        "placeholder": {"ref": "Network/Panel/Rooms/" + name + "/Placeholder"},
                        "characterLimit": 16}], [
        node("Placeholder", [rect((0, 0), (1, 1), (-20, 0), (0, 0)), text(placeholder_text, 22, 3,
                                                                          (0.5, 0.5, 0.5, 1))]),
        node("Text", [rect((0, 0), (1, 1), (-20, 0), (0, 0)), text("", 22, 3, DARK)])])


def lobby():
    r = "Network"
    base = r + "/Panel/"
    handler = {"type": "MessageNetworkController",
               "contentFullA": {"ref": base + "Rooms/List"}, "loadingTextA": {"ref": base + "Rooms/Loading"},
               "contentFullB": {"ref": base + "Ranking/List"}, "loadingTextB": {"ref": base + "Ranking/Loading"},
               "inputNamePlay": {"ref": base + "Rooms/NamePlay"}, "inputNameRoom": {"ref": base + "Rooms/NameRoom"},
               "contentListRoom": {"ref": base + "Rooms/List/Content"},
               "quickMessageBox": {"ref": base + "QuickMessage"},
               "textContentMessage": {"ref": base + "QuickMessage/TextMessage"},
               "panelNetwork": {"ref": base + "Rooms"}, "panelRanking": {"ref": base + "Ranking"},
               "listTempMultiPlayer": {"ref": base + "Ranking/Template"},
               "textTitle": {"ref": base + "Header/Title"},
               "textTabRooms": {"ref": base + "TabRooms/TextTab"},
               "textTabRanking": {"ref": base + "TabRanking/TextTab"},
               "textCreate": {"ref": base + "Rooms/Create/TextCreate"},
               "textRandom": {"ref": base + "Rooms/Random/TextRandom"}}
    room_row = node("Item", [at((360, 54), (0, 0)), image("panel_dark", (1, 1, 1, 0.9), True),
                             {"type": "Button", "onClick": [call(base + "Rooms/List/Content/Item", "ClickButton")]},
                             {"type": "ButtonRoom", "networkManagerBox": {"ref": r}},
                             {"type": "LayoutElement", "preferredWidth": 360, "preferredHeight": 54}], [
        node("Name", [rect((0, 0), (1, 1), (-110, 0), (-40, 0)), text("", 22, 3)]),
        node("Players", [rect((1, 0), (1, 1), (80, 0), (-50, 0)), text("", 22)])], active=False)
    rank_row = node("Item", [at((360, 46), (0, 0)), image("white", (1, 1, 1, 1)),
                             {"type": "LayoutElement", "preferredWidth": 360, "preferredHeight": 46}], [
        node("Index", [rect((0, 0), (0, 1), (50, 0), (30, 0)), text("", 20, color=DARK)]),
        node("Name", [rect((0, 0), (1, 1), (-170, 0), (-20, 0)), text("", 20, 3, DARK)]),
        node("Score", [rect((1, 0), (1, 1), (90, 0), (-50, 0)), text("", 20, color=DARK)])])
    vertical = {"type": "VerticalLayoutGroup", "spacing": 6, "childAlignment": 1}
    rooms = stretch("Rooms", [], [
        field("NamePlay", 140, "Name"),
        field("NameRoom", 74, "Room"),
        caption_button("Create", (170, 60), (-92, 8), "button_green", [call(r, "ButtonCreateRoom")], "TextCreate",
                       "CREATE"),
        caption_button("Random", (170, 60), (92, 8), "button_orange", [call(r, "ButtonJoinRandom")], "TextRandom",
                       "RANDOM"),
        node("Loading", [at((360, 40), (0, -120)), text("Loading", 22, color=DARK)]),
        node("List", [at((380, 220), (0, -150)), image("panel_dark", (1, 1, 1, 0.25))], [
            node("Content", [rect((0, 0), (1, 1), (-10, -10), (0, 0)), vertical], [room_row])], active=False)])
    ranking = stretch("Ranking", [], [
        node("Loading", [at((360, 40), (0, 40)), text("Loading", 22, color=DARK)]),
        node("List", [at((380, 400), (0, -10))], active=False),
        node("Template", [rect((0, 0), (1, 1), (0, 0), (0, 0))], [
            node("Content", [rect((0, 0), (1, 1), (0, 0), (0, 0)), vertical], [rank_row])], active=False)],
        active=False)
    tab = lambda name, x, method, label: caption_button(name, (180, 52), (x, -112), "button_blue",
                                                        [call(r, method)], "TextTab", label, anchor=(0.5, 1))
    return dialog_root(r, handler, (440, 640), [
        header("Title"),
        tab("TabRooms", -95, "ButtonNetwork", "ROOMS"),
        tab("TabRanking", 95, "ButtonRanking", "RANKING"),
        node("Body", [at((420, 480), (0, -60))]),
        rooms, ranking,
        node("QuickMessage", [at((400, 110), (0, -40)), image("panel_dark", (1, 1, 1, 0.95))], [
            node("TextMessage", [rect((0, 0), (1, 1), (-20, -12), (0, 0)), text("", 22)])], active=False),
        close_button(r, "ButtonCloseBox")])


def room():
    r = "Room"
    base = r + "/Panel/"
    handler = {"type": "MessageRoomController",
               "textTitleMessage": {"ref": base + "Header/Title"}, "nameCompetitor": {"ref": base + "Competitor/Name"},
               "textKick": {"ref": base + "Kick/TextKick"}, "textStart": {"ref": base + "Start/TextStart"},
               "textStatus": {"ref": base + "TextStatus"},
               "butKick": {"ref": base + "Kick"}, "butStart": {"ref": base + "Start"}}
    return dialog_root(r, handler, (420, 420), [
        header("Title"),
        node("Competitor", [at((360, 120), (0, 60)), image("panel_dark", (1, 1, 1, 0.9))], [
            node("Avatar", [at((84, 84), (-120, 0)), image("circle")]),
            node("Name", [rect((0, 0), (1, 1), (-150, 0), (60, 0)), text("COMPETITOR", 26)])]),
        node("TextStatus", [at((380, 40), (0, -30)), text("", 20, color=DARK)]),
        caption_button("Kick", (170, 64), (-92, -120), "button_red", [call(r, "ButtonKick")], "TextKick", "KICK"),
        caption_button("Start", (170, 64), (92, -120), "button_green", [call(r, "ButtonStart")], "TextStart",
                       "START"),
        close_button(r, "ButtonClose")])


def result_online():
    r = "ResultOnline"
    handler = {"type": "MessageResultOnline", "textButOkay": {"ref": r + "/Okay/TextOkay"}}
    return node(r, [rect((0, 0), (1, 1), (0, 0), (0, 0)), {"type": "Canvas", "sortingOrder": 44, "expand": True},
                    {"type": "Animator", "controller": "anim/ui/dialog.controller.json", "unscaledTime": True},
                    {"type": "DeactiveMessageBox"}, handler], [
        caption_button("Okay", (240, 80), (0, 120), "button_green", [call(r, "ButtonOkayClick")], "TextOkay", "OKAY",
                       anchor=(0.5, 0))])


def rival_view():
    # Top right of the play screen, where the best-score panel sits in a run of one's own. The live
    # picture's component is the scene's (it films the scene's camera).
    r = "ViewEnemy"
    handler = {"type": "RunEffectViewEnemyHandler", "textMessage": {"ref": r + "/Verdict"},
               "audioEffect": "sounds/win.ogg", "avatarEnemy": {"ref": r + "/Avatar"},
               "imageCheck": {"ref": r + "/Check"}, "imageLoading": {"ref": r + "/Loading"},
               "myAni": {"ref": r}, "textNameEnemy": {"ref": r + "/TextName"},
               "textScoreEnemy": {"ref": r + "/TextScore"}}
    return node(r, [at((150, 250), (-12, -150), (1, 1), (1, 1)), image("panel_dark", (1, 1, 1, 0.85)),
                    {"type": "Animator", "controller": "anim/ui/rival_view.controller.json"}, handler], [
        node("Avatar", [at((44, 44), (-46, -28), (0.5, 1)), image("circle")]),
        node("TextName", [at((90, 30), (24, -28), (0.5, 1)), text("", 18)]),
        node("Live", [at((90, 120), (0, 8)), {"type": "RawImage", "color": [1, 1, 1, 1], "raycastTarget": False}]),
        node("Loading", [at((40, 40), (0, 8)), image("ring", (1, 0.75, 0.2, 1))]),
        node("Check", [at((32, 32), (50, 60)), image("ui_check", (1, 1, 1, 0))]),
        node("TextScore", [at((140, 30), (0, 28), (0.5, 0)), text("0", 20, color=(1, 0.85, 0.3, 1))]),
        node("Verdict", [at((300, 200), (-75, -140), (0.5, 0.5)), text("", 64, fit=False)])])


def win_lose_banner():
    r = "WinLoseBanner"
    return node(r, [rect((0, 0), (1, 1), (0, 0), (0, 0)), {"type": "Canvas", "sortingOrder": 31},
                    {"type": "Animator", "controller": "anim/ui/win_lose_banner.controller.json"}], [
        node("Line1", [at((460, 110), (0, 200)), text("", 72, fit=False)]),
        node("Line2", [at((460, 60), (0, 120)), text("", 36)]),
        node("Line3", [at((460, 60), (0, 70)), text("", 36, color=(1, 0.85, 0.3, 1))])])


def result_backdrop():
    r = "ResultBackdrop"
    return node(r, [rect((0, 0), (1, 1), (0, 0), (0, 0)), {"type": "Canvas", "sortingOrder": 2},
                    {"type": "ColorBGWinLoseHandler", "background": {"ref": r + "/Background"},
                     "glow": {"ref": r + "/Glow"}}], [
        stretch("Background", [image("white", (0.2, 0.2, 0.2, 0.35))]),
        node("Glow", [at((420, 420), (0, 60)), image("circle", (1, 1, 1, 0.5))])])


if __name__ == "__main__":
    write("dialogs", "online_find.json", find_opponents())
    write("dialogs", "online_lobby.json", lobby())
    write("dialogs", "online_room.json", room())
    write("dialogs", "online_result.json", result_online())
    write("screens", "online_rival.json", rival_view())
    write("screens", "online_banner.json", win_lose_banner())
    write("screens", "online_backdrop.json", result_backdrop())
