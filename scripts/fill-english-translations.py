#!/usr/bin/env python3
"""Gives every English source text in a Qt .ts file its own text as its English translation.

The window's texts are written in English except the Russian ones of the program's own messages;
after `cmake --build --preset debug --target update_translations` has added new texts to
translations/quorvane_en.ts, this marks the English ones translated as they are. Russian texts are
left for a translator (Qt Linguist) and the translation test names every one still open.

    scripts/fill-english-translations.py translations/quorvane_en.ts
"""
import re
import sys
import xml.etree.ElementTree as ET

CYRILLIC = re.compile("[\u0400-\u04FF]")


def main(path):
    tree = ET.parse(path)
    filled = 0
    for message in tree.getroot().iter("message"):
        source = message.findtext("source") or ""
        translation = message.find("translation")
        if translation is None or CYRILLIC.search(source):
            continue
        # lupdate may offer another context's translation of the same text, marked unfinished.
        if translation.get("type") == "unfinished":
            translation.text = source
            del translation.attrib["type"]
            filled += 1
    with open(path, "wb") as out:
        out.write(b'<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        tree.write(out, encoding="utf-8", xml_declaration=False)
        out.write(b"\n")
    print(f"{path}: {filled} English texts given as their own translation")


if __name__ == "__main__":
    for p in sys.argv[1:]:
        main(p)
