#!/usr/bin/python3
"""Reads a machine-readable copyright file with Debian's own parser (strict)
and prints one line for each Files stanza and each licence text:

    files<TAB>PATTERNS<TAB>LICENCE NAME
    text<TAB>LICENCE NAME<TAB>THE TEXT, ITS WHITESPACE RUNS MADE ONE SPACE

Fails (exit 1, the reason on stderr) when the file does not parse, lacks
the format line, or names a licence whose text it does not hold.

Usage: dep5_summary.py COPYRIGHT
"""
import sys

from debian.copyright import Copyright


def main(path):
    with open(path, encoding="utf-8") as f:
        copyright = Copyright(f, strict=True)
    if not copyright.header.format:
        sys.exit(f"{path}: no Format field")
    texts = {}
    for stanza in copyright.all_license_paragraphs():
        texts[stanza.license.synopsis] = stanza.license.text
    for stanza in copyright.all_files_paragraphs():
        name = stanza.license.synopsis
        if stanza.license.text:
            texts.setdefault(name, stanza.license.text)
        if not stanza.copyright:
            sys.exit(f"{path}: {' '.join(stanza.files)} has no Copyright")
        if not texts.get(name):
            sys.exit(f"{path}: {' '.join(stanza.files)} names licence {name!r} without its text")
        print("files\t" + " ".join(stanza.files) + "\t" + name)
    for name, text in texts.items():
        print("text\t" + name + "\t" + " ".join(text.split()))


if __name__ == "__main__":
    main(sys.argv[1])
