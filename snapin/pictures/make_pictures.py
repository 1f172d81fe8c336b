#!/usr/bin/env python3
"""Draws the snap-in's pictures as PNG files into the folder given: each test's 32 x 32 icon
and 48 x 48 shortcut-bar picture (a coloured tile with the test's letter pattern), the two
splash pictures with the edition's name, the flows list's small icons, the groups page's
flow-kind icons, the list pages' bitmap buttons, the system's question and warning icons, the port lists' picture,
the check list boxes' check images, the grid's fold buttons, the multicast patterns' pictures and
the options page's stepwise run buttons with the arrow between them.
Files are named by their resource number, as the snap-in registers them."""
import os
import struct
import sys
import zlib

# Resource number -> (size, colour, 5 x 5 pattern)
PATTERNS = {
    'T': ["#####", "..#..", "..#..", "..#..", "..#.."],
    'J': ["..###", "...#.", "...#.", "#..#.", ".##.."],
    'F': ["#####", "#....", "####.", "#....", "#...."],
    'L': ["#....", "#....", "#....", "#....", "#####"],
    'D': ["####.", "#...#", "#...#", "#...#", "####."],
    'O': [".###.", "#...#", "#...#", "#...#", ".###."],
    'S': [".####", "#....", ".###.", "....#", "####."],
    'P': ["####.", "#...#", "####.", "#....", "#...."],
    'V': ["#...#", "#...#", "#...#", ".#.#.", "..#.."],
    'R': ["####.", "#...#", "####.", "#..#.", "#...#"],
    'I': ["#####", "..#..", "..#..", "..#..", "#####"],
    'W': ["#...#", "#...#", "#.#.#", "##.##", "#...#"],
    'A': [".###.", "#...#", "#####", "#...#", "#...#"],
    'Y': ["#...#", ".#.#.", "..#..", "..#..", "..#.."],
    'N': ["#...#", "##..#", "#.#.#", "#..##", "#...#"],
    'C': [".####", "#....", "#....", "#....", ".####"],
    'E': ["#####", "#....", "####.", "#....", "#####"],
    '4': ["#..#.", "#..#.", "#####", "...#.", "...#."],
    '6': [".###.", "#....", "####.", "#...#", ".###."],
}
TESTS = [  # icon, bitmap, letter, colour
    (242, 314, 'T', (0, 96, 160)), (143, 316, 'J', (128, 64, 0)), (140, 310, 'F', (160, 0, 0)),
    (141, 312, 'L', (0, 128, 64)), (142, 313, 'D', (96, 0, 128)), (266, 355, 'O', (0, 112, 112)),
    (144, 315, 'S', (128, 96, 0)), (229, 734, 'P', (64, 64, 64)), (244, 246, 'V', (0, 64, 128)),
]
SPLASHES = [(307, 'RILLWAY', (0, 48, 96)), (258, 'PARLANCE', (48, 0, 96))]
# The small icons of the flows list (16 x 16): flow kinds (a custom frame's 756); in the voice
# edition an RTP flow's V and any other flow's D, which mark the groups page's voice and data
# groups too.
FLOW_ICONS = [(388, 'F', (0, 64, 160)), (389, 'V', (0, 112, 48)), (756, 'C', (128, 0, 96)),
              (263, 'V', (112, 0, 112)), (265, 'D', (0, 80, 128))]
# The flows and groups pages' bitmap buttons (16 x 16): Copy, Add, Delete.
LIST_BUTTONS = [(664, 'C', (0, 96, 160)), (665, 'A', (0, 128, 64)), (667, 'D', (160, 0, 0))]
# The system's message icons (32 x 32) the dialogs show in their icon statics: the question
# mark on a blue disc and the exclamation mark on a yellow triangle.
QUESTION_ICON = 32514
WARNING_ICON = 32515
QUESTION_MARK = [".###.", "#...#", "...#.", "..#..", "..#..", ".....", "..#.."]
EXCLAMATION_MARK = ["..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."]
# The groups page's flow-kind icons (16 x 16, coloured marks on white): an IPv4 flow's blue 4,
# an IPv6 flow's green 6, a custom-frame flow's purple CF.
FLOW_KIND_ICONS = [(59, '4', (0, 64, 192)), (60, '6', (0, 128, 48)), (755, 'CF', (128, 0, 128))]
PORT_BITMAP = 162    # the flow sheet's port lists (20 x 20)
CHECK_BITMAP = 684   # three 13 x 13 check images: unchecked, checked, indeterminate
FOLD_BUTTONS = {284: 'plus', 285: 'minus', 287: 'plain'}  # 11 x 11, white on dark blue
DARK_BLUE = (0, 0, 128)
# The stepwise run buttons' pictures (16 x 16): set up ports, learn, set up flows; the arrow
# icon between the buttons (16 x 16, dark blue on the button face).
STEP_BUTTONS = [(231, 'P', (0, 96, 160)), (163, 'L', (0, 128, 64)), (230, 'F', (160, 64, 0))]
STEP_ARROW = 233
BUTTON_FACE = (240, 240, 240)
# The traffic patterns' pictures (120 x 90): the mesh (every member sends to the group), the
# multicast backbone (one sender to the receivers), the unicast backbone (every sender to every
# receiver), pairs, and the waterfall's overlapping windows. Nodes by their centres, edges by
# node numbers.
PATTERN_PICTURES = {
    305: ([(30, 14), (90, 14), (16, 76), (60, 76), (104, 76)],
          [(a, b) for a in range(2) for b in range(2, 5)]),
    722: ([(24, 20), (96, 20), (24, 70), (96, 70)], [(0, 1), (2, 3)]),
    303: ([(12, 20), (36, 70), (60, 20), (84, 70), (108, 20)],
          [(0, 1), (1, 2), (2, 3), (3, 4), (0, 3), (2, 1)]),
    304: ([(60, 14), (16, 44), (104, 44), (32, 78), (88, 78)],
          [(a, b) for a in range(5) for b in range(a + 1, 5)]),
    306: ([(60, 14), (14, 76), (44, 76), (76, 76), (106, 76)],
          [(0, 1), (0, 2), (0, 3), (0, 4)]),
}


def png(width, height, pixel):
    rows = b''.join(b'\0' + b''.join(bytes(pixel(x, y)) for x in range(width))
                    for y in range(height))

    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2,
                                                                0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))


def tile(size, letter, colour):
    cell = size // 7

    def pixel(x, y):
        cx, cy = x // cell - 1, y // cell - 1
        inside = 0 <= cx < 5 and 0 <= cy < 5 and PATTERNS[letter][cy][cx] == '#'
        return (255, 255, 255) if inside else colour
    return png(size, size, pixel)


def marks(size, text, colour):
    # The marks as large as they fit with a one-pixel gap between them, centred on white.
    scale = max(1, (size - 2) // (len(text) * 6 - 1))
    left = (size - (len(text) * 6 - 1) * scale) // 2
    top = (size - 5 * scale) // 2

    def pixel(x, y):
        cx, cy = (x - left) // scale, (y - top) // scale
        mark, column = divmod(cx, 6)
        inside = (x >= left and y >= top and 0 <= cy < 5 and 0 <= mark < len(text) and
                  column < 5 and PATTERNS[text[mark]][cy][column] == '#')
        return colour if inside else (255, 255, 255)
    return png(size, size, pixel)


def splash(name, colour):
    width, height, cell = 320, 200, 6
    # The edition's name in white, centred on the banded ground.
    left = (width - (len(name) * 6 - 1) * cell) // 2
    top = (height - 5 * cell) // 2

    def pixel(x, y):
        cx, cy = (x - left) // cell, (y - top) // cell
        letter, column = divmod(cx, 6)
        if 0 <= cy < 5 and 0 <= letter < len(name) and column < 5 and x >= left:
            if PATTERNS[name[letter]][cy][column] == '#':
                return (255, 255, 255)
        band = (x + y) // 40 % 2
        return tuple(min(255, c + 40 * band) for c in colour)
    return png(width, height, pixel)


def check_images():
    size = 13

    def pixel(x, y):
        image, cx = divmod(x, size)
        if cx in (0, size - 1) or y in (0, size - 1):
            return (0, 0, 0)
        if image == 1 and 2 < cx < size - 3 and (cx == y or cx == size - 1 - y):
            return (0, 0, 0)
        if image == 2 and 1 < cx < size - 2 and 1 < y < size - 2 and (cx + y) % 2 == 0:
            return (128, 128, 128)
        return (255, 255, 255)
    return png(3 * size, size, pixel)


def fold_button(kind):
    def pixel(x, y):
        across = kind != 'plain' and y == 5 and 2 <= x <= 8
        down = kind == 'plus' and x == 5 and 2 <= y <= 8
        return (255, 255, 255) if across or down else DARK_BLUE
    return png(11, 11, pixel)


def step_arrow():
    def pixel(x, y):
        shaft = 2 <= x <= 9 and 6 <= y <= 9
        head = 9 <= x <= 14 and abs(y - 7.5) <= 14 - x
        return DARK_BLUE if shaft or head else BUTTON_FACE
    return png(16, 16, pixel)


def pattern_picture(nodes, edges):
    width, height, radius = 120, 90, 8

    def near_edge(x, y, a, b):
        (ax, ay), (bx, by) = nodes[a], nodes[b]
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy)))
        px, py = ax + t * dx, ay + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= 1.0

    def pixel(x, y):
        for cx, cy in nodes:
            d = (x - cx) ** 2 + (y - cy) ** 2
            if d <= radius * radius:
                return (0, 0, 0) if d > (radius - 2) ** 2 else (0, 128, 192)
        if any(near_edge(x, y, a, b) for a, b in edges):
            return DARK_BLUE
        return (255, 255, 255)
    return png(width, height, pixel)


def glyph_at(mark, x, y, left, top, scale):
    gx, gy = (x - left) // scale, (y - top) // scale
    return 0 <= gy < len(mark) and 0 <= gx < len(mark[0]) and mark[gy][gx] == '#'


def message_icon(kind):
    size = 32
    question = kind == QUESTION_ICON

    def pixel(x, y):
        if question:
            inside = (x - 15.5) ** 2 + (y - 15.5) ** 2 <= 15 ** 2
            ground, mark, ink = (0, 64, 192), QUESTION_MARK, (255, 255, 255)
        else:
            inside = y >= 2 and abs(x - 15.5) <= (y - 1) / 2.0
            ground, mark, ink = (255, 208, 0), EXCLAMATION_MARK, (0, 0, 0)
        if not inside:
            return (255, 255, 255)
        return ink if glyph_at(mark, x, y, 9, 7 if question else 9, 3) else ground
    return png(size, size, pixel)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for icon, bitmap, letter, colour in TESTS:
        for number, size in ((icon, 32), (bitmap, 48)):
            with open(os.path.join(folder, '%d.png' % number), 'wb') as out:
                out.write(tile(size, letter, colour))
    for number, letter, colour in FLOW_ICONS:
        with open(os.path.join(folder, '%d.png' % number), 'wb') as out:
            out.write(tile(16, letter, colour))
    for number, letter, colour in LIST_BUTTONS:
        with open(os.path.join(folder, '%d.png' % number), 'wb') as out:
            out.write(tile(16, letter, colour))
    for number in (QUESTION_ICON, WARNING_ICON):
        with open(os.path.join(folder, '%d.png' % number), 'wb') as out:
            out.write(message_icon(number))
    for number, text, colour in FLOW_KIND_ICONS:
        with open(os.path.join(folder, '%d.png' % number), 'wb') as out:
            out.write(marks(16, text, colour))
    with open(os.path.join(folder, '%d.png' % PORT_BITMAP), 'wb') as out:
        out.write(tile(20, 'P', (0, 96, 96)))
    with open(os.path.join(folder, '%d.png' % CHECK_BITMAP), 'wb') as out:
        out.write(check_images())
    for number, kind in FOLD_BUTTONS.items():
        with open(os.path.join(folder, '%d.png' % number), 'wb') as out:
            out.write(fold_button(kind))
    for number, (nodes, edges) in PATTERN_PICTURES.items():
        with open(os.path.join(folder, '%d.png' % number), 'wb') as out:
            out.write(pattern_picture(nodes, edges))
    for number, letter, colour in STEP_BUTTONS:
        with open(os.path.join(folder, '%d.png' % number), 'wb') as out:
            out.write(tile(16, letter, colour))
    with open(os.path.join(folder, '%d.png' % STEP_ARROW), 'wb') as out:
        out.write(step_arrow())
    for number, name, colour in SPLASHES:
        with open(os.path.join(folder, '%d.png' % number), 'wb') as out:
            out.write(splash(name, colour))


if __name__ == '__main__':
    main(sys.argv[1])
