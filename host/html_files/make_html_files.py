#!/usr/bin/env python3
"""Draws the pictures the results pages refer to: the banner pictures "tarnbox.gif" and
"peel2.jpg" and the foot picture "testby.jpg". The GIF is written here (pixels as plain LZW
codes); the two JPEG pictures are written as PPM files and converted with Qt's JPEG writer
(QImage("x.ppm").save("x.jpg", "JPG", 90)). Run it in this directory after changing a drawing."""
import struct

BANNER = (160, 48)
FOOT = (120, 32)


def banner_pixel(x, y):
    """Index into the palette: a blue field crossed by three light waves."""
    for k in range(3):
        wave = 14 + 10 * k + int(5 * (((x + 12 * k) % 40) / 20.0 - 1) ** 2)
        if abs(y - wave) <= 1:
            return 1 + k
    return 0


PALETTE = [(31, 58, 104), (255, 255, 255), (170, 200, 240), (110, 150, 210)]


def write_gif(path, size, pixel):
    width, height = size
    code_size = 7  # literal codes 0..127, clear 128, end 129: every code 8 bits wide
    clear, end = 1 << code_size, (1 << code_size) + 1
    codes = []
    run = 0
    for y in range(height):
        for x in range(width):
            if run == 0:
                codes.append(clear)
            codes.append(pixel(x, y))
            run = (run + 1) % 100  # clear before the table would widen the codes
    codes.append(end)
    data = bytes(codes)
    palette = b''.join(bytes(c) for c in PALETTE) + bytes(3 * (128 - len(PALETTE)))
    out = b'GIF89a' + struct.pack('<HHBBB', width, height, 0xF6, 0, 0) + palette
    out += b',' + struct.pack('<HHHHB', 0, 0, width, height, 0) + bytes([code_size])
    for i in range(0, len(data), 255):
        block = data[i:i + 255]
        out += bytes([len(block)]) + block
    out += b'\x00;'
    with open(path, 'wb') as f:
        f.write(out)


def write_ppm(path, size, colour):
    width, height = size
    rows = bytes(v for y in range(height) for x in range(width) for v in colour(x, y))
    with open(path, 'wb') as f:
        f.write(b'P6\n%d %d\n255\n' % (width, height) + rows)


def peel(x, y):
    """A diagonal fold from blue to pale grey."""
    t = min(1.0, max(0.0, (x + (BANNER[1] - y)) / (BANNER[0] + BANNER[1])))
    return tuple(int(a + (b - a) * t) for a, b in zip((31, 58, 104), (225, 230, 238)))


def foot(x, y):
    """A grey plate with a dark border and a blue bar."""
    if x in (0, FOOT[0] - 1) or y in (0, FOOT[1] - 1):
        return (60, 60, 60)
    if 12 <= y <= 19 and 10 <= x <= FOOT[0] - 11:
        return (31, 58, 104)
    return (232, 232, 232)


if __name__ == '__main__':
    write_gif('tarnbox.gif', BANNER, banner_pixel)
    write_ppm('peel2.ppm', BANNER, peel)
    write_ppm('testby.ppm', FOOT, foot)
