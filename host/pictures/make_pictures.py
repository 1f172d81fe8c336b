#!/usr/bin/env python3
"""Draws the host's pictures (tool bar buttons, the link pictures of the status bar and the
small picture of the shortcut bar's items) as 16 x 16 PNG files from the 8 x 8 pixel drawings
below, each pixel doubled. Run it in this directory after changing a drawing; the PNG files are
kept beside it."""
import struct
import zlib

COLOURS = {
    '.': (0, 0, 0, 0), 'k': (0, 0, 0, 255), 'w': (255, 255, 255, 255),
    'g': (0, 160, 0, 255), 'r': (208, 0, 0, 255), 'b': (0, 64, 192, 255),
    'y': (240, 200, 0, 255), 'G': (128, 128, 128, 255), 'c': (0, 160, 200, 255),
}

DRAWINGS = {
    'new': ["kkkkk...", "kwwwkk..", "kwwwwwk.", "kwwwwwk.", "kwwwwwk.", "kwwwwwk.",
            "kwwwwwk.", "kkkkkkk."],
    'open': ["........", ".kkk....", "kyyykkkk", "kyyyyyyk", "kykkkkkk", "kykyyyyk",
             "kkyyyyk.", "kkkkkk.."],
    'save': ["kkkkkkkk", "kbwwwwbk", "kbwwwwbk", "kbbbbbbk", "kbGGGGbk", "kbGkkGbk",
             "kbGGGGbk", "kkkkkkkk"],
    'connect': ["........", "..g..g..", "..g..g..", ".gggggg.", ".gggggg.", "..gggg..",
                "...gg...", "...gg..."],
    'disconnect': ["...r....", "..G..G..", "..G..G..", ".GGGGGG.", "r.GGGG.r", "...GG...",
                   "...GG...", "..r....."],
    'connections': ["kkkkkkkk", "kGGGGGGk", "kgGgGgGk", "kkkkkkkk", "kGGGGGGk",
                    "kgGgGgGk", "kkkkkkkk", "...kk..."],
    'dhcp_request': ["...b....", "..bbb...", ".b.b.b..", "...b....", "...b....",
                     "kkkkkkk.", "kcccccck", "kkkkkkk."],
    'dhcp_release': ["...b....", "...b....", ".b.b.b..", "..bbb...", "...b....",
                     "kkkkkkk.", "kcccccck", "kkkkkkk."],
    'dhcp_status': ["kkkkkkk.", "kcccccck", "kkkkkkk.", "........", ".bbbbbb.",
                    ".b....b.", ".bbbbbb.", "........"],
    'copy_results': ["kkkk....", "kwwkkkk.", "kwwkwwwk", "kwwkwwwk", "kkkkwwwk", "...kwwwk",
                     "...kkkkk", "........"],
    'export_results': ["kkkkk...", "kwwwk...", "kwwwk.b.", "kwwwkbbb", "kwwwk.b.",
                       "kkkkk.b.", "....bbb.", "........"],
    'print': ["..kkkk..", "..kwwk..", "kkkkkkkk", "kGGGGGGk", "kGGGGgGk", "kkkkkkkk",
              "..kwwk..", "..kkkk.."],
    'stop_test': ["..rrrr..", ".rrrrrr.", "rrwwwwrr", "rrwwwwrr", "rrwwwwrr", "rrwwwwrr",
                  ".rrrrrr.", "..rrrr.."],
    'calculator': ["kkkkkkkk", "kcccccck", "kkkkkkkk", "kGkGkGkk", "kkkkkkkk",
                   "kGkGkGkk", "kkkkkkkk", "........"],
    'full_screen': ["bbb..bbb", "b......b", "b......b", "........", "........",
                    "b......b", "b......b", "bbb..bbb"],
    'help': ["..bbbb..", ".b....b.", "......b.", "....bb..", "...b....", "...b....",
             "........", "...b...."],
    'link_up': ["........", ".gg..gg.", "g..gg..g", "g..gg..g", "g..gg..g", ".gg..gg.",
                "........", "........"],
    'shortcut_test': ["kkkkkkk.", "kwwwwwk.", "kwggwwk.", "kwggggk.", "kwggwwk.",
                      "kwwwwwk.", "kkkkkkk.", "........"],
    'link_down': ["........", ".rr...rr", "r..r.r..", "r..r.r..", "r..r.r..", ".rr...rr",
                  "........", "........"],
}


def png(rows):
    raw = b''.join(b'\0' + b''.join(bytes(COLOURS[c]) for c in row) for row in rows)
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack('>IIBBBBB', len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


for name, drawing in DRAWINGS.items():
    assert len(drawing) == 8 and all(len(row) == 8 for row in drawing), name
    doubled = [''.join(c * 2 for c in row) for row in drawing for _ in range(2)]
    with open(name + '.png', 'wb') as out:
        out.write(png(doubled))
