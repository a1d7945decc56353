#!/usr/bin/env python3
"""Writes the suite's SVG icons: the built-in coloured set (builtin/) and the flat
monochrome "plain" set (plain/). Both draw the same shapes on a 24 x 24 grid; edit the
shapes here and run this script again to regenerate both folders."""

import pathlib

COLOURS = {
    "gray": "#5f6368", "red": "#d93025", "green": "#1e8e3e", "blue": "#1a73e8",
    "yellow": "#fbbc04", "black": "#202124", "teal": "#00897b", "paper": "#ffffff",
    "folder": "#f4b400", "folderlight": "#fdd663", "orange": "#f57c00", "brown": "#8d5524",
    "bluepaper": "#e8f0fe",
}
EDGES = {"paper": "#5f6368", "bluepaper": "#1a73e8", "yellow": "#b06000",
         "folder": "#b06000", "folderlight": "#b06000"}
INK = "#37474f"


class Pen:
    def __init__(self, plain):
        self.plain = plain

    def stroke(self, d, role, width):
        colour = INK if self.plain else COLOURS[role]
        w = max(1.5, width * 0.7) if self.plain else width
        return (f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{w:g}" '
                f'stroke-linecap="round" stroke-linejoin="round"/>')

    def fill(self, d, role):
        if self.plain:
            return (f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="1.5" '
                    f'stroke-linejoin="round"/>')
        edge = EDGES.get(role, "#00000040")
        return (f'<path d="{d}" fill="{COLOURS[role]}" stroke="{edge}" stroke-width="1" '
                f'stroke-linejoin="round"/>')

    def glyph(self, d, width):
        colour = INK if self.plain else "#ffffff"
        return (f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{width:g}" '
                f'stroke-linecap="round" stroke-linejoin="round"/>')

    def glyph_fill(self, d):
        return f'<path d="{d}" fill="{INK if self.plain else "#ffffff"}"/>'

    def dot(self, cx, cy, r):
        return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{INK if self.plain else "#ffffff"}"/>'


DISC = "M12 2a10 10 0 1 1 0 20a10 10 0 1 1 0-20z"
FOLDER = "M2 6a1 1 0 0 1 1-1h6l2 2h10a1 1 0 0 1 1 1v11a1 1 0 0 1-1 1H3a1 1 0 0 1-1-1z"
DOC = "M5 2h10l5 5v15H5z"
QUERY = "M9 9.5a3 3 0 1 1 4.2 2.7c-.8.4-1.2 1-1.2 1.9v.6"


def doc(p):
    return [p.fill(DOC, "paper"), p.stroke("M15 2v5h5", "gray", 1)]


def replace(p, arrow, paper):
    return [p.fill("M2 2h10v13H2z", paper), p.fill("M12 9h10v13H12z", paper),
            p.stroke("M5 6h4M5 9h4M15 13h4M15 16h4", "gray", 1.2),
            p.stroke("M6 16v2a3 3 0 0 0 3 3h1", arrow, 2.2),
            p.fill("M10 18l3 3-3 3z", arrow)]


ICONS = {
    "close": lambda p: [p.stroke("M6 6L18 18M18 6L6 18", "gray", 3)],
    "cancel": lambda p: [p.stroke("M5 5L19 19M19 5L5 19", "red", 4)],
    "ok": lambda p: [p.stroke("M4 12.5L9.5 18L20 6", "green", 4)],
    "error": lambda p: [p.fill(DISC, "red"), p.glyph("M8 8L16 16M16 8L8 16", 2.5)],
    "arrow-rev-green": lambda p: [p.stroke("M18.5 14.5a7 7 0 1 1-1.8-7.3", "green", 3),
                                  p.fill("M21 3.5v7.5h-7.5z", "green")],
    "warning": lambda p: [p.fill("M12 2.5L22.5 21H1.5Z", "yellow"),
                          p.stroke("M12 9v5.5", "black", 2.5),
                          f'<circle cx="12" cy="18" r="1.4" fill="{INK if p.plain else COLOURS["black"]}"/>'],
    "info-blue": lambda p: [p.fill(DISC, "blue"), p.glyph("M12 11v6", 2.5), p.dot(12, 7.5, 1.5)],
    "query-green": lambda p: [p.fill(DISC, "green"), p.glyph(QUERY, 2.2), p.dot(12, 17.5, 1.3)],
    "help-blue": lambda p: [p.fill(DISC, "blue"), p.glyph(QUERY, 2.2), p.dot(12, 17.5, 1.3)],
    "computer": lambda p: [p.fill("M3 4h18v12H3z", "gray"), p.fill("M5 6h14v8H5z", "bluepaper"),
                           p.stroke("M8 20h8M12 16v4", "gray", 2)],
    "desktop": lambda p: [p.fill("M2 4h20v15H2z", "teal"),
                          p.glyph_fill("M5 7h3v3H5zM5 12h3v3H5zM10 7h3v3h-3z"),
                          p.stroke("M2 19h20", "gray", 2)],
    "documents": lambda p: [p.fill("M8 2h9l4 4v13H8z", "paper"), p.fill("M4 5h9l4 4v13H4z", "paper"),
                            p.stroke("M7 13h7M7 16h7M7 19h5", "gray", 1.3)],
    "net": lambda p: [p.fill(DISC, "blue"),
                      p.glyph("M2.5 12h19M12 2c3 3 4.5 6.5 4.5 10S15 19 12 22M12 2c-3 3-4.5 6.5-4.5 10S9 19 12 22", 1.4)],
    "folder-new": lambda p: [p.fill(FOLDER, "folder"), p.stroke("M16 10.5v7M12.5 14h7", "green", 2.5)],
    "folder-up": lambda p: [p.fill(FOLDER, "folder"), p.stroke("M12 18v-7.5M8.5 13.5l3.5-3.5 3.5 3.5", "black", 2.2)],
    "folder-home": lambda p: [p.fill("M2.5 12L12 3.5l9.5 8.5H19v8.5H5V12z", "orange"),
                              p.fill("M10 14h4v6.5h-4z", "brown")],
    "arrow-left-blue": lambda p: [p.fill("M3 12l8-8v5h10v6H11v5z", "blue")],
    "arrow-right-red": lambda p: [p.fill("M21 12l-8-8v5H3v6h10v5z", "red")],
    "b-up": lambda p: [p.fill("M12 5l8 12H4z", "blue")],
    "b-down": lambda p: [p.fill("M12 19L4 7h16z", "blue")],
    "b-left": lambda p: [p.fill("M5 12l12-8v16z", "blue")],
    "b-up-fast": lambda p: [p.fill("M12 3l7 8H5z", "blue"), p.fill("M12 12l7 8H5z", "blue")],
    "b-down-fast": lambda p: [p.fill("M12 12L5 4h14z", "blue"), p.fill("M12 21l-7-8h14z", "blue")],
    "b-left-fast": lambda p: [p.fill("M3 12l8-7v14z", "blue"), p.fill("M12 12l8-7v14z", "blue")],
    "b-up-stop": lambda p: [p.fill("M5 4h14v3H5z", "blue"), p.fill("M12 9l7 11H5z", "blue")],
    "b-down-stop": lambda p: [p.fill("M12 15L5 4h14z", "blue"), p.fill("M5 17h14v3H5z", "blue")],
    "b-left-down": lambda p: [p.stroke("M18 6L8.5 15.5", "blue", 3), p.fill("M5 9v10h10z", "blue")],
    "list-rem": lambda p: [p.stroke("M3 6h14M3 11h14M3 16h6", "gray", 2),
                           p.stroke("M12.5 18h8", "red", 3)],
    "doc-open": lambda p: [p.fill(FOLDER, "folder"), p.fill("M5 10h18l-3 10H2z", "folderlight")],
    "doc-app": lambda p: doc(p) + [p.fill("M10 11h11v9H10z", "blue"), p.glyph("M10 13.5h11", 1.2)],
    "doc-edit": lambda p: doc(p) + [p.fill("M19 9l3 3-9 9h-3v-3z", "orange")],
    "refresh": lambda p: [p.stroke("M19 12a7 7 0 0 1-12 5M5 12a7 7 0 0 1 12-5", "green", 2.5),
                          p.fill("M19 3v6.5h-6.5z", "green"), p.fill("M5 21v-6.5h6.5z", "green")],
    "undo": lambda p: [p.stroke("M7 10h8a5 5 0 0 1 0 10h-5", "blue", 3), p.fill("M2 10l6-5.5v11z", "blue")],
    "collapse": lambda p: [p.stroke("M6 3l6 6 6-6M6 21l6-6 6 6", "blue", 3), p.stroke("M4 12h16", "gray", 2)],
    "save": lambda p: [p.fill("M3 3h15l3 3v15H3z", "blue"), p.glyph_fill("M7 4h9v5H7z"),
                       p.glyph_fill("M6 13h12v7H6z")],
    "switchoff": lambda p: [p.stroke("M12 3v8", "red", 3), p.stroke("M7 6.5a8 8 0 1 0 10 0", "red", 3)],
    "replace": lambda p: replace(p, "green", "paper"),
    "replace-blue": lambda p: replace(p, "blue", "bluepaper"),
}


def main():
    here = pathlib.Path(__file__).resolve().parent
    for folder, plain in (("builtin", False), ("plain", True)):
        out = here / folder
        out.mkdir(exist_ok=True)
        for name, draw in ICONS.items():
            body = "\n  ".join(draw(Pen(plain)))
            (out / f"{name}.svg").write_text(
                '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" '
                f'viewBox="0 0 24 24">\n  {body}\n</svg>\n')


if __name__ == "__main__":
    main()
