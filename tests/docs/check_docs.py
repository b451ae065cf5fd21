#!/usr/bin/env python3
"""The user guide against the program: every item of the main window's menus is described
in it by its caption, and it works offline (no outside resources, no broken links or
pictures). Usage: check_docs.py SOURCE_DIR"""
import html
import os
import re
import sys

top = sys.argv[1]
guide_path = os.path.join(top, "data/help/index.html")
guide = open(guide_path, encoding="utf-8").read()
actions = open(os.path.join(top, "src/app/MainActions.cpp"), encoding="utf-8").read()
problems = []

# The guide's words as a reader sees them: tags out, entities decoded, blanks joined.
text = " ".join(html.unescape(re.sub(r"<[^>]+>", " ", guide)).split())

def shown(caption):
    """The caption as the menu shows it: C escapes decoded, the mnemonic "&" and a shortcut
    hint after a tab left out."""
    text = re.sub(r"\\u([0-9a-fA-F]{4})", lambda m: chr(int(m.group(1), 16)), caption)
    text = text.replace("\\t", "\t").replace('\\"', '"').replace("\\\\", "\\")
    return text.split("\t")[0].replace("&", "")


menu = None
for kind, name, caption in re.findall(r'\{K::(\w+), "(\w*)", "((?:[^"\\]|\\.)*)"', actions):
    if kind == "Menu":
        menu = name
    # The tools menu is never shown.
    if kind in ("Item", "Check") and menu != "mnuTools":
        words = shown(caption)
        if words not in text:
            problems.append(f'menu item "{words}" ({name}) is not described in the guide '
                            "(name it by its caption in the section of its job)")

for attr, value in re.findall(r'\b(src|href)="([^"]*)"', guide):
    if re.match(r"[a-z]+:", value):
        problems.append(f"{attr}={value}: the guide must work offline")
    elif value.startswith("#"):
        if f'id="{value[1:]}"' not in guide:
            problems.append(f"link {value} has no target")
    elif not os.path.isfile(os.path.join(os.path.dirname(guide_path), value)):
        problems.append(f"{attr}={value} does not exist beside the guide")
if re.search(r"@import|url\(", guide):
    problems.append("the guide's style loads something")

for p in problems:
    print(f"data/help/index.html: {p}")
sys.exit(1 if problems else 0)
