#!/usr/bin/env python3
"""Draws the program's pictures as SVG files: bitmaps/ (menus, toolbars, grid cells,
buttons, dialogs, the language flags) and icons/ (status bar and window icons).

One palette, one outline, 1-pixel strokes on the pixel grid: edit this script and run it
again (python3 make_pictures.py) rather than editing the files."""

import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# The palette.
LINE = "#334155"
PAPER = "#ffffff"
BLUE, BLUE_L = "#2f6fb5", "#a9c9ec"
GREEN, GREEN_L = "#2e8b3e", "#9fd79a"
RED, RED_L = "#c8372d", "#f0a49c"
GOLD, GOLD_L = "#d99a00", "#ffd95a"
GREY, GREY_L = "#7b8794", "#d3d9e0"
BROWN = "#8b6a3e"
VIOLET, VIOLET_L = "#8e44ad", "#e5c6f0"
ORANGE = "#e07b1a"
SKY = "#cfe6fb"


def svg(w, h, body, view=None):
    vw, vh = view or (w, h)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {vw} {vh}">\n' + "\n".join(body) + "\n</svg>\n")


def rect(x, y, w, h, fill, stroke=LINE, rx=0, sw=1):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    r = f' rx="{rx}"' if rx else ""
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}"{r} fill="{fill}"{s}/>'


def path(d, fill="none", stroke=LINE, sw=1, extra=""):
    s = f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" stroke-linecap="round"' if stroke else ""
    return f'<path d="{d}" fill="{fill}"{s}{extra}/>'


def circle(cx, cy, r, fill, stroke=LINE, sw=1):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"{s}/>'


def group(parts, transform):
    return f'<g transform="{transform}">' + "".join(parts) + "</g>"


# ---------------------------------------------------------------- motifs (16 x 16 grid)

def page(fill=PAPER):
    return [path("M3.5 1.5H10.5L12.5 3.5V14.5H3.5Z", fill),
            path("M10.5 1.5V3.5H12.5", "none")]


def folder_open():
    return [path("M1.5 3.5H6L7.5 5H12.5V7", GOLD_L),
            path("M1.5 3.5V13.5H12.5L14.5 7.5H3.5L1.5 13.5", GOLD_L),
            path("M3.5 7.5H14.5L12.5 13.5H1.5Z", GOLD)]


def floppy(fill=BLUE):
    return [path("M1.5 1.5H12.5L14.5 3.5V14.5H1.5Z", fill),
            rect(4.5, 1.5, 7, 5, PAPER),
            rect(9, 2.5, 1.5, 3, LINE, None),
            rect(4.5, 9.5, 7, 5, GREY_L)]


def small(parts, x, y, scale=0.5):
    return group(parts, f"translate({x} {y}) scale({scale})")


def plus_badge(x=9, y=9, colour=GREEN):
    return group([rect(2, 0, 3, 7, colour, PAPER, sw=0.8), rect(0, 2, 7, 3, colour, None),
                  rect(2, 0.4, 3, 6.2, colour, None)], f"translate({x} {y})")


def cross(x0=3, y0=3, x1=13, y1=13, colour=RED, sw=2.5):
    return [path(f"M{x0} {y0}L{x1} {y1}M{x1} {y0}L{x0} {y1}", stroke=colour, sw=sw)]


def check(colour=GREEN, sw=2.5):
    return [path("M2.5 8.5L6.5 12.5L13.5 3.5", stroke=colour, sw=sw)]


def pin(cx=8, top=1.5, fill=RED, hollow=False):
    body = path(f"M{cx} 14.5C{cx} 14.5 {cx - 4.5} 9 {cx - 4.5} {top + 4.5}"
                f"A4.5 4.5 0 0 1 {cx + 4.5} {top + 4.5}C{cx + 4.5} 9 {cx} 14.5 {cx} 14.5Z",
                PAPER if hollow else fill, fill if hollow else LINE, 1.2 if hollow else 1)
    return [body, circle(cx, top + 4.5, 1.6, fill if hollow else PAPER, None)]


def airspace(fill=VIOLET_L, stroke=VIOLET):
    return [path("M2.5 5.5L6.5 2.5L12.5 3.5L14 9.5L9.5 13.5L3.5 12Z", fill, stroke, 1.2)]


def route(colour=BLUE):
    return [path("M2.5 12.5L6.5 4.5L10.5 10.5L13.5 3.5", stroke=colour, sw=1.5),
            circle(2.5, 12.5, 1.5, PAPER, colour), circle(6.5, 4.5, 1.5, PAPER, colour),
            circle(10.5, 10.5, 1.5, PAPER, colour), circle(13.5, 3.5, 1.5, PAPER, colour)]


def globe():
    return [circle(8, 8, 6.5, BLUE_L),
            path("M4 5C5.5 4 6.5 5.5 6 7S7.5 9 8 10.5 6 13 5 12 3 9 3.5 7Z", GREEN_L, GREEN, 0.8),
            path("M9.5 3C11 3.5 12.5 5 12 6.5S10 6.5 9.5 5.5Z", GREEN_L, GREEN, 0.8),
            path("M10 9.5C11.5 9 13.5 9.5 13 11S11 13 10.5 12Z", GREEN_L, GREEN, 0.8),
            circle(8, 8, 6.5, "none")]


def chart(curve, colour=BLUE, axes=True):
    parts = [rect(1.5, 1.5, 13, 13, PAPER)] if axes else []
    parts.append(path(curve, stroke=colour, sw=1.4))
    return parts


def star(cx=8, cy=8.3, r=6.8, fill=GOLD_L, stroke=GOLD):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.42
        pts.append(f"{cx + rr * math.cos(a):.2f} {cy + rr * math.sin(a):.2f}")
    return [path("M" + "L".join(pts) + "Z", fill, stroke, 1)]


def gear(cx=8, cy=8, r_out=6.8, r_in=5, teeth=8, fill=GREY_L):
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = r_out if (i % 4) in (1, 2) else r_in
        pts.append(f"{cx + r * math.cos(a):.2f} {cy + r * math.sin(a):.2f}")
    return [path("M" + "L".join(pts) + "Z", fill), circle(cx, cy, 2, PAPER)]


def camera(fill=GREY, light=False):
    body = GREY_L if light else fill
    return [rect(1.5, 4.5, 13, 9, body, rx=1.5), rect(5.5, 2.5, 5, 2, body),
            circle(8, 9, 3, BLUE_L if not light else PAPER), circle(8, 9, 1.2, LINE if not light else GREY_L, None)]


def vario(screen=GREEN_L, body=BLUE):
    return [rect(3.5, 0.5, 9, 15, body, rx=2), rect(5, 2.5, 6, 6, screen),
            path("M6.5 7L8 4L9.5 7", stroke=LINE, sw=1.2),
            circle(6.5, 11.5, 1, PAPER, None), circle(9.5, 11.5, 1, PAPER, None)]


def wing(cx=8, cy=5, w=13, colour=BLUE, light=BLUE_L):
    x0, x1 = cx - w / 2, cx + w / 2
    return [path(f"M{x0} {cy + 1.5}Q{cx} {cy - 4.5} {x1} {cy + 1.5}Q{cx} {cy - 1.5} {x0} {cy + 1.5}Z",
                 light, colour, 1)]


def arrow(direction, colour=BLUE):
    # An arrow from the middle towards the compass direction (degrees clockwise from north).
    body = path("M8 1.5L11.5 6H9V10H7V6H4.5Z", colour, LINE, 0.8)
    return [circle(8, 8, 6.5, PAPER, GREY),
            group([body], f"rotate({direction} 8 8)"), circle(8, 8, 1.3, LINE, None)]


def horizontal_arrow(right=True, colour=GREEN):
    d = "M1.5 6H9V2.5L14.5 8L9 13.5V10H1.5Z" if right else "M14.5 6H7V2.5L1.5 8L7 13.5V10H14.5Z"
    return [path(d, colour)]


def monitor(screen=SKY):
    return [rect(1.5, 2.5, 13, 9, GREY_L), rect(3, 4, 10, 6, screen, None), rect(6, 12, 4, 1.5, GREY, None),
            rect(4.5, 13.5, 7, 1, LINE, None)]


def cloud(fill=BLUE_L, stroke=BLUE):
    return [path("M4 12.5A3 3 0 0 1 4 6.5A4 4 0 0 1 11.5 5.5A3.5 3.5 0 0 1 12 12.5Z", fill, stroke, 1)]


def trash(fill=GREY_L):
    return [rect(3.5, 4.5, 9, 10, fill, rx=1), rect(2.5, 2.5, 11, 2, fill),
            path("M6 6.5V12.5M8 6.5V12.5M10 6.5V12.5", stroke=GREY, sw=1)]


def window(fill=PAPER):
    return [rect(1.5, 2.5, 13, 11, fill), rect(1.5, 2.5, 13, 3, BLUE)]


def map_sheet():
    return [path("M1.5 3.5L5.5 1.5L10.5 3.5L14.5 1.5V12.5L10.5 14.5L5.5 12.5L1.5 14.5Z", GREEN_L),
            path("M5.5 1.5V12.5M10.5 3.5V14.5", stroke=GREEN, sw=0.8),
            path("M3 10C5 8 7 11 9 7S13 6 13.5 5", stroke=BLUE, sw=1.2)]


def funnel_none():
    return cross(9, 9, 15, 15, RED, 2)


# ---------------------------------------------------------------- the named bitmaps

def barogram_curve(height):
    # Higher flights reach higher in the little barogram.
    top = 12 - height
    return f"M3 13L4.5 {top + 3}L6.5 {top + 1}L8 {top + 4}L10 {top}L12 {top + 5}L13 13"


def man_badge():
    return [circle(12.5, 12.5, 3, ORANGE, PAPER, 1), path("M11 14V11L12.5 12.5L14 11V14", stroke=PAPER, sw=0.9)]


BITMAPS = {}


def bitmap(name, w=16, h=16):
    def register(fn):
        BITMAPS[name] = (w, h, fn)
        return fn
    return register


@bitmap("bmpVario1")
def _():
    return vario()


@bitmap("bmpVario2")
def _():
    return vario(GOLD_L, GREEN)


@bitmap("bmpPCgraph1")
def _():
    return monitor(PAPER) + [path("M3.5 9L5.5 6L7.5 8L10 4.5L12.5 7", stroke=RED, sw=1.2)]


@bitmap("bmpNoPlot")
def _():
    return chart(barogram_curve(6), GREY) + cross(4, 4, 12, 12, RED, 1.8)


@bitmap("bmpEarth")
def _():
    return globe()


@bitmap("bmpWhite")
def _():
    return [rect(0, 0, 16, 16, PAPER, None)]


@bitmap("bmpBlack")
def _():
    return [rect(0, 0, 16, 16, "#000000", None)]


@bitmap("bmpNone", 1, 1)
def _():
    return []


@bitmap("bmpIGC")
def _():
    return page() + [path("M5 12L6.5 7L8 9.5L9.5 5.5L11 10", stroke=BLUE, sw=1.3)]


@bitmap("bmpIGCChecked")
def _():
    return page() + [path("M5 12L6.5 7L8 9.5L9.5 5.5L11 10", stroke=BLUE_L, sw=1.3)] + \
        [group(check(GREEN, 3), "translate(6 6) scale(0.62)")]


@bitmap("bmpAutoChecked")
def _():
    return [path("M13 7.5A5.5 5.5 0 1 1 10.5 3", stroke=BLUE, sw=1.5), path("M9.5 0.8L11.2 3.2L8.5 4.5", stroke=BLUE, sw=1.3)] + \
        [group(check(GREEN, 3), "translate(3.5 4) scale(0.6)")]


@bitmap("bmpCheckbox")
def _():
    return [rect(2.5, 2.5, 11, 11, PAPER)] + [group(check(GREEN, 2.6), "translate(3 3) scale(0.65)")]


@bitmap("bmpOpen")
def _():
    return folder_open()


@bitmap("bmpOpenRt")
def _():
    return folder_open() + [small(route(), 7, 0, 0.55)]


@bitmap("bmpSave")
def _():
    return floppy()


@bitmap("bmpSaveAs")
def _():
    return floppy() + [path("M9 14.5L10 11.5L14.5 7L16 8.5L11.5 13Z", GOLD_L, LINE, 0.9)]


@bitmap("bmpSaveAll")
def _():
    return [small(floppy(BLUE_L), 4, 0, 0.75), small(floppy(), 0, 4, 0.75)]


@bitmap("bmpSaveRt")
def _():
    return floppy() + [small(route(RED), 7, 7, 0.55)]


@bitmap("bmpSaveWaypoint")
def _():
    return floppy() + [small(pin(), 8, 7, 0.55)]


@bitmap("bmpSaveAllWaypoint")
def _():
    return [small(floppy(BLUE_L), 4, 0, 0.75), small(floppy(), 0, 4, 0.75), small(pin(), 8, 7, 0.55)]


@bitmap("bmpSaveAirspaces")
def _():
    return floppy() + [small(airspace(), 7, 7, 0.58)]


@bitmap("bmpSaveAllAirspaces")
def _():
    return [small(floppy(BLUE_L), 4, 0, 0.75), small(floppy(), 0, 4, 0.75), small(airspace(), 7, 7, 0.58)]


@bitmap("bmpPrint")
def _():
    return [rect(4.5, 1.5, 7, 5, PAPER), rect(1.5, 5.5, 13, 6, GREY_L, rx=1), rect(4.5, 9.5, 7, 5, PAPER),
            path("M6 11.5H10M6 13H9", stroke=GREY, sw=0.8), circle(12.5, 7.5, 0.8, GREEN, None)]


for _n, _h in (("bmpPlot", 8), ("bmpPlot1", 3), ("bmpPlot2", 6), ("bmpPlot3", 9)):
    BITMAPS[_n] = (16, 16, (lambda h: lambda: chart(barogram_curve(h)))(_h))
    BITMAPS[_n.replace("Plot", "Plot") + "man" if _n != "bmpPlot" else "bmpPlotMan"] = (
        16, 16, (lambda h: lambda: chart(barogram_curve(h)) + man_badge())(_h))


@bitmap("bmpGEO")
def _():
    return [path("M0.5 15.5L5 9L8 12L11 8L15.5 15.5Z", GREEN_L, GREEN)] + pin()


@bitmap("bmpGEOindirekt")
def _():
    return [path("M0.5 15.5L5 9L8 12L11 8L15.5 15.5Z", GREY_L, GREY)] + pin(fill=GREY, hollow=True)


@bitmap("bmpFLD")
def _():
    return [path("M2 12.5L14 12.5L9.5 5Z", BLUE_L, BLUE, 1.4)] + \
        [circle(x, y, 1.4, PAPER, BLUE) for x, y in ((2, 12.5), (14, 12.5), (9.5, 5))]


@bitmap("bmpFAI")
def _():
    return [path("M2.5 13L13.5 13L8 3.5Z", RED_L, RED, 1.4)] + \
        [circle(x, y, 1.4, PAPER, RED) for x, y in ((2.5, 13), (13.5, 13), (8, 3.5))]


@bitmap("bmpFST")
def _():
    return [path("M2.5 12.5L13.5 3.5", stroke=GREEN, sw=1.6), path("M9.5 3L13.5 3.5L13 7.5", stroke=GREEN, sw=1.6),
            circle(2.5, 12.5, 1.6, PAPER, GREEN)]


@bitmap("bmpXC")
def _():
    return [path("M1.5 13.5L5 4.5L11 11.5L14.5 2.5", stroke=BLUE, sw=1.5)] + \
        [circle(x, y, 1.5, PAPER, BLUE) for x, y in ((1.5, 13.5), (5, 4.5), (11, 11.5))] + \
        [path("M14.5 2.5V8M14.5 2.5H11.5V5H14.5", RED, RED, 0.8)]


@bitmap("bmpOLC")
def _():
    return cloud() + [path("M8 14.5V8.5M5.5 10.5L8 8L10.5 10.5", stroke=GREEN, sw=1.8)]


@bitmap("bmpOnline")
def _():
    return globe() + [circle(12.5, 12.5, 3, GREEN, PAPER)]


@bitmap("bmpOffline")
def _():
    return [circle(8, 8, 6.5, GREY_L, GREY)] + [circle(12.5, 12.5, 3, RED, PAPER)]


@bitmap("bmpClimbSink", 8, 16)
def _():
    return [rect(1.5, 0.5, 5, 7.5, GREEN_L, GREEN), rect(1.5, 8, 5, 7.5, RED_L, RED),
            path("M4 6V2M2.5 3.5L4 2L5.5 3.5", stroke=GREEN, sw=1), path("M4 10V14M2.5 12.5L4 14L5.5 12.5", stroke=RED, sw=1)]


@bitmap("bmpPhoto")
def _():
    return camera()


@bitmap("bmpPhotoLight")
def _():
    return camera(light=True)


@bitmap("bmpPhotoPlus")
def _():
    return camera() + [plus_badge(9, 9)]


@bitmap("bmpVideo")
def _():
    return [rect(1.5, 4.5, 9, 8, GREY, rx=1.5), path("M10.5 7.5L14.5 5V12L10.5 9.5Z", GREY_L),
            circle(4.5, 8.5, 1.5, RED, None)]


@bitmap("bmpTray")
def _():
    return [path("M1.5 8.5L4 3.5H12L14.5 8.5V13.5H1.5Z", GREY_L), path("M1.5 8.5H5.5L6.5 10.5H9.5L10.5 8.5H14.5", PAPER)]


@bitmap("bmpEdit")
def _():
    return [path("M2.5 13.5L3.5 10L11.5 2L14 4.5L6 12.5Z", GOLD_L), path("M10 3.5L12.5 6M2.5 13.5L3.5 10L6 12.5Z", GREY_L)]


@bitmap("bmpGet")
def _():
    return [path("M1.5 10.5V14.5H14.5V10.5", stroke=GREY, sw=1.5), path("M8 1.5V10M4.5 6.5L8 10L11.5 6.5", stroke=GREEN, sw=2)]


@bitmap("bmpSortFromLocation")
def _():
    return [circle(8, 9, 6.5, "none", BLUE_L), circle(8, 9, 4, "none", BLUE_L)] + \
        [small(pin(), 4, 1, 0.5)] + [path("M8 9L14.5 2.5M11.5 2.5H14.5V5.5", stroke=BLUE, sw=1.3)]


for _name, _deg in (("bmpSortN", 0), ("bmpSortNO", 45), ("bmpSortO", 90), ("bmpSortSO", 135),
                    ("bmpSortS", 180), ("bmpSortSW", 225), ("bmpSortW", 270), ("bmpSortNW", 315)):
    BITMAPS[_name] = (16, 16, (lambda d: lambda: arrow(d))(_deg))


@bitmap("bmpSortOff")
def _():
    return arrow(0, GREY_L) + cross(4, 4, 12, 12, RED, 1.8)


@bitmap("bmpAirspaceFilter")
def _():
    return airspace()


@bitmap("bmpAirspaceFilterNone")
def _():
    return airspace(GREY_L, GREY) + cross(3, 3, 13, 13, RED, 2)


@bitmap("bmpAirspaceFilterConfig")
def _():
    return airspace() + [small(gear(), 7, 7, 0.56)]


@bitmap("bmpAirspaceFilterToggle")
def _():
    return [small(airspace(GREY_L, GREY), 0, 0, 0.7), small(airspace(), 5, 5, 0.7)]


@bitmap("bmpNeu")
def _():
    return page() + [small(star(), 7, 7, 0.55)]


@bitmap("bmpNeu_32", 32, 32)
def _():
    return [group(page() + [small(star(), 7, 7, 0.55)], "scale(2)")]


@bitmap("bmpNeuRt")
def _():
    return route() + [small(star(), 8, 8, 0.5)]


@bitmap("bmpToggle")
def _():
    return [path("M2.5 5.5H12.5M9.5 2.5L12.5 5.5L9.5 8.5", stroke=BLUE, sw=1.6),
            path("M13.5 10.5H3.5M6.5 7.5L3.5 10.5L6.5 13.5", stroke=GREEN, sw=1.6)]


@bitmap("bmpLandToggle")
def _():
    return [path("M0.5 13.5H15.5V15.5H0.5Z", GREEN_L, GREEN), path("M3.5 13.5V1.5", stroke=LINE, sw=1.2),
            path("M4 2L13.5 3.5L13.5 6.5L4 7Z", ORANGE, LINE, 0.9), path("M7 2.5V6.7M10.5 3V6.2", stroke=PAPER, sw=1)]


@bitmap("bmpXAxis")
def _():
    return [path("M1.5 12.5H14.5M11.5 9.5L14.5 12.5L11.5 15", stroke=LINE, sw=1.3),
            path("M2 10L5 6L8 8L11 4", stroke=BLUE, sw=1.2)]


@bitmap("bmpYAxis")
def _():
    return [path("M3.5 14.5V1.5M1 4.5L3.5 1.5L6 4.5", stroke=LINE, sw=1.3),
            path("M5 13L8 9L10.5 11L14 5", stroke=BLUE, sw=1.2)]


@bitmap("bmpGlaettung")
def _():
    return [path("M1.5 7L3 4L4.5 8L6 3.5L7.5 7.5", stroke=GREY, sw=1.1),
            path("M8 9C10 3 12 13 14.5 8", stroke=BLUE, sw=1.6), path("M1.5 13.5H14.5", stroke=GREY_L, sw=1)]


@bitmap("bmpShowWindow")
def _():
    return window()


@bitmap("bmpShowWindowAdditive")
def _():
    return window() + [plus_badge(9, 8)]


@bitmap("bmpMap")
def _():
    return map_sheet()


@bitmap("bmpNext")
def _():
    return [path("M5.5 2.5L11.5 8L5.5 13.5Z", BLUE)]


@bitmap("bmpPrev")
def _():
    return [path("M10.5 2.5L4.5 8L10.5 13.5Z", BLUE)]


@bitmap("bmpView")
def _():
    return [circle(6.5, 6.5, 4.5, SKY, LINE, 1.5), path("M10 10L14.5 14.5", stroke=LINE, sw=2.2)]


@bitmap("bmpSetup")
def _():
    return gear()


@bitmap("bmpAdd")
def _():
    return [rect(6, 1.5, 4, 13, GREEN, LINE, sw=0.8), rect(1.5, 6, 13, 4, GREEN, LINE, sw=0.8),
            rect(6.4, 6.4, 3.2, 3.2, GREEN, None)]


@bitmap("bmpTandem")
def _():
    return wing(8, 5, 14) + [path("M3 5.5L6 11M13 5.5L10 11", stroke=GREY, sw=0.7),
                             circle(6.5, 11, 1.6, GOLD), circle(9.5, 12.5, 1.6, GOLD)]


@bitmap("bmpWF")
def _():
    return wing(9, 4, 12) + [path("M9 6L2.5 13.5", stroke=LINE, sw=0.9, extra=' stroke-dasharray="1.5 1"'),
                             rect(0.5, 12.5, 4, 3, GREY_L), circle(2.5, 14, 1, LINE, None)]


@bitmap("bmp12Select", 14, 14)
def _():
    return [path("M2.5 1.5V12L5.5 9L7.5 13L9.5 12L7.5 8H11.5Z", PAPER)]


@bitmap("bmp12Airspace", 14, 14)
def _():
    return [group(airspace(), "scale(0.875)")]


@bitmap("bmp12Route", 14, 14)
def _():
    return [group(route(), "scale(0.875)")]


@bitmap("bmpFavorite")
def _():
    return star()


@bitmap("bmpFavoriteOff")
def _():
    return star(fill=PAPER, stroke=GREY)


@bitmap("bmp64DropBox", 64, 64)
def _():
    return [group(cloud(), "translate(0 -4) scale(4)"),
            path("M22 36A10 10 0 0 1 40 32M42 40A10 10 0 0 1 24 44", stroke=BLUE, sw=3),
            path("M40 26V32H34M24 50V44H30", stroke=BLUE, sw=3)]


@bitmap("bmp64USB", 64, 64)
def _():
    return [rect(18.5, 4.5, 27, 14, GREY_L, LINE, sw=2), rect(24, 8, 5, 5, LINE, None), rect(35, 8, 5, 5, LINE, None),
            rect(12.5, 18.5, 39, 42, BLUE, LINE, rx=5, sw=2), rect(22, 30, 20, 18, BLUE_L, None, rx=3),
            path("M32 33V45M28 37L32 33L36 37M32 41L27 38M32 43L37 40", stroke=LINE, sw=2)]


@bitmap("bmp64FolderVSR", 64, 64)
def _():
    return [path("M4 12H24L30 18H56V52H4Z", GOLD_L, LINE, 2), path("M4 24H60L56 54H4Z", GOLD, LINE, 2),
            group(wing(8, 5, 13), "translate(14 22) scale(2.3)"),
            path("M22 36L30 46M42 36L34 46", stroke=LINE, sw=1.5), circle(32, 47, 2.5, RED, LINE, 1.5)]


@bitmap("bmpArrowRight")
def _():
    return horizontal_arrow(True, GREEN)


@bitmap("bmpArrowLeft")
def _():
    return horizontal_arrow(False, BLUE)


@bitmap("bmpArrowNone")
def _():
    return [rect(2.5, 5, 11, 2.5, GREY_L, GREY), rect(2.5, 9, 11, 2.5, GREY_L, GREY)]


@bitmap("bmpProgram")
def _():
    return window() + [group(wing(8, 5, 13), "translate(2 4) scale(0.75)"), circle(8, 11.5, 1, RED, None)]


@bitmap("bmpDeleteLocal")
def _():
    return monitor() + cross(6, 4, 14, 12, RED, 2)


@bitmap("bmpDeleteRemote")
def _():
    return cloud() + cross(6, 4, 14, 12, RED, 2)


@bitmap("bmpDeleteAll")
def _():
    return [small(monitor(), 0, 0, 0.6), small(cloud(), 6, 6, 0.6)] + cross(5, 3, 14, 12, RED, 2)


@bitmap("bmpLocationFilterAll")
def _():
    return [small(pin(), 0, 1, 0.6), small(pin(), 6, 0, 0.6), small(pin(), 3, 6, 0.6)]


@bitmap("bmpLocationFilterNone")
def _():
    return pin(fill=GREY, hollow=True) + cross(3, 4, 13, 14, RED, 2)


@bitmap("bmpLocationFilterMap")
def _():
    return map_sheet()[:2] + [small(pin(), 4, 0, 0.6)]


@bitmap("bmpLocationFilterFlight")
def _():
    return [path("M1.5 14L4.5 9L7 11L10 5L14.5 7", stroke=BLUE, sw=1.3)] + [small(pin(), 6, -1, 0.6)]


@bitmap("bmpKreuz")
def _():
    return cross()


@bitmap("bmpKreuz2")
def _():
    return cross(colour=ORANGE)


@bitmap("bmpOK")
def _():
    return check()


# The language flags.
@bitmap("bmpFlagGer")
def _():
    return [rect(0.5, 2.5, 15, 11, "#000000", GREY, sw=1), rect(1, 6.33, 14, 3.67, "#dd0000", None),
            rect(1, 10, 14, 3, "#ffce00", None)]


@bitmap("bmpFlagFra")
def _():
    return [rect(0.5, 2.5, 15, 11, PAPER, GREY), rect(1, 3, 4.67, 10, "#0055a4", None),
            rect(10.33, 3, 4.67, 10, "#ef4135", None)]


@bitmap("bmpFlagEng")
def _():
    navy, red = "#012169", "#c8102e"
    return ['<clipPath id="f"><rect x="1" y="3" width="14" height="10"/></clipPath>',
            '<g clip-path="url(#f)">',
            rect(1, 3, 14, 10, navy, None),
            path("M1 3L15 13M15 3L1 13", stroke=PAPER, sw=2.4),
            path("M1 3L15 13M15 3L1 13", stroke=red, sw=0.8),
            path("M8 3V13M1 8H15", stroke=PAPER, sw=3.4),
            path("M8 3V13M1 8H15", stroke=red, sw=2),
            "</g>", rect(0.5, 2.5, 15, 11, "none", GREY)]


# ---------------------------------------------------------------- the icons

ICONS = {}


def led(left, right):
    return [path("M5 0.5A4.5 4.5 0 0 0 5 9.5Z", left, None),
            path("M5 0.5A4.5 4.5 0 0 1 5 9.5Z", right, None),
            circle(5, 5, 4.5, "none", LINE, 1), circle(3.6, 3.4, 1.2, "#ffffff", None).replace("/>", ' opacity="0.6"/>')]


LED_GREEN, LED_RED = "#3cc24a", "#e0382c"
ICONS["icoLED10green"] = (10, lambda: led(LED_GREEN, LED_GREEN))
ICONS["icoLED10red"] = (10, lambda: led(LED_RED, LED_RED))
ICONS["icoLED10greenred"] = (10, lambda: led(LED_GREEN, LED_RED))
ICONS["icoLED10redgreen"] = (10, lambda: led(LED_RED, LED_GREEN))


def tiny(parts):
    # A motif of the 16-pixel grid at 10 pixels.
    return [group(parts, "scale(0.625)")]


def off_form(parts):
    grey = []
    for p in parts:
        for colour in (BLUE, BLUE_L, GREEN, GREEN_L, RED, RED_L, GOLD, GOLD_L, VIOLET, VIOLET_L, ORANGE, SKY):
            p = p.replace(colour, GREY_L if colour.endswith("L") or colour in (SKY,) else GREY)
        grey.append(p)
    return grey


def thermal():
    return [path("M8 14.5C3 14.5 3 10.5 8 10.5S13 6.5 8 6.5 3 2.5 8 2.5", stroke=ORANGE, sw=2.2),
            path("M8 1L10.5 2.5L8 4", stroke=ORANGE, sw=1.6)]


def magnet():
    return [path("M3 2.5V9A5 5 0 0 0 13 9V2.5H10V9A2 2 0 0 1 6 9V2.5Z", RED, LINE, 1),
            rect(3, 2.5, 3, 2.5, GREY_L, LINE), rect(10, 2.5, 3, 2.5, GREY_L, LINE)]


def download():
    return [path("M8 1.5V11M3.5 6.5L8 11L12.5 6.5", stroke=GREEN, sw=2.6), path("M2 14.5H14", stroke=LINE, sw=2)]


ICONS["icoOnline"] = (10, lambda: tiny(globe()))
ICONS["icoOffline"] = (10, lambda: tiny(off_form(globe())))
ICONS["icoNoPing"] = (10, lambda: tiny(off_form(globe()) + cross(2, 2, 14, 14, RED, 2.5)))
ICONS["icoThermals"] = (10, lambda: tiny(thermal()))
ICONS["icoThermalsOff"] = (10, lambda: tiny(off_form(thermal())))
ICONS["icoOwnMaps"] = (10, lambda: tiny(map_sheet()))
ICONS["icoNoOwnMaps"] = (10, lambda: tiny(off_form(map_sheet())))
ICONS["icoMagnetic"] = (10, lambda: tiny(magnet()))
ICONS["icoNoMagnetic"] = (10, lambda: tiny(off_form(magnet())))
ICONS["icoDownload"] = (10, lambda: tiny(download()))
ICONS["icoNoDownload"] = (10, lambda: tiny(off_form(download())))
ICONS["icoNoIcon"] = (10, lambda: [])


def program_icon(grey=False, flag=False):
    sky_top, sky_bottom = ("#9fb0c0", "#e3e8ee") if grey else ("#4f95dd", "#cfe6fb")
    hill, hill2 = ("#8a949e", "#a7b0b9") if grey else ("#3f8f46", "#6fb26c")
    canopy, canopy_l = ("#59636d", "#c3cad1") if grey else ("#e0382c", "#ffb04a")
    parts = ['<defs><linearGradient id="s" x1="0" y1="0" x2="0" y2="1">'
             f'<stop offset="0" stop-color="{sky_top}"/><stop offset="1" stop-color="{sky_bottom}"/>'
             '</linearGradient></defs>',
             rect(1, 1, 30, 30, "url(#s)", LINE, rx=5, sw=2),
             path("M2 27L10 17L15 22L21 14L30 25V29A2 2 0 0 1 28 30H4A2 2 0 0 1 2 28Z", hill, None),
             path("M2 29L12 23L20 27L30 22V28A2 2 0 0 1 28 30H4Z", hill2, None),
             path("M5 11Q16 1 27 11Q16 6 5 11Z", canopy_l, LINE, 1.2),
             path("M5 11Q16 5.5 27 11", stroke=canopy, sw=1.8),
             path("M6 11L15 19M26 11L17 19", stroke=LINE, sw=0.8),
             rect(14.5, 18.5, 3, 3.5, canopy, LINE, rx=1, sw=0.8)]
    if flag:
        parts.append(group(BITMAPS["bmpFlagEng"][2](), "translate(16 18) scale(0.9)"))
    return parts


ICONS["icoVSR32"] = (32, lambda: program_icon())
ICONS["icoVSR32grey"] = (32, lambda: program_icon(grey=True))
ICONS["icoVSR32eng"] = (32, lambda: program_icon(flag=True))


def main():
    for folder in ("bitmaps", "icons"):
        os.makedirs(os.path.join(HERE, folder), exist_ok=True)
    for name, (w, h, fn) in BITMAPS.items():
        with open(os.path.join(HERE, "bitmaps", name + ".svg"), "w", encoding="utf-8") as f:
            f.write(svg(w, h, fn()))
    for name, (size, fn) in ICONS.items():
        with open(os.path.join(HERE, "icons", name + ".svg"), "w", encoding="utf-8") as f:
            f.write(svg(size, size, fn()))
    print(len(BITMAPS), "bitmaps,", len(ICONS), "icons")


if __name__ == "__main__":
    main()
