#!/usr/bin/env python3
"""Writes the shared screens of every scene (the flow manager, the HUD overlay
canvases, pause, options, abilities, win, lose and the loading overlay) into
the scene files, so the menu, sandbox and tutorial carry the same screens.

Run from the repository root: tools/flow_ui.py

Sections, in file order:
  widgets          rect, text, button, canvas, title: the building blocks
  loadout screen   the pause menu's abilities canvas and its list items
  options screen   sliders and toggles bound to the option assets
  shared screens   pause, win, lose, loading, the UI root with its CanvasHelper
  advertising      the AdManager's configuration, its reward listener, the quiet sound manager
  HUD parts        bars, combo popup, coin counter, the play canvas
  scenes           sandbox(), arena(), menu() with the character screen, tutorial() with its room"""
import json

GOLD = [1, 0.85, 0.35, 1]
WHITE = [1, 1, 1, 1]
PANEL = [0.06, 0.07, 0.1, 0.88]


def rect(amin, amax, pos, size, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def text(s, size, colour=WHITE, align="MiddleCenter"):
    return {"type": "Text", "text": s, "fontSize": size, "alignment": align, "color": colour, "raycastTarget": False}


def label(s, size=26):
    return {"name": "Label", "components": [rect((0, 0), (1, 1), (0, 0), (0, 0)), text(s, size)]}


def button(name, path, caption, pos, size, calls, colour=(0.85, 0.2, 0.15, 0.9), anchor=(0.5, 0.5), fsize=26):
    return {"name": name, "components": [
        rect(anchor, anchor, pos, size),
        {"type": "Image", "color": list(colour)},
        {"type": "Button", "targetGraphic": {"ref": path, "component": "Image"}, "onClick": calls}],
        "children": [label(caption, fsize)]}


def flow_call(method):
    return {"target": "Flow", "component": "LevelManager", "method": method}


def helper_call(method):
    return {"target": "UI", "component": "CanvasHelper", "method": method}


def show(path, on):
    return {"target": path, "component": "GameObject", "method": "SetActive", "arg": 1 if on else 0}


def canvas(name, order, children, active=True, backdrop=None):
    comps = [{"type": "RectTransform"}, {"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": order}]
    kids = []
    if backdrop:
        kids.append({"name": "Backdrop", "components": [rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                                         {"type": "Image", "color": backdrop}]})
    o = {"name": name, "components": comps, "children": kids + children}
    if not active:
        o["active"] = False
    return o


def title(s, y=-90, size=64, colour=GOLD):
    return {"name": "Title", "components": [rect((0.5, 1), (0.5, 1), (0, y), (1000, 90)), text(s, size, colour)]}


SLOTS = ["LIGHT", "HEAVY", "CAST", "BLOCK", "DODGE"]


def ability_call(method, arg=None):
    c = {"target": "UI/AbilityUI", "component": "CanvasAbilityHelper", "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def ability_item(name, with_button):
    """A list entry: the description, and for abilities and augments an equip button."""
    p = "UI/AbilityUI/Templates/" + name
    o = {"name": name, "active": False, "components": [rect((0, 1), (1, 1), (0, 0), (0, 58), (0.5, 1)),
                                                       {"type": "Image", "color": [0.14, 0.15, 0.2, 0.95]}],
         "children": [{"name": "Description", "components": [rect((0, 0), (1, 1), (20, 0), (-220 if with_button else -40, 0), (0, 0.5)),
                                                             text("", 22, WHITE, "MiddleLeft")]}]}
    if with_button:
        o["components"][1]["raycastTarget"] = False
        o["components"].append({"type": "AbilityHolderUI",
                                "abilityButtonField": {"ref": p + "/EquipButton/Label", "component": "Text"}})
        o["children"].append(button("EquipButton", p + "/EquipButton", "Equip", (-90, 0), (160, 46),
                                    [{"target": p, "component": "AbilityHolderUI", "method": "SetSlot"}],
                                    (0.2, 0.55, 0.3, 0.95), anchor=(1, 0.5), fsize=22))
    return o


def ability_canvas(back_to):
    """The loadout screen: a slot row (the light attack's slot takes augments), the passives,
    and the list of what the player owns with equip buttons."""
    p = "UI/AbilityUI"
    slots = [button("SlotButton%d" % i, p + "/Slots/SlotButton%d" % i, caption, (-400 + i * 200, 0), (180, 64),
                    [ability_call("SetSelectedSlot", i)], (0.25, 0.4, 0.75, 0.95), fsize=24)
             for i, caption in enumerate(SLOTS)]
    row = {"name": "Slots", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 215), (0, 0))], "children": slots}
    # The augments tab lists augments for the slot already chosen, so any slot can take one.
    tabs = {"name": "Tabs", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 140), (0, 0))], "children": [
        button(n, p + "/Tabs/" + n, caption, (x, 0), (200, 50), [ability_call(method)], (0.45, 0.45, 0.5, 0.95), fsize=22)
        for n, caption, method, x in [("ListAbilitiesButton", "ABILITIES", "GenerateActiveItems", -220),
                                      ("ListAugmentsButton", "AUGMENTS", "GenerateAugmentItems", 0),
                                      ("ListPassivesButton", "PASSIVES", "GeneratePassiveItems", 220)]]}
    hint = {"name": "Hint", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 95), (1100, 30)),
                                           text("Pick a slot, then equip an ability or an augment into it. "
                                                "The light attack takes augments only.", 20, [0.8, 0.8, 0.8, 1])]}
    content = {"name": "Content", "components": [rect((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)),
                                                 {"type": "VerticalLayoutGroup", "spacing": 8, "paddingLeft": 8,
                                                  "paddingRight": 8, "paddingTop": 8, "paddingBottom": 8}]}
    lst = {"name": "List", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, -85), (960, 310)),
                                          {"type": "Image", "color": [0.03, 0.03, 0.05, 0.8]},
                                          {"type": "ScrollRect", "content": {"ref": p + "/List/Content", "component": "RectTransform"}},
                                          {"type": "RectMask2D"}],
           "children": [content]}
    templates = {"name": "Templates", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (960, 0))],
                 "children": [ability_item("Item", False), ability_item("ItemWithButton", True)]}
    c = canvas("AbilityUI", 20, [
        title("ABILITIES", -55), row, tabs, hint, lst, templates,
        button("BackButton", p + "/BackButton", "BACK", (0, -290), (260, 70), [show(p, False), show(back_to, True)]),
    ], active=False, backdrop=PANEL)
    c["components"].append({
        "type": "CanvasAbilityHelper", "scrollRect": {"ref": p + "/List/Content", "component": "Transform"},
        "scrollImagePrefab": {"ref": p + "/Templates/Item"},
        "scrollImagePrefabwithButton": {"ref": p + "/Templates/ItemWithButton"},
        "playerAbilities": "fighters/player_loadout", "playerAbilitiesInventory": "fighters/player_inventory",
        "abilitySelectionScreen": {"ref": p}})
    return c


OPTION_ASSETS = {"sfx": "options/sfx_volume", "music": "options/music_volume", "ambient": "options/ambient_volume",
                 "brightness": "options/brightness", "gore": "options/gore", "quality": "options/high_quality",
                 "fps30": "options/fps30"}


def options_call(method):
    return {"target": "UI/OptionsUI", "component": "OptionsHelper", "method": method}


def slider(name, caption, y, lo, hi, calls):
    p = "UI/OptionsUI/Rows/" + name
    return {"name": name, "components": [rect((0.5, 0.5), (0.5, 0.5), (0, y), (760, 54))], "children": [
        {"name": "Caption", "components": [rect((0, 0), (0, 1), (0, 0), (280, 0), (0, 0.5)), text(caption, 28, WHITE, "MiddleLeft")]},
        {"name": "Track", "components": [
            rect((0, 0.5), (0, 0.5), (300, 0), (440, 16), (0, 0.5)),
            {"type": "Image", "color": [0.2, 0.2, 0.26, 1]},
            {"type": "Slider", "targetGraphic": {"ref": p + "/Track", "component": "Image"},
             "fillRect": {"ref": p + "/Track/Fill", "component": "RectTransform"},
             "handleRect": {"ref": p + "/Track/Handle", "component": "RectTransform"},
             "minValue": lo, "maxValue": hi, "onValueChanged": calls}],
         "children": [
             {"name": "Fill", "components": [rect((0, 0), (0, 1), (0, 0), (0, 0), (0, 0.5)),
                                             {"type": "Image", "color": GOLD, "raycastTarget": False}]},
             {"name": "Handle", "components": [rect((0, 0.5), (0, 0.5), (0, 0), (26, 40)),
                                               {"type": "Image", "color": WHITE, "raycastTarget": False}]}]}]}


def toggle(name, caption, y, calls):
    p = "UI/OptionsUI/Rows/" + name
    return {"name": name, "components": [rect((0.5, 0.5), (0.5, 0.5), (0, y), (760, 54))], "children": [
        {"name": "Caption", "components": [rect((0, 0), (0, 1), (0, 0), (280, 0), (0, 0.5)), text(caption, 28, WHITE, "MiddleLeft")]},
        {"name": "Box", "components": [
            rect((0, 0.5), (0, 0.5), (300, 0), (46, 46), (0, 0.5)),
            {"type": "Image", "color": [0.2, 0.2, 0.26, 1]},
            {"type": "Toggle", "targetGraphic": {"ref": p + "/Box", "component": "Image"},
             "graphic": {"ref": p + "/Box/Check", "component": "Image"}, "onValueChanged": calls}],
         "children": [{"name": "Check", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (30, 30)),
                                                       {"type": "Image", "color": GOLD, "raycastTarget": False}]}]}]}


def options_canvas(back_to):
    """Volumes, brightness and the three flags, bound to the option assets by the OptionsHelper."""
    p = "UI/OptionsUI"
    rows = [slider("Sfx", "Sound effects", 200, 0, 1, [options_call("UpdateVolumeValues")]),
            slider("Music", "Music", 140, 0, 1, [options_call("UpdateVolumeValues")]),
            slider("Ambient", "Ambience", 80, 0, 1, [options_call("UpdateVolumeValues")]),
            slider("Brightness", "Brightness", 20, -1, 1, [options_call("UpdateBrightnessValues")]),
            toggle("Gore", "Gore", -45, [options_call("ToggleGore")]),
            toggle("Quality", "High quality", -105, [options_call("ToggleShadows")]),
            toggle("Fps", "60 frames/s", -165, [options_call("Toggle60FPS")])]
    c = canvas("OptionsUI", 20, [
        title("OPTIONS", -60),
        {"name": "Rows", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 10), (0, 0))], "children": rows},
        button("BackButton", p + "/BackButton", "BACK", (0, -290), (260, 70), [show(p, False), show(back_to, True)]),
    ], active=False, backdrop=PANEL)
    r = p + "/Rows/"
    c["components"].append({
        "type": "OptionsHelper",
        "sfxSlider": {"ref": r + "Sfx/Track", "component": "Slider"},
        "musicSlider": {"ref": r + "Music/Track", "component": "Slider"},
        "ambientSlider": {"ref": r + "Ambient/Track", "component": "Slider"},
        "brightnessSlider": {"ref": r + "Brightness/Track", "component": "Slider"},
        "sfxSO": OPTION_ASSETS["sfx"], "musicSO": OPTION_ASSETS["music"], "ambientSO": OPTION_ASSETS["ambient"],
        "brightnessSO": OPTION_ASSETS["brightness"],
        "goreToggle": {"ref": r + "Gore/Box", "component": "Toggle"},
        "shadowsToggle": {"ref": r + "Quality/Box", "component": "Toggle"},
        "fpsToggle": {"ref": r + "Fps/Box", "component": "Toggle"},
        "goreBoolSo": OPTION_ASSETS["gore"], "highQualityBoolSO": OPTION_ASSETS["quality"],
        "has30FPSBoolSO": OPTION_ASSETS["fps30"],
        "volume": {"ref": "PostProcess", "component": "Volume"}})
    return c


def settings_manager():
    return {"type": "SettingsManager", "hasGore": OPTION_ASSETS["gore"], "hasHighQuality": OPTION_ASSETS["quality"],
            "has30Fps": OPTION_ASSETS["fps30"], "brightnessSO": OPTION_ASSETS["brightness"],
            "volume": {"ref": "PostProcess", "component": "Volume"}}


def with_settings(objs):
    """Every scene's managers carry the settings manager, and the scene its post-processing volume."""
    for o in objs:
        if o["name"] == "Managers":
            o["components"] = [c for c in o["components"] if c["type"] != "SettingsManager"] + [settings_manager()]
    objs = [o for o in objs if o["name"] != "PostProcess"]
    return objs + [{"name": "PostProcess", "components": [{
        "type": "Volume", "effects": ["ColorAdjustments", "Tonemapping", "Vignette", "DepthOfField", "LiftGammaGain"]}]}]


def pause_canvas():
    p = "UI/PauseUI/Menu"
    buttons = [
        ("ResumeButton", "RESUME", [helper_call("TogglePause")], (0.2, 0.55, 0.3, 0.95)),
        ("AbilitiesButton", "ABILITIES", [show("UI/PauseUI", False), show("UI/AbilityUI", True),
                                          ability_call("SetSelectedSlot", 1)], (0.25, 0.4, 0.75, 0.95)),
        ("HomeButton", "MENU", [flow_call("ResetLevel"), flow_call("ToMenu")], (0.75, 0.25, 0.2, 0.95)),
        ("OptionsButton", "OPTIONS", [show("UI/PauseUI", False), show("UI/OptionsUI", True)], (0.5, 0.5, 0.55, 0.95)),
    ]
    kids = [button(n, p + "/" + n, c, (0, 0), (260, 90), calls, colour) for n, c, calls, colour in buttons]
    glow = {"name": "Glow", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (700, 330)),
                                            {"type": "Image", "color": [0.1, 0.11, 0.17, 0], "raycastTarget": False}]}
    menu = {"name": "Menu", "components": [
        rect((0.5, 0.5), (0.5, 0.5), (0, -40), (0, 0)),
        {"type": "PauseUIAnim",
         "resumeButton": {"ref": p + "/ResumeButton", "component": "RectTransform"},
         "abiltiesButton": {"ref": p + "/AbilitiesButton", "component": "RectTransform"},
         "homeButton": {"ref": p + "/HomeButton", "component": "RectTransform"},
         "optionsButton": {"ref": p + "/OptionsButton", "component": "RectTransform"},
         "imagesToFade": [{"ref": p + "/Glow", "component": "Image"}]}],
        "children": [glow] + kids}
    return canvas("PauseUI", 10, [title("PAUSED", -70, 72), menu], active=False, backdrop=[0.02, 0.02, 0.05, 0.7])


def end_canvas(name, heading, colour, note, buttons):
    p = "UI/" + name
    kids = [title(heading, -150, 96, colour),
            {"name": "Note", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 40), (900, 60)), text(note, 30)]}]
    x0 = -(len(buttons) - 1) * 150
    for i, (n, caption, calls) in enumerate(buttons):
        kids.append(button(n, p + "/" + n, caption, (x0 + i * 300, -120), (260, 90), calls))
    return canvas(name, 30, kids, active=False, backdrop=PANEL)


def loading():
    overlay = {"name": "LoadImage", "components": [rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                                    {"type": "RawImage", "color": [0.03, 0.03, 0.05, 1]}]}
    picture = {"name": "LoadGraphic", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (700, 120)),
                                                      text("LOADING", 64, GOLD)]}
    # The picture is text drawn by a raw image's colour: a RawImage carries the fade.
    picture["components"].insert(1, {"type": "RawImage", "color": [0.85, 0.2, 0.15, 1]})
    screen = {"name": "LoadScreen", "components": [rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                                    {"type": "RawImage", "color": [0.03, 0.03, 0.05, 1]}],
              "children": [picture]}
    c = canvas("LoadingUI", 100, [overlay, screen])
    return c


def ui_root(play_canvas, win_buttons, lose_buttons, back_to="UI/PauseUI", focus_play=False):
    children = [play_canvas, pause_canvas(),
                options_canvas(back_to),
                ability_canvas(back_to),
                end_canvas("WinUI", "VICTORY", [1, 0.85, 0.3, 1], "The room is clear. On to the next arena.", win_buttons),
                end_canvas("LoseUI", "DEFEATED", [0.95, 0.25, 0.2, 1], "You fell. Try again?", lose_buttons),
                loading()]
    return {"name": "UI", "components": [{
        "type": "CanvasHelper",
        "playCanvas": {"ref": "UI/PlayUI"}, "pauseCanvas": {"ref": "UI/PauseUI"},
        "optionsCanvas": {"ref": "UI/OptionsUI"}, "abilityCanvas": {"ref": "UI/AbilityUI"},
        "loadImage": {"ref": "UI/LoadingUI/LoadImage", "component": "RawImage"},
        "loadGraphic": {"ref": "UI/LoadingUI/LoadScreen/LoadGraphic", "component": "RawImage"},
        "loadGraphicgo": {"ref": "UI/LoadingUI/LoadScreen"}},
        # Keys and gamepads move between the buttons of the screens on show; in a fight the
        # HUD is left out, so the arrows still walk the fighter.
        {"type": "FocusNavigator", "roots": [{"ref": "UI/" + n} for n in
                                             (["PlayUI"] if focus_play else []) +
                                             ["PauseUI", "OptionsUI", "AbilityUI", "WinUI", "LoseUI"]]}],
        "children": children}


def flow_object(level_index=1):
    return {"name": "Flow", "components": [{
        "type": "LevelManager", "levelCount": "flow/level_count", "menuIndex": 0, "levelIndex": level_index,
        "ResetSo": "flow/reset_level", "hasAdsEnabled": "flow/ads_enabled"}]}


# The advertising service's configuration: the game's identifier and its two placements.
ADS = {"gameId": "9815034", "interstitialID": "Interstitial_Android", "rewardedId": "Rewarded_Android",
       "testMode": True}


def ads_object():
    return {"name": "Ads", "components": [dict(type="AdManager", **ADS, lm={"ref": "Flow", "component": "LevelManager"},
                                               OnRewardedAdFinished="events/rewarded_ad_finished")]}


def ads_call(method):
    return {"target": "Ads", "component": "AdManager", "method": method}


def reward_listener(coins_path):
    """A rewarded advertisement watched to the end pays through the scene's coin counter."""
    return listener("RewardedAdListener", "events/rewarded_ad_finished",
                    [{"target": coins_path, "component": "CoinManager", "method": "CoinReward"}])


def quiet_sound(audio_objects):
    """Outside the arena an advertisement silences the scene by switching its audio objects off."""
    return {"type": "StupidSoundManager", "audioSources": [{"ref": o} for o in audio_objects]}


EFFECT_SOURCE = {"key": "prefabs/fx/audio_source_id", "prefab": "prefabs/fx/audio_source"}


def music_manager(track, player):
    """A scene's music follows the music option as the arena's does: the sound manager plays the track at its own
    level times the option, and the options screen has it apply the option again on every change."""
    return {"type": "SoundManager", "audioSourceID": EFFECT_SOURCE["key"], "musicVolume": OPTION_ASSETS["music"],
            "sfxVolume": OPTION_ASSETS["sfx"], "ambientVolume": OPTION_ASSETS["ambient"], "musicTracks": [track],
            "musicPlayer": {"ref": player, "component": "AudioSource"}}


def with_music(objs, track, player):
    """The managers' sound manager plays `track` on `player`; a few pooled sources serve its effects."""
    for o in objs:
        if o["name"] != "Managers":
            continue
        o["components"] = [c for c in o["components"] if c["type"] != "SoundManager"] + [music_manager(track, player)]
        for c in o["components"]:
            if c["type"] == "ObjectPooler" and not any(p["prefab"] == EFFECT_SOURCE["prefab"] for p in c["pools"]):
                c["pools"].append({"prefab": EFFECT_SOURCE["prefab"], "size": 4})
    return objs


def with_quiet_sound(objs, audio_objects):
    for o in objs:
        if o["name"] == "Managers":
            o["components"] = [c for c in o["components"] if c["type"] != "StupidSoundManager"] + [quiet_sound(audio_objects)]
    return objs


def listener(name, event, calls):
    return {"name": name, "components": [{"type": "GameEventListener", "Event": event, "Response": calls}]}


def pause_button():
    return button("PauseButton", "UI/PlayUI/PauseButton", "II", (-60, -60), (80, 80), [helper_call("TogglePause")],
                  (0.1, 0.1, 0.15, 0.7), anchor=(1, 1), fsize=34)


def coin_counter(pos=(24, -70), parent="UI/PlayUI"):
    return {"name": "Coins", "components": [
        rect((0, 1), (0, 1), pos, (260, 44), (0, 1)),
        {"type": "CoinManager", "coinText": {"ref": parent + "/Coins/Amount", "component": "Text"}}],
        "children": [{"name": "Amount", "components": [rect((0, 0), (1, 1), (60, 0), (-60, 0)),
                                                      text("0", 32, GOLD, "MiddleLeft")]},
                     {"name": "Icon", "components": [rect((0, 0.5), (0, 0.5), (20, 0), (34, 34)),
                                                     {"type": "Image", "color": GOLD, "raycastTarget": False}]}]}


def write(path, scene):
    with open(path, "w") as f:
        f.write(json.dumps(scene, indent=2) + "\n")


def bar(name, y, colour, width=320):
    p = "UI/PlayUI/" + name
    return {"name": name, "components": [
        rect((0, 1), (0, 1), (24, y), (width, 26), (0, 1)),
        {"type": "BarScript", "barWidth": width,
         "damagedBarTemplate": {"ref": p + "/Cut", "component": "Transform"},
         "uiFill": {"ref": p + "/Fill", "component": "Image"}}],
        "children": [
            {"name": "Back", "components": [rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                            {"type": "Image", "color": [0.05, 0.05, 0.07, 0.8], "raycastTarget": False}]},
            {"name": "Fill", "components": [rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                            {"type": "Image", "color": colour, "imageType": "Filled", "raycastTarget": False}]},
            {"name": "Cut", "active": False, "components": [
                rect((0, 0.5), (0, 0.5), (0, 0), (width, 26), (0, 0.5)),
                {"type": "Image", "color": [1, 0.95, 0.8, 1], "imageType": "Filled", "raycastTarget": False},
                {"type": "BarCutFallDown", "fallDownTimer": 0.25, "fadeTimer": 0.35, "fallSpeed": 160}]}]}


def combo_popup():
    p = "UI/PlayUI/ComboPopup"
    return {"name": "ComboPopup", "active": False, "components": [rect((0, 0), (0, 0), (0, 0), (260, 120))],
            "children": [
                {"name": "Count", "components": [rect((0, 1), (1, 1), (0, 0), (0, 64), (0.5, 1)),
                                                 text("0", 60, GOLD)]},
                {"name": "Description", "components": [rect((0, 0), (1, 0), (0, 0), (0, 60), (0.5, 0)),
                                                       text("HITS!", 24)]}]}


def combo_handler(cam_path="CameraRig/Main Camera"):
    p = "UI/PlayUI/ComboPopup"
    return {"type": "ComboTextHandler",
            "textHolder": {"ref": p, "component": "Transform"},
            "comboText": {"ref": p + "/Count", "component": "Text"},
            "comboDescriptionText": {"ref": p + "/Description", "component": "Text"},
            "cam": {"ref": cam_path, "component": "Camera"},
            "offset": [0, 70, 0]}


def find_child(obj, name):
    """The first object named `name` below `obj`, depth first (the camera sits under the rig's shake mount)."""
    for child in obj.get("children", []):
        if child.get("name") == name:
            return child
        found = find_child(child, name)
        if found:
            return found
    return None


def camera_path(scene):
    rig = next(o for o in scene["objects"] if o["name"] == "CameraRig")
    return "CameraRig/CameraShake/Main Camera" if find_child(rig, "CameraShake") else "CameraRig/Main Camera"


def play_canvas(scene):
    """The scene's HUD as the shared screens' "PlayUI". The first run moves the old HUD under the shared screens;
    later runs rebuild from there."""
    ui = next((o for o in scene["objects"] if o["name"] == "UI"), None)
    if ui:
        hud = next(c for c in ui["children"] if c["name"] == "PlayUI")
    else:
        hud = next(o for o in scene["objects"] if o["name"] == "HUD")
        hud = json.loads(json.dumps(hud).replace('"HUD/', '"UI/PlayUI/'))
    hud["name"] = "PlayUI"
    return hud


def sandbox():
    path = "assets/scenes/sandbox.json"
    scene = json.load(open(path))
    objs = [o for o in scene["objects"] if o["name"] not in ("HUD", "UI", "Flow", "ClearWin", "PlayerHitListener", "LevelWonListener")]
    hud = play_canvas(scene)
    keep = [c for c in hud["children"] if c["name"] not in ("Title", "HealthBar", "ShieldBar", "ComboPopup", "Coins", "PauseButton")]
    hud["children"] = [bar("HealthBar", -20, [0.85, 0.15, 0.15, 1]), bar("ShieldBar", -52, [0.3, 0.65, 1, 1]),
                       coin_counter((24, -88))] + keep + [combo_popup(), pause_button()]
    # The joystick and action buttons show only out of keyboard mode; FIGHT and pause always stay.
    touch = {"type": "TouchControls", "controls": [{"ref": "UI/PlayUI/" + n} for n in
                                                   ("Joystick", "AttackButton", "HeavyButton", "CastButton",
                                                    "BlockButton", "DodgeButton")]}
    hud["components"] = [c for c in hud["components"] if c["type"] not in ("ComboTextHandler", "TouchControls")] + [
        combo_handler(camera_path(scene)), touch]
    for o in objs:
        if o["name"] == "PlayerDeathListener":
            o["components"][0]["Response"] = [
                {"target": "Managers", "component": "GameStateManager", "method": "OnPlayerDied"},
                {"target": "Flow", "component": "LevelManager", "method": "Lose"}]
        if o["name"] == "CameraRig":
            cam = find_child(o, "Main Camera")
            cam["transform"] = {**cam.get("transform", {}), "rotation": [49, 0, 0]}
            cam["components"] = [c for c in cam["components"] if c["type"] != "CameraCuller"] + [{"type": "CameraCuller"}]
        if o["name"] == "Room":
            for w in o["children"]:
                if w["name"] in ("Wall_S", "Pillar"):
                    w["tag"] = "CullWhenInterrupt"
        if o["name"] == "Player":
            for ov in o["overrides"]:
                if ov["component"] == "PlayerStats":
                    ov["fields"]["onPlayerDie"] = "events/player_death"
                    ov["fields"]["healthBar"] = {"ref": "UI/PlayUI/HealthBar", "component": "BarScript"}
                    ov["fields"]["shieldBar"] = {"ref": "UI/PlayUI/ShieldBar", "component": "BarScript"}
    extra = [flow_object(3),
             # The sandbox has no spawner: clearing the room is its win.
             {"name": "ClearWin", "components": [{"type": "ClearWin", "onCleared": "events/level_won"}]},
             listener("LevelWonListener", "events/level_won", [flow_call("Win")])]
    win = [("NextButton", "AGAIN", [flow_call("LoadLevel")]), ("MenuButton", "MENU", [flow_call("ToMenu")])]
    lose = [("RetryButton", "RETRY", [flow_call("ResetLevel"), flow_call("ToArena")]),
            ("MenuButton", "MENU", [flow_call("ResetLevel"), flow_call("ToMenu")])]
    scene["objects"] = with_settings(objs) + extra + [ui_root(hud, win, lose)]
    write(path, scene)


def arena():
    """Joins the arena to the level flow: the flow manager, the shared screens around the arena's HUD, the win and
    death channels handed to the flow, and the rooms' spawners reading the flow's count of won levels. Safe to run
    again after the arena scene or its rooms are regenerated."""
    path = "assets/scenes/arena.json"
    scene = json.load(open(path))
    hud = play_canvas(scene)
    objs = [o for o in scene["objects"]
            if o["name"] not in ("HUD", "UI", "Flow", "LevelWonListener", "PlayerDeathListener")]
    objs = [o for o in objs if o["name"] not in ("Ads", "RewardedAdListener")]
    extra = [flow_object(1),
             listener("LevelWonListener", "events/level_won", [flow_call("Win")]),
             listener("PlayerDeathListener", "events/player_death", [flow_call("Lose")]),
             ads_object(), reward_listener("UI/PlayUI/Coins")]
    win = [("NextButton", "NEXT", [flow_call("LoadLevel")]), ("MenuButton", "MENU", [flow_call("ToMenu")])]
    # The lose screen waits for the player, so a rewarded advertisement fits there.
    lose = [("RetryButton", "RETRY", [flow_call("ResetLevel"), flow_call("ToArena")]),
            ("RewardedAdButton", "+50 COINS: AD", [ads_call("ShowRewardedAd")]),
            ("MenuButton", "MENU", [flow_call("ResetLevel"), flow_call("ToMenu")])]
    for o in objs:
        if o["name"] == "Player":
            with_character_looks(o)
    scene["objects"] = with_settings(objs) + extra + [ui_root(hud, win, lose)]
    # The arena's generator writes one-space indents; keep them so both tools' diffs stay small.
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
    # Each won level brings the next level's waves.
    for room in ("first", "medium", "large", "chip", "boss"):
        room_path = "assets/prefabs/rooms/%s.json" % room
        text_in = open(room_path).read()
        text_out = text_in.replace('"levelIndex": "waves/level_index"', '"levelIndex": "flow/level_count"')
        if text_out != text_in:
            with open(room_path, "w") as f:
                f.write(text_out)


def managers(path):
    scene = json.load(open(path))
    return [o for o in scene["objects"] if o["name"] == "Managers"]


def camera():
    return {"name": "Main Camera", "tag": "MainCamera", "components": [
        {"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0.09, 0.08, 0.12, 1]}]}


# The six characters by index: name, weapon objects under the fighter's hands, and whether
# the fists carry cloth wraps. Body and trim colours come from assets/characters/<name>_*.
CHARACTERS = [("Brawler", []), ("Blade", ["Greatsword"]), ("Mystic", ["Staff"]),
              ("Lancer", ["Spear"]), ("Reaver", ["Axe"]), ("Warden", ["Sword", "Shield"])]


def display_model(name, weapons):
    """A character's model for the menu: the fighter template's visible body, no bones or bodies,
    in the character's colours and with its weapons showing."""
    key = name.lower()
    colours = {"materials/fighter_white": "characters/%s_body" % key, "materials/fighter_gold": "characters/%s_trim" % key}

    def strip(o, in_weapon):
        shown = o.get("active", True)
        if o["name"] in weapons:
            shown, in_weapon = True, True
        if not shown:
            return None
        out = {"name": o["name"]}
        if "transform" in o:
            out["transform"] = o["transform"]
        comps = []
        for c in o.get("components", []):
            if c["type"] in ("MeshRenderer", "SkinnedMeshRenderer"):
                mat = c.get("sharedMaterial")
                mat = colours.get(mat, mat)
                comps.append({"type": "MeshRenderer", "primitive": c["primitive"], "sharedMaterial": mat})
        if comps:
            out["components"] = comps
        kids = [k for k in (strip(c, in_weapon) for c in o.get("children", [])) if k]
        if kids:
            out["children"] = kids
        return out if comps or kids else None

    fighter = json.load(open("assets/prefabs/fighter.json"))
    root = fighter.get("root", fighter)
    model = next(c for c in find_child(root, "HeightController")["children"] if c["name"] == "Model")
    shown = strip(model, False)
    shown["name"] = name
    shown["active"] = False
    return shown


def find_path(obj, name, path=""):
    """The path below `obj` to the first object named `name`, depth first."""
    for child in obj.get("children", []):
        here = path + "/" + child["name"] if path else child["name"]
        if child.get("name") == name:
            return here
        found = find_path(child, name, here)
        if found:
            return found
    return None


def with_character_looks(player, root="Player"):
    """The player shows the equipped character: one look per character under the player (its weapons
    and colours), switched by the CharacterPlay on the player's root."""
    fighter = json.load(open("assets/prefabs/fighter.json"))
    fighter = fighter.get("root", fighter)
    looks = []
    for name, weapons in CHARACTERS:
        key = name.lower()
        looks.append({"name": name, "active": False, "components": [{
            "type": "CharacterLook", "pieces": [{"ref": root + "/" + find_path(fighter, w)} for w in weapons],
            "baseBody": "materials/fighter_white", "baseTrim": "materials/fighter_gold",
            "body": "characters/%s_body" % key, "trim": "characters/%s_trim" % key,
            "fighter": {"ref": root, "component": "Transform"}}]})
    player["children"] = [c for c in player.get("children", []) if c["name"] != "Characters"] + [
        {"name": "Characters", "children": looks}]
    player["components"] = [c for c in player.get("components", []) if c["type"] != "CharacterPlay"] + [{
        "type": "CharacterPlay", "characterIndex": "characters/character_index",
        "chars": [{"ref": root + "/Characters/" + n} for n, _ in CHARACTERS]}]
    return player


def turntable():
    """The character models stand on a slowly turning disc to the right of the menu."""
    disc = {"name": "Disc", "transform": {"position": [0, -0.05, 0], "scale": [1.6, 0.05, 1.6]},
            "components": [{"type": "MeshRenderer", "primitive": "Cylinder", "sharedMaterial": "materials/prop_stone"}]}
    return {"name": "Turntable", "transform": {"position": [2.45, -1.2, 5.0], "rotation": [0, 200, 0]},
            "components": [{"type": "Rotator", "rotateSpeed": 25, "rotationAxis": "up"}],
            "children": [disc] + [display_model(n, w) for n, w in CHARACTERS]}


def menu_light():
    return {"name": "Sun", "transform": {"rotation": [40, -30, 0]},
            "components": [{"type": "Light", "color": [1, 0.93, 0.82, 1], "intensity": 1.2, "shadowStrength": 0.6}]}


def character_screen():
    """The menu's right half: browse arrows, the character's name, price or state, and equip."""
    p = "UI/PlayUI/TheRest/CharacterStage"
    buy = button("BuyButton", p + "/BuyButton", "", (0, -170), (260, 64),
                 [{"target": p + "/BuyButton", "component": "PurchaseButton", "method": "ClickPurchaseButton"}],
                 (0.85, 0.6, 0.15, 0.95), fsize=26)
    buy["components"].append({"type": "PurchaseButton", "buttonTxt": {"ref": p + "/BuyButton/Label", "component": "Text"},
                              "cs": {"ref": "CharacterScreen", "component": "CharacterSelect"}})
    buy["active"] = False
    select_call = lambda m: [{"target": "CharacterScreen", "component": "CharacterSelect", "method": m}]
    equip = button("EquipButton", p + "/EquipButton", "EQUIP", (0, -240), (260, 64), select_call("SelectChar"),
                   (0.2, 0.55, 0.3, 0.95), fsize=26)
    left = button("PreviousButton", p + "/PreviousButton", "<", (-200, 0), (70, 90), select_call("PreviousChar"),
                  (0.1, 0.1, 0.15, 0.8), fsize=44)
    right = button("NextButton", p + "/NextButton", ">", (200, 0), (70, 90), select_call("NextChar"),
                   (0.1, 0.1, 0.15, 0.8), fsize=44)
    stage = {"name": "CharacterStage", "components": [rect((1, 0.5), (1, 0.5), (-300, -40), (480, 560))],
             "children": [left, right, buy, equip]}
    # The screen's logic sits outside the part of the menu it hides on a first start.
    logic = {"name": "CharacterScreen", "components": [
        {"type": "CharacterSelect", "characterIndex": "characters/character_index",
         "chars": [{"ref": "Turntable/" + n} for n, _ in CHARACTERS],
         "buyButton": {"ref": p + "/BuyButton"},
         "equipButtonText": {"ref": p + "/EquipButton/Label", "component": "Text"},
         "tutorialLoadText": {"ref": "UI/PlayUI/TutorialLoading"}, "theRest": {"ref": "UI/PlayUI/TheRest"},
         "hasDoneTut": "characters/has_done_tut"},
        {"type": "CharacterUnlocks", "hasSpearChar": "characters/has_spear_char", "hasAxeChar": "characters/has_axe_char",
         "hasShieldChar": "characters/has_shield_char"}]}
    return stage, logic


def menu():
    path = "assets/scenes/menu.json"
    p = "UI/PlayUI/TheRest/Buttons"
    entries = [("PlayButton", "PLAY", [flow_call("ResetLevel"), flow_call("ToArena")], (0.85, 0.2, 0.15, 0.95)),
               ("TutorialButton", "TUTORIAL", [flow_call("ToTutorial")], (0.25, 0.4, 0.75, 0.95)),
               ("OptionsButton", "OPTIONS", [show("UI/PlayUI", False), show("UI/OptionsUI", True)], (0.45, 0.45, 0.5, 0.95)),
               ("QuitButton", "QUIT", [flow_call("Quit")], (0.25, 0.25, 0.3, 0.95))]
    buttons = {"name": "Buttons", "components": [rect((0, 0.5), (0, 0.5), (250, -40), (360, 420))],
               "children": [button(n, p + "/" + n, c, (0, 150 - i * 100), (340, 84), calls, colour, fsize=32)
                            for i, (n, c, calls, colour) in enumerate(entries)]}
    name = {"name": "GameName", "components": [rect((0, 1), (0, 1), (60, -40), (760, 130), (0, 1)),
                                               text("BRAWLER", 110, GOLD, "MiddleLeft")]}
    tag = {"name": "Tagline", "components": [rect((0, 1), (0, 1), (66, -165), (760, 40), (0, 1)),
                                             text("Clear the arena. Break the combo record.", 28, WHITE, "MiddleLeft")]}
    stage, logic = character_screen()
    loading = {"name": "TutorialLoading", "active": False, "components": [
        rect((0.5, 0.5), (0.5, 0.5), (0, 0), (900, 100)), text("LOADING THE TUTORIAL...", 48, GOLD)]}
    # On the first start only the loading text shows: the rest waits for the tutorial's return.
    reward = button("RewardedAdButton", "UI/PlayUI/TheRest/RewardedAdButton", "+50 COINS: WATCH AN AD", (1130, -100),
                    (260, 44), [ads_call("ShowRewardedAd")], (0.85, 0.6, 0.15, 0.95), anchor=(0, 1), fsize=18)
    rest = {"name": "TheRest", "components": [rect((0, 0), (1, 1), (0, 0), (0, 0))],
            "children": [name, tag, buttons, stage, coin_counter((1000, -30), "UI/PlayUI/TheRest"), reward]}
    # No backdrop: the character models stand in the camera's view behind the canvas.
    play = canvas("PlayUI", 0, [rest, loading])
    win = [("MenuButton", "MENU", [flow_call("ToMenu")])]
    lose = [("MenuButton", "MENU", [flow_call("ToMenu")])]
    music = {"name": "MenuMusic", "components": [{"type": "AudioSource", "clip": "music/menu_theme", "loop": True,
                                                  "playOnAwake": True, "volume": 0.45}]}
    # The advertisement still silences the menu by switching MenuMusic off; switched on again it starts over.
    objs = with_music(with_quiet_sound(with_settings(managers(path)), ["MenuMusic"]), "music_tracks/menu_theme",
                      "MenuMusic")
    scene = {"name": "menu", "objects": objs + [camera(), menu_light(), turntable(), logic, flow_object(1), music, ads_object(),
                                                reward_listener("UI/PlayUI/TheRest/Coins"),
                                                ui_root(play, win, lose, "UI/PlayUI", focus_play=True)]}
    write(path, scene)


TUTORIAL_STEPS = [
    ("JoystickText", "Drag the joystick on the left to walk."),
    ("AttackText", "Tap the action buttons to strike: light, heavy and your cast."),
    ("DodgeText", "Dodge through an attack with the dodge button."),
    ("BlockText", "Hold block to raise your shield; it breaks if it takes too much."),
    ("ParryText", "Block just as a blow lands to parry it and strike back."),
    ("SettingsText", "Pause for the options: volumes, brightness, gore and quality."),
]


# The practice partners stand around the player's start, facing it.
DUMMIES = [("Dummy_L", [-2.6, 0, -1.5], 150), ("Dummy_C", [0, 0, -0.5], 180), ("Dummy_R", [2.6, 0, -1.5], 210)]
ACTION_BUTTONS = ("AttackButton", "HeavyButton", "CastButton", "BlockButton", "DodgeButton")


def dummy(grunt, name, pos, yaw):
    """A practice partner: the grunt's body in straw colours, swinging padded blows that hurt nobody."""
    d = json.loads(json.dumps(grunt))
    d["name"] = name
    d["transform"] = {"position": pos, "rotation": [0, yaw, 0]}
    # Bare-handed: the grunt's sword stays in its rack.
    d["overrides"] = [ov for ov in d["overrides"] if "component" in ov]
    for ov in d["overrides"]:
        f = ov.get("fields", {})
        if ov["component"] in ("AIStats", "AIBasicMovement"):
            f["entityData"] = "fighters/dummy"
        if ov["component"] == "EntityAttackManager":
            f["entityAbilityList"] = "fighters/dummy_loadout"
            f["entityCombatBehaviours"] = "behaviours/dummy"
        if f.get("sharedMaterial") == "materials/enemy_red":
            f["sharedMaterial"] = "materials/dummy_straw"
    return d


def tutorial():
    """The tutorial room: the sandbox's walled room with the player and three practice partners, the HUD's
    joystick and bars, and the instructions over it; the action buttons join with the second instruction."""
    path = "assets/scenes/tutorial.json"
    sandbox_scene = json.load(open("assets/scenes/sandbox.json"))
    by_name = {o["name"]: o for o in sandbox_scene["objects"]}
    room = [json.loads(json.dumps(by_name[n])) for n in ("Ambience", "Sun", "CameraRig", "Surround", "Room", "Player")]
    with_character_looks(room[-1])
    dummies = [dummy(by_name["Grunt"], n, pos, yaw) for n, pos, yaw in DUMMIES]

    # Managers: the tutorial's own (its persisted flags), the sandbox's sound manager, and play from the start:
    # there is nothing to wait for before the first instruction asks the player to walk.
    mgr = managers(path)[0]
    # The sandbox's pools and sound manager serve the same fighters here.
    borrowed = [json.loads(json.dumps(c)) for c in by_name["Managers"]["components"] if c["type"] in ("ObjectPooler", "SoundManager")]
    mgr["components"] = [c for c in mgr["components"] if c["type"] not in ("ObjectPooler", "SoundManager")] + borrowed
    for c in mgr["components"]:
        if c["type"] == "GameStateManager":
            c["gameState"] = "Play"
    mgrs = with_quiet_sound(with_settings([mgr]), ["Ambience"])

    hud = json.loads(json.dumps(next(c for c in by_name["UI"]["children"] if c["name"] == "PlayUI")))
    # The action buttons move under one parent that the tutorial switches on with its second instruction.
    text_in = json.dumps(hud)
    for n in ACTION_BUTTONS:
        text_in = text_in.replace('"UI/PlayUI/%s' % n, '"UI/PlayUI/ActionButtons/%s' % n)
    hud = json.loads(text_in)
    kids = {c["name"]: c for c in hud["children"]}
    actions = {"name": "ActionButtons", "active": False, "components": [rect((0, 0), (1, 1), (0, 0), (0, 0))],
               "children": [kids[n] for n in ACTION_BUTTONS]}
    steps = [{"name": n, "active": False, "components": [rect((0.5, 1), (0.5, 1), (0, -150), (1000, 60)), text(t, 32)]}
             for n, t in TUTORIAL_STEPS]
    hint = {"name": "Hint", "components": [rect((0.5, 1), (0.5, 1), (0, -195), (900, 34)),
                                           text("Touch the screen or press Escape to go on.", 22, [0.85, 0.85, 0.85, 1])]}
    back = button("MenuButton", "UI/PlayUI/MenuButton", "MENU", (-200, -60), (160, 70), [flow_call("ToMenu")],
                  anchor=(1, 1), fsize=24)
    hud["children"] = ([title("TUTORIAL", -60, 48)] + [kids[n] for n in ("HealthBar", "ShieldBar", "Coins", "Joystick")] +
                       [actions] + steps + [hint, kids["ComboPopup"], back, kids["PauseButton"]])
    p = "UI/PlayUI/"
    manager = {"name": "Tutorial", "components": [{
        "type": "TutorialManager", "actionButtons": {"ref": p + "ActionButtons"},
        "joystickText": {"ref": p + "JoystickText"}, "attackText": {"ref": p + "AttackText"},
        "dodgeText": {"ref": p + "DodgeText"}, "blockText": {"ref": p + "BlockText"},
        "parryText": {"ref": p + "ParryText"}, "settingsText": {"ref": p + "SettingsText"},
        "levelManager": {"ref": "Flow", "component": "LevelManager"}}]}
    win = [("MenuButton", "MENU", [flow_call("ToMenu")])]
    lose = [("MenuButton", "MENU", [flow_call("ToMenu")])]
    death = listener("PlayerDeathListener", "events/player_death",
                     [{"target": "Managers", "component": "GameStateManager", "method": "OnPlayerDied"}, flow_call("Lose")])
    objs = mgrs + room + dummies + [flow_object(1), manager, death,
                                    listener("LevelWonListener", "events/level_won", [flow_call("Win")]),
                                    ui_root(hud, win, lose)]
    objs = [o for o in objs if o["name"] != "PostProcess"]
    objs.append(next(o for o in sandbox_scene["objects"] if o["name"] == "PostProcess"))
    write(path, {"name": "tutorial", "objects": objs})


if __name__ == "__main__":
    sandbox()
    arena()
    menu()
    tutorial()
